// The size a picture unpacks to, read from its header alone: what the
// engine will hold of a backdrop is its width × height in pixels, however
// few bytes the file takes (a PNG of one colour packs 900 million pixels
// into 2.6 MB). The kinds the backdrop takes: PNG (the IHDR chunk that
// must come first), GIF (the logical screen and the first image within
// it, the larger of each side), JPEG (the first frame header, walked to
// segment by segment) and BMP (the info header of either layout, a
// top-down picture's negative height taken as its size).
// Limits: nothing past the header is read; a picture whose header lies
// (a PNG cut short) is left for the engine to refuse.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct PictureSize {
    std::uint64_t width = 0, height = 0;
    std::uint64_t pixels() const { return width * height; }
};

// The size of the picture in `bytes`, of the kind `kind` ("png", "jpg",
// "gif" or "bmp"); nothing when its header gives none, or a side of 0.
std::optional<PictureSize> PictureSizeOf(const std::string& bytes, const std::string& kind);

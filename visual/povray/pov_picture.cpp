// Picture sizes from their headers: see pov_picture.h.
#include "visual/povray/pov_picture.h"

#include <algorithm>

namespace {

// Reads one byte as 0 to 255 whatever the signedness of char; each caller checks the length before
// it reads.
std::uint64_t Byte(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

// Reads most significant byte first: the bytes 0x01 0x02 give 0x0102, that is 258.
std::uint64_t BigEndian(const std::string& bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int k = 0; k < count; ++k) value = value << 8 | Byte(bytes, at + k);
    return value;
}

// Reads from the last byte back, so the same bytes 0x01 0x02 give 0x0201, that is 513.
std::uint64_t LittleEndian(const std::string& bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int k = count - 1; k >= 0; --k) value = value << 8 | Byte(bytes, at + k);
    return value;
}

// A side of 0 gives nothing, so a picture that PictureSizeOf sizes never has a pixel count of
// zero.
std::optional<PictureSize> Sized(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    return PictureSize{width, height};
}

// The width and height are the 4-byte words after the "IHDR" tag at offset 12, at offsets 16 and
// 20; fewer than 24 bytes give nothing.
std::optional<PictureSize> PngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
    return Sized(BigEndian(bytes, 16, 4), BigEndian(bytes, 20, 4));
}

// Steps over the data sub-blocks that follow an extension's label.
std::size_t PastSubBlocks(const std::string& bytes, std::size_t at) {
    while (at < bytes.size() && Byte(bytes, at) != 0) at += 1 + Byte(bytes, at);
    // Returns the index just past the empty block that ends the run; a run with no end gives
    // size()+1, which stops the caller's loop.
    return at + 1;
}

std::optional<PictureSize> GifSize(const std::string& bytes) {
    if (bytes.size() < 13) return std::nullopt;
    std::uint64_t width = LittleEndian(bytes, 6, 2), height = LittleEndian(bytes, 8, 2);
    const std::uint64_t flags = Byte(bytes, 10);
    // With the flags' high bit set, a colour table of 2^(n+1) three-byte entries follows the
    // 13-byte header: low bits of 7 give 3 × 256 = 768 bytes, so the next block starts at 781.
    std::size_t at = 13 + ((flags & 0x80) ? 3 * (std::size_t{2} << (flags & 7)) : 0);
    // Extensions (comments, graphic control) may stand before the image.
    while (at < bytes.size() && Byte(bytes, at) == 0x21) at = PastSubBlocks(bytes, at + 2);
    // The first image's sides, at 5 and 7 past its start, widen the screen's when they are larger;
    // an image cut short leaves the screen's size.
    if (at + 9 < bytes.size() && Byte(bytes, at) == 0x2C) {
        width = std::max(width, LittleEndian(bytes, at + 5, 2));
        height = std::max(height, LittleEndian(bytes, at + 7, 2));
    }
    return Sized(width, height);
}

bool IsFrameHeader(std::uint64_t marker) {
    // SOF0 to SOF15 but the tables that share their range (DHT, JPG, DAC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks from just past the two-byte start marker; each segment is 0xFF, a marker and, for most, a
// 2-byte length that counts itself.
std::optional<PictureSize> JpegSize(const std::string& bytes) {
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (Byte(bytes, at) != 0xFF) return std::nullopt;
        const std::uint64_t marker = Byte(bytes, at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length follows
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame
        const std::size_t length = BigEndian(bytes, at + 2, 2);
        if (IsFrameHeader(marker)) {
            if (at + 9 > bytes.size()) return std::nullopt;
            // The frame header holds the height before the width, hence offsets 7 and 5 taken in
            // that order.
            return Sized(BigEndian(bytes, at + 7, 2), BigEndian(bytes, at + 5, 2));
        }
        // A length under 2 cannot hold its own two bytes, so the walk ends with nothing.
        if (length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

// A 12-byte info header holds 16-bit sides at 18 and 20.
std::optional<PictureSize> BmpSize(const std::string& bytes) {
    if (bytes.size() < 26) return std::nullopt;
    const std::uint64_t header = LittleEndian(bytes, 14, 4);
    if (header == 12) return Sized(LittleEndian(bytes, 18, 2), LittleEndian(bytes, 20, 2));
    // Other layouts hold signed 32-bit sides: a height of −600 (top-down) gives 600, and INT32_MIN
    // is refused because its negation does not fit.
    const auto width = static_cast<std::int32_t>(LittleEndian(bytes, 18, 4));
    const auto height = static_cast<std::int32_t>(LittleEndian(bytes, 22, 4));
    if (width <= 0 || height == INT32_MIN) return std::nullopt;
    return Sized(static_cast<std::uint64_t>(width),
                 static_cast<std::uint64_t>(height < 0 ? -height : height));
}

}  // namespace

// Any other kind gives nothing, which BackdropFits reports as not a picture.
std::optional<PictureSize> PictureSizeOf(const std::string& bytes, const std::string& kind) {
    if (kind == "png") return PngSize(bytes);
    if (kind == "gif") return GifSize(bytes);
    if (kind == "jpg") return JpegSize(bytes);
    if (kind == "bmp") return BmpSize(bytes);
    return std::nullopt;
}

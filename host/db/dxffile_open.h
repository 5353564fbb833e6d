// A drawing file's bytes, read for the DXF reader. What a name leads to is
// looked at before a byte is read: a folder or a device is no drawing, and
// a regular file larger than a drawing can be is refused by its size. A
// FIFO is opened without waiting for a writer (one that nobody writes ends
// at once, empty), and a stream (a pipe carrying a drawing, "<(cat
// plan.dxf)") is read in chunks, judged by its first lines: data that does
// not begin as a DXF file does is refused there, not after gigabytes, and a
// stream that passes the size bound stops at it, as does one that stops
// bringing data without ending. Every refusal is one
// reason, in Polish, for the caller to put after the file's name.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "host/win/read_file.h"

namespace host {

// Far above any drawing a building makes (the largest are a few hundred
// megabytes), and low enough that the bytes and what they are read into
// fit a machine.
inline constexpr std::size_t kMaxDrawingBytes = std::size_t{1} << 30;
// A stream that has not ended must bring at least this much in every
// stretch of kStreamQuietTime: any program that hands over a drawing
// brings it faster, while one that sends nothing, or a byte now and then,
// would hold the program for ever.
inline constexpr std::chrono::milliseconds kStreamQuietTime{30000};
inline constexpr std::size_t kStreamLeastBytes = std::size_t{64} << 10;

// What a drawing is read within.
struct DrawingReadBounds {
    std::size_t maxBytes = kMaxDrawingBytes;
    std::chrono::milliseconds quietTime = kStreamQuietTime;
    // Called once what the name leads to has been judged, before it is
    // read: the file read is the one judged, whatever the name leads to by
    // then.
    std::function<void()> afterJudging;
};

// The bytes of the drawing `path`, as its origin allows (read_file.h);
// false with `why` when it cannot or may not be read. A stream that is one
// of the program's own standard streams (its output, handed back as
// "/proc/self/fd/1") is no drawing.
bool readDrawingFile(const std::string& path, FileOrigin origin, std::string& bytes, std::string& why,
                     const DrawingReadBounds& bounds = {});

// Whether anything is at `path`: false only when the name leads nowhere
// (a new drawing may take it). A name that leads to what cannot be opened
// (a loop of links, a path through a file, a folder) is taken, for the
// reader to refuse with its reason.
bool drawingNameTaken(const std::string& path);

// Whether `first`, the first bytes of a stream (all of it when `ended`),
// may begin a DXF file: the binary form's sentinel, or text whose first
// line is a group code (a whole number, blanks around it, a byte-order
// mark before it).
bool mayBeginDxf(std::string_view first, bool ended);
// Bytes of a stream looked at before it is judged.
inline constexpr std::size_t kDxfJudgedBytes = 4096;

}  // namespace host

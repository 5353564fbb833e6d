// A drawing file's bytes (see the header). The name is opened once,
// without waiting, and what it leads to is judged and read through that
// one descriptor: the file read is the file judged, whatever is put under
// the name meanwhile. A stream is read without waiting too, each wait for
// it bounded by what is left of its pace (StreamPace).
#include "host/db/dxffile_open.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "host/db/dxffile_decode.h"
#include "host/win/files.h"
#include "host/win/files_as_read.h"

namespace host {

namespace {

std::string megabytes(std::uint64_t bytes) {
    return std::to_string((bytes + (std::uint64_t{1} << 20) - 1) >> 20) + " MB";
}

std::string tooLarge(std::size_t maxBytes) {
    return "plik jest większy niż " + megabytes(maxBytes) + ", więcej niż rysunek może mieć";
}

std::string duration(std::chrono::milliseconds time) {
    return time.count() % 1000 == 0 ? std::to_string(time.count() / 1000) + " s"
                                    : std::to_string(time.count()) + " ms";
}

// The name opened without waiting (a FIFO nobody writes cannot hold the
// program here), and what it leads to as the descriptor sees it.
int openWithoutWaiting(const std::string& native, struct stat& st, std::string& why) {
    int fd = -1;
    do {
        fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        why = fileErrorReason(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        why = fileErrorReason(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Which of the program's own standard streams `st` is, if any: its output
// read back would wait for what the program itself has yet to write.
const char* ownStream(const struct stat& st) {
    static const char* const kNames[] = {"to standardowe wejście programu, nie rysunek",
                                         "to standardowe wyjście programu, nie rysunek",
                                         "to standardowe wyjście błędów programu, nie rysunek"};
    for (int fd = 0; fd < 3; ++fd) {
        struct stat own {};
        if (::fstat(fd, &own) == 0 && own.st_dev == st.st_dev && own.st_ino == st.st_ino) return kNames[fd];
    }
    return nullptr;
}

// Why what the descriptor leads to is no drawing, by its kind and size;
// empty when it may be read.
std::string refusedKind(const struct stat& st, FileOrigin origin, std::size_t maxBytes) {
    const bool regular = S_ISREG(st.st_mode);
    if (S_ISDIR(st.st_mode)) return fileErrorReason(EISDIR);
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "to urządzenie, nie rysunek";
    if (!regular && origin == FileOrigin::Foreign) return "to nie jest zwykły plik";
    if (!regular) {
        const char* own = ownStream(st);
        return own ? own : "";
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return "plik ma " + megabytes(static_cast<std::uint64_t>(st.st_size)) + ", więcej niż " +
               megabytes(maxBytes) + ", jakie może mieć rysunek";
    return {};
}

// A regular file's first lines, judged before the whole is read: a large
// file of zeros or of another kind is refused at once, not after it has
// been read into memory.
bool headMayBeginDxf(int fd) {
    char head[kDxfJudgedBytes];
    ssize_t got = 0;
    do {
        got = ::pread(fd, head, sizeof head, 0);
    } while (got < 0 && errno == EINTR);
    return got <= 0 || mayBeginDxf(std::string_view(head, static_cast<std::size_t>(got)),
                                   static_cast<std::size_t>(got) < sizeof head);
}

// The regular file read whole through the descriptor judged, and kept as
// read for a later write to compare with, as the one reader of whole files
// keeps it.
bool readRegular(int fd, const struct stat& st, const std::string& native, std::string& bytes,
                 std::string& why, std::size_t maxBytes) {
    if (!readOpenFile(fd, st, bytes, maxBytes)) {
        why = errno == EFBIG ? tooLarge(maxBytes) : fileErrorReason(errno);
        return false;
    }
    noteFileAsRead(native, asReadFrom(st, bytes));
    return true;
}

// How fast a stream brings its bytes: each stretch of the quiet time must
// bring kStreamLeastBytes, or the stream ends within it.
class StreamPace {
public:
    explicit StreamPace(std::chrono::milliseconds quiet) : m_quiet(quiet), m_start(Clock::now()) {}
    // The time left of the stretch, at least 1 ms; 0 when it is over, a new
    // stretch then begun from `size` bytes.
    int leftMs(std::size_t size, bool& stalled) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_quiet - (Clock::now() - m_start));
        stalled = false;
        if (left.count() > 0) return static_cast<int>(std::min<long long>(left.count(), INT32_MAX));
        m_brought = size - m_from;
        stalled = m_brought < kStreamLeastBytes;
        m_start = Clock::now();
        m_from = size;
        return 0;
    }
    // Why the stream stalled, with what the last stretch brought.
    std::string stalledWhy() const {
        return "w ciągu " + duration(m_quiet) + " nadeszło tylko " + std::to_string(m_brought) +
               " B, a strumień się nie skończył";
    }

private:
    using Clock = std::chrono::steady_clock;
    std::chrono::milliseconds m_quiet;
    Clock::time_point m_start;
    std::size_t m_from = 0, m_brought = 0;
};

// Why the bytes of a stream read so far are no drawing, judging its first
// bytes once enough of them have come; empty while they may be one.
std::string refusedBytes(const std::string& bytes, std::string_view chunk, bool& judged, bool& binary) {
    // A text drawing holds no NUL byte: zeros past its first lines are no
    // drawing either.
    if (judged && !binary && chunk.find('\0') != std::string_view::npos)
        return "to nie jest rysunek DXF (bajty zerowe w tekście)";
    if (!judged && bytes.size() >= kDxfJudgedBytes) {
        judged = true;
        binary = dxf::isBinaryDxf(bytes);
        if (!mayBeginDxf(bytes, false)) return "to nie jest rysunek DXF";
    }
    return {};
}

// Waits up to `ms` for the stream; false on a failed wait.
bool awaitStream(int fd, int ms, std::string& why) {
    pollfd p = {fd, POLLIN, 0};
    if (::poll(&p, 1, ms) >= 0 || errno == EINTR) return true;
    why = fileErrorReason(errno);
    return false;
}

// Reads the rest of a stream (its descriptor not waiting) in chunks,
// within the size bound and at the pace a drawing comes.
bool readStream(int fd, std::string& bytes, std::string& why, const DrawingReadBounds& bounds) {
    std::string().swap(bytes);
    bool judged = false, binary = false;
    StreamPace pace(bounds.quietTime);
    char buf[65536];
    const auto refuse = [&](std::string reason) {
        std::string().swap(bytes);
        why = std::move(reason);
        return false;
    };
    for (;;) {
        bool stalled = false;
        const int left = pace.leftMs(bytes.size(), stalled);
        if (stalled) return refuse(pace.stalledWhy());
        if (left == 0) continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!awaitStream(fd, left, why)) return refuse(why);
            continue;
        }
        if (n < 0) return refuse(fileErrorReason(errno));
        if (n == 0) break;
        const std::string_view chunk(buf, static_cast<std::size_t>(n));
        if (!appendWithin(bytes, chunk.data(), chunk.size(), bounds.maxBytes))
            return refuse(tooLarge(bounds.maxBytes));
        if (std::string reason = refusedBytes(bytes, chunk, judged, binary); !reason.empty())
            return refuse(std::move(reason));
    }
    if (bytes.empty()) return refuse("nie nadeszły żadne dane");
    if (!judged && !mayBeginDxf(bytes, true)) return refuse("to nie jest rysunek DXF");
    return true;
}

}  // namespace

bool readDrawingFile(const std::string& path, FileOrigin origin, std::string& bytes, std::string& why,
                     const DrawingReadBounds& bounds) {
    const std::string native = nativePath(path);
    struct stat st {};
    const int fd = openWithoutWaiting(native, st, why);
    if (fd < 0) return false;
    why = refusedKind(st, origin, bounds.maxBytes);
    const bool regular = S_ISREG(st.st_mode);
    if (why.empty() && regular && !headMayBeginDxf(fd)) why = "to nie jest rysunek DXF";
    if (!why.empty()) {
        ::close(fd);
        return false;
    }
    if (bounds.afterJudging) bounds.afterJudging();
    const bool read = regular ? readRegular(fd, st, native, bytes, why, bounds.maxBytes)
                              : readStream(fd, bytes, why, bounds);
    ::close(fd);
    return read;
}

bool drawingNameTaken(const std::string& path) {
    struct stat st {};
    return ::stat(nativePath(path).c_str(), &st) == 0 || errno != ENOENT;
}

bool mayBeginDxf(std::string_view first, bool ended) {
    if (dxf::isBinaryDxf(first)) return true;
    // Only the first line is judged: what follows a drawing's end may be
    // anything (a NUL byte among it), and the reader passes over it.
    if (first.starts_with("\xef\xbb\xbf")) first.remove_prefix(3);
    const std::size_t end = first.find('\n');
    if (end == std::string_view::npos && !ended) return false;
    std::string_view line = first.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.empty() && line.front() == '-') line.remove_prefix(1);
    if (line.empty() || line.size() > 6) return false;
    for (char c : line)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace host

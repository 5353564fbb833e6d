// The one reader of whole files (see the header). A foreign file is opened
// without waiting, so that a FIFO with no writer cannot hold the program at
// the open, and is looked at through its descriptor before a byte is read;
// a user's file is opened as it is, since a pipe the user hands over has
// its writer on the way. Either way the bytes read are counted against the
// bound as they arrive: a file that grows while it is read, or a device
// that never ends, stops there.
#include "host/win/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/win/files.h"
#include "host/win/files_as_read.h"

namespace host {

namespace {

std::string tooLarge(std::size_t maxBytes) {
    return maxBytes >= (std::size_t{1} << 20)
               ? "plik jest większy niż " + std::to_string(maxBytes >> 20) + " MB"
               : "plik jest większy niż " + std::to_string(maxBytes) + " B";
}

}  // namespace

bool readFileBytes(const std::string& native, std::string& bytes, std::string* error, std::size_t maxBytes,
                   FileOrigin origin, struct stat* stamp) {
    const auto failWith = [&](int err, const std::string& reason) {
        if (error) *error = "nie można odczytać " + native + ": " + reason;
        errno = err;
        return false;
    };
    const bool foreign = origin == FileOrigin::Foreign;
    int fd = -1;
    do {
        fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (foreign ? O_NONBLOCK : 0));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        return failWith(err, fileErrorReason(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return failWith(err, fileErrorReason(err));
    }
    const bool regular = S_ISREG(st.st_mode);
    if (S_ISDIR(st.st_mode) || (foreign && !regular)) {
        ::close(fd);
        return failWith(S_ISDIR(st.st_mode) ? EISDIR : EINVAL,
                        S_ISDIR(st.st_mode) ? fileErrorReason(EISDIR) : "to nie jest zwykły plik");
    }
    if (regular && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return failWith(EFBIG, tooLarge(maxBytes));
    }
    // Reads block again: a regular file never waits, and a read that does is
    // one the disk makes, not a writer at the other end.
    if (foreign) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!readOpenFile(fd, st, bytes, maxBytes)) {
        const int err = errno;
        ::close(fd);
        return failWith(err, err == EFBIG ? tooLarge(maxBytes) : fileErrorReason(err));
    }
    if (stamp) *stamp = st;
    ::close(fd);
    return true;
}

bool readOpenFile(int fd, const struct stat& st, std::string& bytes, std::size_t maxBytes) {
    std::string().swap(bytes);
    // One allocation for the whole file, not a doubling per chunk.
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), maxBytes));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        if (!appendWithin(bytes, buf, static_cast<std::size_t>(n), maxBytes)) {
            bytes.clear();
            bytes.shrink_to_fit();
            errno = EFBIG;
            return false;
        }
    }
}

bool appendWithin(std::string& bytes, const char* data, std::size_t n, std::size_t maxBytes) {
    if (n > maxBytes || bytes.size() > maxBytes - n) return false;
    const std::size_t needed = bytes.size() + n;
    if (needed > bytes.capacity()) {
        // Doubling up to half the bound, then the bound at once: a step
        // from just under the bound to it would copy nearly all of it while
        // both are held. A string's own growth rounds up to twice what it
        // had, past any bound: a new one reserved from empty gets what is
        // asked.
        const std::size_t half = maxBytes / 2;
        std::string grown;
        grown.reserve(needed > half ? maxBytes : std::min(std::max(needed, 2 * bytes.capacity()), half));
        grown.append(bytes);
        bytes.swap(grown);
    }
    bytes.append(data, n);
    return true;
}

bool fileIsRegular(const std::string& path) {
    struct stat st {};
    return ::stat(nativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool readWholeFile(const std::string& path, std::string& bytes, std::string* error, std::size_t maxBytes,
                   FileOrigin origin) {
    const std::string native = nativePath(path);
    struct stat st {};
    if (!readFileBytes(native, bytes, error, maxBytes, origin, &st)) return false;
    // The first read of the running command is what a write compares with;
    // a pipe or a device has nothing a write could compare.
    if (S_ISREG(st.st_mode)) noteFileAsRead(native, asReadFrom(st, bytes));
    return true;
}

}  // namespace host

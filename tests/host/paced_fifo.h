// A FIFO fed from a thread of its own, for the readers of streams: its
// writer sends its pieces a gap apart and ends, or is let go when the
// reader left early.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// A FIFO whose writer sends `pieces`, `gap` apart, and ends (or is let go
// when the reader left early).
class PacedFifo {
public:
    PacedFifo(const std::string& path, std::vector<std::string> pieces, std::chrono::milliseconds gap)
        : m_path(path) {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        m_writer = std::thread([this, pieces = std::move(pieces), gap] {
            // A reader that leaves early makes the next write fail, not
            // end the test program.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            m_tid = static_cast<int>(::gettid());
            const int fd = ::open(m_path.c_str(), O_WRONLY);
            if (fd < 0) return;
            for (const std::string& piece : pieces) {
                if (m_stop) break;
                for (std::size_t at = 0; at < piece.size();) {
                    const ssize_t n = ::write(fd, piece.data() + at, piece.size() - at);
                    if (n <= 0) break;
                    at += static_cast<std::size_t>(n);
                }
                std::this_thread::sleep_for(gap);
            }
            ::close(fd);
        });
        // The reader opens without waiting: the writer must be in its open
        // by then, or the reader finds no writer and an empty stream.
        for (int i = 0; i < 1000 && !writerWaiting(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PacedFifo() {
        m_stop = true;
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
        m_writer.join();
        if (fd >= 0) ::close(fd);
    }
    PacedFifo(const PacedFifo&) = delete;
    PacedFifo& operator=(const PacedFifo&) = delete;

private:
    // The writer's thread blocked in openat (257), where it is counted as
    // the FIFO's writer.
    bool writerWaiting() const {
        if (m_tid == 0) return false;
        std::ifstream in("/proc/self/task/" + std::to_string(m_tid.load()) + "/syscall");
        std::string call;
        return (in >> call) && call == "257";
    }
    std::string m_path;
    std::thread m_writer;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_tid{0};
};

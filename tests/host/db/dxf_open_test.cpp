// The drawing's bytes as the reader gets them: read through what was
// judged, whatever is put under the name meanwhile; a stream held to a
// pace and to the size bound, its buffer never grown past the bound.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/db/dxffile_open.h"
#include "tests/host/paced_fifo.h"
#include "tests/host/win_testdir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kDrawing = "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";

bool readWith(const std::string& path, std::string& bytes, std::string& why,
              const host::DrawingReadBounds& bounds) {
    return host::readDrawingFile(path, host::FileOrigin::User, bytes, why, bounds);
}

}  // namespace

// What a name led to when judged is what is read: a FIFO renamed over the
// drawing in between neither blocks nor empties the read, and a link to a
// device that never ends is not read at all.
TEST(DxfOpen, the_file_read_is_the_file_judged_whatever_is_put_under_its_name_between) {
    TestDir dir;
    const std::string drawing = dir.path("plan.dxf");
    ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.path("zero"));
    for (const std::string swapped : {"fifo", "zero"}) {
        SCOPED_TRACE(swapped);
        fs::remove(drawing);
        dir.write("plan.dxf", kDrawing);
        // A reader that opens the name again waits in that open for a
        // writer: this one lets it go, and says it had to.
        std::atomic<bool> done{false}, blocked{false};
        std::thread guard([&] {
            while (!done) {
                const int fd = ::open(drawing.c_str(), O_WRONLY | O_NONBLOCK);
                struct stat st {};
                if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) blocked = true;
                if (fd >= 0) ::close(fd);
                std::this_thread::sleep_for(5ms);
            }
        });
        host::DrawingReadBounds bounds;
        bounds.maxBytes = 1 << 20;
        bounds.afterJudging = [&] { fs::rename(dir.path(swapped), drawing); };
        std::string bytes, why;
        const bool read = readWith(drawing, bytes, why, bounds);
        done = true;
        guard.join();
        EXPECT_TRUE(read) << why;
        EXPECT_EQ(bytes, kDrawing);
        EXPECT_FALSE(blocked);
    }
}

// A stream that stops bringing data without ending is refused once a
// stretch of the quiet time has brought too little, the time said; one
// that brings its drawing in pieces and ends within it is read whole, and
// so is one that goes on for several stretches bringing enough in each.
TEST(DxfOpen, a_stream_is_read_only_while_it_keeps_a_drawings_pace) {
    TestDir dir;
    host::DrawingReadBounds bounds;
    bounds.quietTime = 600ms;
    std::string bytes, why;
    {
        PacedFifo drip(dir.path("drip.dxf"), {"  0\n", "S", "E", "C", "T", "I", "O", "N"}, 200ms);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(readWith(dir.path("drip.dxf"), bytes, why, bounds));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
        // What came in the stretch: "  0\n" and two or three letters.
        EXPECT_TRUE(why.starts_with("w ciągu 600 ms nadeszło tylko ")) << why;
        EXPECT_NE(why.find(" B, a strumień się nie skończył"), std::string::npos) << why;
        EXPECT_EQ(why.find("tylko 0 B"), std::string::npos) << why;
        EXPECT_TRUE(bytes.empty());
    }
    {
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < kDrawing.size(); at += 7) pieces.push_back(kDrawing.substr(at, 7));
        PacedFifo slow(dir.path("slow.dxf"), pieces, 40ms);
        EXPECT_TRUE(readWith(dir.path("slow.dxf"), bytes, why, bounds)) << why;
        EXPECT_EQ(bytes, kDrawing);
    }
    {
        // Random pieces of a long comment, each stretch brought well over
        // the least a stretch must bring.
        std::mt19937 random(124);
        std::string whole = "999\n";
        std::vector<std::string> pieces{whole};
        for (int i = 0; i < 12; ++i) {
            std::string piece(host::kStreamLeastBytes / 2 + random() % host::kStreamLeastBytes, 'x');
            piece.back() = '\n';
            whole += piece;
            pieces.push_back(piece);
        }
        PacedFifo steady(dir.path("steady.dxf"), pieces, 100ms);
        EXPECT_TRUE(readWith(dir.path("steady.dxf"), bytes, why, bounds)) << why;
        EXPECT_EQ(bytes, whole);
    }
}

// A stream is read to the bound and no further, its buffer never larger
// than the bound (a doubling past a gigabyte would cost two), and one
// byte more is refused, naming the bound.
TEST(DxfOpen, a_streams_buffer_never_grows_past_the_bound) {
    TestDir dir;
    std::mt19937 random(1241);
    for (int round = 0; round < 4; ++round) {
        host::DrawingReadBounds bounds;
        bounds.maxBytes = 300'000 + random() % 700'000;
        SCOPED_TRACE(bounds.maxBytes);
        std::string exact = "0\n" + std::string(bounds.maxBytes - 2, 'x');
        std::string bytes, why;
        {
            PacedFifo fifo(dir.path("exact.dxf"), {exact}, 0ms);
            EXPECT_TRUE(readWith(dir.path("exact.dxf"), bytes, why, bounds)) << why;
            EXPECT_EQ(bytes.size(), bounds.maxBytes);
            EXPECT_LE(bytes.capacity(), bounds.maxBytes);
        }
        fs::remove(dir.path("exact.dxf"));
        {
            PacedFifo fifo(dir.path("over.dxf"), {exact + "x"}, 0ms);
            EXPECT_FALSE(readWith(dir.path("over.dxf"), bytes, why, bounds));
            EXPECT_NE(why.find("plik jest większy niż"), std::string::npos) << why;
            EXPECT_TRUE(bytes.empty());
        }
        fs::remove(dir.path("over.dxf"));
    }
}

// Only a name that leads nowhere may become a new drawing.
TEST(DxfOpen, a_name_is_free_for_a_new_drawing_only_when_it_leads_nowhere) {
    TestDir dir;
    dir.write("plan.dxf", kDrawing);
    fs::create_directory(dir.path("plans"));
    fs::create_symlink("missing.dxf", dir.path("dangling.dxf"));
    fs::create_symlink("loop.dxf", dir.path("loop.dxf"));
    EXPECT_FALSE(host::drawingNameTaken(dir.path("new.dxf")));
    EXPECT_FALSE(host::drawingNameTaken(dir.path("dangling.dxf")));
    for (const std::string taken : {"plan.dxf", "plans", "plans/", "loop.dxf", "plan.dxf/inner.dxf"})
        EXPECT_TRUE(host::drawingNameTaken(dir.path(taken))) << taken;
}

// What a render may cost and read, bounded before the engine starts: the
// pixels a backdrop unpacks to and the folders it may come from, the faces
// and lights a scene holds, the folders the engine reads wherever the
// user's home lies, and a log that holds the engine's messages alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/ads/sysvars.h"
#include "host/db/dbinsert.h"
#include "host/db/dbobjptr.h"
#include "host/win/confinement.h"
#include "host/win/process.h"
#include "store/settings_store.h"
#include "store/setup_slots.h"
#include "tests/visual/povray_fixture.h"
#include "visual/povray/pov_cost.h"
#include "visual/povray/pov_engine.h"
#include "visual/povray/pov_picture.h"

namespace {

namespace fs = std::filesystem;

// An environment variable set (or, given nothing, removed) for one test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

std::string Little(std::uint64_t value, int bytes) {
    std::string out;
    for (int k = 0; k < bytes; ++k) out += static_cast<char>(value >> (8 * k) & 0xFF);
    return out;
}

std::string Big(std::uint64_t value, int bytes) {
    std::string out;
    for (int k = bytes - 1; k >= 0; --k) out += static_cast<char>(value >> (8 * k) & 0xFF);
    return out;
}

// The header of a picture of each kind the backdrop takes, as its writers
// lay it out: a GIF with a comment before its one image, a JPEG with its
// JFIF segment before the frame, a BMP top-down or bottom-up.
std::string PictureHeader(const std::string& kind, std::uint32_t width, std::uint32_t height, bool flip) {
    if (kind == "png") return PngHeader(width, height);
    if (kind == "gif")
        return "GIF89a" + Little(width, 2) + Little(height, 2) + std::string("\0\0\0", 3) +
               std::string("\x21\xfe\x02hi\0", 6) + "\x2c" + Little(0, 4) + Little(width, 2) +
               Little(height, 2) + std::string("\0", 1);
    if (kind == "jpg")
        return std::string("\xff\xd8\xff\xe0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20) + "\xff\xc0" +
               Big(17, 2) + "\x08" + Big(height, 2) + Big(width, 2) + std::string(10, '\x01');
    const std::int64_t rows = flip ? -static_cast<std::int64_t>(height) : height;
    return "BM" + Little(0, 8) + Little(54, 4) + Little(40, 4) + Little(width, 4) +
           Little(static_cast<std::uint32_t>(rows), 4) + Little(1, 2) + Little(24, 2) + std::string(32, '\0');
}

class PovRenderBounds : public PovScene {
protected:
    void SetUp() override {
        PovScene::SetUp();
        fs::create_directories(dir.path("drawing"));
        host::setSysVar("DWGPREFIX", host::SysVarValue{dir.path("drawing") + "/"}, false);
        host::setSysVar("DWGNAME", host::SysVarValue{std::string("plan.dxf")}, false);
    }
    void PlaceCamera() { ASSERT_EQ(run({"VELMOBJECT", "TMS_PROS", "500,-800", "0", ""}), RTNORM); }
    // The render command through the camera, with a backdrop named `name`,
    // the engine recorded: what it said.
    std::string RenderWithBackdrop(const std::string& name) {
        SetSettingInt(SetupVar::SETPOVADDIMG, 1);
        SetSettingString(SetupVar::SETPOVFILEIMG, name);
        const std::size_t before = transcript().size();
        host::ProcessRecorder recorder;
        EXPECT_EQ(run({"VELMPOVRAYD", "!pick 500,-800"}), RTNORM) << transcript();
        EXPECT_EQ(recorder.started().size(), 1u);
        return transcript().substr(before);
    }
};

// ---------------------------------------------------------------- backdrop

// A picture of each kind at sizes about the bound, as its header says:
// read back exactly, and taken for a backdrop exactly when it is within
// the bound, whatever few bytes the file holds.
TEST_F(PovRenderBounds, a_backdrop_is_judged_by_the_pixels_its_header_unpacks_to) {
    std::mt19937 random(124);
    for (int round = 0; round < 40; ++round) {
        const std::string kind = std::vector<std::string>{"png", "gif", "jpg", "bmp"}[round % 4];
        // Sides spread evenly on a log scale up to 40,000: as many pictures
        // within the bound as past it.
        std::uniform_real_distribution<double> side(0.0, std::log(40000.0));
        const auto width = static_cast<std::uint32_t>(std::exp(side(random)));
        const auto height = static_cast<std::uint32_t>(std::exp(side(random)));
        const bool flip = random() % 2;
        const std::string header = PictureHeader(kind, width, height, flip);
        const std::optional<PictureSize> size = PictureSizeOf(header, kind);
        ASSERT_TRUE(size) << kind;
        EXPECT_EQ(size->width, width) << kind;
        EXPECT_EQ(size->height, height) << kind;
        const std::string name = "tlo" + std::to_string(round) + "." + kind;
        dir.write("drawing/" + name, header);
        std::string why;
        const bool taken = FindPovBackdrop(name, dir.path("drawing") + "/", why).has_value();
        EXPECT_EQ(taken, std::uint64_t{width} * height <= kMaxPovBackdropPixels)
            << kind << " " << width << "x" << height << " " << why;
        if (!taken) {
            EXPECT_NE(why.find(dir.path("drawing/" + name)), std::string::npos) << why;
        }
    }
    // No size in the header: no picture.
    EXPECT_FALSE(PictureSizeOf(PictureHeader("png", 0, 10, false), "png"));
    EXPECT_FALSE(PictureSizeOf("GIF89a", "gif"));
    EXPECT_FALSE(PictureSizeOf(std::string("\xff\xd8\xff\xda\x00\x02", 6), "jpg"));
}

// A valid PNG header of 30,000 × 30,000 pixels in a file of a few dozen
// bytes: left out by name before the engine starts, which renders without
// it.
TEST_F(PovRenderBounds, a_png_of_thirty_thousand_squared_pixels_is_left_out_by_name) {
    dir.write("drawing/tlo.png", PngHeader(30000, 30000));
    PlaceCamera();
    const std::string said = RenderWithBackdrop("tlo.png");
    EXPECT_NE(said.find("Obraz tła pominięto: obraz " + dir.path("drawing/tlo.png") +
                        " ma 30000 × 30000 pikseli, więcej niż 64000000"),
              std::string::npos)
        << said;
    EXPECT_EQ(dir.read("drawing/plan$.pov").find("image_map"), std::string::npos);
}

// A picture named by its full path outside the drawing's folder and the
// user's render library: left out, as an include from there would be.
TEST_F(PovRenderBounds, a_backdrop_outside_the_drawing_and_library_folders_is_left_out) {
    fs::create_directories(dir.path("home/pics"));
    fs::create_directories(dir.path("docs/POV-Ray/v3.6/include/pics"));
    dir.write("home/pics/secret.png", PngHeader(640, 480));
    PlaceCamera();
    const std::string said = RenderWithBackdrop(dir.path("home/pics/secret.png"));
    EXPECT_NE(said.find("Obraz tła pominięto: plik obrazu " + dir.path("home/pics/secret.png") +
                        " leży poza folderem rysunku"),
              std::string::npos)
        << said;
    EXPECT_EQ(dir.read("drawing/plan$.pov").find("image_map"), std::string::npos);
    // The same picture in the user's render library is taken.
    dir.write("docs/POV-Ray/v3.6/include/pics/own.png", PngHeader(640, 480));
    const std::string own = RenderWithBackdrop(dir.path("docs/POV-Ray/v3.6/include/pics/own.png"));
    EXPECT_EQ(own.find("Obraz tła pominięto"), std::string::npos) << own;
    EXPECT_NE(dir.read("drawing/plan$.pov").find("image_map { png \"velmor-tlo.png\""), std::string::npos);
}

// ---------------------------------------------------------------- counts

namespace {

// Blocks nested `levels` deep, each holding `fanOut` references to the one
// below, the lowest `faces` faces: faces × fanOut^levels faces in all, in
// a drawing of a few dozen entities. Block names begin with `prefix`; the
// reference to the top block is the last entity of model space.
void MakeNestedFaces(const std::string& prefix, int faces, int fanOut, int levels) {
    auto make = [](resbuf* list) {
        EXPECT_EQ(zcdbEntMake(list), RTNORM);
        zcutRelRb(list);
    };
    const ads_point o{0, 0, 0};
    const std::string lowest = prefix + "0";
    make(zcutBuildList(RTDXF0, "BLOCK", 2, lowest.c_str(), 70, 0, 10, o, 0));
    for (int i = 0; i < faces; ++i) {
        const ads_point a{20.0 * i, 0, 0}, b{20.0 * i + 10, 0, 0}, c{20.0 * i + 10, 0, 10};
        make(zcutBuildList(RTDXF0, "3DFACE", 8, "VELM3DWALLS$0", 10, a, 11, b, 12, c, 13, c, 0));
    }
    make(zcutBuildList(RTDXF0, "ENDBLK", 0));
    for (int level = 1; level <= levels; ++level) {
        const std::string name = prefix + std::to_string(level), below = prefix + std::to_string(level - 1);
        make(zcutBuildList(RTDXF0, "BLOCK", 2, name.c_str(), 70, 0, 10, o, 0));
        for (int k = 0; k < fanOut; ++k) {
            const ads_point at{0, 1000.0 * k, 0};
            make(zcutBuildList(RTDXF0, "INSERT", 2, below.c_str(), 8, "0", 10, at, 0));
        }
        make(zcutBuildList(RTDXF0, "ENDBLK", 0));
    }
    const std::string top = prefix + std::to_string(levels);
    make(zcutBuildList(RTDXF0, "INSERT", 2, top.c_str(), 8, "0", 10, o, 0));
}

}  // namespace

// 2^21 faces made by 20 levels of two references each: refused by their
// count, naming the drawing, with no scene written and no engine started.
TEST_F(PovRenderBounds, two_to_the_21_faces_of_nested_blocks_are_refused_before_any_scene) {
    MakeNestedFaces("L", 2, 2, 20);
    host::ProcessRecorder recorder;
    run({"VELMPOVRAYD", ""});
    EXPECT_NE(transcript().find("Rysunek " + dir.path("drawing/plan.dxf") +
                                ": scena miałaby 2097152 ścian 3D (z rozwiniętymi blokami), a renderowanie "
                                "przyjmuje najwyżej 250000"),
              std::string::npos)
        << transcript();
    EXPECT_TRUE(recorder.started().empty());
    EXPECT_FALSE(fs::exists(dir.path("drawing/plan$.pov")));
}

// Nested blocks of random breadth and depth about the bound: counted
// exactly, refused exactly past it, with the count.
TEST_F(PovRenderBounds, nested_faces_are_counted_exactly_and_refused_only_past_the_bound) {
    std::mt19937 random(21);
    for (int round = 0; round < 6; ++round) {
        const int faces = 1 + static_cast<int>(random() % 7), fanOut = 2 + static_cast<int>(random() % 6);
        std::uint64_t total = faces;
        int levels = 0;
        // Up to about four times the bound.
        while (total * fanOut <= kMaxPovFaces * 4 && random() % 5 != 0) total *= fanOut, ++levels;
        MakeNestedFaces("R" + std::to_string(round) + "_", faces, fanOut, levels);
        EXPECT_EQ(CountPovScene().faces, total);
        const std::size_t before = transcript().size();
        EXPECT_EQ(RefuseCostlyPovScene("plan.dxf"), total > kMaxPovFaces) << total;
        EXPECT_EQ(transcript().find(": scena miałaby " + std::to_string(total) + " ścian 3D", before) !=
                      std::string::npos,
                  total > kMaxPovFaces)
            << transcript().substr(before);
        // The next round's drawing holds its own blocks alone.
        ZcDbObjectPointer<ZcDbEntity> top(modelSpace().back(), ZcDb::kForWrite);
        ASSERT_TRUE(top);
        top->erase();
    }
}

// The walkthrough's light copied 20,000 times: refused by the count of
// lights before the scene is written; as many as the bound still render.
TEST_F(PovRenderBounds, twenty_thousand_lights_are_refused_before_any_scene) {
    run({"VELMOBJECT", "TMS_LUCE", "0,0", "0", ""});
    ASSERT_EQ(CountPovScene().lights, 1u);
    ZcDbObjectId light;
    for (const ZcDbObjectId& id : modelSpace())
        if (ZcDbObjectPointer<ZcDbBlockReference> insert(id, ZcDb::kForRead); insert) light = id;
    auto copies = [&](std::uint64_t n) {
        ZcDbObjectPointer<ZcDbEntity> original(light, ZcDb::kForRead);
        for (std::uint64_t k = 0; k < n; ++k) {
            ZcDbObjectId id;
            ASSERT_EQ(AppendToModelSpace(id, static_cast<ZcDbEntity*>(original->clone())), Zcad::eOk);
        }
    };
    copies(kMaxPovLights - 1);
    ASSERT_EQ(CountPovScene().lights, kMaxPovLights);
    {
        host::ProcessRecorder recorder;
        run({"VELMPOVRAYD", ""});
        EXPECT_EQ(recorder.started().size(), 1u) << transcript();
    }
    copies(20000 - kMaxPovLights);
    fs::remove(dir.path("drawing/plan$.pov"));
    host::ProcessRecorder recorder;
    run({"VELMPOVRAYD", ""});
    EXPECT_NE(transcript().find("Rysunek " + dir.path("drawing/plan.dxf") +
                                ": scena miałaby 20000 świateł, a renderowanie przyjmuje najwyżej 200"),
              std::string::npos)
        << transcript();
    EXPECT_TRUE(recorder.started().empty());
    EXPECT_FALSE(fs::exists(dir.path("drawing/plan$.pov")));
}

// ---------------------------------------------------------------- the engine for real

// The user's home under another root than /home, /tmp or /var/tmp (here
// /usr/local, when the test may make a folder there): scene code of the
// user's own include file tries to read a key and an include of the home,
// and neither is read; the picture is rendered all the same.
TEST_F(PovRenderBounds, a_home_under_usr_local_is_not_read_by_the_engine) {
    if (std::system("command -v /usr/bin/povray >/dev/null 2>&1") != 0) GTEST_SKIP() << "no povray";
    if (host::confinementVersion() == 0) GTEST_SKIP() << "the kernel confines no program";
    std::string home = "/usr/local/velmor-home-XXXXXX";
    if (!::mkdtemp(home.data())) GTEST_SKIP() << "no folder can be made under /usr/local";
    struct Removed {
        std::string folder;
        ~Removed() { fs::remove_all(folder); }
    } removed{home};
    fs::create_directories(home + "/.ssh");
    std::ofstream(home + "/.ssh/id_rsa") << "KEY\n";
    std::ofstream(home + "/scene.inc") << "#debug \"HOME-INCLUDED\\n\"\n";
    const ScopedVariable homeVariable("HOME", home.c_str());
    Face("VELM3DWALLS$0", {0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100});
    PreparePovFolders();
    dir.write("docs/POV-Ray/v3.6/include/velmakUser.inc",
              "#if (file_exists(\"" + home +
                  "/.ssh/id_rsa\"))\n#debug \"KEY-READ\\n\"\n#else\n"
                  "#debug \"KEY-UNREAD\\n\"\n#end\n#if (file_exists(\"" +
                  home + "/scene.inc\"))\n#include \"" + home + "/scene.inc\"\n#end\n");
    const ScopedPath path("/usr/bin:/bin");
    ASSERT_EQ(run({"VELMPOVRAYD", ""}), RTNORM) << transcript();
    host::waitForStartedPrograms();
    const std::string log = dir.read("drawing/plan$.log");
    EXPECT_NE(log.find("KEY-UNREAD"), std::string::npos) << log;
    EXPECT_EQ(log.find("KEY-READ"), std::string::npos) << log;
    EXPECT_EQ(log.find("HOME-INCLUDED"), std::string::npos) << log;
    EXPECT_NE(log.find("Zapisano plik " + dir.path("drawing/plan$.bmp")), std::string::npos) << log;
}

// The engine on a terminal-less run as from a shell with a terminal: its
// preview is drawn nowhere, and the log holds its lines alone, no row of
// the preview, no carriage return or backspace.
TEST_F(PovRenderBounds, the_render_log_holds_no_preview_rows) {
    if (std::system("command -v /usr/bin/povray >/dev/null 2>&1") != 0) GTEST_SKIP() << "no povray";
    const ScopedVariable terminal("TERM", "xterm"), display("DISPLAY", nullptr);
    Face("VELM3DWALLS$0", {0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100});
    const ScopedPath path("/usr/bin:/bin");
    ASSERT_EQ(run({"VELMPOVRAYD", ""}), RTNORM) << transcript();
    host::waitForStartedPrograms();
    const std::string log = dir.read("drawing/plan$.log");
    EXPECT_NE(log.find("Zapisano plik " + dir.path("drawing/plan$.bmp")), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\r'), 0) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\b'), 0) << log;
}

// ---------------------------------------------------------------- the folders read

// Random trees with a home somewhere inside a readable folder: everything
// outside the home stays readable, nothing inside it (nor a link into it)
// is, and a folder named inside the home stays as named.
TEST(PovEngineFolders, a_home_inside_a_readable_folder_is_left_out_and_the_rest_kept) {
    std::mt19937 random(9);
    for (int round = 0; round < 8; ++round) {
        const TestDir dir;
        const std::string root = fs::canonical(dir.path()).string() + "/root";
        fs::create_directories(root + "/n");
        std::vector<std::string> folders{root, root + "/n"}, files;
        for (int k = 0; k < 30; ++k) {
            const std::string parent = folders[random() % folders.size()];
            const std::string name = parent + "/n" + std::to_string(k);
            if (random() % 2) {
                fs::create_directories(name);
                folders.push_back(name);
            } else {
                std::ofstream(name) << "x";
                files.push_back(name);
            }
        }
        const std::string home = folders[1 + random() % (folders.size() - 1)];
        std::ofstream(home + "/id_rsa") << "KEY";
        files.push_back(home + "/id_rsa");
        fs::create_directory_symlink(home, root + "/link-home");
        const std::vector<std::string> allowed = host::readableBeside({root}, {home});
        const auto within = [](const std::string& path, const std::string& folder) {
            return path == folder || path.starts_with(folder + "/");
        };
        for (const std::string& file : files) {
            const bool readable = std::any_of(allowed.begin(), allowed.end(),
                                              [&](const std::string& a) { return within(file, a); });
            EXPECT_EQ(readable, !within(file, home)) << file << " home " << home;
        }
        for (const std::string& a : allowed) EXPECT_FALSE(within(home, a) || within(a, home)) << a;
        // Named inside the home, a folder is kept.
        EXPECT_EQ(host::readableBeside({home}, {home}), std::vector<std::string>{home});
    }
}

}  // namespace

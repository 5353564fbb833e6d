// What the render tests share: PATH and the current folder set for one
// test, and a fixture with the render settings in a registry of its own,
// the documents folder in the test's folder and helpers to write faces
// and read scenes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/host_services.h"
#include "host/db/dbents.h"
#include "host/win/read_file.h"
#include "host/win/registry.h"
#include "tests/host/win_testdir.h"
#include "tests/visual/model3d_fixture.h"
#include "visual/povray/pov_scene.h"

// PATH set for one test, the old one back after it.
class ScopedPath {
public:
    explicit ScopedPath(const std::string& path) {
        const char* old = std::getenv("PATH");
        had_ = old != nullptr;
        if (old) old_ = old;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~ScopedPath() {
        if (had_)
            ::setenv("PATH", old_.c_str(), 1);
        else
            ::unsetenv("PATH");
    }
    ScopedPath(const ScopedPath&) = delete;
    ScopedPath& operator=(const ScopedPath&) = delete;

private:
    std::string old_;
    bool had_ = false;
};

// The current folder set for one test, the old one back after it.
class ScopedFolder {
public:
    explicit ScopedFolder(const std::string& folder) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedFolder() { std::filesystem::current_path(old_); }
    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;

private:
    std::filesystem::path old_;
};

class PovScene : public Model3DTest {
protected:
    void SetUp() override {
        Model3DTest::SetUp();
        host::setRegistryFile(dir.path("registry"));
        std::filesystem::create_directories(dir.path("docs/POV-Ray/v3.6/include"));
        SetPersonal(dir.path("docs"));
    }
    void TearDown() override {
        host::setRegistryFile(dir.path("unused"));
        Model3DTest::TearDown();
    }
    static void SetPersonal(const std::string& folder) {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER,
                        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0, nullptr,
                        0, KEY_WRITE, nullptr, &key, nullptr);
        RegSetValueExW(key, "Personal", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>(folder.size() + 1));
        RegCloseKey(key);
    }
    static void Face(const std::string& layer, ZcGePoint3d a, ZcGePoint3d b, ZcGePoint3d c, ZcGePoint3d d) {
        auto* face = new ZcDbFace(a, b, c, d);
        face->setLayer(layer);
        ZcDbObjectId id;
        ASSERT_EQ(AppendToModelSpace(id, face), Zcad::eOk);
    }
    // The scene as a string; also kept as build/povray_scenes/NAME.pov for
    // the renderer, unless it is kept in the test's folder.
    std::string Scene(const std::string& name, CPovRay& scene, bool rendered = true) {
        const std::filesystem::path folder = rendered
                                                 ? std::filesystem::path(VELM_BINARY_DIR) / "povray_scenes"
                                                 : std::filesystem::path(dir.path());
        std::filesystem::create_directories(folder);
        const std::string path = (folder / (name + ".pov")).string();
        // Each scene is a command of its own: another test program writing
        // the same scene meanwhile is no edit of a file this one read.
        host::forgetFilesAsRead();
        EXPECT_TRUE(scene.WriteScene(path));
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string Scene(const std::string& name) {
        CPovRay scene;
        return Scene(name, scene);
    }
    // Whether a polygon corner "<x, y, z>" of the scene lies at this point.
    static bool HasCorner(const std::string& text, double x, double y, double z) {
        for (std::size_t at = text.find(" <"); at != std::string::npos; at = text.find(" <", at + 1)) {
            double p[3];
            if (std::sscanf(text.c_str() + at, " <%lf, %lf, %lf>", &p[0], &p[1], &p[2]) == 3 &&
                std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9 && std::fabs(p[2] - z) < 1e-9)
                return true;
        }
        return false;
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    TestDir dir;
};

// The start of a PNG picture of width × height: its signature and its
// header chunk, CRC and all, and no pixels (all a reader of the header
// sees; a decoder would stop at the missing data).
inline std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string chunk = "IHDR";
    for (const std::uint32_t side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(side >> shift & 0xFF);
    chunk += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : chunk) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\x00\x00\x00\x0d", 4) + chunk;
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>(crc >> shift & 0xFF);
    return png;
}

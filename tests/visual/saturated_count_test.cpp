// A drawing whose blocks expand to more entities than 64 bits count: the
// export refuses it saying the bound it passed, not a count that means
// nothing ("ponad 18446744073709551615").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/ed/docman.h"
#include "host/ed/hostinit.h"
#include "tests/host/win_testdir.h"
#include "tests/support/block_dxf.h"
#include "tests/visual/model3d_fixture.h"

namespace {

class SaturatedCount : public Model3DTest {
protected:
    TestDir dir;
};

}  // namespace

TEST_F(SaturatedCount, a_count_past_sixty_four_bits_is_refused_by_the_bound) {
    // Ten inserts a level, 24 levels: 10^24 faces.
    std::vector<DxfBlockSpec> blocks{{"M0", 1, {}}};
    for (int level = 1; level < 24; ++level)
        blocks.push_back(
            {"M" + std::to_string(level), 0, std::vector<std::string>(10, "M" + std::to_string(level - 1))});
    const std::string path = dir.path("received.dxf");
    std::ofstream(path) << MakeBlockDxf(blocks, {"", 0, {"M23"}}).text;
    ZcApDocument* before = curDoc();
    std::string error;
    ASSERT_NE(host::openDrawing(path, &error), nullptr) << error;
    if (before) zcDocManagerPtr()->closeDocument(before);

    const std::string wrl = dir.path("scene.wrl");
    EXPECT_EQ(run({"!dialog file edit 1152 \"" + wrl + "\" ok", "VELMWRLOUT", ""}), RTERROR);
    EXPECT_EQ(lastMessage(),
              "Rysunek z rozwiniętymi blokami ma więcej niż 10000000 obiektów: polecenie przerwano.")
        << transcript();
    EXPECT_EQ(transcript().find("18446744073709551615"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(wrl));
}

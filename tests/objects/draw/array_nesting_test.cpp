// ARRAY blocks nested one inside another: as deep as the bound they draw,
// one level deeper the run is refused at once, naming the definition and
// the bound, and a chain of thousands (a definition of some hundred
// kilobytes) is refused as fast: each level passes over the body inside
// it again, which unbounded took minutes.
#include <chrono>
#include <random>
#include <string>

#include "objects/language/obj_limits.h"
#include "tests/objects/draw/draw_fixture.h"

namespace {

// `depth` one-copy arrays, each moved by `step`, around one line.
std::string Nested(int depth, const std::string& step) {
    std::string body;
    for (int i = 0; i < depth; ++i) body += "ARRAY\n(1)\n(" + step + ")\n(0 0 0)\n(0)\n";
    body += "LINE\nL1\n(0 0 0)\n(0 1 0)\n";
    for (int i = 0; i < depth; ++i) body += "END_ARRAY\n";
    return body + "END\n";
}

const char* const kRefused =
    ": bloki ARRAY są zagnieżdżone na więcej niż 64 poziomów: obiekt nie został narysowany.";

TEST_F(DrawSection, arrays_nested_past_the_bound_are_refused_at_once_and_within_it_draw) {
    std::mt19937 random(8124);
    for (int round = 0; round < 6; ++round) {
        const int depth = 1 + static_cast<int>(random() % kMaxArrayDepth);
        SCOPED_TRACE(depth);
        // The one copy of each level is the first, which stays in place.
        ObjContext& within = section(Nested(depth, "1 0 0"), "N" + std::to_string(round));
        EXPECT_GT(run(within), 0);
        const std::vector<Groups> lines = blockEntities(within.blockName);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_POINT(point(lines[0], 11), 0, 1, 0);
    }
    ObjContext& edge = section(Nested(kMaxArrayDepth, "0 0 0"), "BRZEG");
    EXPECT_GT(run(edge), 0);
    ObjContext& deeper = section(Nested(kMaxArrayDepth + 1, "0 0 0"), "GLEBIEJ");
    EXPECT_EQ(run(deeper), kDrawRunRefused);
    EXPECT_NE(transcript().find(std::string("Definicja GLEBIEJ") + kRefused), std::string::npos)
        << transcript();

    // 16,000 levels, 640 kB of definition.
    const auto start = std::chrono::steady_clock::now();
    ObjContext& chain = section(Nested(16000, "0 0 0"), "LANCUCH");
    EXPECT_EQ(run(chain), kDrawRunRefused);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_NE(transcript().find(std::string("Definicja LANCUCH") + kRefused), std::string::npos);
}

}  // namespace

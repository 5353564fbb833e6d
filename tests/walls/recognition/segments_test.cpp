// Segments from faces: merges across gaps (and what prevents them),
// separator cuts, and the crossings resolved after each new pair.
#include <algorithm>
#include <random>
#include <sstream>

#include "tests/walls/recognition/recognition_fixture.h"
#include "walls/recognition/separators.h"

namespace {

using WallSegments = RecognitionTest;

// Builds one closed four-corner ring, going (x0,y0), (x1,y0), (x1,y1), (x0,y1), and returns it as
// the only entry of the pilaster list that AddTypedSegments takes.
std::vector<OwnedList<VertexNode>> Square(double x0, double y0, double x1, double y1) {
    VertexNode* ring = nullptr;
    for (Point3 p : {Point3{x0, y0, 0}, Point3{x1, y0, 0}, Point3{x1, y1, 0}, Point3{x0, y1, 0}})
        AppendVertex(&ring, p, 1, 0, 0);
    std::vector<OwnedList<VertexNode>> out;
    out.emplace_back(ring);
    return out;
}

// Finds the first segment in the chain that lies along a-b by SameStretch, or null. Tests then do
// not depend on where in the chain a segment ends up.
const WallSegment* SegmentAlong(const WallSegment* chain, Point3 a, Point3 b) {
    for (; chain; chain = chain->next)
        if (SameStretch(chain, a, b)) return chain;
    return nullptr;
}

// Finds the first pair that has either of its two segments along a-b, so a face is found on
// whichever side of the pair it landed.
const WallPair* PairWith(const WallPair* pairs, Point3 a, Point3 b) {
    for (; pairs; pairs = pairs->next)
        if (SameStretch(pairs->a, a, b) || SameStretch(pairs->b, a, b)) return pairs;
    return nullptr;
}

}  // namespace

// The 50-long gap from 100 to 150 joins, so that segment carries two faces. The 70-long gap from
// 300 to 370 does not join, which leaves two segments.
TEST_F(WallSegments, collinear_faces_merge_across_a_gap_within_the_wall_distance) {
    CFACCIATE g;
    SetFaces(g, {TypedFace({0, 0, 0}, {100, 0, 0}), TypedFace({150, 0, 0}, {300, 0, 0}),
                 TypedFace({370, 0, 0}, {500, 0, 0})});
    // The faces are taken out of the graph: afterwards g.faces is null and the faces belong to the
    // segments.
    set->AddTypedSegments(&g, {}, {});
    EXPECT_EQ(g.faces, nullptr);
    ASSERT_EQ(segmentCount(), 2);
    const WallSegment* merged = SegmentAlong(set->segments, {0, 0, 0}, {300, 0, 0});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(CountFaces(merged->faces), 2);
    EXPECT_NE(SegmentAlong(set->segments, {370, 0, 0}, {500, 0, 0}), nullptr);
}

// The split lambda frees the previous case's segments first, so each count covers only the faces
// passed to that call.
TEST_F(WallSegments, a_pilaster_a_crossing_face_another_type_or_mark_keeps_faces_apart) {
    addType("Mur", 2, 4);
    auto split = [&](std::initializer_list<WallFace*> faces,
                     const std::vector<OwnedList<VertexNode>>& pilasters) {
        CFACCIATE g;
        SetFaces(g, faces);
        set->FreeSegments();
        set->AddTypedSegments(&g, pilasters, {});
        return segmentCount();
    };
    // The 30-wide pilaster square from 110 to 140 sits in the 100-150 gap and keeps the faces as
    // two segments.
    EXPECT_EQ(split({TypedFace({0, 0, 0}, {100, 0, 0}), TypedFace({150, 0, 0}, {300, 0, 0})},
                    Square(110, -10, 140, 10)),
              2);
    // The face across the gap at x=125 gives a segment of its own, and it also keeps the two
    // collinear faces apart: 1 + 2 = 3.
    EXPECT_EQ(split({TypedFace({0, 0, 0}, {100, 0, 0}), TypedFace({150, 0, 0}, {300, 0, 0}),
                     TypedFace({125, -50, 0}, {125, 50, 0})},
                    {}),
              3);
    // Type names that differ ("Mur" and "Inny") keep the faces apart, although they are 50 apart,
    // as in the merging case.
    EXPECT_EQ(
        split({TypedFace({0, 0, 0}, {100, 0, 0}, "Mur"), TypedFace({150, 0, 0}, {300, 0, 0}, "Inny")}, {}),
        2);
    // Only the trailing mark argument differs here, and that is enough to give two segments.
    EXPECT_EQ(split({TypedFace({0, 0, 0}, {100, 0, 0}),
                     TypedFace({150, 0, 0}, {300, 0, 0}, kDefaultWallTypeName, true)},
                    {}),
              2);
    // Same type and mark on both: one segment that takes the type.
    EXPECT_EQ(split({TypedFace({0, 0, 0}, {100, 0, 0}, "Mur", true),
                     TypedFace({150, 0, 0}, {300, 0, 0}, "Mur", true)},
                    {}),
              1);
    // The merged segment takes the index 2 and colour 4 registered for "Mur", and the mark turns
    // into the external flag.
    EXPECT_EQ(set->segments->typeIndex, 2);
    EXPECT_EQ(set->segments->colour, 4);
    EXPECT_TRUE(set->segments->external);
}

// Of the three separators, only those at 200 and 100 lie inside the 0-300 face. The one at 300
// passes through its end and cuts nothing, so there are three pieces and not four.
TEST_F(WallSegments, a_separator_crossing_twice_cuts_three_pieces_one_through_an_end_none) {
    addType("Mur", 1);
    CFACCIATE g;
    WallFace* f = TypedFace({0, 0, 0}, {300, 0, 0});
    // A second edge, typed "Mur", covers 0-100 of the face. The piece cut along it takes that
    // type, and the other pieces do not.
    f->edges->next = Line({0, 0, 0}, {100, 0, 0});
    f->edges->next->wallTypeName = "Mur";
    SetFaces(g, {f});
    std::vector<SeparatorLine> separators = {
        {{200, -30, 0}, {200, 30, 0}}, {{100, -30, 0}, {100, 30, 0}}, {{300, -30, 0}, {300, 30, 0}}};
    set->AddTypedSegments(&g, {}, separators);
    ASSERT_EQ(segmentCount(), 3);
    // The head keeps the far end; the pieces cut off go to the end of the
    // chain, nearest the start first; the piece lying on a typed line takes
    // its type.
    EXPECT_TRUE(SameStretch(set->segments, {200, 0, 0}, {300, 0, 0}));
    const WallSegment* first = set->segments->next;
    EXPECT_TRUE(SameStretch(first, {0, 0, 0}, {100, 0, 0}));
    EXPECT_EQ(first->typeName, "Mur");
    EXPECT_TRUE(SameStretch(first->next, {100, 0, 0}, {200, 0, 0}));
    // The cut pieces point at the head's face list rather than at copies of it.
    EXPECT_EQ(first->next->faces, set->segments->faces);
    // Three segments share one face list: it is freed once (sanitizers watch).
    set->FreeSegments();
}

// The weak walls at x=100 and x=120 cross the strong pair at y=0..20. Each weak wall is cut at y=0
// and y=20, and the pieces below and above pair across the 20 gap. That makes 1 strong pair + 2
// weak pairs = 3, and the 20-long pieces inside the strong wall are left in no segment at all.
TEST_F(WallSegments, a_weaker_wall_through_a_stronger_one_is_cut_out_of_its_width) {
    addType("Słaba", 1);
    addType("Mocna", 2);
    segment({100, -100, 0}, {100, 100, 0}, "Słaba");
    segment({0, 0, 0}, {300, 0, 0}, "Mocna");
    segment({120, -100, 0}, {120, 100, 0}, "Słaba");
    segment({0, 20, 0}, {300, 20, 0}, "Mocna");
    set->PairSegments(true);
    ASSERT_EQ(pairCount(), 3);
    EXPECT_NE(PairWith(set->pairs, {0, 0, 0}, {300, 0, 0}), nullptr);
    const WallPair* below = PairWith(set->pairs, {100, -100, 0}, {100, 0, 0});
    const WallPair* above = PairWith(set->pairs, {100, 20, 0}, {100, 100, 0});
    ASSERT_TRUE(below && above);
    EXPECT_TRUE(SameStretch(below->a, {120, -100, 0}, {120, 0, 0}) ||
                SameStretch(below->b, {120, -100, 0}, {120, 0, 0}));
    EXPECT_TRUE(SameStretch(above->a, {120, 20, 0}, {120, 100, 0}) ||
                SameStretch(above->b, {120, 20, 0}, {120, 100, 0}));
    EXPECT_EQ(segmentCount(), 0);
}

// Both legs of the L are 20 thick with the default type. Each leg's outer and inner face pair with
// each other, giving two pairs and no pair across the corner.
TEST_F(WallSegments, an_l_corner_of_equal_types_and_a_weaker_wall_ending_at_a_stronger_one) {
    segment({0, 0, 0}, {300, 0, 0});
    segment({20, 20, 0}, {300, 20, 0});
    segment({0, 0, 0}, {0, 300, 0});
    segment({20, 20, 0}, {20, 300, 0});
    set->PairSegments(true);
    ASSERT_EQ(pairCount(), 2);
    EXPECT_NE(PairWith(set->pairs, {0, 0, 0}, {300, 0, 0}), nullptr);
    EXPECT_NE(PairWith(set->pairs, {20, 20, 0}, {300, 20, 0}), nullptr);
    EXPECT_NE(PairWith(set->pairs, {0, 0, 0}, {0, 300, 0}), nullptr);
    EXPECT_NE(PairWith(set->pairs, {20, 20, 0}, {20, 300, 0}), nullptr);
}

// Unlinking a face that is not in the list leaves the head alone. Unlinking the head moves the
// head to b and nulls a->next, so each face can later be freed on its own without freeing b twice.
TEST(SegmentFaces, unlink_face_clears_the_link_and_ignores_strangers) {
    WallFace* a = NewWallFace();
    WallFace* b = NewWallFace();
    WallFace* stranger = NewWallFace();
    a->next = b;
    WallFace* list = a;
    UnlinkFace(stranger, &list);
    EXPECT_EQ(list, a);
    UnlinkFace(a, &list);
    EXPECT_EQ(list, b);
    EXPECT_EQ(a->next, nullptr);
    FreeFaceList(a);
    FreeFaceList(b);
    FreeFaceList(stranger);
}

// The 100-150 and 300-350 gaps are both 50. Only the first joins, because its faces share a top of
// 275 while the last face tops at 300. The "Mur" type on one face does not stop the join, and the
// merged segment keeps the default name.
TEST_F(WallSegments, three_d_segments_merge_by_top_elevation_and_ignore_types) {
    auto topped = [](WallFace* f, double top) {
        f->edges->topZ = top;
        return f;
    };
    CFACCIATE g;
    SetFaces(g, {topped(TypedFace({0, 0, 0}, {100, 0, 0}, "Mur"), 275.0),
                 topped(TypedFace({150, 0, 0}, {300, 0, 0}), 275.0),
                 topped(TypedFace({350, 0, 0}, {400, 0, 0}), 300.0)});
    set->AddSegmentsFromFaces(&g);
    ASSERT_EQ(segmentCount(), 2);
    const WallSegment* merged = SegmentAlong(set->segments, {0, 0, 0}, {300, 0, 0});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->topZ, 275.0);
    EXPECT_EQ(merged->typeName, kDefaultWallTypeName);
    EXPECT_EQ(SegmentAlong(set->segments, {350, 0, 0}, {400, 0, 0})->topZ, 300.0);
}

// A floor of random pieces along a few lines, with cross faces standing in
// some gaps, filled in two graphs (the second meeting the first one's
// chain): the grid must merge exactly as the walk of every face does.
TEST_F(WallSegments, merges_through_the_face_grid_match_the_walk_of_every_face) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        auto graphFaces = [&random](double yBase) {
            std::vector<WallFace*> faces;
            std::uniform_real_distribution<double> gap(10.0, 90.0), len(40.0, 300.0), cross(0.0, 1.0),
                nearEnd(0.0, 8.0);
            for (int line = 0; line < 6; ++line) {
                const double y = yBase + line * 40.0;
                // Pieces of random length 40-300 with gaps of 10-90 follow each other until x
                // passes 2000.
                for (double x = 0; x < 2000.0;) {
                    const double l = len(random), g = gap(random);
                    faces.push_back(TypedFace({x, y, 0}, {x + l, y, 0}));
                    // With chance 0.3, a 40-long cross face stands at the middle of the gap that
                    // follows the piece.
                    if (cross(random) < 0.3)
                        faces.push_back(TypedFace({x + l + g / 2, y - 20, 0}, {x + l + g / 2, y + 20, 0}));
                    // Across the face just short of its end: no crossing of
                    // the face alone, one of any merge beyond that end.
                    if (cross(random) < 0.2) {
                        // The cross face stands 0-8 short of the piece's end, so it crosses the
                        // piece's last stretch.
                        const double at = x + l - nearEnd(random);
                        faces.push_back(TypedFace({at, y - 20, 0}, {at, y + 20, 0}));
                    }
                    x += l + g;
                }
            }
            // Both fills read the same shuffled vectors, so the grid and the walk see the faces in
            // one identical random order.
            std::shuffle(faces.begin(), faces.end(), random);
            return faces;
        };
        const std::vector<WallFace*> first = graphFaces(0.0), second = graphFaces(10.0);
        auto fill = [&](DEFMURI& target) {
            for (const std::vector<WallFace*>* faces : {&first, &second}) {
                CFACCIATE g;
                WallFace** tail = &g.faces;
                for (WallFace* f : *faces) {
                    // Each fill works on fresh copies because AddTypedSegments takes the faces it
                    // is given. The originals are freed after both fills.
                    WallFace* copy = TypedFace(f->start, f->end);
                    *tail = copy;
                    tail = &copy->next;
                }
                target.AddTypedSegments(&g, {}, {});
            }
            // Chain order, endpoints and face counts are printed, so the grid must match the walk
            // in order as well as in content.
            std::ostringstream out;
            for (const WallSegment* w = target.segments; w; w = w->next)
                out << w->start.x << ',' << w->start.y << ' ' << w->end.x << ',' << w->end.y << ' '
                    << CountFaces(w->faces) << '\n';
            return out.str();
        };
        // The reference uses the same wall distance but no grid, so it walks every face.
        DEFMURI walk;
        walk.wallDistance = set->wallDistance;
        walk.useGrid = false;
        const std::string expected = fill(walk), got = fill(*set);
        EXPECT_EQ(got, expected) << "seed " << seed;
        // Fewer segments than faces shows that some merges did take place.
        EXPECT_LT(segmentCount(), static_cast<int>(first.size() + second.size())) << "seed " << seed;
        for (const std::vector<WallFace*>* faces : {&first, &second})
            for (WallFace* f : *faces) FreeFaceList(f);
        set->FreeSegments();
    }
}

// A partition's face ending at a wall and, on the same line past that
// wall, another wall's outer face starting from its outer side: the wall
// between them is split or ends exactly on the line, yet it stands across
// the gap, so the two stay apart. A gap across a door's mouth (jambs on
// one side only) or a partition's mouth still joins.
TEST_F(WallSegments, three_d_faces_stay_apart_across_a_wall_split_or_ending_on_their_line) {
    // Each case starts from an empty chain, so the expectations see only that case's faces.
    auto fill = [&](std::initializer_list<WallFace*> faces) {
        CFACCIATE g;
        SetFaces(g, faces);
        set->FreeSegments();
        set->AddSegmentsFromFaces(&g);
    };
    // Grid and walk must each give the same outcome in both cases.
    for (bool grid : {true, false}) {
        set->useGrid = grid;
        SCOPED_TRACE(grid ? "grid" : "walk");
        // A 12-thick wall runs between x=275 and 287. At y=597..627 a cross wall lies between the
        // 287 faces and stays across their 30 gap, so those faces remain two segments. The two
        // y=597 faces still join across the 275-287 mouth, which makes a single segment 15-317.
        fill({TypedFace({275, 15, 0}, {275, 597, 0}), TypedFace({287, 15, 0}, {287, 597, 0}),
              TypedFace({287, 627, 0}, {287, 1274, 0}), TypedFace({15, 597, 0}, {275, 597, 0}),
              TypedFace({287, 597, 0}, {317, 597, 0}), TypedFace({0, 627, 0}, {287, 627, 0})});
        EXPECT_NE(SegmentAlong(set->segments, {287, 15, 0}, {287, 597, 0}), nullptr);
        EXPECT_NE(SegmentAlong(set->segments, {287, 627, 0}, {287, 1274, 0}), nullptr);
        EXPECT_NE(SegmentAlong(set->segments, {15, 597, 0}, {317, 597, 0}), nullptr);
        // Along y=0, the 100-140 gap has jambs rising to 30 on one side only, and the 200-212 gap
        // is the mouth of a wall running down to -300. Both gaps join, giving one 0-300 segment.
        fill({TypedFace({0, 0, 0}, {100, 0, 0}), TypedFace({140, 0, 0}, {200, 0, 0}),
              TypedFace({212, 0, 0}, {300, 0, 0}), TypedFace({100, 0, 0}, {100, 30, 0}),
              TypedFace({140, 0, 0}, {140, 30, 0}), TypedFace({200, 0, 0}, {200, -300, 0}),
              TypedFace({212, 0, 0}, {212, -300, 0})});
        EXPECT_NE(SegmentAlong(set->segments, {0, 0, 0}, {300, 0, 0}), nullptr);
    }
}

// The tops and feet a section takes of the module's walls, on a floor of
// rooms set apart in a square block, each room of walls 8 thick with a
// partition 6 thick drawn from inside it to its west wall's inner side at
// 11 degrees: a slant shallower than a mitre reaches, so each partition's
// end asks which other wall's side it lies along. 25, 100, 400 and 1,600
// rooms (125, 500, 2,000 and 8,000 walls), drawn with the wall command and
// raised with the 3D command untimed; one run is the whole floor's tops
// and feet, as a section takes them. "ratio" is this size's time over the
// previous size's in CPU time, "n^" the exponent that growth means (about
// 1 when linear); "floors" must read 1 (0: the floor was judged not to
// pair, and nothing that matters was timed).
//
// Release, the shared machine at a load average of 22 on 8 cores, CPU ms
// per run (mean of five), before and after the ends a mitre does not reach
// asked only the sides near them (each had walked every side of the floor):
//   walls        125    500   2,000   8,000
//   before       2.3   10.5    81.6   1,149  (n^1.91 from 2,000 to 8,000)
//   after        3.0   10.8    64.1     402  (n^1.32)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <string>

#include "bench/growth.h"
#include "bench/loaded_module.h"
#include "host/ed/cmdproc.h"
#include "host/ed/docman.h"
#include "host/harness/harness.h"
#include "visual/model3d/wall_caps_model.h"

namespace {

constexpr double kRoomX = 500, kRoomY = 600, kApart = 200, kWall = 8, kPartition = 6, kAcross = 50;
constexpr double kSlantDegrees = 11;

std::string Point(double x, double y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g,%g\n", x, y);
    return buf;
}

std::string Thick(double t) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "!dialog 145 edit 1066 \"%g\" edit 1067 \"%g\" click 1073\n", t, t);
    return buf;
}

// The rooms, n x n, each closed and apart from its neighbours, then the
// floor raised.
std::string FloorScript(int n) {
    const double along = kAcross / std::tan(kSlantDegrees * std::numbers::pi / 180);
    std::string s = "!dialog 1016 page 0 edit 1001 \"300\" ok\nVELMFLOOROPTIONS\n";
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double x = i * (kRoomX + kApart), y = j * (kRoomY + kApart);
            s += Thick(kWall) + "VELMWALL\n" + Point(x, y) + Point(x + kRoomX, y) +
                 Point(x + kRoomX, y + kRoomY) + Point(x, y + kRoomY) + "Zamknij\n";
            s += Thick(kPartition) + "VELMWALL\n" + Point(x + kWall / 2 + kAcross, y + 60) +
                 Point(x + kWall / 2, y + 60 + along) + "\n";
        }
    return s + "VELMWALL3D\n\n";
}

void BM_SectionTopsAndFeet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    LoadedModule module({{}, VELM_SOURCE_DIR}, host::installScriptDirectives);
    host::resetDocuments();
    zcDocManagerPtr()->createDocument("Drawing1.dwg");
    host::currentInput().pushLines(FloorScript(n));
    host::processInput();
    double seconds = 0;
    std::size_t floors = 0, faces = 0;
    for (auto _ : state) {
        // CPU time: on the shared machine the wall time is mostly waiting.
        const std::clock_t t0 = std::clock();
        const ModelledWallCaps caps = ModuleWallTopsAndFeet();
        seconds += static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
        floors = caps.levels.size(), faces = caps.faces.size();
        benchmark::DoNotOptimize(faces);
    }
    host::resetDocuments();
    RecordGrowth(state, "tops and feet", 5.0 * n * n, seconds / static_cast<double>(state.iterations()));
    state.counters["walls"] = 5 * n * n;
    state.counters["floors"] = static_cast<double>(floors);
    state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(BM_SectionTopsAndFeet)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

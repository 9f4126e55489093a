// Parse and render a 100 KB path-heavy SVG file (fill-only curves, arcs and polygons,
// written by the benchmark) at scale 2 and write the PNG, against rsvg-convert doing the
// same to the same file. The yardstick runs as its own process, so its start-up time,
// measured on an empty SVG, is subtracted: "x_rsvg_net" = ours / (file - empty).
// Goal: at most 2x.

#include "Graphics/CBitmap.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/SVGRendering.h"

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/SamePixels.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

extern char** environ;

using Corvel::Bench::CPairedTimes;

namespace
{

std::string WritePathHeavySVG(const std::string& path)
{
    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='800' height='600' viewBox='0 0 800 600' "
           "preserveAspectRatio='xMidYMid meet'>\n";
    unsigned seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
    };
    while (svg.tellp() < 100 * 1024)
    {
        const int x = next(760), y = next(560);
        svg << "<path fill='#" << std::hex << (0x100000 + next(0xEFFFFF)) << std::dec << "' fill-opacity='0.7' d='M"
            << x << ' ' << y << " c" << next(40) << ' ' << -next(40) << ' ' << next(60) << ' ' << next(40) << ' '
            << next(80) << ' ' << next(20) << " q" << next(30) << ' ' << next(30) << ' ' << -next(20) << ' '
            << next(50) << " a" << 5 + next(20) << ' ' << 5 + next(20) << " 0 " << next(2) << " 1 " << -next(50)
            << ' ' << -next(20) << " l" << -next(30) << ' ' << next(10) << " s" << next(20) << ' ' << -next(30)
            << ' ' << -next(20) << ' ' << -next(40) << "z'/>\n";
    }
    svg << "</svg>\n";
    std::ofstream(path) << svg.str();
    return svg.str();
}

// Runs rsvg-convert at scale 2 and waits for it; false when it did not succeed.
bool RunRsvgConvert(const std::string& in, const std::string& out)
{
    const char* arguments[] = {"rsvg-convert", "-z", "2", "-o", out.c_str(), in.c_str(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "rsvg-convert", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RenderOurs(const std::string& in, const std::string& out)
{
    CGContextRef context = Corvel::Graphics::RenderSVGFileToBitmap(in.c_str(), nullptr, 2.0);
    if (context == nullptr)
        return false;
    Corvel::Graphics::CBitmapAdapter bitmap(context);
    return Corvel::Graphics::SaveBitmapAsPNG(bitmap, out.c_str());
}

void BM_ParseAndRenderSVG(benchmark::State& state)
{
    const std::string stem = "/tmp/corvel-bench-svg-" + std::to_string(getpid());
    const std::string file = stem + ".svg", empty = stem + "-empty.svg";
    WritePathHeavySVG(file);
    std::ofstream(empty) << "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>\n";
    const std::string ours = stem + "-ours.png", theirs = stem + "-rsvg.png";
    if (!RenderOurs(file, ours) || !RunRsvgConvert(file, theirs))
    {
        state.SkipWithError("a renderer failed (rsvg-convert comes with librsvg2-bin)");
        return;
    }
    // The same picture from both renderers: edges may be smoothed differently, the shapes
    // and colours may not.
    const Corvel::Bench::CPixelDifference difference = Corvel::Bench::ComparePNGFiles(ours.c_str(), theirs.c_str(), 32);
    state.counters["yardstick_mean_channel_difference"] = difference.mean;
    state.counters["yardstick_share_apart"] = difference.shareAbove;
    if (!Corvel::Bench::CheckSameResult(state, difference.sameSize && difference.inkShare > 0.1 &&
                                                   difference.shareAbove < 0.001 && difference.mean < 0.5,
                                        "our renderer and rsvg-convert drew different pictures"))
        return;
    if (!RunRsvgConvert(empty, theirs))
    {
        state.SkipWithError("rsvg-convert failed on an empty picture");
        return;
    }
    CPairedTimes times(std::vector<std::string>{"rsvg", "rsvg_empty"}, 1);
    times.Run(
        state, [&] { benchmark::DoNotOptimize(RenderOurs(file, ours)); },
        [&] { benchmark::DoNotOptimize(RunRsvgConvert(file, theirs)); },
        [&] { benchmark::DoNotOptimize(RunRsvgConvert(empty, theirs)); });
    const double net = state.counters["rsvg_ns"] - state.counters["rsvg_empty_ns"];
    state.counters["x_rsvg_net"] = net > 0 ? state.counters["ns"] / net : 0.0;
    for (const std::string& path : {file, empty, ours, theirs})
        std::remove(path.c_str());
}
BENCHMARK(BM_ParseAndRenderSVG)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

} // namespace

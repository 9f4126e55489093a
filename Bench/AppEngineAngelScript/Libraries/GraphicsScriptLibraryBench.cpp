// Drawing from a script under the JIT compiler against the same calls from C++ on one
// surface (the yardsticks): 10 000 LineTo and one StrokePath at most 3x the surface's own
// calls ("x_surface"); GetTextExtents of 20 characters at most 1.5x MeasureText
// ("x_measure"), both 100 times a run. The stroke outweighs the calls, so the calls alone
// (10 000 LineTo and a Clear) are shown as well.

#include "AppEngineAngelScript/CASEngine.h"
#include "AppEngineAngelScript/Libraries/CurrentDrawSurface.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Core/CMemMessageLog.h"
#include "Graphics/CBitmap.h"
#include "Graphics/IDrawFont.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/TextDrawing.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include <angelscript.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace Corvel;

namespace {

constexpr int kLines = 10000;
constexpr int kMeasures = 100;
constexpr const char* kText = "Drive the amp harder";
static_assert(sizeof("Drive the amp harder") == 21);

const char* const kScript = R"(
void Lines() {
    Cv::Graphics::Context@ c = Cv::Graphics::GetCurrentContext();
    Cv::Graphics::DrawPath@ p = c.path;
    p.MoveTo(0, 0);
    for (int i = 0; i < 10000; i++)
        p.LineTo(i % 200, (i * 7) % 100);
    c.StrokePath();
    p.Clear();
}
void LinesOnly() {
    Cv::Graphics::DrawPath@ p = Cv::Graphics::GetCurrentContext().path;
    p.MoveTo(0, 0);
    for (int i = 0; i < 10000; i++)
        p.LineTo(i % 200, (i * 7) % 100);
    p.Clear();
}
double Measure() {
    Cv::Graphics::DrawFont@ f = Cv::Graphics::GetCurrentContext().font;
    const string text = "Drive the amp harder";
    double total = 0;
    for (int i = 0; i < 100; i++)
        total += f.GetTextExtents(text).size.x;
    return total;
}
)";

// A JIT-compiled script engine with the drawing library, drawing into a bitmap's
// surface made current as a canvas makes it.
class CBenchDraw
{
public:
    CBenchDraw() : bitmap(Core::C2DSize(200, 100), 32), surface(bitmap.CreateDrawSurface())
    {
        ready = surface != nullptr && engine.Init(&log, true, true) && engine.LoadLibrary("Cv::Graphics") &&
                engine.GetEngine()->GetJITCompiler() != nullptr &&
                engine.AddScriptSection("bench", kScript, &log, 0) && engine.Build(&log);
        if (ready)
            context = engine.GetEngine()->CreateContext();
        if (!ready)
            return;
        previous = Graphics::SetCurrentDrawSurface(surface.get());
        surface->GetFont().SelectFontFace("DejaVu Sans", Graphics::kFontSlantNormal, Graphics::kFontWeightNormal);
        surface->GetFont().SetFontSize(13);
    }
    ~CBenchDraw()
    {
        if (ready)
            Graphics::SetCurrentDrawSurface(previous);
        if (context != nullptr)
            context->Release();
    }

    // The bitmap's pixels, and a clear of them to transparent black.
    std::vector<unsigned char> Pixels()
    {
        CGContextRef native = bitmap.GetNativeContext();
        const auto* data = static_cast<const unsigned char*>(CGBitmapContextGetData(native));
        return {data, data + CGBitmapContextGetBytesPerRow(native) * CGBitmapContextGetHeight(native)};
    }
    void ClearPixels()
    {
        CGContextRef native = bitmap.GetNativeContext();
        std::memset(CGBitmapContextGetData(native), 0,
                    CGBitmapContextGetBytesPerRow(native) * CGBitmapContextGetHeight(native));
    }

    bool Run(const char* declaration)
    {
        AngelScript::asIScriptFunction* function = engine.GetModule()->GetFunctionByDecl(declaration);
        return function != nullptr && context->Prepare(function) >= 0 &&
               context->Execute() == AngelScript::asEXECUTION_FINISHED;
    }

    CoreUtilities::CMemMessageLog log;
    AngelScriptEngine::CASEngine engine;
    Graphics::CDIBBitmap bitmap;
    std::unique_ptr<Graphics::IDrawSurface> surface;
    Graphics::IDrawSurface* previous = nullptr;
    AngelScript::asIScriptContext* context = nullptr;
    bool ready = false;
};

// The script function against the same path on the surface from C++, stroked or not.
void RunLines(benchmark::State& state, const char* declaration, bool stroke, int callsPerBatch)
{
    CBenchDraw draw;
    if (!draw.ready)
    {
        state.SkipWithError("no JIT-compiled drawing script");
        return;
    }
    Graphics::IDrawSurface& surface = *draw.surface;
    bool failed = false;
    auto fromCpp = [&] {
        Graphics::IDrawPath& path = surface.GetPath();
        path.MoveTo(0, 0);
        for (int i = 0; i < kLines; i++)
            path.LineTo(i % 200, (i * 7) % 100);
        if (stroke)
            surface.StrokePath();
        path.Clear();
    };
    // The script and the C++ calls leave the same pixels on a cleared bitmap: the stroke,
    // or nothing at all without one.
    draw.ClearPixels();
    const bool scriptRan = draw.Run(declaration);
    const std::vector<unsigned char> fromScript = draw.Pixels();
    draw.ClearPixels();
    fromCpp();
    const std::vector<unsigned char> fromCalls = draw.Pixels();
    const bool drew = std::any_of(fromCalls.begin(), fromCalls.end(), [](unsigned char b) { return b != 0; });
    if (!Bench::CheckSameResult(state, scriptRan, "the script failed") ||
        !Bench::CheckSameResult(state, fromScript == fromCalls && drew == stroke,
                                "the script and the C++ calls drew different pictures"))
        return;
    Bench::CPairedTimes times("surface", callsPerBatch);
    times.Run(state, [&] { failed |= !draw.Run(declaration); }, fromCpp);
    if (failed)
        state.SkipWithError("the script failed");
}

void BM_ScriptLinesAgainstSurface(benchmark::State& state)
{
    RunLines(state, "void Lines()", true, 1);
}
BENCHMARK(BM_ScriptLinesAgainstSurface)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScriptLineToCallsAgainstSurface(benchmark::State& state)
{
    RunLines(state, "void LinesOnly()", false, 4);
}
BENCHMARK(BM_ScriptLineToCallsAgainstSurface)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScriptTextExtentsAgainstMeasureText(benchmark::State& state)
{
    CBenchDraw draw;
    if (!draw.ready)
    {
        state.SkipWithError("no JIT-compiled drawing script");
        return;
    }
    bool failed = false;
    double total = 0;
    auto measure = [&] {
        total = 0;
        for (int i = 0; i < kMeasures; i++)
            total += Graphics::MeasureText(kText, nullptr, draw.surface.get(), 1.0).width;
        benchmark::DoNotOptimize(&total);
    };
    // The script's sum of widths is MeasureText's.
    const bool scriptRan = draw.Run("double Measure()");
    const double scriptTotal = scriptRan ? draw.context->GetReturnDouble() : 0.0;
    measure();
    if (!Bench::CheckSameResult(state, scriptRan, "the script failed") ||
        !Bench::CheckSameResult(state, scriptTotal == total && total > 0.0,
                                "the script and MeasureText measured different widths"))
        return;
    Bench::CPairedTimes times("measure", 4);
    times.Run(state, [&] { failed |= !draw.Run("double Measure()"); }, measure);
    if (failed)
        state.SkipWithError("the script failed");
}
BENCHMARK(BM_ScriptTextExtentsAgainstMeasureText)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

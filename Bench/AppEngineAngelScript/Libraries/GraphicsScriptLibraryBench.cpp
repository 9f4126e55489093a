// Drawing from a script under the JIT compiler against the same calls from C++ on one
// surface (the yardsticks): 10 000 LineTo and one StrokePath at most 3x the surface's own
// calls ("x_surface"); GetTextExtents of 20 characters at most 1.5x MeasureText
// ("x_measure"), both 100 times a run. The stroke outweighs the calls, so the calls alone
// (10 000 LineTo and a Clear) are shown as well.

#include "AppEngineAngelScript/CASEngine.h"
#include "AppEngineAngelScript/Libraries/CurrentDrawSurface.h"
#include "Bench/Support/PairedTimes.h"
#include "Core/CMemMessageLog.h"
#include "Graphics/CBitmap.h"
#include "Graphics/IDrawFont.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/TextDrawing.h"

#include <angelscript.h>
#include <benchmark/benchmark.h>

#include <memory>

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
    Bench::CPairedTimes times("surface", callsPerBatch);
    times.Run(
        state, [&] { failed |= !draw.Run(declaration); },
        [&] {
            Graphics::IDrawPath& path = surface.GetPath();
            path.MoveTo(0, 0);
            for (int i = 0; i < kLines; i++)
                path.LineTo(i % 200, (i * 7) % 100);
            if (stroke)
                surface.StrokePath();
            path.Clear();
        });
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
    Bench::CPairedTimes times("measure", 4);
    times.Run(
        state, [&] { failed |= !draw.Run("double Measure()"); },
        [&] {
            double total = 0;
            for (int i = 0; i < kMeasures; i++)
                total += Graphics::MeasureText(kText, nullptr, draw.surface.get(), 1.0).width;
            benchmark::DoNotOptimize(total);
        });
    if (failed)
        state.SkipWithError("the script failed");
}
BENCHMARK(BM_ScriptTextExtentsAgainstMeasureText)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

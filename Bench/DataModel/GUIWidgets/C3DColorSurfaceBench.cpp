// A colour surface of unset counts (128 x 128 vertices) drawn as one frame into an OpenGL
// table whose entry points only add up what they are given, against the plain code that
// evaluates the same 128 x 128 values into a grid and then emits the same quads. Goals:
// exactly 16 384 surface values per frame, at most 1.5x the yardstick.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Bench/Support/PairedTimes.h"
#include "DataModel/CCaptureSurface.h"
#include "DataModel/GUIWidgets/C3DColorSurface.h"
#include "DataModel/GUIWidgets/GLFunctions.h"
#include "Graphics/ColorScale.h"
#include "Math/CConstantBinaryFunction.h"

using namespace Corvel;
using Corvel::Bench::CPairedTimes;
using Corvel::GUI::OpenGL::GLFunctions;

namespace
{

constexpr int kCount = 128;

// A smooth hill; counts its evaluations.
class CCountedSurface : public Math::CConstantBinaryFunction
{
public:
    double Evaluate(double x, double y) const override
    {
        ++evaluations;
        return 0.5 + 0.4 * std::sin(6.0 * x) * std::cos(4.0 * y);
    }
    mutable std::int64_t evaluations = 0;
};

// What the entry points were given, so that neither side's work can be dropped and both
// can be compared.
double g_Sum = 0.0;

template <class F>
struct TSummingCall;

template <class R, class... A>
struct TSummingCall<R (*)(A...)>
{
    static R Call(A... args)
    {
        if constexpr ((std::is_arithmetic_v<A> && ...))
            g_Sum += (0.0 + ... + double(args));
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

GLFunctions SummingTable()
{
    GLFunctions table{};
#define CORVEL_GL_SUMMING(name) table.name = TSummingCall<decltype(table.name)>::Call;
    CORVEL_GL_FUNCTIONS(CORVEL_GL_SUMMING)
#undef CORVEL_GL_SUMMING
    return table;
}

struct CSurfaceScene
{
    CSurfaceScene() : surface(&function, 0), table(SummingTable())
    {
        for (DataModel::Objects::IParamInfo* axis : {&surface.GetInfo().GetXAxisInfo(),
                                                     &surface.GetInfo().GetYAxisInfo(),
                                                     &surface.GetInfo().GetZAxisInfo()})
        {
            axis->SetMinValue(0.0);
            axis->SetMaxValue(1.0);
        }
        object.GetSurfaceViewer().Connect(&surface);
        object.SetLowColor(Core::CColor(20, 40, 200));
        object.SetHighColor(Core::CColor(250, 220, 30));
        Graphics::ColorScaleSetFromBytes(scale, 20, 40, 200);
        Graphics::ColorScaleUpdateFromBytes(scale, 250, 220, 30);
        GUI::OpenGL::SetGLFunctions(&table);
    }
    ~CSurfaceScene()
    {
        GUI::OpenGL::SetGLFunctions(nullptr);
        object.GetSurfaceViewer().Connect(nullptr);
    }

    void DrawOurs() { object.Draw(); }

    // By hand: every value and colour into a grid, then the quads in the same order.
    void DrawPlain()
    {
        const GLFunctions& gl = GUI::OpenGL::GetGLFunctions();
        const auto& viewer = object.GetSurfaceViewer();
        const double step = 1.0 / (kCount - 1);
        for (int j = 0; j < kCount; ++j)
            for (int k = 0; k < kCount; ++k)
            {
                Cell& cell = grid[j * kCount + k];
                cell.z = viewer.GetZPosition(false, j * step, k * step);
                Graphics::ColorScaleInterpolateUnit(scale, std::clamp(cell.z, 0.0, 1.0), cell.rgb[0], cell.rgb[1],
                                                    cell.rgb[2]);
            }
        const auto vertex = [&](int j, int k) {
            const Cell& cell = grid[j * kCount + k];
            gl.glColor4d(cell.rgb[0], cell.rgb[1], cell.rgb[2], 1.0);
            gl.glVertex3d(j * step, k * step, cell.z);
        };
        gl.glPushMatrix();
        gl.glTranslatef(0.0f, 0.0f, 0.0f);
        gl.glPushAttrib(GL_POLYGON_BIT);
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        gl.glBegin(GL_QUADS);
        for (int j = 1; j < kCount; ++j)
            for (int k = 0; k + 1 < kCount; ++k)
            {
                vertex(j - 1, k);
                vertex(j, k);
                vertex(j, k + 1);
                vertex(j - 1, k + 1);
            }
        gl.glEnd();
        gl.glPopAttrib();
        gl.glPopMatrix();
    }

    struct Cell
    {
        double z;
        double rgb[3];
    };

    CCountedSurface function;
    DataModel::Objects::CCaptureSurface surface;
    DataModel::GUIWidgets::C3DColorSurface object;
    Graphics::ColorScale scale;
    GLFunctions table;
    std::vector<Cell> grid = std::vector<Cell>(kCount * kCount);
};

void BM_ColorSurfaceFrame(benchmark::State& state)
{
    CSurfaceScene scene;
    g_Sum = 0.0;
    scene.DrawPlain();
    const double plain = g_Sum;
    g_Sum = 0.0;
    scene.function.evaluations = 0;
    scene.DrawOurs();
    const std::int64_t evaluations = scene.function.evaluations;
    state.counters["values"] = static_cast<double>(evaluations);
    if (evaluations != kCount * kCount)
        state.SkipWithError("the surface computed a wrong number of values");
    if (std::abs(g_Sum - plain) > 1e-6 * std::abs(plain))
        state.SkipWithError("the two sides gave OpenGL different frames");
    CPairedTimes("grid", 4).Run(
        state, [&scene] { scene.DrawOurs(); }, [&scene] { scene.DrawPlain(); });
    benchmark::DoNotOptimize(g_Sum);
}

} // namespace

BENCHMARK(BM_ColorSurfaceFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

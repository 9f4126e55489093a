/*
 * Draws line grids in the three planes that cross at the axes' default positions, using
 * immediate-mode OpenGL. DrawContent turns each axis's config into a range, an origin and a step,
 * and ForEachLine walks the positions while a callback emits the segments. Nothing is kept between
 * draws: a change in a config reaches the base's relay command, which announces it while the
 * object is visible.
 */
#include "DataModel/GUIWidgets/C3DGrid.h"

#include <algorithm>

#include "DataModel/GUIWidgets/GLFunctions.h"
#include "DataModel/GUIWidgets/SampleCountLimit.h"

namespace Corvel::DataModel::GUIWidgets
{

namespace
{

struct AxisLines
{
    double minimum;
    double maximum;
    double origin;
    double step;
};

// The count must be above 1, which DrawContent checks first, because a basis of 1 would divide by
// zero. An axis that falls back to 11 lines gets a step of 0.1.
AxisLines LinesOf(const Controls::IParamViewerConfig& axis, std::int32_t count)
{
    const double real = axis.GetVisibleStepsCount();
    // A skin's count must not make a frame of billions of lines.
    const double basis = std::min(real > 1.0 ? real : count, double(kMaxSampleCount));
    return {axis.GetStartPosition(true), axis.GetEndPosition(true), axis.GetDefaultPosition(false),
            1.0 / (basis - 1.0)};
}

std::int32_t CountOf(const Controls::IParamViewerConfig& axis)
{
    const std::int32_t count = axis.GetEffectiveStepsCount();
    return count == -1 ? C3DGrid::kUnsetAxisCount : count;
}

// Every grid position of the axis: from its origin upwards, then below it downwards.
template <class Emit>
void ForEachLine(const AxisLines& axis, Emit emit)
{
    // Absorbs the rounding that repeated adding builds up: with a step of 0.1 and a maximum of 1.0
    // the limit is 1.025, so a line at 1.0000001 is kept and one at 1.1 is not.
    const double margin = 0.25 * axis.step;
    for (double p = axis.origin; p < axis.maximum + margin; p += axis.step)
        emit(p);
    for (double p = axis.origin - axis.step; p > axis.minimum - margin; p -= axis.step)
        emit(p);
}

} // namespace

C3DGrid::C3DGrid()
{
    for (Controls::CParamViewerConfig* config : {&m_XConfig, &m_YConfig, &m_ZConfig})
        config->GetEventProvider().Connect(GetRelayCommand());
}

C3DGrid::~C3DGrid()
{
    for (Controls::CParamViewerConfig* config : {&m_XConfig, &m_YConfig, &m_ZConfig})
        config->GetEventProvider().DisconnectAll(&GetRelayCommand());
}

void C3DGrid::DrawContent()
{
    const std::int32_t nx = CountOf(m_XConfig), ny = CountOf(m_YConfig), nz = CountOf(m_ZConfig);
    if (nx <= 1 || ny <= 1 || nz <= 1)
        return;
    const AxisLines x = LinesOf(m_XConfig, nx), y = LinesOf(m_YConfig, ny), z = LinesOf(m_ZConfig, nz);

    const GUI::OpenGL::GLFunctions& gl = GUI::OpenGL::GetGLFunctions();
    gl.glColor4d(225.0 / 255.0, 225.0 / 255.0, 225.0 / 255.0, GetOpacity());
    gl.glBegin(GL_LINES);
    const auto segment = [&gl](double x0, double y0, double z0, double x1, double y1, double z1) {
        gl.glVertex3d(x0, y0, z0);
        gl.glVertex3d(x1, y1, z1);
    };
    // One segment lies in the plane of z's origin, the other in the plane of y's; the three
    // callbacks together give each plane lines in both directions.
    ForEachLine(x, [&](double p) {
        segment(p, y.minimum, z.origin, p, y.maximum, z.origin);
        segment(p, y.origin, z.minimum, p, y.origin, z.maximum);
    });
    ForEachLine(y, [&](double p) {
        segment(x.minimum, p, z.origin, x.maximum, p, z.origin);
        segment(x.origin, p, z.minimum, x.origin, p, z.maximum);
    });
    ForEachLine(z, [&](double p) {
        segment(x.origin, y.minimum, p, x.origin, y.maximum, p);
        segment(x.minimum, y.origin, p, x.maximum, y.origin, p);
    });
    gl.glEnd();
}

} // namespace Corvel::DataModel::GUIWidgets

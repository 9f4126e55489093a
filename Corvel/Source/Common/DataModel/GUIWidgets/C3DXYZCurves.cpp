/*
 * Samples two curve viewers at the same number of evenly spaced positions and draws the result as
 * a line and a curtain of quads. Changes in either viewer, the colour or the count all go through
 * OnChildChanged, so they are announced only while the object is visible. The points are computed
 * anew in every draw.
 */
#include "DataModel/GUIWidgets/C3DXYZCurves.h"

#include <algorithm>

#include "DataModel/GUIWidgets/GLFunctions.h"

namespace Corvel::DataModel::GUIWidgets
{

C3DXYZCurves::C3DXYZCurves()
{
    for (Controls::CCurveViewer* viewer : {&m_XCurve, &m_YCurve})
        viewer->GetChangedEvent().Connect(GetRelayCommand());
}

C3DXYZCurves::~C3DXYZCurves()
{
    for (Controls::CCurveViewer* viewer : {&m_XCurve, &m_YCurve})
        viewer->GetChangedEvent().DisconnectAll(&GetRelayCommand());
}

void C3DXYZCurves::SetColor(const Core::CColor& color)
{
    if (color.GetRGB() == m_Color.GetRGB())
        return;
    // Takes only the three colour components; transparency comes from the object's opacity when
    // drawing.
    m_Color = Core::CColor(color.r, color.g, color.b);
    OnChildChanged();
}

void C3DXYZCurves::SetPositionsCount(std::int32_t count)
{
    // Limited before the comparison, so repeating an oversized request counts as no change. A
    // count below 2 is stored, but DrawContent then draws nothing.
    count = std::min(count, kMaxPositionsCount);
    if (count == m_PositionsCount)
        return;
    m_PositionsCount = count;
    OnChildChanged();
}

void C3DXYZCurves::DrawContent()
{
    const std::int32_t n = m_PositionsCount;
    if (n < 2)
        return;
    const GUI::OpenGL::GLFunctions& gl = GUI::OpenGL::GetGLFunctions();
    const double red = m_Color.r / 255.0, green = m_Color.g / 255.0, blue = m_Color.b / 255.0;
    const double hxStart = m_XCurve.GetXConfig().GetStartPosition(true);
    const double hyStart = m_YCurve.GetXConfig().GetStartPosition(true);
    // The n points have n - 1 gaps: 5 points from 0 to 1 lie 0.25 apart.
    const double hxStep = (m_XCurve.GetXConfig().GetEndPosition(true) - hxStart) / (n - 1);
    const double hyStep = (m_YCurve.GetXConfig().GetEndPosition(true) - hyStart) / (n - 1);
    struct Point
    {
        double x, y, z;
    };
    const auto pointAt = [&](std::int32_t i) {
        const double hx = hxStart + i * hxStep, hy = hyStart + i * hyStep;
        // The height is the mean of both curves' positions: 0.2 and 0.4 give 0.3.
        return Point{m_XCurve.GetYPosition(false, hx), m_YCurve.GetYPosition(false, hy), (hx + hy) / 2.0};
    };

    gl.glColor4d(red, green, blue, GetOpacity());
    gl.glBegin(GL_LINES);
    for (std::int32_t i = 0; i < n; ++i)
    {
        const Point p = pointAt(i);
        gl.glVertex3d(p.x, p.y, p.z);
        // GL_LINES takes vertices in pairs, so each inner point ends one segment and starts the
        // next: 4 points send 0, 1, 1, 2, 2, 3.
        if (i > 0 && i + 1 < n)
            gl.glVertex3d(p.x, p.y, p.z);
    }
    gl.glEnd();

    gl.glColor4d(red, green, blue, GetOpacity() * 0.5);
    gl.glBegin(GL_QUADS);
    const double rx = m_XCurve.GetYConfig().GetDefaultPosition(false);
    const double ry = m_YCurve.GetYConfig().GetDefaultPosition(false);
    const Point first = pointAt(0);
    gl.glVertex3d(rx, ry, first.z);
    gl.glVertex3d(first.x, first.y, first.z);
    for (std::int32_t i = 1; i < n; ++i)
    {
        // The first two vertices here complete the quad begun at the previous point, the last two
        // begin the next one. After the last point two vertices are left over, which OpenGL
        // ignores as an incomplete quad.
        const Point p = pointAt(i);
        gl.glVertex3d(p.x, p.y, p.z);
        gl.glVertex3d(rx, ry, p.z);
        gl.glVertex3d(rx, ry, p.z);
        gl.glVertex3d(p.x, p.y, p.z);
    }
    gl.glEnd();
}

} // namespace Corvel::DataModel::GUIWidgets

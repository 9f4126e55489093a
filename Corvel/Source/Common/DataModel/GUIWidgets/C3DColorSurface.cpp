/*
 * Samples the viewer's surface on a grid and draws it as OpenGL quads, coloured by height. The
 * viewer's axis configurations give the start, vertex count and spacing of the grid. Drawing
 * sweeps along x and keeps one column of samples in members, so neighbouring quads share their
 * results. Changes of the viewer, the colours or the style are passed on through the base class's
 * notification.
 */
#include "DataModel/GUIWidgets/C3DColorSurface.h"

#include <algorithm>

#include "DataModel/GUIWidgets/GLFunctions.h"

namespace Corvel::DataModel::GUIWidgets
{

namespace
{

// Vertices along one axis and the steps between its unit positions.
void AxisSteps(const Controls::IParamViewerConfig& axis, std::int32_t& count, double& steps)
{
    count = axis.GetEffectiveStepsCount();
    if (count == -1)
        count = C3DColorSurface::kUnsetAxisCount;
    const double real = axis.GetVisibleStepsCount();
    // The visible count may be fractional: 4.5 gives 3.5 steps, a spacing of 1/3.5. At 1 or below,
    // the whole count decides, so 5 vertices give 4 steps.
    steps = real > 1.0 ? real - 1.0 : count - 1.0;
    if (count > C3DColorSurface::kMaxAxisCount)
    {
        count = C3DColorSurface::kMaxAxisCount;
        // Recomputed for the capped count: 1024 vertices are 1023 steps, which still reach from 0
        // to 1.
        steps = count - 1.0;
    }
}

GLenum PolygonModeOf(std::int32_t style)
{
    switch (style)
    {
    case C3DColorSurface::kPoints:
        return GL_POINT;
    case C3DColorSurface::kWireframe:
        return GL_LINE;
    // An unknown style draws solid.
    default:
        return GL_FILL;
    }
}

} // namespace

C3DColorSurface::C3DColorSurface()
{
    Graphics::ColorScaleSetFromBytes(m_Scale, m_LowColor.r, m_LowColor.g, m_LowColor.b);
    Graphics::ColorScaleUpdateFromBytes(m_Scale, m_HighColor.r, m_HighColor.g, m_HighColor.b);
    m_Viewer.GetEventProvider().Connect(GetRelayCommand());
}

C3DColorSurface::~C3DColorSurface()
{
    // Done in the destructor body, while m_Viewer and its event still exist.
    m_Viewer.GetEventProvider().DisconnectAll(&GetRelayCommand());
}

void C3DColorSurface::SetLowColor(const Core::CColor& color)
{
    SetScaleEnd(m_LowColor, &Graphics::ColorScaleSetFromBytes, color);
}

void C3DColorSurface::SetHighColor(const Core::CColor& color)
{
    SetScaleEnd(m_HighColor, &Graphics::ColorScaleUpdateFromBytes, color);
}

void C3DColorSurface::SetScaleEnd(Core::CColor& end, ScaleEndSetter setter, const Core::CColor& color)
{
    if (color.GetRGB() == end.GetRGB())
        return;
    end = Core::CColor(color.r, color.g, color.b);
    setter(m_Scale, color.r, color.g, color.b);
    OnChildChanged();
}

void C3DColorSurface::SetDrawStyle(std::int32_t style)
{
    if (style == m_DrawStyle)
        return;
    m_DrawStyle = style;
    OnChildChanged();
}

void C3DColorSurface::Evaluate(double x, double y, double& height, std::array<double, 3>& color) const
{
    height = m_Viewer.GetZPosition(false, x, y);
    // Only the colour is clamped: a height of 1.3 is drawn at 1.3 in the colour of 1.0.
    Graphics::ColorScaleInterpolateUnit(m_Scale, std::clamp(height, 0.0, 1.0), color[0], color[1], color[2]);
}

void C3DColorSurface::DrawContent()
{
    const Controls::IParamViewerConfig& xAxis = m_Viewer.GetXConfig();
    const Controls::IParamViewerConfig& yAxis = m_Viewer.GetYConfig();
    std::int32_t nx = 0, ny = 0;
    double sx = 0.0, sy = 0.0;
    AxisSteps(xAxis, nx, sx);
    AxisSteps(yAxis, ny, sy);
    // A quad needs two vertices on both axes. Returning here also avoids dividing by zero steps
    // and comes before any OpenGL state is changed.
    if (nx < 2 || ny < 2)
        return;

    const GUI::OpenGL::GLFunctions& gl = GUI::OpenGL::GetGLFunctions();
    const double alpha = GetOpacity();
    // The polygon mode is the surface's own: objects drawn after it keep theirs.
    gl.glPushAttrib(GL_POLYGON_BIT);
    // Must precede glBegin, as OpenGL does not allow a mode change between glBegin and glEnd.
    gl.glPolygonMode(GL_FRONT_AND_BACK, PolygonModeOf(m_DrawStyle));
    gl.glBegin(GL_QUADS);
    m_Heights.resize(static_cast<std::size_t>(ny));
    m_Colors.resize(static_cast<std::size_t>(ny));

    const double yStart = yAxis.GetStartPosition(true);
    double xa = xAxis.GetStartPosition(true);
    for (std::int32_t k = 0; k < ny; ++k)
        Evaluate(xa, yStart + k / sy, m_Heights[k], m_Colors[k]);

    const auto vertex = [&](double x, double y, double z, const std::array<double, 3>& c) {
        // Colour first: glVertex takes the colour current at that moment.
        gl.glColor4d(c[0], c[1], c[2], alpha);
        gl.glVertex3d(x, y, z);
    };
    // Every grid point is evaluated once: 3 by 3 vertices take 9 evaluations and give 4 quads. The
    // first column is filled above; each pass computes the next one, at xb, while drawing against
    // the stored one at xa.
    for (std::int32_t j = 1; j < nx; ++j)
    {
        const double xb = xa + 1.0 / sx;
        double zb = 0.0;
        std::array<double, 3> cb{};
        Evaluate(xb, yStart, zb, cb);
        double y0 = yStart;
        for (std::int32_t k = 0; k + 1 < ny; ++k)
        {
            const double y1 = y0 + 1.0 / sy;
            double zc = 0.0;
            std::array<double, 3> cc{};
            Evaluate(xb, y1, zc, cc);
            vertex(xa, y0, m_Heights[k], m_Colors[k]);
            vertex(xb, y0, zb, cb);
            vertex(xb, y1, zc, cc);
            // Row k + 1 still holds the column at xa here, because a row is overwritten only after
            // its last use.
            vertex(xa, y1, m_Heights[k + 1], m_Colors[k + 1]);
            // The column now holds xb up to row k.
            m_Heights[k] = zb;
            m_Colors[k] = cb;
            zb = zc;
            cb = cc;
            y0 = y1;
        }
        // The inner loop stops at row ny - 2, so the last row is stored here before xb becomes the
        // next xa.
        m_Heights[ny - 1] = zb;
        m_Colors[ny - 1] = cb;
        xa = xb;
    }
    gl.glEnd();
    gl.glPopAttrib();
}

} // namespace Corvel::DataModel::GUIWidgets

/*
 * Draws an axis as a row of value labels, using one label parameter, one text viewer and one text
 * drawer for all of them. Draw starts at the default's position and walks up, then down, in equal
 * steps; DrawLabel turns each position into a value, refreshes the text and moves the surface to
 * its place. A change of the configuration only asks for a redraw, as Draw reads the configuration
 * afresh each time.
 */
#include "DataModel/GUIWidgets/CGUIRulerGraphics.h"

#include <algorithm>
#include <cmath>

#include "DataModel/GUIWidgets/NearestPixel.h"
#include "DataModel/GUIWidgets/SampleCountLimit.h"
#include "DataModel/IParamViewerConfig.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"

namespace Corvel::DataModel::GUIWidgets {

CGUIRulerGraphics::CGUIRulerGraphics(Controls::IParamViewerConfig& config, int orientation)
    : m_Orientation(orientation), m_Config(config), m_TextViewer(&m_Label), m_TextDrawer(m_TextViewer, false)
{
    m_TextDrawer.SetTransparentBackground(true);
    m_Config.GetEventProvider().Connect(m_ConfigCommand);
}

CGUIRulerGraphics::~CGUIRulerGraphics()
{
    m_Config.GetEventProvider().DisconnectAll(&m_ConfigCommand);
}

bool CGUIRulerGraphics::HitTest(const Core::C2DPoint&)
{
    return true;
}

bool CGUIRulerGraphics::SetOpacity(double opacity)
{
    return m_TextDrawer.SetOpacity(opacity);
}

bool CGUIRulerGraphics::IsTransparent()
{
    return true;
}

void CGUIRulerGraphics::SetScaleFactor(double scale)
{
    m_TextDrawer.SetScaleFactor(scale);
}

void CGUIRulerGraphics::SetTextColor(const Core::CColor& color)
{
    const Core::CColor current = m_TextDrawer.GetTextColor();
    if (current.r == color.r && current.g == color.g && current.b == color.b)
        return;
    m_TextDrawer.SetTextColor(color);
    NotifyRedraw();
}

void CGUIRulerGraphics::SetFont(const Graphics::IFont& font)
{
    m_TextDrawer.SetFont(font);
    NotifyRedraw();
}

const Graphics::IFont& CGUIRulerGraphics::GetFont() const
{
    return m_TextDrawer.GetFont();
}

void CGUIRulerGraphics::SetOrientation(int orientation) { SetAndRedraw(m_Orientation, orientation); }

void CGUIRulerGraphics::SetMargin(int margin) { SetAndRedraw(m_Margin, margin); }

void CGUIRulerGraphics::SetCentered(bool centered) { SetAndRedraw(m_Centered, centered); }

void CGUIRulerGraphics::FitHeightToText()
{
    // Automatic sizing is on only while the label is measured. A height of 0 leaves the present
    // size as it is.
    m_TextDrawer.SetAutoSize(true, true);
    const int height = m_TextDrawer.GetSize().height;
    if (height != 0)
        SetSize(Core::C2DSize(GetSize().width, height));
    m_TextDrawer.SetAutoSize(false, false);
}

void CGUIRulerGraphics::OnConfigChanged()
{
    NotifyRedraw();
}

void CGUIRulerGraphics::Draw(Graphics::IDrawSurface& surface)
{
    const Objects::IConstParamInfo* info = m_Config.GetParamInfo();
    if (info == nullptr)
        return;
    const Core::C2DSize size = GetSize();
    const bool vertical = m_Orientation == kVertical;
    const int length = vertical ? size.height : size.width;
    const std::int32_t positions = m_Config.GetEffectiveStepsCount();
    const double count = CapSampleCount(positions == -1 ? size.width : positions, length);
    // The step divides by count - 1, so fewer than two positions draw nothing.
    if (count <= 1)
        return;

    // The label needs the parameter's info before DrawLabel sets values on it, since the text
    // comes from that info.
    m_Label.GetInfo().CopyFrom(*info);
    m_TextDrawer.SetAutoSize(false, false);
    m_TextDrawer.SetSize(size);
    m_TextDrawer.SetAutoSize(!vertical, vertical);
    // With length 101 and margin 10, usable is 80, so on a horizontal axis positions 0 to 1 start
    // at pixels 10 to 90.
    const double usable = length - 1 - 2.0 * m_Margin;
    const double step = 1.0 / (count - 1);
    const double origin = m_Config.GetDefaultPosition(false);
    // Half a step of slack at either end keeps an end label that rounding puts just past 0 or 1.
    // With 5 positions the step is 0.25 and the limits are -0.125 and 1.125.
    const double last = 1 + step / 2;
    const double first = -step / 2;

    surface.SaveState();
    COrigin current;
    // -1 marks the shift as not yet measured; the first label drawn on a vertical axis sets it.
    m_CenteringShift = -1;
    // An origin farther out than the axis's own length shows no label.
    if (origin >= -1 && origin <= 2)
        DrawLabel(surface, origin, usable, current);
    // Positions before the axis's ends are skipped, not walked.
    const double firstUp = std::max(1.0, std::ceil((first - origin) / step));
    // k starts at 1 or later because the origin has its own label. With origin -1 and step 0.25,
    // (-0.125 + 1) / 0.25 = 3.5 rounds up to 4, so the walk begins at position 0.
    for (double k = firstUp; k < firstUp + count + 2; k += 1)
    {
        const double position = origin + k * step;
        // The negated test also ends the loop when the position is not a number.
        if (!(position <= last))
            break;
        DrawLabel(surface, position, usable, current);
    }
    const double firstDown = std::max(1.0, std::ceil((origin - last) / step));
    // The same walk downwards: origin 2 with step 0.25 begins at k = 4, which is position 1.
    for (double k = firstDown; k < firstDown + count + 2; k += 1)
    {
        const double position = origin - k * step;
        if (!(position >= first))
            break;
        DrawLabel(surface, position, usable, current);
    }
    surface.RestoreState();
}

void CGUIRulerGraphics::DrawLabel(Graphics::IDrawSurface& surface, double position, double usable,
                                  COrigin& current)
{
    // The value must be set and the text updated before the box is measured, as the box follows
    // the text.
    m_Label.SetValue(m_Config.PositionToValue(position));
    m_TextViewer.Update();
    const Core::C2DSize box = m_TextDrawer.GetSize();
    COrigin next;
    if (m_Orientation == kVertical)
    {
        if (m_CenteringShift < 0)
            m_CenteringShift = m_Centered ? box.height / 2 : 0;
        // y grows downwards, so higher positions come out nearer the top. With height 101, no
        // margin and a centred label 12 high, position 0.5 gives 101 - 50 - 6 = 45.
        next.y = GetSize().height - m_Margin - Nearest(position * usable) - m_CenteringShift;
    }
    else
    {
        // Widths differ from label to label, so the centring is worked out anew for each one.
        next.x = Nearest(position * usable) + m_Margin - (m_Centered ? box.width / 2 : 0);
    }
    // Translations add up on the surface, so only the distance from the previous label is applied:
    // from x 10 to x 35 it moves by 25. Draw restores the surface afterwards.
    surface.GetTransform().Translate(next.x - current.x, next.y - current.y);
    current = next;
    m_TextDrawer.Draw(surface);
}

} // namespace Corvel::DataModel::GUIWidgets

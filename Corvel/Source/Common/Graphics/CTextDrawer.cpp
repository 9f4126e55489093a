/*
 * Draws a line of text from an observed source into the drawer's box, and can resize that box to
 * the text. Changes of text, font, scale or layout end in UpdateLayout, which measures while
 * m_LayoutDirty is set and keeps the result in m_Extents. A drawer that fits neither side leaves
 * the flag set until GetPreferredSize or Draw needs the extents. Drawing repairs the text,
 * converts its case and shortens it to the box, in that order. The extents describe the source's
 * own text, so Draw passes them on just when those steps changed nothing.
 */
#include "Graphics/CTextDrawer.h"

#include "Graphics/AbbreviateText.h"
#include "Graphics/CFontManager.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawFont.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IFont.h"
#include "Graphics/TextHelpers.h"

#include <cmath>
#include <memory>

namespace Corvel::Graphics
{

namespace
{

constexpr double kTextBoxMargin = 3.0;

// Alpha is left out of the comparison because the colour setters keep just red, green and blue.
bool SameRGB(const Core::CColor& a, const Core::CColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::string ConvertCase(const std::string& text, int textCase)
{
    if (textCase != CTextDrawer::kCaseLower && textCase != CTextDrawer::kCaseUpper)
        return text;
    // The helpers hand over a new array, freed here; when they return null the text keeps its own
    // case.
    const std::unique_ptr<char[]> converted(textCase == CTextDrawer::kCaseLower ? ToLowerCase(text.c_str())
                                                                                : ToUpperCase(text.c_str()));
    return converted != nullptr ? std::string(converted.get()) : text;
}

} // namespace

CTextDrawer::CTextDrawer(const Core::TIConstValue<const char*>& source, bool fit)
    : m_Source(source), m_Font(CFontManager::GetDefaultFont().Clone()), m_FitWidth(fit), m_FitHeight(fit)
{
    m_Source.GetValueChangedEvent().Connect(m_TextChangedCommand);
    // The dirty flag starts out true, so a fitted drawer is measured and sized right here.
    UpdateLayout();
}

CTextDrawer::~CTextDrawer()
{
    // The source outlives the drawer and would otherwise go on calling the command of a destroyed
    // object.
    m_Source.GetValueChangedEvent().DisconnectAll(&m_TextChangedCommand);
    delete m_Font;
}

bool CTextDrawer::HitTest(const Core::C2DPoint&)
{
    return true;
}

bool CTextDrawer::SetOpacity(double opacity)
{
    // With an opaque background the drawer paints at full strength and returns false, so an
    // opacity set earlier must not linger in m_Opacity.
    m_Opacity = m_TransparentBackground ? opacity : 1.0;
    return m_TransparentBackground;
}

bool CTextDrawer::IsTransparent()
{
    return m_TransparentBackground;
}

void CTextDrawer::SetScaleFactor(double scale)
{
    if (scale == m_ScaleFactor)
        return;
    m_ScaleFactor = scale;
    m_LayoutDirty = true;
    UpdateLayout();
}

void CTextDrawer::SetFont(const IFont& font)
{
    // Cloned before the old font is deleted: the argument may be the very reference GetFont gave
    // out.
    IFont* clone = font.Clone();
    delete m_Font;
    m_Font = clone;
    m_LayoutDirty = true;
    NotifyRedraw();
    UpdateLayout();
}

const IFont& CTextDrawer::GetFont() const
{
    return *m_Font;
}

void CTextDrawer::SetTextLayout(const CTextLayout& layout)
{
    // MeasureText takes no layout, so the extents stay valid and the box alone is computed again.
    m_Layout = layout;
    NotifyRedraw();
    UpdateLayout();
}

CTextLayout CTextDrawer::GetTextLayout() const
{
    return m_Layout;
}

void CTextDrawer::SetTextColor(const Core::CColor& color)
{
    if (SameRGB(color, m_TextColor))
        return;
    m_TextColor = Core::CColor(color.r, color.g, color.b);
    NotifyRedraw();
}

Core::CColor CTextDrawer::GetTextColor() const
{
    return m_TextColor;
}

void CTextDrawer::SetBackgroundColor(const Core::CColor& color)
{
    if (SameRGB(color, m_BackgroundColor))
        return;
    m_BackgroundColor = Core::CColor(color.r, color.g, color.b);
    NotifyRedraw();
}

Core::CColor CTextDrawer::GetBackgroundColor() const
{
    return m_BackgroundColor;
}

void CTextDrawer::SetTransparentBackground(bool transparent)
{
    SetAndRedraw(m_TransparentBackground, transparent);
}

void CTextDrawer::SetAutoSize(bool width, bool height)
{
    if (width == m_FitWidth && height == m_FitHeight)
        return;
    m_FitWidth = width;
    m_FitHeight = height;
    UpdateLayout();
}

void CTextDrawer::SetAutoSizeBoth(bool fit)
{
    SetAutoSize(fit, fit);
}

void CTextDrawer::SetMarginScale(double scale)
{
    // Written this way round, the test turns away NaN as well as zero and negative scales. A scale
    // of 1.5 gives a margin of 4.5 pixels.
    if (!(scale > 0.0) || scale == m_MarginScale)
        return;
    m_MarginScale = scale;
    UpdateLayout();
}

void CTextDrawer::SetFitMode(int mode)
{
    SetAndRedraw(m_FitMode, mode);
}

void CTextDrawer::SetTextCase(int textCase)
{
    SetAndRedraw(m_TextCase, textCase);
}

Core::C2DSize CTextDrawer::GetPreferredSize(IDrawSurface& surface)
{
    if (m_LayoutDirty)
    {
        m_Extents = MeasureText(m_Source.GetValue(), m_Font, &surface, m_ScaleFactor);
        m_LayoutDirty = false;
    }
    return ComputeTextBoxSize(m_Extents.width, m_Extents.height, m_Layout, kTextBoxMargin * m_MarginScale);
}

void CTextDrawer::OnTextChanged()
{
    m_LayoutDirty = true;
    NotifyRedraw();
    UpdateLayout();
}

void CTextDrawer::UpdateLayout()
{
    if (!m_FitWidth && !m_FitHeight)
        return;
    if (m_LayoutDirty)
    {
        m_LayoutDirty = false;
        m_Extents = MeasureText(m_Source.GetValue(), m_Font, nullptr, m_ScaleFactor);
    }
    Core::C2DSize size = ComputeTextBoxSize(m_Extents.width, m_Extents.height, m_Layout, kTextBoxMargin * m_MarginScale);
    const Core::C2DSize current = GetSize();
    // A side that is not fitted keeps its present length: a computed 80 x 20 in a 50 x 30 drawer
    // that fits its width alone becomes 80 x 30.
    if (!m_FitWidth)
        size.width = current.width;
    if (!m_FitHeight)
        size.height = current.height;
    SetSize(size);
}

std::string CTextDrawer::FitText(IDrawSurface& surface, const std::string& text) const
{
    // Any other mode would never end the loop below: it fits nothing.
    const int mode = m_FitMode >= kFitNone && m_FitMode <= kFitAbbreviate ? m_FitMode : kFitNone;
    if (mode == kFitNone)
        return text;
    IDrawFont& font = surface.GetFont();
    const auto measure = [&font](const std::string& candidate)
    { return static_cast<int>(font.GetTextSize(candidate.c_str(), kTextAsTypographicLine).first + 0.5); };

    // The full text is rounded up but candidates to the nearest pixel: in a box of 100, a text of
    // 100.2 counts as 101 and is shortened, while a candidate of 100.4 counts as 100 and fits.
    int width = static_cast<int>(std::ceil(font.GetTextSize(text.c_str(), kTextAsTypographicLine).first));
    const int available = GetSize().width;
    std::string candidate = text;
    // An empty candidate ends the loop whatever its width, so in ellipsis mode a box narrower than
    // the dots still gets "...".
    while (width > available && !candidate.empty())
    {
        // Whole code points only: half a sequence would put cairo in its error state.
        switch (mode)
        {
        case kFitTruncate:
            candidate.resize(WithoutLastCodePoint(candidate));
            width = measure(candidate);
            break;
        case kFitEllipsis:
            candidate.resize(WithoutLastCodePoint(candidate));
            width = measure(candidate + "...");
            break;
        default:
            candidate = AbbreviateText(text.c_str(), static_cast<std::int32_t>(candidate.size()) - 1);
            width = measure(candidate);
            break;
        }
    }
    if (candidate == text)
        return text;
    return mode == kFitEllipsis ? candidate + "..." : candidate;
}

void CTextDrawer::Draw(IDrawSurface& surface)
{
    surface.SaveState();
    if (!m_TransparentBackground)
    {
        SetSurfaceColorFromBytes(surface, m_BackgroundColor, m_Opacity);
        surface.Paint();
    }
    SetSurfaceColorFromBytes(surface, m_TextColor, m_Opacity);
    // FitText measures with the font selected on the surface, so this has to come before it.
    surface.GetFont().SetFont(m_Font);

    const char* value = m_Source.GetValue();
    const std::string text = FitText(surface, ConvertCase(RepairUTF8(value), m_TextCase));
    const Core::C2DSize size = GetSize();
    const Core::C2DRectangle box(0, 0, size.width, size.height);
    if (text == (value != nullptr ? value : ""))
    {
        if (m_LayoutDirty)
        {
            m_Extents = MeasureText(text.c_str(), m_Font, &surface, 1);
            m_LayoutDirty = false;
        }
        DrawTextInRectangle(surface, text.c_str(), box, m_Layout, &m_Extents);
    }
    else
    {
        DrawTextInRectangle(surface, text.c_str(), box, m_Layout, nullptr);
    }
    surface.RestoreState();
}

} // namespace Corvel::Graphics

/*
 * Builds an SVG document from stored attributes and inner source text, parses it and draws the
 * result inside margins. Changes to text, scale, margins, colour or size only set a dirty flag,
 * and RebuildImage does the work when the picture is next needed. An inner view holds the parsed
 * picture and its rendered copy, and its size is this drawable's size less the margins. The scale
 * enters through the document's size, which is divided by it, so that drawing onto the view
 * enlarges by the same factor.
 */
#include "Graphics/CSVGSourceGraphics.h"

#include "Core/CClassicLocaleScope.h"
#include "Core/XmlEscape.h"
#include "Graphics/CParsedSVGImage.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace Corvel::Graphics
{

namespace
{

// Half away from zero, held within what a size can carry.
std::int32_t RoundClampedSide(double value)
{
    constexpr double kLimit = 1 << 30;
    // The negated comparison also lets a NaN in, which becomes 0 instead of reaching the cast.
    if (!(value > -kLimit))
        return value != value ? 0 : -static_cast<std::int32_t>(kLimit);
    if (value > kLimit)
        return static_cast<std::int32_t>(kLimit);
    return static_cast<std::int32_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

void AppendNumber(Core::CCharString& text, double value)
{
    char buffer[64];
    {
        // A locale with a decimal comma would turn 12.5 into 12,500000, which SVG does not read as
        // one number. The inner block restores the locale before the append.
        Core::CClassicLocaleScope classic;
        std::snprintf(buffer, sizeof buffer, "%f", value);
    }
    text.Append(buffer);
}

} // namespace

void CSVGSourceGraphics::MarkDirty()
{
    m_Dirty = true;
    NotifyRedraw();
}

void CSVGSourceGraphics::SetSource(const char* text, const Containers::CNamedAttributes& attributes)
{
    m_Attributes = attributes;
    m_Source = text != nullptr ? text : "";
    MarkDirty();
}

void CSVGSourceGraphics::SetSourceText(const char* text)
{
    m_Source = text != nullptr ? text : "";
    MarkDirty();
}

const char* CSVGSourceGraphics::GetSourceText() const
{
    const char* text = m_Source.GetString();
    return text != nullptr ? text : "";
}

void CSVGSourceGraphics::SetScale(double scale)
{
    // The document's size is divided by the scale: only a positive one makes sense.
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    if (SetAndRedraw(m_Scale, scale))
        m_Dirty = true;
}

void CSVGSourceGraphics::SetHorizontalMargin(double margin)
{
    // The margins enter the width and height written into the document, so a change needs a
    // rebuild as well as a redraw.
    if (SetAndRedraw(m_HorizontalMargin, margin))
        m_Dirty = true;
}

void CSVGSourceGraphics::SetVerticalMargin(double margin)
{
    if (SetAndRedraw(m_VerticalMargin, margin))
        m_Dirty = true;
}

void CSVGSourceGraphics::SetCurrentColor(const Core::CColor& color)
{
    if (color.r == m_Color[0] && color.g == m_Color[1] && color.b == m_Color[2])
        return;
    m_Color[0] = color.r;
    m_Color[1] = color.g;
    m_Color[2] = color.b;
    MarkDirty();
}

std::uint32_t CSVGSourceGraphics::GetCurrentColor() const
{
    // Red sits in the lowest byte: red 255, green 128 and blue 0 give 255 + 32768 = 33023.
    return m_Color[0] + m_Color[1] * 256u + m_Color[2] * 65536u;
}

void CSVGSourceGraphics::FitToImage()
{
    // A pending rebuild leaves out width and height, so the picture reports its own size and not
    // one derived from the drawable.
    RebuildImage(false);
    Core::C2DSize natural(0, 0);
    if (const IConstSVGImage* image = m_View.GetImage().Get())
        natural = Core::C2DSize(RoundClampedSide(image->GetWidth()), RoundClampedSide(image->GetHeight()));
    m_View.SetSize(natural);
    const Core::C2DSize viewSize = m_View.GetSize();
    // A 100 x 50 picture at scale 2 with margins of 10 and 5 gives 220 x 110. SetSize then takes
    // the margins off again and makes the view 200 x 100.
    SetSize(
        Core::C2DSize(RoundClampedSide(viewSize.width * m_Scale) + RoundClampedSide(2 * m_HorizontalMargin),
                      RoundClampedSide(viewSize.height * m_Scale) + RoundClampedSide(2 * m_VerticalMargin)));
}

void CSVGSourceGraphics::SetSize(const Core::C2DSize& size)
{
    if (size == GetSize())
        return;
    // The document carries the size, so it has to be built again.
    m_Dirty = true;
    const Core::C2DSize inner(std::max(size.width - RoundClampedSide(2 * m_HorizontalMargin), 0),
                              std::max(size.height - RoundClampedSide(2 * m_VerticalMargin), 0));
    if (inner != m_View.GetSize())
        m_View.SetSize(inner);
    C2DGraphicsBase::SetSize(size);
    NotifyRedraw();
}

void CSVGSourceGraphics::Draw(IDrawSurface& surface)
{
    RebuildImage(true);
    // Moved before the scaling, so the margins stay in the drawable's own units.
    surface.GetTransform().Translate(m_HorizontalMargin, m_VerticalMargin);
    const IConstSVGImage* image = m_View.GetImage().Get();
    if (image == nullptr)
        return;
    if (image->GetWidth() > 0 && image->GetHeight() > 0)
    {
        const Core::C2DSize view = m_View.GetSize();
        // This works out to the scale: width 220, margin 10 and scale 2 give a document 100 wide
        // and a view 200 wide, so factor 2.
        surface.GetTransform().Scale(view.width / image->GetWidth(), view.height / image->GetHeight());
    }
    image->Draw(surface);
}

bool CSVGSourceGraphics::HitTest(const Core::C2DPoint& point)
{
    RebuildImage(true);
    m_View.RefreshCache();
    return m_View.HitTest(point);
}

bool CSVGSourceGraphics::SetOpacity(double)
{
    RebuildImage(true);
    return false;
}

bool CSVGSourceGraphics::IsTransparent()
{
    RebuildImage(true);
    m_View.RefreshCache();
    return m_View.IsTransparent();
}

void CSVGSourceGraphics::RebuildImage(bool withSize)
{
    if (!m_Dirty)
        return;
    Core::CCharString text("<svg");
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_Attributes.CreateNamesIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(m_Attributes.CreateValuesIterator());
    // Names and values are walked in step, and the shorter list ends the loop.
    if (names != nullptr && values != nullptr)
        for (names->First(), values->First(); !names->IsEnd() && !values->IsEnd(); names->Next(), values->Next())
        {
            text.Append(" ");
            text.Append(names->GetCurrent());
            text.Append("=\"");
            // Escaping keeps a quote or ampersand in a value from breaking the attribute. The
            // returned array belongs to this loop, and a null leaves the value empty.
            char* escaped = Core::EscapeXmlText(values->GetCurrent());
            if (escaped != nullptr)
                text.Append(escaped);
            delete[] escaped;
            text.Append("\"");
        }
    if (withSize)
    {
        const Core::C2DSize size = GetSize();
        const double width = size.width / m_Scale - 2 * m_HorizontalMargin / m_Scale;
        const double height = size.height / m_Scale - 2 * m_VerticalMargin / m_Scale;
        text.Append(" width=\"");
        AppendNumber(text, width);
        text.Append("\" height=\"");
        AppendNumber(text, height);
        text.Append("\"");
        // A viewBox with content was already written by the loop and is kept.
        const char* viewBox = m_Attributes.GetValue("viewBox");
        if (viewBox == nullptr || viewBox[0] == '\0')
        {
            text.Append("viewBox=\"0 0 ");
            AppendNumber(text, width);
            text.Append(" ");
            AppendNumber(text, height);
            text.Append("\"");
        }
    }
    text.Append(">\n");
    text.Append(GetSourceText());
    text.Append("</svg>\n");
    m_Document = text;
    m_View.GetImage().Set(CreateSVGImageFromText(text.GetString(), GetCurrentColor()), 1);
    // The view is not told when its picture is set directly, and at an unchanged size it would go
    // on using the old rendering.
    m_View.RequestRender();
    // Cleared even when parsing gave no picture, so a broken text is not parsed again at each
    // draw.
    m_Dirty = false;
}

} // namespace Corvel::Graphics

/*
 * Pairs a font description with a native font built lazily from it. Each change to the description
 * runs the connected command, which only sets the stale flag; the next GetNativeFont then releases
 * the old font and creates a new one.
 */
#include "Graphics/CFont.h"

#include "Graphics/NativeFont.h"

namespace Corvel::Graphics
{

CFont::CFont(const IFontDescription& description) : m_Description(description)
{
    m_Description.GetChangeEvent().Connect(m_StaleCommand);
}

CFont::CFont(PangoFont* font)
{
    m_Description.GetChangeEvent().Connect(m_StaleCommand);
    SetNativeFont(font);
}

CFont::~CFont()
{
    ReleaseNativeFontReference(m_NativeFont);
}

IFontDescription& CFont::GetDescription()
{
    return m_Description;
}

const IFontDescription& CFont::GetDescription() const
{
    return m_Description;
}

double CFont::GetNativeFontSize(CGContextRef) const
{
    return GetNativeFontPointSize(GetNativeFont());
}

IFont* CFont::Clone() const
{
    return new CFont(m_Description);
}

PangoFont* CFont::GetNativeFont() const
{
    if (m_Stale)
    {
        ReleaseNativeFontReference(m_NativeFont);
        m_NativeFont = CreateNativeFont(m_Description);
        // Cleared even when creation gave null, so a failure is not retried until the description
        // changes.
        m_Stale = false;
    }
    return m_NativeFont;
}

PangoFont* CFont::GetNativeFont()
{
    return static_cast<const CFont*>(this)->GetNativeFont();
}

void CFont::CopyDescription(const IFont& other)
{
    m_Description.Assign(other.GetDescription());
}

void CFont::CopyDescription(const CFont& other)
{
    m_Description.Assign(other.m_Description);
}

void CFont::SetNativeFont(PangoFont* font)
{
    ReleaseNativeFontReference(m_NativeFont);
    m_NativeFont = font;
    if (font != nullptr)
        DescribeNativeFont(font, m_Description);
    else
    {
        const CFontDescription defaults;
        m_Description.SetName(defaults.GetName());
        m_Description.SetSize(defaults.GetSize(), defaults.IsCharacterSize());
        m_Description.SetQuality(defaults.GetQuality());
        m_Description.SetWeight(defaults.GetWeight());
        m_Description.SetItalic(defaults.IsItalic());
        m_Description.SetUnderline(defaults.IsUnderline());
        m_Description.SetStrikeOut(defaults.IsStrikeOut());
    }
    // Must stay last: filling in the description above can fire the change event, which would mark
    // the font just taken over as stale.
    m_Stale = false;
}

PangoFont* CFont::DetachNativeFont()
{
    PangoFont* font = GetNativeFont();
    m_NativeFont = nullptr;
    // With the flag clear and no font held, GetNativeFont returns null from here until the
    // description changes.
    m_Stale = false;
    return font;
}

} // namespace Corvel::Graphics

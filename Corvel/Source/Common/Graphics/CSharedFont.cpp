/*
 * Borrows a native font from the manager on first use and holds it until the description changes
 * or the font is destroyed. A change event only marks the font stale; the next GetNativeFont gives
 * the old one back and acquires the new one.
 */
#include "Graphics/CSharedFont.h"

#include "Graphics/CFontManager.h"
#include "Graphics/NativeFont.h"

namespace Corvel::Graphics
{

CSharedFont::CSharedFont(CFontManager& manager) : m_Manager(&manager)
{
    m_Description.GetChangeEvent().Connect(m_StaleCommand);
}

CSharedFont::CSharedFont(CFontManager& manager, const IFontDescription& description)
    : m_Description(description), m_Manager(&manager)
{
    m_Description.GetChangeEvent().Connect(m_StaleCommand);
}

CSharedFont::CSharedFont(const CSharedFont& other)
    : IFont(), m_Description(other.m_Description), m_Manager(other.m_Manager)
{
    // The copy listens to its own description and starts stale, so it acquires its own native font
    // rather than taking over the other's.
    m_Description.GetChangeEvent().Connect(m_StaleCommand);
}

CSharedFont::~CSharedFont()
{
    GiveBack();
}

void CSharedFont::GiveBack() const
{
    if (m_Acquired == nullptr)
        return;
    m_Manager->ReleaseNativeFont(*m_Acquired);
    m_Acquired.reset();
    m_NativeFont = nullptr;
}

IFontDescription& CSharedFont::GetDescription()
{
    return m_Description;
}

const IFontDescription& CSharedFont::GetDescription() const
{
    return m_Description;
}

double CSharedFont::GetNativeFontSize(CGContextRef) const
{
    return GetNativeFontPointSize(GetNativeFont());
}

IFont* CSharedFont::Clone() const
{
    return new CSharedFont(*m_Manager, m_Description);
}

PangoFont* CSharedFont::GetNativeFont() const
{
    if (m_Stale)
    {
        // A pointer returned earlier must not be used past this point, since its loan ends here.
        GiveBack();
        m_NativeFont = m_Manager->AcquireNativeFont(m_Description);
        m_Acquired = std::make_unique<CFontDescription>(m_Description);
        m_Stale = false;
    }
    return m_NativeFont;
}

PangoFont* CSharedFont::GetNativeFont()
{
    // The cast selects the const overload; without it this method would call itself endlessly.
    return static_cast<const CSharedFont*>(this)->GetNativeFont();
}

void CSharedFont::CopyDescription(const IFont& other)
{
    m_Description.Assign(other.GetDescription());
}

void CSharedFont::SetDescription(const IFontDescription& description)
{
    m_Description.Assign(description);
}

void CSharedFont::CopyDescription(const CSharedFont& other)
{
    m_Description.Assign(other.m_Description);
}

} // namespace Corvel::Graphics

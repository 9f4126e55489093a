/*
 * Stores the values that describe a font and tells listeners when one of them changes. Setters
 * compare first and stay silent when nothing differs, so a listener may treat a notification as a
 * reason to rebuild. Assign replaces all values at once, judging sameness by the looser match at
 * the end, which can also compare sizes given in different units.
 */
#include "Graphics/CFontDescription.h"

#include <cmath>
#include <cstring>

namespace Corvel::Graphics
{

CFontDescription::CFontDescription(const CFontDescription& other)
    : IFontDescription(), m_Name(other.m_Name), m_Size(other.m_Size), m_Quality(other.m_Quality),
      m_Weight(other.m_Weight), m_Italic(other.m_Italic), m_Underline(other.m_Underline),
      m_StrikeOut(other.m_StrikeOut), m_CharacterSize(other.m_CharacterSize)
{
}

CFontDescription::CFontDescription(const IFontDescription& other)
{
    Assign(other);
}

template <class T> void CFontDescription::Change(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    m_ChangeEvent.Notify();
}

void CFontDescription::SetName(const char* name)
{
    // A null name counts as empty here, since strcmp must not receive null.
    if (std::strcmp(m_Name.GetString(), name != nullptr ? name : "") == 0)
        return;
    m_Name = name;
    m_ChangeEvent.Notify();
}

const char* CFontDescription::GetName() const
{
    return m_Name.GetString();
}

void CFontDescription::SetSize(int size, bool characterSize)
{
    // Size and unit form one value: both are stored before the single notification, so no listener
    // sees the new number with the old unit.
    if (size == m_Size && characterSize == m_CharacterSize)
        return;
    m_Size = size;
    m_CharacterSize = characterSize;
    m_ChangeEvent.Notify();
}

int CFontDescription::GetSize() const
{
    return m_Size;
}

bool CFontDescription::IsCharacterSize() const
{
    return m_CharacterSize;
}

void CFontDescription::SetQuality(int quality)
{
    Change(m_Quality, quality);
}

int CFontDescription::GetQuality() const
{
    return m_Quality;
}

void CFontDescription::SetWeight(int weight)
{
    Change(m_Weight, weight);
}

int CFontDescription::GetWeight() const
{
    return m_Weight;
}

void CFontDescription::SetItalic(bool italic)
{
    Change(m_Italic, italic);
}

bool CFontDescription::IsItalic() const
{
    return m_Italic;
}

void CFontDescription::SetUnderline(bool underline)
{
    Change(m_Underline, underline);
}

bool CFontDescription::IsUnderline() const
{
    return m_Underline;
}

void CFontDescription::SetStrikeOut(bool strikeOut)
{
    Change(m_StrikeOut, strikeOut);
}

bool CFontDescription::IsStrikeOut() const
{
    return m_StrikeOut;
}

void CFontDescription::Assign(const IFontDescription& other)
{
    if (FontDescriptionsMatch(*this, other))
        return;
    // Fields are written directly, since the setters would notify while the remaining fields still
    // held old values.
    m_Name = other.GetName();
    m_Size = other.GetSize();
    m_CharacterSize = other.IsCharacterSize();
    m_Italic = other.IsItalic();
    m_Quality = other.GetQuality();
    m_StrikeOut = other.IsStrikeOut();
    m_Underline = other.IsUnderline();
    m_Weight = other.GetWeight();
    m_ChangeEvent.Notify();
}

void CFontDescription::Assign(const CFontDescription& other)
{
    // Without the cast this overload would call itself forever.
    Assign(static_cast<const IFontDescription&>(other));
}

int CellHeightToPointSize(int cellHeight)
{
    // Rounds up: 16 gives 12, and 15 gives 11.25 and so 12 as well.
    return static_cast<int>(std::ceil(cellHeight * 0.75));
}

bool FontDescriptionsMatch(const IFontDescription& a, const IFontDescription& b)
{
    if (std::strcmp(a.GetName(), b.GetName()) != 0)
        return false;
    int sizeA = a.GetSize();
    int sizeB = b.GetSize();
    // Two cell heights are compared unconverted, so 15 and 16 differ although each matches a
    // character size of 12.
    if (a.IsCharacterSize() != b.IsCharacterSize())
    {
        if (!a.IsCharacterSize())
            sizeA = CellHeightToPointSize(sizeA);
        else
            sizeB = CellHeightToPointSize(sizeB);
    }
    return sizeA == sizeB && a.GetWeight() == b.GetWeight() && a.IsItalic() == b.IsItalic();
}

} // namespace Corvel::Graphics

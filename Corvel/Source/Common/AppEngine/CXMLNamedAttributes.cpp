#include "AppEngine/CXMLNamedAttributes.h"

#include <new>

namespace Corvel::AppEngine {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(XMLCh c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(XMLCh c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Code point at p and the number of 16-bit units it takes.
char32_t ReadCodePoint(const XMLCh* p, int& units)
{
    units = 1;
    if (IsHighSurrogate(p[0]))
    {
        if (!IsLowSurrogate(p[1]))
            return kReplacementCharacter;
        units = 2;
        return 0x10000 + ((static_cast<char32_t>(p[0]) - 0xD800) << 10) + (static_cast<char32_t>(p[1]) - 0xDC00);
    }
    if (IsLowSurrogate(p[0]))
        return kReplacementCharacter;
    return p[0];
}

std::size_t EncodedLength(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

char* Encode(char32_t c, char* out)
{
    if (c < 0x80)
    {
        *out++ = static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

CXMLUtf8Text::CXMLUtf8Text(const XMLCh* text)
    : m_Text(nullptr)
{
    if (!text)
        return;
    std::size_t length = 0;
    int units = 0;
    for (const XMLCh* p = text; *p; p += units)
        length += EncodedLength(ReadCodePoint(p, units));
    char* out = m_Small;
    if (length >= sizeof(m_Small))
    {
        m_Large.reset(new (std::nothrow) char[length + 1]);
        if (!m_Large)
            return;
        out = m_Large.get();
    }
    m_Text = out;
    for (const XMLCh* p = text; *p; p += units)
        out = Encode(ReadCodePoint(p, units), out);
    *out = '\0';
}

void CXMLNamedAttributes::SetXMLValue(const XMLCh* name, const XMLCh* value)
{
    const CXMLUtf8Text nameText(name);
    if (!nameText.GetString())
        return;
    const CXMLUtf8Text valueText(value);
    // A value lost for lack of memory drops the pair rather than storing "no value",
    // which a reader could not tell from an attribute given without one.
    if (value && !valueText.GetString())
        return;
    SetValue(nameText.GetString(), valueText.GetString());
}

} // namespace Corvel::AppEngine

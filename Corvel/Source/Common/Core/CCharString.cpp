#include "Core/CCharString.h"

#include "Containers/ArrayAllocation.h"
#include "Core/CClassicLocaleScope.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>

namespace Corvel::Core {

namespace {

const char g_EmptyText[1] = {'\0'};

std::int32_t TextLength(const char* text)
{
    const std::size_t n = std::strlen(text);
    // Texts past 2 GB do not fit the 32-bit size; keep what fits.
    return n >= static_cast<std::size_t>(INT32_MAX) ? INT32_MAX - 1 : static_cast<std::int32_t>(n);
}

} // namespace

CCharString::CCharString(const char* text)
{
    SetText(text);
}

CCharString::CCharString(char* buffer, bool adopt)
{
    if (adopt)
        AdoptBuffer(buffer);
    else
        SetText(buffer);
}

CCharString::CCharString(const CCharString& other)
    : Vector()
{
    SetText(other.GetString());
}

CCharString& CCharString::operator=(const CCharString& other)
{
    Assign(other, true);
    return *this;
}

CCharString& CCharString::operator=(const char* text)
{
    SetText(text, true);
    return *this;
}

bool CCharString::Overlaps(const char* bytes, std::int32_t n) const
{
    if (bytes == nullptr || m_pData == nullptr || n <= 0)
        return false;
    // std::less gives a total order even for pointers into unrelated objects.
    const std::less<const char*> before;
    return before(bytes, m_pData + m_Capacity) && before(m_pData, bytes + n);
}

void CCharString::AssignText(const char* source, std::int32_t n, bool allowShrink)
{
    if (n < 0)
        n = 0;
    if (Overlaps(source, n))
    {
        // Bring the bytes to the front first; the keeping SetSize then carries them over.
        std::memmove(m_pData, source, static_cast<std::size_t>(n));
        if (m_Size < n)
            m_Size = n;
        Vector::SetSize(n + 1, allowShrink);
    }
    else
    {
        // The old bytes are not needed: reallocate without copying them.
        TNCDynamicVector<char, CExpGrowthStrategy>::SetSize(n + 1, allowShrink);
        if (source != nullptr && n > 0)
            std::memcpy(m_pData, source, static_cast<std::size_t>(n));
    }
    m_pData[n] = '\0';
}

void CCharString::SetText(const char* text, bool allowShrink)
{
    if (text == nullptr)
    {
        if (m_Capacity >= 2)
            Release();
        else
            m_Size = 0;
        return;
    }
    AssignText(text, TextLength(text), allowShrink);
}

void CCharString::SetData(std::int32_t n, const char* source, bool allowShrink)
{
    if (n <= 0)
    {
        TNCDynamicVector<char, CExpGrowthStrategy>::SetSize(0, allowShrink);
        return;
    }
    // The last byte is the terminator: forcing it keeps the text bounded even when
    // the source bytes are not a C string.
    AssignText(source, n - 1, allowShrink);
}

void CCharString::Assign(const CCharString& other, bool allowShrink)
{
    SetText(other.GetString(), allowShrink);
}

void CCharString::AdoptBuffer(char* buffer)
{
    Release();
    if (buffer == nullptr)
        return;
    m_pData = buffer;
    m_Size = TextLength(buffer) + 1;
    m_Capacity = m_Size;
}

char* CCharString::Detach()
{
    char* buffer = m_pData;
    // A cleared string may hold stale bytes: the caller gets a C string in every case.
    if (buffer != nullptr && m_Size <= 1)
        buffer[0] = '\0';
    m_pData = nullptr;
    m_Size = 0;
    m_Capacity = 0;
    return buffer;
}

char* CCharString::Duplicate() const
{
    return DuplicateString(GetString());
}

void CCharString::Clear(bool freeBuffer)
{
    if (freeBuffer && m_Capacity >= 2)
        Release();
    else
        m_Size = 0;
}

void CCharString::Reserve(std::int32_t length, bool allowShrink)
{
    if (length < 0)
        length = 0;
    const std::int32_t textSize = m_Size > 1 ? m_Size : 1;
    const std::int32_t wanted = length + 1 > textSize ? length + 1 : textSize;
    const bool wasEmpty = m_Size <= 1;
    Vector::SetSize(wanted, allowShrink);
    m_Size = textSize;
    if (wasEmpty)
        m_pData[0] = '\0';
}

const char* CCharString::GetString() const
{
    return m_Size >= 2 && m_pData != nullptr ? m_pData : g_EmptyText;
}

const char* CCharString::GetAt(std::int32_t index) const
{
    if (index < 0 || index > GetLength() || m_Size < 2)
        return g_EmptyText;
    return m_pData + index;
}

std::int32_t CCharString::Find(char character, std::int32_t start) const
{
    return FindChar(GetString(), character, start);
}

std::int32_t CCharString::Find(const char* pattern, std::int32_t start) const
{
    return FindString(GetString(), pattern, start);
}

std::int32_t CCharString::ReverseFind(char character, std::int32_t start) const
{
    const char* text = GetString();
    const std::int32_t length = GetLength();
    if (start < 0 || start > length)
        start = length;
    for (std::int32_t i = start; i >= 0; --i)
    {
        if (text[i] == character)
            return i;
    }
    return -1;
}

std::int32_t CCharString::CountOccurrences(const char* pattern) const
{
    return CountStringOccurrences(GetString(), pattern);
}

bool CCharString::ToInt(std::int32_t& value, int base) const
{
    return ParseInt(GetString(), value, base) > 0;
}

bool CCharString::ToDouble(double& value) const
{
    return ParseDouble(GetString(), value) > 0;
}

void CCharString::Append(const char* text, bool allowShrink)
{
    if (IsEmptyString(text))
        return;
    AppendBytes(text, TextLength(text), allowShrink);
}

void CCharString::Append(const CCharString& other, bool allowShrink)
{
    AppendBytes(other.GetString(), other.GetLength(), allowShrink);
}

void CCharString::AppendBytes(const char* bytes, std::int32_t n, bool allowShrink)
{
    if (n < 0 || (bytes == nullptr && n > 0))
        return;
    const std::int32_t length = GetLength();
    if (n > INT32_MAX - 1 - length)
        return;
    if (Overlaps(bytes, n))
    {
        // Appending the string to itself: copy the bytes out before the buffer moves.
        CCharString copy;
        copy.AssignText(bytes, n, false);
        AppendBytes(copy.m_pData, n, allowShrink);
        return;
    }
    Vector::SetSize(length + n + 1, allowShrink);
    if (n > 0)
        std::memcpy(m_pData + length, bytes, static_cast<std::size_t>(n));
    m_pData[length + n] = '\0';
}

void CCharString::Insert(const char* text, std::int32_t position)
{
    if (text == nullptr || position < 0)
        return;
    const std::int32_t length = GetLength();
    if (position > length)
        return;
    if (position == length)
    {
        Append(text);
        return;
    }
    const std::int32_t n = TextLength(text);
    if (n == 0)
        return;
    if (n > INT32_MAX - 1 - length)
        return;
    if (Overlaps(text, n))
    {
        CCharString copy;
        copy.AssignText(text, n, false);
        Insert(copy.GetString(), position);
        return;
    }
    Vector::SetSize(length + n + 1, false);
    std::memmove(m_pData + position + n, m_pData + position, static_cast<std::size_t>(length - position));
    std::memcpy(m_pData + position, text, static_cast<std::size_t>(n));
    m_pData[length + n] = '\0';
}

void CCharString::Truncate(std::int32_t n, bool allowShrink)
{
    if (n < 0)
        n = 0;
    if (n >= GetLength())
        return;
    Vector::SetSize(n + 1, allowShrink);
    m_pData[n] = '\0';
}

void CCharString::AssignLeft(const CCharString& source, std::int32_t n, bool allowShrink)
{
    const std::int32_t sourceLength = source.GetLength();
    if (n <= 0 || sourceLength == 0)
    {
        SetText(nullptr);
        return;
    }
    AssignText(source.GetString(), n < sourceLength ? n : sourceLength, allowShrink);
}

void CCharString::AssignSubString(const CCharString& source, std::int32_t first, std::int32_t last,
                                  bool allowShrink)
{
    const std::int32_t length = source.GetLength();
    if (first < 0)
        first = 0;
    if (last == -1 || last >= length)
        last = length - 1;
    if (first >= length || last < first)
    {
        AssignText(nullptr, 0, allowShrink);
        return;
    }
    AssignText(source.GetString() + first, last - first + 1, allowShrink);
}

void CCharString::SubString(std::int32_t first, std::int32_t last, CCharString& result) const
{
    result.AssignSubString(*this, first, last, false);
}

std::int32_t CCharString::Replace(const char* pattern, const char* replacement)
{
    if (IsEmptyString(pattern))
        return 0;
    const char* text = GetString();
    const std::int32_t count = CountStringOccurrences(text, pattern);
    if (count == 0)
        return 0;
    replacement = NonNullString(replacement);
    const std::int64_t patternLength = static_cast<std::int64_t>(std::strlen(pattern));
    const std::int64_t replacementLength = static_cast<std::int64_t>(std::strlen(replacement));
    const std::int64_t newLength = GetLength() + count * (replacementLength - patternLength);
    if (newLength >= INT32_MAX)
        return 0;
    if (newLength == 0)
    {
        Release();
        return count;
    }
    // Built into a new buffer while the old one is still there, so the pattern and the
    // replacement may point into this string.
    const std::int64_t allocated = (newLength / 4) * 4 + 4;
    char* result = Detail::AllocateArray<char>(allocated);
    char* out = result;
    const char* in = text;
    for (const char* hit = std::strstr(in, pattern); hit != nullptr; hit = std::strstr(in, pattern))
    {
        std::memcpy(out, in, static_cast<std::size_t>(hit - in));
        out += hit - in;
        std::memcpy(out, replacement, static_cast<std::size_t>(replacementLength));
        out += replacementLength;
        in = hit + patternLength;
    }
    std::strcpy(out, in);
    Release();
    m_pData = result;
    m_Size = static_cast<std::int32_t>(newLength + 1);
    m_Capacity = m_Size;
    return count;
}

void CCharString::MakeLower()
{
    if (m_Size < 2 || m_pData == nullptr)
        return;
    // tolower in the "C" locale: ASCII letters only, whatever the process locale.
    for (char* c = m_pData; *c != '\0'; ++c)
    {
        if (*c >= 'A' && *c <= 'Z')
            *c = static_cast<char>(*c - 'A' + 'a');
    }
}

void CCharString::Format(const char* format, ...)
{
    if (format == nullptr)
    {
        AssignText(nullptr, 0, true);
        return;
    }
    CClassicLocaleScope classic;
    // Printed into a separate buffer, so arguments may point into this string.
    char local[256];
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int n = std::vsnprintf(local, sizeof local, format, arguments);
    va_end(arguments);
    if (n < 0 || n >= INT32_MAX - 1)
    {
        va_end(again);
        AssignText(nullptr, 0, true);
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof local)
    {
        va_end(again);
        AssignText(local, n, true);
        return;
    }
    CCharString large;
    large.Reserve(n, false);
    std::vsnprintf(large.m_pData, static_cast<std::size_t>(n) + 1, format, again);
    va_end(again);
    large.m_Size = n + 1;
    large.m_pData[n] = '\0';
    const std::int32_t capacity = large.m_Capacity;
    Release();
    m_pData = large.Detach();
    m_Size = n + 1;
    m_Capacity = capacity;
}

bool operator==(const CCharString& a, const CCharString& b)
{
    return std::strcmp(a.GetString(), b.GetString()) == 0;
}

bool operator==(const CCharString& a, const char* b)
{
    return std::strcmp(a.GetString(), NonNullString(b)) == 0;
}

bool operator==(const char* a, const CCharString& b)
{
    return b == a;
}

bool operator!=(const CCharString& a, const CCharString& b)
{
    return !(a == b);
}

bool operator!=(const CCharString& a, const char* b)
{
    return !(a == b);
}

bool operator!=(const char* a, const CCharString& b)
{
    return !(b == a);
}

bool operator<(const CCharString& a, const CCharString& b)
{
    return std::strcmp(a.GetString(), b.GetString()) < 0;
}

} // namespace Corvel::Core

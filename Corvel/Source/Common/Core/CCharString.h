#pragma once

#include "Containers/CExpGrowthStrategy.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TMemoryCopier.h"
#include "Core/StringHelpers.h"

#include <cstdint>

namespace Corvel::Core {

// The system's string: a growable NUL-terminated byte string (UTF-8 or 8-bit text)
// over a character vector whose size counts the terminating NUL, so that size 0 and
// size 1 both mean the empty text. The text accessor never yields null. Comparisons
// are byte-wise and case-sensitive; numbers are parsed in the "C" locale.
// Edits take an allow-shrink flag handed to the vector's SetSize; sources may point
// into the string's own buffer.
class CCharString : public TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>
{
    using Vector = TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>;

public:
    CCharString() = default;
    CCharString(const char* text); // NOLINT: implicit by design, a C string is a text
    // adopt true: takes the new[] buffer; false: copies it.
    CCharString(char* buffer, bool adopt);
    CCharString(const CCharString& other);

    CCharString& operator=(const CCharString& other);
    CCharString& operator=(const char* text);

    void SetText(const char* text, bool allowShrink = true);
    // Sets the size to n and copies n bytes (the last of which is the terminator).
    void SetData(std::int32_t n, const char* source, bool allowShrink = true);
    void Assign(const CCharString& other, bool allowShrink = true);
    void AdoptBuffer(char* buffer);
    // Hands the buffer (freed with delete[]) to the caller and leaves the string empty.
    char* Detach();
    // A new[] copy of the text; null only when memory runs out.
    char* Duplicate() const;
    void Clear(bool freeBuffer = true);
    void Reserve(std::int32_t length, bool allowShrink = true);

    const char* GetString() const;
    operator const char*() const { return GetString(); }
    char* GetBuffer() { return m_pData; }
    const char* GetBuffer() const { return m_pData; }
    std::int32_t GetLength() const { return m_Size > 0 ? m_Size - 1 : 0; }
    bool IsEmpty() const { return m_Size <= 0 || m_pData == nullptr || m_pData[0] == '\0'; }
    const char* GetAt(std::int32_t index) const;

    std::int32_t Find(char character, std::int32_t start = 0) const;
    std::int32_t Find(const char* pattern, std::int32_t start = 0) const;
    std::int32_t ReverseFind(char character, std::int32_t start = -1) const;
    std::int32_t CountOccurrences(const char* pattern) const;
    // Out-of-range values saturate at the 32-bit limits.
    bool ToInt(std::int32_t& value, int base = 10) const;
    bool ToDouble(double& value) const;

    void Append(const char* text, bool allowShrink = true);
    void Append(const CCharString& other, bool allowShrink = true);
    void AppendBytes(const char* bytes, std::int32_t n, bool allowShrink = true);
    void Insert(const char* text, std::int32_t position);
    void Truncate(std::int32_t n, bool allowShrink = true);
    void AssignLeft(const CCharString& source, std::int32_t n, bool allowShrink = true);
    // Characters first..last inclusive; last -1 means up to the end.
    void AssignSubString(const CCharString& source, std::int32_t first, std::int32_t last,
                         bool allowShrink = true);
    void SubString(std::int32_t first, std::int32_t last, CCharString& result) const;
    // Replaces every non-overlapping occurrence; returns how many were replaced.
    std::int32_t Replace(const char* pattern, const char* replacement);
    void MakeLower();
    // printf into the string, in the "C" locale; the string grows to hold the result.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    friend bool operator==(const CCharString& a, const CCharString& b);
    friend bool operator==(const CCharString& a, const char* b);
    friend bool operator==(const char* a, const CCharString& b);
    friend bool operator!=(const CCharString& a, const CCharString& b);
    friend bool operator!=(const CCharString& a, const char* b);
    friend bool operator!=(const char* a, const CCharString& b);
    friend bool operator<(const CCharString& a, const CCharString& b);

private:
    // Makes the text the n bytes at source (null: n unspecified bytes) plus a NUL.
    void AssignText(const char* source, std::int32_t n, bool allowShrink);
    bool Overlaps(const char* bytes, std::int32_t n) const;
};

} // namespace Corvel::Core

#pragma once

#include "Core/CCharString.h"

#include <cstdint>

namespace Corvel::Core {

// Walks the pieces of a string between occurrences of one separator, forwards or
// backwards; the tokenizer itself is the current piece. Every piece counts, empty
// ones included ("a,b,,c" gives a, b, "", c); the empty text gives none.
// The source is borrowed and must outlive the tokenizer.
class CStringTokenizer : public CCharString
{
public:
    CStringTokenizer(const CCharString& source, char separator);
    // A temporary source would be gone before the walk starts.
    CStringTokenizer(CCharString&& source, char separator) = delete;
    CStringTokenizer(const char* source, char separator) = delete;
    CStringTokenizer(const CStringTokenizer&) = delete;
    CStringTokenizer& operator=(const CStringTokenizer&) = delete;

    void First();
    void Next();
    void Last();
    void Previous();
    bool IsEnd() const { return m_Finished; }
    const CCharString& GetToken() const { return *this; }
    void SetEnd();

private:
    void Finish(std::int32_t position);
    void SetToken(std::int32_t first, std::int32_t end);

    const CCharString* m_pSource;
    char m_Separator;
    std::int32_t m_Position;
    std::int32_t m_Direction;
    bool m_Finished;
};

} // namespace Corvel::Core

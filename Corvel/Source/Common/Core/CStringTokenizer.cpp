#include "Core/CStringTokenizer.h"

namespace Corvel::Core {

CStringTokenizer::CStringTokenizer(const CCharString& source, char separator)
    : m_pSource(&source)
    , m_Separator(separator)
    , m_Position(0)
    , m_Direction(0)
    , m_Finished(false)
{
}

void CStringTokenizer::Finish(std::int32_t position)
{
    SetToken(0, 0);
    m_Position = position;
    m_Direction = 0;
    m_Finished = true;
}

void CStringTokenizer::SetToken(std::int32_t first, std::int32_t end)
{
    const std::int32_t n = end > first ? end - first : 0;
    // Shrinking is left out: the token is rewritten on every step.
    SetData(n + 1, n > 0 ? m_pSource->GetString() + first : nullptr, false);
}

void CStringTokenizer::SetEnd()
{
    Finish(m_pSource->GetLength() + 1);
}

void CStringTokenizer::First()
{
    const std::int32_t n = m_pSource->GetLength();
    if (n == 0)
    {
        Finish(n + 1);
        return;
    }
    m_Position = 0;
    m_Direction = 1;
    m_Finished = false;
    SetToken(0, 0);
    if (m_pSource->GetString()[0] == m_Separator)
        return;
    m_Position = -1;
    Next();
}

void CStringTokenizer::Next()
{
    if (m_Direction == -1)
    {
        m_Direction = 1;
        Next();
    }
    const std::int32_t n = m_pSource->GetLength();
    if (m_Position >= n)
    {
        Finish(n + 1);
        return;
    }
    const std::int32_t b = m_Position + 1;
    std::int32_t c = m_pSource->Find(m_Separator, b);
    // Find also matches the terminating NUL when the separator is '\0'.
    if (c < 0 || c > n)
        c = n;
    m_Position = c;
    SetToken(b, c);
}

void CStringTokenizer::Last()
{
    const std::int32_t n = m_pSource->GetLength();
    if (n == 0)
    {
        Finish(n + 1);
        return;
    }
    m_Direction = -1;
    m_Position = n;
    m_Finished = false;
    SetToken(0, 0);
    Previous();
}

void CStringTokenizer::Previous()
{
    if (m_Direction == 1)
    {
        m_Direction = -1;
        Previous();
    }
    if (m_Position < 0)
    {
        Finish(-1);
        return;
    }
    const std::int32_t n = m_pSource->GetLength();
    const std::int32_t c = (m_Position > n ? n : m_Position) - 1;
    const std::int32_t b = c >= 0 ? m_pSource->ReverseFind(m_Separator, c) : -1;
    m_Position = b;
    SetToken(b + 1, c + 1);
}

} // namespace Corvel::Core

#include "Core/CMemMessageLog.h"

#include <algorithm>
#include <limits>
#include <new>

namespace Corvel::CoreUtilities {

CMemMessageLog::CMemMessageLog()
    : m_LevelLimit(std::numeric_limits<unsigned int>::max())
{
}

CMemMessageLog::~CMemMessageLog() = default;

void CMemMessageLog::Log(int type, const char* text, unsigned int level)
{
    if (level > m_LevelLimit)
        return;
    try
    {
        m_Messages.push_back(SEntry{type, Core::CCharString(text)});
    }
    catch (const std::bad_alloc&)
    {
        // A log must never make the operation that reports to it fail.
    }
}

void CMemMessageLog::Clear()
{
    m_Messages.clear();
}

void CMemMessageLog::RemoveType(int type)
{
    std::erase_if(m_Messages, [type](const SEntry& entry) { return entry.type == type; });
}

// Entries are filtered by level when logged, so every kept entry passes the level rule.
unsigned int CMemMessageLog::Count() const
{
    return static_cast<unsigned int>(m_Messages.size());
}

unsigned int CMemMessageLog::CountMessages(int type) const
{
    return static_cast<unsigned int>(
        std::count_if(m_Messages.begin(), m_Messages.end(), [type](const SEntry& entry) { return entry.type == type; }));
}

int CMemMessageLog::GetMessageType(unsigned int index) const
{
    return index < m_Messages.size() ? m_Messages[index].type : -1;
}

const char* CMemMessageLog::GetMessageText(unsigned int index) const
{
    return index < m_Messages.size() ? m_Messages[index].text.GetString() : nullptr;
}

} // namespace Corvel::CoreUtilities

#pragma once

#include <vector>

#include "Core/CCharString.h"
#include "Core/IMessageLog.h"

namespace Corvel::CoreUtilities {

// Keeps the messages in the order logged, so that the caller can count errors and
// warnings afterwards and build a report from them. Not locked: one thread at a time.
class CMemMessageLog : public virtual Core::IMessageLog
{
public:
    CMemMessageLog();
    ~CMemMessageLog() override;
    CMemMessageLog(const CMemMessageLog&) = delete;
    CMemMessageLog& operator=(const CMemMessageLog&) = delete;

    // Keeps a copy of the text when the level is within the level limit. A message
    // that cannot be stored for lack of memory is dropped.
    void Log(int type, const char* text, unsigned int level) override;

    virtual void Clear();
    // Removes every entry of the type; the others keep their order.
    virtual void RemoveType(int type);
    virtual unsigned int Count() const;
    virtual unsigned int CountMessages(int type) const;

    // Entries in the order logged: -1 and null past the end.
    int GetMessageType(unsigned int index) const;
    const char* GetMessageText(unsigned int index) const;

private:
    struct SEntry
    {
        int type;
        Core::CCharString text;
    };

    unsigned int m_LevelLimit;
    std::vector<SEntry> m_Messages;
};

} // namespace Corvel::CoreUtilities

#pragma once

#include <cstdio>

#include "Core/CCharString.h"
#include "Core/IMessageLog.h"

namespace Corvel::CoreUtilities {

// Writes each message's text as one line of a text file, created or emptied when
// the log is made and closed when it is destroyed. Type and level are not written.
// A log whose file cannot be opened takes every message and writes nothing.
class CFileMessageLog : public virtual Core::IMessageLog
{
public:
    explicit CFileMessageLog(const char* path);
    // For a file named by a document (a skin's log file): the name must stay inside
    // the log folder. An absolute name or one with a ".." component opens nothing.
    CFileMessageLog(const char* logFolder, const char* fileName);
    ~CFileMessageLog() override;
    CFileMessageLog(const CFileMessageLog&) = delete;
    CFileMessageLog& operator=(const CFileMessageLog&) = delete;

    void Log(int type, const char* text, unsigned int level) override;

private:
    void Open();

    Core::CCharString m_Path;
    std::FILE* m_File;
};

} // namespace Corvel::CoreUtilities

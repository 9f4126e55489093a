/*
 * Writes messages to a file opened at construction; a null file pointer means that messages are
 * dropped. The folder constructor checks the name for parent components before joining it to the
 * folder, and opens nothing when either step refuses it.
 */
#include "System/CFileMessageLog.h"

#include <cstring>

#include "System/PathHelpers.h"

namespace Corvel::CoreUtilities {

namespace {

bool HasParentComponent(const char* name)
{
    const char* component = name;
    for (;;)
    {
        // Both slash kinds separate components. In a/..\b the second component has length 2 and is
        // found, while a..b is one component of length 4 and passes.
        const size_t length = std::strcspn(component, "/\\");
        if (length == 2 && component[0] == '.' && component[1] == '.')
            return true;
        if (!component[length])
            return false;
        component += length + 1;
    }
}

} // namespace

CFileMessageLog::CFileMessageLog(const char* path)
    : m_Path(path)
    , m_File(nullptr)
{
    if (path)
        Open();
}

CFileMessageLog::CFileMessageLog(const char* logFolder, const char* fileName)
    : m_File(nullptr)
{
    if (!fileName || HasParentComponent(fileName))
        return;
    Core::CCharString path(fileName);
    if (!System::JoinPathInsideFolder(path, logFolder))
        return;
    m_Path = path;
    Open();
}

CFileMessageLog::~CFileMessageLog()
{
    if (m_File)
        std::fclose(m_File);
}

void CFileMessageLog::Open()
{
    // Close on exec: programs this process starts must not inherit the log.
    m_File = std::fopen(m_Path.GetString(), "we");
}

void CFileMessageLog::Log(int /*type*/, const char* text, unsigned int /*level*/)
{
    if (m_File)
        std::fprintf(m_File, "%s\n", text ? text : "");
}

} // namespace Corvel::CoreUtilities

/*
 * Steps through a directory stream whose null pointer marks the end, so a new walker is at its end
 * until First opens the folder. First may be called again to start over, since it closes the
 * previous stream before opening.
 */
#include "System/CDirectoryWalker.h"

#include <sys/stat.h>

#include "System/PathHelpers.h"

namespace Corvel::System {

CDirectoryWalker::CDirectoryWalker(const char* folderPath)
    : m_Stream(nullptr)
    , m_Current(nullptr)
    , m_Path(folderPath)
{
}

CDirectoryWalker::~CDirectoryWalker()
{
    SetEnd();
}

bool CDirectoryWalker::IsEnd() const
{
    return m_Stream == nullptr;
}

void CDirectoryWalker::SetEnd()
{
    if (m_Stream)
        closedir(m_Stream);
    m_Stream = nullptr;
    m_Current = nullptr;
}

void CDirectoryWalker::First()
{
    SetEnd();
    m_Stream = opendir(m_Path.GetString());
    if (m_Stream)
        Next();
}

void CDirectoryWalker::Next()
{
    if (!m_Stream)
        return;
    // The entry belongs to the stream: a later readdir may overwrite it and closedir frees it, so
    // a name must be copied to outlive the step.
    m_Current = readdir(m_Stream);
    if (!m_Current)
        SetEnd();
}

const char* CDirectoryWalker::GetCurrent() const
{
    return m_Current ? m_Current->d_name : nullptr;
}

bool CDirectoryWalker::IsCurrentDirectory() const
{
    if (!m_Current)
        return false;
    if (m_Current->d_type != DT_UNKNOWN)
        return m_Current->d_type == DT_DIR;
    // Some file systems leave the type out of the entry: ask without following links.
    Core::CCharString entryPath(m_Path);
    AppendPathComponent(entryPath, m_Current->d_name);
    struct stat status;
    return lstat(entryPath.GetString(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace Corvel::System

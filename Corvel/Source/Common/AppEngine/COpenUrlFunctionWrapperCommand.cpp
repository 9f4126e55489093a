#include "AppEngine/COpenUrlFunctionWrapperCommand.h"

#include "System/FileHelpers.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

namespace Corvel::AppEngine
{

namespace
{

bool StartsWithNoCase(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// The path with every symbolic link and "." or ".." resolved; empty when it does not exist.
std::string ResolvedPath(const char* path)
{
    char* resolved = realpath(path, nullptr);
    if (resolved == nullptr)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

} // namespace

bool COpenUrlFunctionWrapperCommand::AddAllowedFolder(const char* folder)
{
    try
    {
        if (folder == nullptr || folder[0] == '\0')
            return false;
        std::string resolved = ResolvedPath(folder);
        if (resolved.empty() || !System::IsDirectory(resolved.c_str()))
            return false;
        if (resolved.size() > 1 && resolved.back() == '/')
            resolved.pop_back();
        m_Folders.push_back(std::move(resolved));
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool COpenUrlFunctionWrapperCommand::IsOpenable(const char* text) const
{
    if (text == nullptr || text[0] == '\0')
        return false;
    // Web and mail addresses; the scheme also keeps the text from reading as an option.
    if (StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://") ||
        StartsWithNoCase(text, "mailto:"))
        return true;
    if (text[0] != '/')
        return false;
    try
    {
        const std::string resolved = ResolvedPath(text);
        if (resolved.empty())
            return false;
        for (const std::string& folder : m_Folders)
        {
            const bool isRoot = folder == "/";
            if (resolved.size() > folder.size() && resolved.compare(0, folder.size(), folder) == 0 &&
                (isRoot || resolved[folder.size()] == '/'))
                return true;
        }
    }
    catch (const std::bad_alloc&)
    {
    }
    return false;
}

void COpenUrlFunctionWrapperCommand::Execute()
{
    if (m_pString == nullptr)
        return;
    const char* text = m_pString->GetValue();
    if (!IsOpenable(text))
        return;
    // The text goes on as one argument, exactly as it is; the outcome is nobody's concern.
    System::OpenPathWithApplication(text, nullptr);
}

} // namespace Corvel::AppEngine

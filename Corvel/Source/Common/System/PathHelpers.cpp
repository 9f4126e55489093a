#include "System/PathHelpers.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "System/PathText.h"

namespace Corvel::System {

using Detail::NewText;
using Detail::StoreText;
using Detail::ToText;

namespace {

// Helpers build their results in std::string; out of memory they give their failure result.
template <class Result, class Body>
Result Guarded(Result failure, Body body)
{
    try
    {
        return body();
    }
    catch (const std::bad_alloc&)
    {
        return failure;
    }
}

template <class Body>
void Guarded(Body body)
{
    try
    {
        body();
    }
    catch (const std::bad_alloc&)
    {
    }
}

std::string FileNameText(const std::string& path)
{
    const size_t lastSlash = path.rfind('/');
    if (lastSlash == std::string::npos)
        return path;
    if (lastSlash + 1 < path.size())
        return path.substr(lastSlash + 1);
    // Ends with '/': the last non-empty component.
    const size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return std::string();
    const size_t previousSlash = path.rfind('/', end);
    const size_t begin = previousSlash == std::string::npos ? 0 : previousSlash + 1;
    return path.substr(begin, end + 1 - begin);
}

} // namespace

namespace Detail {

std::string NormalizedText(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    if (path.find('.') == std::string::npos && path.find("//") == std::string::npos)
        return path;

    const bool absolute = !path.empty() && path[0] == '/';
    // Components still standing, in order. A ".." cancels the nearest earlier name
    // still standing; an earlier ".." that could not be cancelled stops it.
    std::vector<std::string_view> kept;
    const std::string_view text(path);
    size_t begin = 0;
    bool first = true;
    for (;;)
    {
        const size_t slash = text.find('/', begin);
        const std::string_view component =
            text.substr(begin, slash == std::string_view::npos ? std::string_view::npos : slash - begin);
        if (component == "..")
        {
            if (!first && !kept.empty() && kept.back() != "..")
                kept.pop_back();
            else
                kept.push_back(component);
        }
        else if (!component.empty() && component != ".")
            kept.push_back(component);
        first = false;
        if (slash == std::string_view::npos)
            break;
        begin = slash + 1;
    }

    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i)
    {
        if (i > 0)
            result += '/';
        result += kept[i];
    }
    return result;
}

std::string JoinedText(const char* base, const std::string& relativePath)
{
    std::string folder = NormalizedText(ToText(base));
    if (folder.empty())
    {
        // "/" normalises to nothing but still names the root; "." or no base names the current folder.
        if (base && base[0] == '/')
            return "/" + relativePath;
        return relativePath;
    }
    if (folder.back() != '/')
        folder += '/';
    return folder + relativePath;
}

} // namespace Detail

bool IsAbsolutePath(const char* path)
{
    return path && path[0] == '/';
}

char* GetDirectoryPath(const char* path)
{
    return Guarded<char*>(nullptr, [&] {
        const std::string text = ToText(path);
        const size_t lastSlash = text.rfind('/');
        return NewText(lastSlash == std::string::npos ? std::string() : text.substr(0, lastSlash + 1));
    });
}

char* GetFileExtension(const char* path)
{
    return Guarded<char*>(nullptr, [&] {
        const std::string text = ToText(path);
        const size_t lastDot = text.rfind('.');
        return NewText(lastDot == std::string::npos ? std::string() : text.substr(lastDot));
    });
}

char* GetFileName(const char* path)
{
    return Guarded<char*>(nullptr, [&] { return NewText(FileNameText(ToText(path))); });
}

char* GetFileNameWithoutExtension(const char* path)
{
    return Guarded<char*>(nullptr, [&] {
        std::string name = FileNameText(ToText(path));
        const size_t lastDot = name.rfind('.');
        if (lastDot != std::string::npos)
            name.resize(lastDot);
        return NewText(name);
    });
}

void InsertBeforeExtension(Core::CCharString& path, const char* text)
{
    Guarded([&] {
        std::string result = path.GetString();
        const size_t lastDot = result.rfind('.');
        if (lastDot == std::string::npos || !text || !*text)
            return;
        result.insert(lastDot, text);
        StoreText(path, result);
    });
}

void NormalizePath(Core::CCharString& path)
{
    Guarded([&] { StoreText(path, Detail::NormalizedText(path.GetString())); });
}

void RemoveLastPathComponent(Core::CCharString& path)
{
    Guarded([&] {
        const bool absolute = IsAbsolutePath(path.GetString());
        std::string result = Detail::NormalizedText(path.GetString());
        if (absolute && result.empty())
        {
            // The root normalises to nothing; its parent is itself.
            StoreText(path, "/");
            return;
        }
        const size_t lastSlash = result.rfind('/');
        const std::string_view last =
            lastSlash == std::string::npos ? std::string_view(result) : std::string_view(result).substr(lastSlash + 1);
        if (last == ".." || lastSlash == std::string::npos)
        {
            if (!result.empty())
                result += '/';
            result += "..";
        }
        else
            result.resize(lastSlash == 0 ? 1 : lastSlash);
        StoreText(path, result);
    });
}

void AppendPathComponent(Core::CCharString& path, const char* component)
{
    Guarded([&] {
        std::string result = path.GetString();
        if (!result.empty() && result.back() != '/')
            result += '/';
        result += ToText(component);
        StoreText(path, result);
    });
}

void EnsureTrailingSlash(Core::CCharString& path)
{
    Guarded([&] {
        std::string result = path.GetString();
        if (result.empty() || result.back() == '/')
            return;
        result += '/';
        StoreText(path, result);
    });
}

int ConvertBackslashes(Core::CCharString& path)
{
    return Guarded<int>(0, [&] {
        std::string result = path.GetString();
        const int count = static_cast<int>(std::count(result.begin(), result.end(), '\\'));
        if (count == 0)
            return 0;
        std::replace(result.begin(), result.end(), '\\', '/');
        StoreText(path, result);
        return count;
    });
}

bool MakeAbsolutePath(Core::CCharString& path, const char* base)
{
    return Guarded<bool>(false, [&] {
        const std::string normalized = Detail::NormalizedText(path.GetString());
        if (IsAbsolutePath(normalized.c_str()))
        {
            StoreText(path, normalized);
            return false;
        }
        StoreText(path, Detail::JoinedText(base, normalized));
        return true;
    });
}

bool MakeRelativePath(Core::CCharString& path, const char* base)
{
    return Guarded<bool>(false, [&] {
        const std::string normalized = Detail::NormalizedText(path.GetString());
        StoreText(path, normalized);
        if (!base || !*base)
            return false;
        std::string prefix = Detail::NormalizedText(ToText(base));
        if (prefix.empty())
        {
            // Only the root has a meaningful empty form; "." says nothing about an absolute path.
            if (base[0] != '/')
                return false;
        }
        if (prefix.empty() || prefix.back() != '/')
            prefix += '/';
        // Byte for byte: on this system /A and /a are two folders.
        if (normalized.compare(0, prefix.size(), prefix) != 0)
            return false;
        StoreText(path, normalized.substr(prefix.size()));
        return true;
    });
}

bool JoinPathInsideFolder(Core::CCharString& path, const char* folder)
{
    return Guarded<bool>(false, [&] {
        if (!folder || !*folder)
            return false;
        const std::string normalized = Detail::NormalizedText(path.GetString());
        // After normalising, a ".." can only remain at the front.
        if (normalized.empty() || normalized[0] == '/' || normalized == ".." || normalized.starts_with("../"))
            return false;
        StoreText(path, Detail::JoinedText(folder, normalized));
        return true;
    });
}

} // namespace Corvel::System

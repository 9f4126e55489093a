#include "AppEngine/CSkinModelExposure.h"

#include "Core/StringHelpers.h"

#include <cstring>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

// Copy of the path with the text between each "[" and its "]" dropped; a "[" that
// is never closed keeps the rest as it is.
std::string NormalForm(const char* path)
{
    std::string normal;
    const char* p = path;
    while (*p != '\0')
    {
        if (*p == '[')
        {
            const char* close = std::strchr(p, ']');
            if (close == nullptr)
            {
                normal.append(p);
                break;
            }
            normal.append("[]");
            p = close + 1;
            continue;
        }
        normal.push_back(*p++);
    }
    return normal;
}

std::string ReplaceAll(std::string text, const char* pattern, const char* replacement)
{
    const std::size_t patternLength = std::strlen(pattern);
    const std::size_t replacementLength = std::strlen(replacement);
    for (std::size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + replacementLength))
        text.replace(at, patternLength, replacement);
    return text;
}

} // namespace

CSkinModelExposure::CSkinModelExposure(bool prefixMode) : m_PrefixMode(prefixMode)
{
    m_Exact.max_load_factor(1.0f);
    m_Exact.rehash(16);
}

CSkinModelExposure::~CSkinModelExposure()
{
    Clear();
}

void CSkinModelExposure::Clear()
{
    for (const char* path : m_Exact)
        delete[] path;
    m_Exact.clear();
    m_Patterns.clear();
}

void CSkinModelExposure::AddPath(const char* path)
{
    if (Core::IsEmptyString(path))
        return;
    try
    {
        if (Core::HasWildcards(path))
        {
            m_Patterns.emplace(path);
            return;
        }
        if (m_Exact.find(path) != m_Exact.end())
            return;
        char* copy = Core::DuplicateString(path);
        if (copy == nullptr)
            return;
        if (!m_Exact.insert(copy).second)
            delete[] copy;
    }
    catch (const std::bad_alloc&)
    {
        // The path is simply not stored.
    }
}

void CSkinModelExposure::Require(const char* path)
{
    if (path == nullptr)
        return;
    try
    {
        const std::string normal = ReplaceAll(path, "[*]", "[]");
        if (!m_PrefixMode)
        {
            AddPath(normal.c_str());
            return;
        }
        // Empty pieces count, so a doubled dot also yields a prefix ending in ".".
        for (std::size_t dot = normal.find('.'); dot != std::string::npos; dot = normal.find('.', dot + 1))
            AddPath(normal.substr(0, dot).c_str());
        AddPath(normal.c_str());
        for (std::size_t bracket = normal.find('['); bracket != std::string::npos;
             bracket = normal.find('[', bracket + 1))
            AddPath(normal.substr(0, bracket).c_str());
    }
    catch (const std::bad_alloc&)
    {
        // What was stored so far stays.
    }
}

bool CSkinModelExposure::Holds(const char* path) const
{
    if (m_Exact.find(path) != m_Exact.end())
        return true;
    for (const Core::CCharString& pattern : m_Patterns)
        if (Core::WildcardMatch(path, pattern.GetString(), true, '\0'))
            return true;
    return false;
}

bool CSkinModelExposure::IsRequired(const char* path) const
{
    if (path == nullptr)
        return false;
    if (std::strchr(path, '[') != nullptr)
    {
        try
        {
            const std::string normal = NormalForm(path);
            if (normal != path && Holds(normal.c_str()))
                return true;
        }
        catch (const std::bad_alloc&)
        {
            // Fall back to the path as written.
        }
    }
    return Holds(path);
}

void CSkinModelExposure::ForEachRequired(Core::TIArgCommand<const char*>& visitor, const char* prefix,
                                         const char* replacement) const
{
    std::string under;
    std::string mapped;
    try
    {
        if (!Core::IsEmptyString(prefix))
            under = std::string(prefix) + ".";
        auto visit = [&](const char* path)
        {
            if (under.empty() || std::strncmp(path, under.c_str(), under.size()) != 0)
            {
                visitor.Execute(path);
                return;
            }
            if (replacement != nullptr)
                mapped.assign(replacement).append(path + under.size() - 1);
            else
                mapped.assign(path + under.size());
            visitor.Execute(mapped.c_str());
        };
        for (const char* path : m_Exact)
            visit(path);
        for (const Core::CCharString& pattern : m_Patterns)
            visit(pattern.GetString());
    }
    catch (const std::bad_alloc&)
    {
        // The visit stops where memory ran out.
    }
}

} // namespace Corvel::AppEngine

/*
 * Records which object paths are wanted and answers whether a given path is among them. Require
 * normalizes a path and, in prefix mode, splits it, and AddPath sorts each piece into exact paths
 * or wildcard patterns. IsRequired reduces indexed paths to the same bracket form before looking
 * in both stores. Out of memory is absorbed throughout, so a path may be missing from the answers
 * but no exception leaves these methods for that reason.
 */
#include "AppEngine/CSkinModelExposure.h"

#include "Core/StringHelpers.h"

#include <cstdint>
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
    // "Items[3].Name" becomes "Items[].Name", and "Items[3" stays as it is.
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
        // The set stores the pointer itself, so a copy that was not inserted has no owner and is
        // freed here.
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
        Core::CCharString normal(path);
        // Done before AddPath looks for wildcards, so that "[*]" becomes an exact "[]" entry
        // instead of a pattern. IsRequired produces the same "[]" from a concrete index.
        normal.Replace("[*]", "[]");
        if (!m_PrefixMode)
        {
            AddPath(normal.GetString());
            return;
        }
        // For "A.B[*].C" the normal form is "A.B[].C". The dots give "A" and "A.B[]", then the
        // whole path is added, and the bracket gives "A.B".
        Core::CCharString prefix;
        // Empty pieces count, so a doubled dot also yields a prefix ending in ".".
        for (std::int32_t dot = normal.Find('.'); dot >= 0; dot = normal.Find('.', dot + 1))
        {
            prefix.AssignLeft(normal, dot);
            AddPath(prefix.GetString());
        }
        AddPath(normal.GetString());
        for (std::int32_t bracket = normal.Find('['); bracket >= 0; bracket = normal.Find('[', bracket + 1))
        {
            prefix.AssignLeft(normal, bracket);
            AddPath(prefix.GetString());
        }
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
    // Patterns are tried one by one, so a miss costs a match against each of them; the hash lookup
    // above spares exact hits that cost.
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
            // With "Items[*].Name" required, "Items[3].Name" is found through "Items[].Name". The
            // path as written is still tried below, since a path required with a fixed index is
            // stored with that index.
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
            // The prefix includes its dot, so for the prefix "Item" neither "Item" itself nor
            // "Items.X" is remapped; both are passed on unchanged.
            if (under.empty() || std::strncmp(path, under.c_str(), under.size()) != 0)
            {
                visitor.Execute(path);
                return;
            }
            // With the prefix "Item" and the replacement "Data", "Item.Name" becomes "Data.Name":
            // stepping back one character keeps the dot. A null replacement gives "Name".
            if (replacement != nullptr)
                mapped.assign(replacement).append(path + under.size() - 1);
            else
                mapped.assign(path + under.size());
            // The buffer is reused for the next path, so the visitor must copy the text if it
            // needs it after Execute returns. It must not require new paths here either, as the
            // sets are being iterated.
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

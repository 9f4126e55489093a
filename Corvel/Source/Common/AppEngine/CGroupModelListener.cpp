#include "AppEngine/CGroupModelListener.h"

#include "Core/StringHelpers.h"
#include "DataModel/IObjectsGroup.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{

namespace
{

using Captures = std::vector<std::string>;

// Matches like WildcardMatch (case-sensitive, "?" one character) and records what
// each "*" took, the shortest run that lets the rest match.
bool MatchWithCaptures(const char* text, const char* pattern, Captures& captures)
{
    while (*pattern != '\0')
    {
        if (*pattern == '*')
        {
            const std::size_t slot = captures.size();
            for (const char* end = text;; ++end)
            {
                captures.resize(slot);
                captures.emplace_back(text, end);
                if (MatchWithCaptures(end, pattern + 1, captures))
                    return true;
                if (*end == '\0')
                    break;
            }
            captures.resize(slot);
            return false;
        }
        if (*text == '\0' || (*pattern != '?' && *pattern != *text))
            return false;
        ++text;
        ++pattern;
    }
    return *text == '\0';
}

} // namespace

CGroupModelListener::CGroupModelListener(const Runtime::IConstDynamicObjectsDictionary* dictionary,
                                         DataModel::IObjectsGroup* group, const char* pattern,
                                         const char* aliasPattern)
    : m_ObjectAdded(this, &CGroupModelListener::OnObjectAdded),
      m_ObjectRemoved(this, &CGroupModelListener::OnObjectRemoved), m_pDictionary(dictionary),
      m_pGroup(group), m_Pattern(pattern != nullptr ? pattern : ""),
      m_AliasPattern(!Core::IsEmptyString(aliasPattern) ? aliasPattern : m_Pattern.GetString())
{
}

CGroupModelListener::~CGroupModelListener()
{
    Disconnect();
}

void CGroupModelListener::Disconnect()
{
    if (m_pDictionary != nullptr && m_Listening)
    {
        m_pDictionary->GetObjectAddedEvent().DisconnectAll(&m_ObjectAdded);
        m_pDictionary->GetObjectRemovedEvent().DisconnectAll(&m_ObjectRemoved);
    }
    m_Listening = false;
    m_pDictionary = nullptr;
    m_pGroup = nullptr;
}

bool CGroupModelListener::Connect()
{
    if (m_pDictionary == nullptr)
        return false;
    // The two iterators walk the same entries in the same order.
    const std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(
        m_pDictionary->NewIterator());
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        m_pDictionary->NewNameIterator());
    if (objects && names)
    {
        objects->First();
        names->First();
        for (; !objects->IsEnd() && !names->IsEnd(); objects->Next(), names->Next())
        {
            Entry entry{names->GetCurrent(), &objects->Get()};
            OnObjectAdded(entry);
        }
    }
    if (!m_Listening)
    {
        m_pDictionary->GetObjectAddedEvent().Connect(m_ObjectAdded);
        m_pDictionary->GetObjectRemovedEvent().Connect(m_ObjectRemoved);
        m_Listening = true;
    }
    return true;
}

bool CGroupModelListener::MakeAlias(const Entry& entry, Core::CCharString& alias) const
{
    if (entry.object == nullptr || entry.name == nullptr || m_pGroup == nullptr)
        return false;
    if (!Core::WildcardMatch(entry.name, m_Pattern.GetString(), true, '\0'))
        return false;
    return SubstituteWildcards(entry.name, m_Pattern.GetString(), m_AliasPattern.GetString(), alias);
}

void CGroupModelListener::OnObjectAdded(Entry& entry)
{
    Core::CCharString alias;
    if (MakeAlias(entry, alias))
        m_pGroup->AddObject(alias.GetString(), entry.object);
}

void CGroupModelListener::OnObjectRemoved(Entry& entry)
{
    Core::CCharString alias;
    if (MakeAlias(entry, alias))
        m_pGroup->RemoveObject(alias.GetString());
}

bool CGroupModelListener::SubstituteWildcards(const char* identifier, const char* pattern,
                                              const char* aliasPattern, Core::CCharString& alias)
{
    Captures captures;
    if (identifier == nullptr || pattern == nullptr || !MatchWithCaptures(identifier, pattern, captures))
        return false;
    std::string result;
    std::size_t next = 0;
    for (const char* c = aliasPattern != nullptr ? aliasPattern : ""; *c != '\0'; ++c)
    {
        // A "*" beyond the pattern's own stays as written.
        if (*c == '*' && next < captures.size())
            result += captures[next++];
        else
            result += *c;
    }
    alias = Core::CCharString(result.c_str());
    return true;
}

} // namespace Corvel::AppEngine

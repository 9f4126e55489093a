#pragma once

#include "Core/CCharString.h"
#include "Core/TArgCommand.h"
#include "DataModel/IConstDynamicObjectsDictionary.h"
#include "DataModel/IDisconnect.h"

namespace Corvel::DataModel
{
class IObjectsGroup;
}

namespace Corvel::AppEngine
{

// Keeps a group up to date with the objects of a dictionary whose identifiers match
// a wildcard pattern: each joins the group under an alias that carries over what the
// pattern's "*" matched, now and whenever objects are added or removed later.
class CGroupModelListener : public virtual Core::IDisconnect
{
public:
    using Entry = Runtime::IConstDynamicObjectsDictionary::Entry;

    // Neither the dictionary nor the group is owned. A null or empty alias pattern
    // means the pattern itself.
    CGroupModelListener(const Runtime::IConstDynamicObjectsDictionary* dictionary,
                        DataModel::IObjectsGroup* group, const char* pattern, const char* aliasPattern);
    ~CGroupModelListener() override;
    CGroupModelListener(const CGroupModelListener&) = delete;
    CGroupModelListener& operator=(const CGroupModelListener&) = delete;

    // Stops listening; members already in the group stay.
    void Disconnect() override;
    // Adds every matching object there is, then follows the dictionary. False
    // without a dictionary.
    bool Connect();

    void OnObjectAdded(Entry& entry);
    void OnObjectRemoved(Entry& entry);

    // The alias of an identifier that matches the pattern: each "*" of the alias
    // pattern in turn takes what the corresponding "*" of the pattern matched; false
    // when the identifier does not match.
    static bool SubstituteWildcards(const char* identifier, const char* pattern, const char* aliasPattern,
                                    Core::CCharString& alias);

private:
    bool MakeAlias(const Entry& entry, Core::CCharString& alias) const;

    Core::TArgCommand<CGroupModelListener, Entry&> m_ObjectAdded;
    Core::TArgCommand<CGroupModelListener, Entry&> m_ObjectRemoved;
    const Runtime::IConstDynamicObjectsDictionary* m_pDictionary;
    DataModel::IObjectsGroup* m_pGroup;
    Core::CCharString m_Pattern;
    Core::CCharString m_AliasPattern;
    bool m_Listening = false;
};

} // namespace Corvel::AppEngine

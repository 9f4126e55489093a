#pragma once

#include "AppEngine/ICustomActionFactory.h"
#include "AppEngine/TCharStringMap.h"
#include "Core/CCharString.h"

#include <vector>

namespace Corvel::AppEngine
{

class CSkinModelFactory;
class ICustomAppModel;

// Custom action factories by type name. The first registration of a name wins;
// entries copied from another registry have no owner and so create no action.
class CActionTypeRegistry
{
public:
    struct Entry
    {
        Core::CCharString name;
        ICustomActionFactory* factory = nullptr;
        bool owned = false;
        // The build whose log, links and model the created actions use.
        CSkinModelFactory* owner = nullptr;
    };

    CActionTypeRegistry() = default;
    // Owned clones of every factory of the source, without owner; empty without one.
    explicit CActionTypeRegistry(const CActionTypeRegistry* source);
    ~CActionTypeRegistry();
    CActionTypeRegistry(const CActionTypeRegistry&) = delete;
    CActionTypeRegistry& operator=(const CActionTypeRegistry&) = delete;

    // False for an empty name or one already present: the new factory is then
    // destroyed when owned.
    bool Add(const char* name, ICustomActionFactory* factory, bool owned, CSkinModelFactory* owner);
    // False for a null or unknown name.
    bool Remove(const char* name);
    void Clear();
    const Entry* Find(const char* name) const;
    std::size_t GetCount() const { return m_Names.size(); }

    // Owned clones of the source's factories, without owner; names present are skipped.
    void AddClonesOf(const CActionTypeRegistry& source);
    // Registers every factory, not owned, in registration order.
    void RegisterInto(ICustomAppModel& model) const;

private:
    static void Release(Entry& entry);

    TCharStringMap<Entry> m_Entries;
    std::vector<Core::CCharString> m_Names; // registration order
};

} // namespace Corvel::AppEngine

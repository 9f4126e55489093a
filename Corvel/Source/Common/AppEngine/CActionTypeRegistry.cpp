#include "AppEngine/CActionTypeRegistry.h"

#include "AppEngine/ICustomAppModel.h"

#include <algorithm>
#include <cstring>

namespace Corvel::AppEngine
{

CActionTypeRegistry::CActionTypeRegistry(const CActionTypeRegistry* source)
{
    if (source != nullptr)
        AddClonesOf(*source);
}

CActionTypeRegistry::~CActionTypeRegistry()
{
    Clear();
}

void CActionTypeRegistry::Release(Entry& entry)
{
    if (entry.owned)
        delete entry.factory;
    entry.factory = nullptr;
}

bool CActionTypeRegistry::Add(const char* name, ICustomActionFactory* factory, bool owned,
                              CSkinModelFactory* owner)
{
    if (name == nullptr || *name == '\0' || factory == nullptr || Find(name) != nullptr)
    {
        if (owned)
            delete factory;
        return false;
    }
    Entry entry;
    entry.name = name;
    entry.factory = factory;
    entry.owned = owned;
    entry.owner = owner;
    m_Entries.Add(name, entry);
    m_Names.emplace_back(name);
    return true;
}

bool CActionTypeRegistry::Remove(const char* name)
{
    if (name == nullptr)
        return false;
    Entry* entry = m_Entries.Find(name);
    if (entry == nullptr)
        return false;
    Release(*entry);
    m_Entries.Remove(name);
    m_Names.erase(std::find_if(m_Names.begin(), m_Names.end(),
                               [name](const Core::CCharString& n) { return std::strcmp(n.GetString(), name) == 0; }));
    return true;
}

void CActionTypeRegistry::Clear()
{
    for (const Core::CCharString& name : m_Names)
        if (Entry* entry = m_Entries.Find(name.GetString()))
            Release(*entry);
    m_Entries.Clear();
    m_Names.clear();
}

const CActionTypeRegistry::Entry* CActionTypeRegistry::Find(const char* name) const
{
    return m_Entries.Find(name);
}

void CActionTypeRegistry::AddClonesOf(const CActionTypeRegistry& source)
{
    for (const Core::CCharString& name : source.m_Names)
    {
        const Entry* entry = source.Find(name.GetString());
        if (entry == nullptr || entry->factory == nullptr || Find(name.GetString()) != nullptr)
            continue;
        if (ICustomActionFactory* clone = entry->factory->Clone())
            Add(name.GetString(), clone, true, nullptr);
    }
}

void CActionTypeRegistry::RegisterInto(ICustomAppModel& model) const
{
    for (const Core::CCharString& name : m_Names)
        if (const Entry* entry = Find(name.GetString()))
            model.RegisterActionType(name.GetString(), entry->factory, false);
}

} // namespace Corvel::AppEngine

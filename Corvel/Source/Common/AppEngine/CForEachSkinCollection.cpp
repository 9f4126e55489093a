#include "AppEngine/CForEachSkinCollection.h"

#include "AppEngine/ISkinCollectionItemFactory.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/ICollectionItem.h"

#include <algorithm>
#include <string>

namespace Corvel::AppEngine
{

CForEachSkinCollection::CForEachSkinCollection(const char* identifier)
    : CSkinCollectionBase(identifier),
      m_SourceCountWillChangeListener(this, &CForEachSkinCollection::OnSourceCountWillChange),
      m_SourceCountChangedListener(this, &CForEachSkinCollection::OnSourceCountChanged)
{
}

CForEachSkinCollection::~CForEachSkinCollection()
{
    Disconnect();
}

void CForEachSkinCollection::Disconnect()
{
    CSkinCollectionBase::Disconnect();
    for (SSource& entry : m_Sources)
    {
        if (entry.source == nullptr)
            continue;
        entry.source->GetCountChangedEvent().DisconnectAll(&m_SourceCountChangedListener);
        entry.source->GetCountWillChangeEvent().DisconnectAll(&m_SourceCountWillChangeListener);
    }
    m_Sources.clear();
}

void CForEachSkinCollection::ConnectSource(const char* identifier, DataModel::IConstCollection& source)
{
    m_Sources.push_back({Core::CCharString(identifier), &source});
    source.GetCountChangedEvent().Connect(m_SourceCountChangedListener);
    source.GetCountWillChangeEvent().Connect(m_SourceCountWillChangeListener);
    Recount();
}

void CForEachSkinCollection::AddItemAttributes(Containers::CNamedAttributes& attributes, std::int32_t index)
{
    const std::string suffix = std::string("_") + GetItemName() + "_id";
    const std::string brackets = "[" + (index >= 0 ? std::to_string(index) : std::string()) + "]";
    for (const SSource& entry : m_Sources)
    {
        const std::string source =
            entry.identifier.GetString() != nullptr ? entry.identifier.GetString() : "";
        attributes.SetValue((source + suffix).c_str(), (source + brackets).c_str());
    }
}

bool CForEachSkinCollection::PreCompileSources()
{
    bool result = true;
    for (const SSource& entry : m_Sources)
        if (entry.source != nullptr)
            result = entry.source->PreCompile() && result;
    return result;
}

void CForEachSkinCollection::Recount()
{
    bool any = false;
    std::int32_t smallest = 0;
    for (const SSource& entry : m_Sources)
    {
        if (entry.source == nullptr)
            continue;
        const std::int32_t count = entry.source->GetCount();
        smallest = any ? std::min(smallest, count) : count;
        any = true;
    }
    ApplyCount(smallest);
}

void CForEachSkinCollection::OnSourceCountWillChange(int count)
{
    ISkinCollectionItemFactory* factory = GetItemFactory();
    if (factory == nullptr)
        return;
    const std::int32_t own = GetCount();
    OpenUpdate();
    // The items about to lose their source items let go of them now; they are
    // destroyed at the recount that follows the source's change.
    for (std::int32_t index = std::max(count, 0); index < own; ++index)
        if (DataModel::ICollectionItem* item = GetItem(index))
            item->Disconnect();
    CloseUpdate(false);
}

void CForEachSkinCollection::OnSourceCountChanged()
{
    Recount();
}

} // namespace Corvel::AppEngine

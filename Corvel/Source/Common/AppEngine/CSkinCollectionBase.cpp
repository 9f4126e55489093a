#include "AppEngine/CSkinCollectionBase.h"

#include "AppEngine/ISkinCollectionItemFactory.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/ICollectionItem.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Corvel::AppEngine
{

namespace
{

const char* TextOf(const Core::CCharString& text)
{
    const char* value = text.GetString();
    return value != nullptr ? value : "";
}

// The counts of the collections whose items this thread is building, multiplied: how
// many times each item built now is built in all. Item builds nest on one thread.
thread_local long long t_EnclosingItemBuilds = 1;
thread_local bool t_NestedCountRefused = false;

class CEnclosingItemBuilds
{
public:
    explicit CEnclosingItemBuilds(std::int32_t count) : m_Kept(t_EnclosingItemBuilds)
    {
        t_EnclosingItemBuilds = m_Kept * std::max<long long>(count, 1);
    }
    ~CEnclosingItemBuilds() { t_EnclosingItemBuilds = m_Kept; }
    CEnclosingItemBuilds(const CEnclosingItemBuilds&) = delete;
    CEnclosingItemBuilds& operator=(const CEnclosingItemBuilds&) = delete;

private:
    const long long m_Kept;
};

} // namespace

CSkinCollectionBase::CSkinCollectionBase(const char* identifier)
    : m_Identifier(identifier), m_ItemName("item")
{
}

CSkinCollectionBase::~CSkinCollectionBase()
{
    m_Count = 0;
    Refresh();
    delete m_pItemFactory;
}

DataModel::ICollectionItem* CSkinCollectionBase::GetItem(int index) const
{
    if (m_pItemFactory == nullptr || index < 0 || index >= m_pItemFactory->GetCount())
        return nullptr;
    return m_pItemFactory->GetItem(index);
}

void CSkinCollectionBase::SetItemName(const char* name)
{
    m_ItemName = Core::CCharString(name);
}

const char* CSkinCollectionBase::GetItemName() const
{
    return TextOf(m_ItemName);
}

const char* CSkinCollectionBase::GetIdentifier() const
{
    return TextOf(m_Identifier);
}

void CSkinCollectionBase::SetItemFactory(ISkinCollectionItemFactory* factory)
{
    if (factory == m_pItemFactory)
        return;
    delete m_pItemFactory;
    m_pItemFactory = factory;
    Refresh();
}

void CSkinCollectionBase::SetCountLimits(std::int32_t lower, std::int32_t upper)
{
    m_LowerLimit = lower;
    m_UpperLimit = upper;
}

void CSkinCollectionBase::ApplyCount(std::int32_t requested)
{
    std::int32_t count = requested;
    if (m_LowerLimit >= 0)
        count = std::max(count, m_LowerLimit);
    if (m_UpperLimit >= 0)
        count = std::min(count, m_UpperLimit);
    count = std::clamp(count, 0, kMaxItemCount);
    if (t_EnclosingItemBuilds > 1 &&
        static_cast<long long>(count) * t_EnclosingItemBuilds > SkinParserLimits::kMaxNestedItemBuilds)
    {
        count = 0;
        t_NestedCountRefused = true;
    }
    m_Count = count;
    Refresh();
}

bool CSkinCollectionBase::ExchangeNestedCountRefused(bool refused)
{
    return std::exchange(t_NestedCountRefused, refused);
}

void CSkinCollectionBase::OpenUpdate()
{
    if (m_InUpdate || m_pItemFactory == nullptr)
        return;
    m_InUpdate = true;
    m_pItemFactory->BeginUpdate();
}

void CSkinCollectionBase::CloseUpdate(bool refresh)
{
    if (m_pItemFactory != nullptr)
        m_pItemFactory->EndUpdate(refresh);
    m_InUpdate = false;
}

std::string CSkinCollectionBase::ItemName(std::int32_t index) const
{
    return std::string(GetIdentifier()) + "[" + (index >= 0 ? std::to_string(index) : std::string()) + "]";
}

void CSkinCollectionBase::AddItemAttributes(Containers::CNamedAttributes& attributes, std::int32_t index)
{
    (void)attributes;
    (void)index;
}

bool CSkinCollectionBase::PreCompileSources()
{
    return true;
}

void CSkinCollectionBase::Refresh()
{
    if (m_pItemFactory == nullptr)
        return;
    // The pre-compile item only serves the build; real items never sit beside it.
    if (m_HoldsPreCompileItem)
    {
        DisconnectPreCompileItem();
        RemovePreCompileItem();
    }
    const std::int32_t previous = m_pItemFactory->GetCount();
    const std::int32_t count = m_Count;
    if (previous == count)
        return;

    m_CountWillChangeEvent.Notify(count);
    OpenUpdate();
    m_pItemFactory->Grow(count - previous);
    if (count > previous)
    {
        const CEnclosingItemBuilds enclosing(count);
        const std::string idName = std::string(GetItemName()) + "_id";
        const std::string indexName = std::string(GetItemName()) + "_index";
        for (std::int32_t index = previous; index < count; ++index)
        {
            const std::string name = ItemName(index);
            Containers::CNamedAttributes attributes;
            attributes.SetValue(idName.c_str(), name.c_str());
            attributes.SetValue(indexName.c_str(), std::to_string(index).c_str());
            AddItemAttributes(attributes, index);
            m_pItemFactory->CreateItem(index, name.c_str(), attributes);
        }
    }
    else
    {
        // Every leaving item lets go of the others before any of them is destroyed.
        for (std::int32_t index = count; index < previous; ++index)
            if (DataModel::ICollectionItem* item = m_pItemFactory->GetItem(index))
                item->Disconnect();
        for (std::int32_t index = count; index < previous; ++index)
            delete m_pItemFactory->TakeItem(index);
    }
    m_pItemFactory->Shrink(count - previous);
    CloseUpdate(true);
    m_CountChangedEvent.Notify();
}

bool CSkinCollectionBase::PreCompile()
{
    if (m_PreCompiled)
        return true;
    m_PreCompiled = true;
    const bool sources = PreCompileSources();
    // Without content, or with items already built, there is nothing to declare.
    if (m_pItemFactory == nullptr || m_pItemFactory->GetCount() != 0)
        return sources;

    const std::string name = ItemName(-1);
    Containers::CNamedAttributes attributes;
    attributes.SetValue((std::string(GetItemName()) + "_id").c_str(), name.c_str());
    attributes.SetValue((std::string(GetItemName()) + "_index").c_str(), "0");
    AddItemAttributes(attributes, -1);
    m_pItemFactory->BeginUpdate();
    m_pItemFactory->Grow(1);
    const bool created = m_pItemFactory->CreatePreCompileItem(0, name.c_str(), attributes);
    m_HoldsPreCompileItem = true;
    m_pItemFactory->Shrink(1);
    m_pItemFactory->EndUpdate(false);
    return sources && created;
}

bool CSkinCollectionBase::HasPreCompileItem() const
{
    return m_PreCompiled && m_HoldsPreCompileItem && m_pItemFactory != nullptr &&
           m_pItemFactory->GetCount() >= 1;
}

void CSkinCollectionBase::DisconnectPreCompileItem()
{
    if (!HasPreCompileItem())
        return;
    if (DataModel::ICollectionItem* item = m_pItemFactory->GetItem(0))
        item->Disconnect();
}

void CSkinCollectionBase::RemovePreCompileItem()
{
    if (HasPreCompileItem())
    {
        m_pItemFactory->BeginUpdate();
        m_pItemFactory->Grow(-1);
        delete m_pItemFactory->TakeItem(0);
        m_pItemFactory->Shrink(-1);
        m_pItemFactory->EndUpdate(true);
    }
    m_HoldsPreCompileItem = false;
    m_PreCompiled = false;
}

void CSkinCollectionBase::Disconnect()
{
    if (m_pItemFactory != nullptr)
    {
        OpenUpdate();
        const std::int32_t count = m_pItemFactory->GetCount();
        for (std::int32_t index = 0; index < count; ++index)
            if (DataModel::ICollectionItem* item = m_pItemFactory->GetItem(index))
                item->Disconnect();
        m_pItemFactory->EndUpdate(true);
    }
    m_pCountInfo = nullptr;
}

} // namespace Corvel::AppEngine

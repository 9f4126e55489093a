#pragma once

#include "AppEngine/SkinParserLimits.h"
#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "DataModel/IConstCollection.h"
#include "DataModel/TArgEventProvider.h"

#include <cstdint>
#include <string>

namespace Corvel::Containers
{
class CNamedAttributes;
}

namespace Corvel::DataModel::Objects
{
class IConstParamInfo;
}

namespace Corvel::AppEngine
{

class ISkinCollectionItemFactory;

// A list of items built from the recorded content of a COLLECTION or FOREACH
// element; the item factory (owned, given at the element's end) builds and holds
// them. Item i is named "<id>[i]". Used on the thread that owns the skin model.
class CSkinCollectionBase : public virtual DataModel::IConstCollection
{
public:
    // Each item is a complete parse: a count beyond what a REPEAT may make would hold
    // the model's thread for ever.
    static constexpr std::int32_t kMaxItemCount = SkinParserLimits::kMaxRepeatCount;

    explicit CSkinCollectionBase(const char* identifier);
    // Shrinks to no items (both events sent), then destroys the factory.
    ~CSkinCollectionBase() override;
    CSkinCollectionBase(const CSkinCollectionBase&) = delete;
    CSkinCollectionBase& operator=(const CSkinCollectionBase&) = delete;

    // IConstCollection
    std::int32_t GetCount() const override { return m_Count; }
    Core::TIArgEventProvider<int>& GetCountWillChangeEvent() const override { return m_CountWillChangeEvent; }
    Core::IEventProvider& GetCountChangedEvent() const override { return m_CountChangedEvent; }
    DataModel::ICollectionItem* GetItem(int index) const override;
    bool PreCompile() override;
    // Disconnects every item; the items stay until the collection shrinks or goes.
    void Disconnect() override;

    void SetItemName(const char* name);
    const char* GetItemName() const;
    const char* GetIdentifier() const;
    // Takes ownership and builds the items of the current count.
    void SetItemFactory(ISkinCollectionItemFactory* factory);
    ISkinCollectionItemFactory* GetItemFactory() const { return m_pItemFactory; }
    // A negative lower limit counts as 0; a negative upper limit means none.
    void SetCountLimits(std::int32_t lower, std::int32_t upper);
    // The descriptor of the ".count" parameter; not owned.
    void SetCountInfo(const DataModel::Objects::IConstParamInfo* info) { m_pCountInfo = info; }
    // Brings the items in line with the count.
    void Refresh();
    // Whether a count was refused, since the items of the collections around it times
    // that count were above SkinParserLimits::kMaxNestedItemBuilds; sets the flag of
    // this thread to the given value and answers the one it had.
    static bool ExchangeNestedCountRefused(bool refused);
    void DisconnectPreCompileItem();
    void RemovePreCompileItem();

protected:
    // Extra item attributes; index -1 for the pre-compile item.
    virtual void AddItemAttributes(Containers::CNamedAttributes& attributes, std::int32_t index);
    virtual bool PreCompileSources();
    // The requested count within the limits and kMaxItemCount, never below 0, then Refresh.
    // Inside the item builds of other collections, a count whose product with theirs is
    // above kMaxNestedItemBuilds is refused: no item is built.
    void ApplyCount(std::int32_t requested);
    // Opens the factory's update bracket unless one is open.
    void OpenUpdate();
    // "<id>[<index>]", or "<id>[]" for a negative index.
    std::string ItemName(std::int32_t index) const;
    bool IsInUpdate() const { return m_InUpdate; }
    void CloseUpdate(bool refresh);

    const DataModel::Objects::IConstParamInfo* m_pCountInfo = nullptr;

private:
    bool HasPreCompileItem() const;

    std::int32_t m_Count = 0;
    Core::CCharString m_Identifier;
    Core::CCharString m_ItemName;
    ISkinCollectionItemFactory* m_pItemFactory = nullptr;
    bool m_PreCompiled = false;
    // Slot 0 holds the pre-compile item until it is removed.
    bool m_HoldsPreCompileItem = false;
    mutable Core::TArgEventProvider<int> m_CountWillChangeEvent;
    mutable Core::CEventProvider m_CountChangedEvent;
    bool m_InUpdate = false;
    std::int32_t m_LowerLimit = 0;
    std::int32_t m_UpperLimit = -1;
};

} // namespace Corvel::AppEngine

#pragma once

#include "AppEngine/ISkinCollectionItemFactory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvel::AppEngine
{

// The item slots that every collection item factory keeps: items left in the slots
// are disconnected, all of them first, and destroyed with the factory. An item build
// is the derived factory's.
class CSkinCollectionItemFactoryBase : public ISkinCollectionItemFactory
{
public:
    CSkinCollectionItemFactoryBase() = default;
    ~CSkinCollectionItemFactoryBase() override;
    CSkinCollectionItemFactoryBase(const CSkinCollectionItemFactoryBase&) = delete;
    CSkinCollectionItemFactoryBase& operator=(const CSkinCollectionItemFactoryBase&) = delete;

    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_Items.size()); }
    void Grow(std::int32_t delta) override;
    // Destroys the items still in the dropped slots.
    void Shrink(std::int32_t delta) override;
    bool CreateItem(std::int32_t index, const char* itemName,
                    const Containers::IConstNamedAttributes& attributes) override;
    bool CreatePreCompileItem(std::int32_t index, const char* itemName,
                              const Containers::IConstNamedAttributes& attributes) override;
    DataModel::ICollectionItem* TakeItem(std::int32_t index) override;
    DataModel::ICollectionItem* GetItem(std::int32_t index) const override;

protected:
    // itemBuild: the pre-compile item of the build.
    virtual bool BuildItem(std::int32_t index, const char* itemName,
                           const Containers::IConstNamedAttributes& attributes, bool itemBuild) = 0;
    // Owned from here on; an item still in the slot is replaced, not leaked.
    void StoreItem(std::int32_t index, DataModel::ICollectionItem* item);

private:
    std::vector<DataModel::ICollectionItem*> m_Items;
};

} // namespace Corvel::AppEngine

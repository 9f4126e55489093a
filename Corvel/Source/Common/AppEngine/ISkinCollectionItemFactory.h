#pragma once

#include "Containers/IConstCount.h"

#include <cstdint>

namespace Corvel::Containers
{
class IConstNamedAttributes;
}

namespace Corvel::DataModel
{
class ICollectionItem;
}

namespace Corvel::AppEngine
{

class ISkinModel;

// Builds and holds the items of a skin collection; GetCount is the number of item
// slots held (a slot may be empty while items change).
class ISkinCollectionItemFactory : public virtual Containers::IConstCount
{
public:
    virtual void BeginUpdate() = 0;
    // Adds delta empty slots; nothing for delta < 1.
    virtual void Grow(std::int32_t delta) = 0;
    // Builds the item into slot index; the item is stored whatever the outcome.
    virtual bool CreateItem(std::int32_t index, const char* itemName,
                            const Containers::IConstNamedAttributes& attributes) = 0;
    virtual bool CreatePreCompileItem(std::int32_t index, const char* itemName,
                                      const Containers::IConstNamedAttributes& attributes) = 0;
    // Hands the item over to the caller and empties its slot; null beyond the count.
    virtual DataModel::ICollectionItem* TakeItem(std::int32_t index) = 0;
    virtual DataModel::ICollectionItem* GetItem(std::int32_t index) const = 0;
    // Drops -delta slots from the end; nothing for delta >= 0.
    virtual void Shrink(std::int32_t delta) = 0;
    virtual void EndUpdate(bool refresh) = 0;
    // The model into which items register their objects.
    virtual ISkinModel* GetModel() const = 0;
};

} // namespace Corvel::AppEngine

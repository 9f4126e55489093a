#pragma once

#include "Containers/IConstCount.h"
#include "Core/IEventProvider.h"
#include "DataModel/IDisconnect.h"
#include "DataModel/TIArgEventProvider.h"

namespace Corvel::DataModel {

class ICollectionItem;

// A model collection: a count of items, each a group of model objects.
class IConstCollection : public virtual Containers::IConstCount, public virtual Core::IDisconnect
{
public:
    // Told with the new count before the items change.
    virtual Core::TIArgEventProvider<int>& GetCountWillChangeEvent() const = 0;
    // Told after the items changed.
    virtual Core::IEventProvider& GetCountChangedEvent() const = 0;
    // Null outside the item range.
    virtual ICollectionItem* GetItem(int index) const = 0;
    virtual bool PreCompile() = 0;
};

} // namespace Corvel::DataModel

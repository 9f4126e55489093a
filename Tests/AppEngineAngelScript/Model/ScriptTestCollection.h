#pragma once

#include "Core/CEventProvider.h"
#include "DataModel/IConstCollection.h"
#include "DataModel/TArgEventProvider.h"

#include <cstdint>

namespace Corvel::Test {

// A collection the test sizes by hand; its items' objects are whatever the test puts
// into the model under "name[i]...". A resize tells the new count first, then lets
// the test change the model, then tells the change, as a skin collection does.
class CScriptTestCollection : public virtual DataModel::IConstCollection
{
public:
    explicit CScriptTestCollection(std::int32_t initialCount = 0) : count(initialCount) {}

    std::int32_t GetCount() const override { return count; }
    Core::TIArgEventProvider<int>& GetCountWillChangeEvent() const override { return willChange; }
    Core::IEventProvider& GetCountChangedEvent() const override { return changed; }
    DataModel::ICollectionItem* GetItem(int) const override { return nullptr; }
    bool PreCompile() override { return true; }
    void Disconnect() override {}

    void BeginResize(std::int32_t newCount)
    {
        willChange.Notify(newCount);
        count = newCount;
    }
    void EndResize() { changed.Notify(); }
    void ChangeCount(std::int32_t newCount)
    {
        BeginResize(newCount);
        EndResize();
    }

    std::int32_t count;
    mutable Core::TArgEventProvider<int> willChange;
    mutable Core::CEventProvider changed;
};

} // namespace Corvel::Test

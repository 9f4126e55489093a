#pragma once

#include "Core/CEventProvider.h"
#include "DataModel/ICollection.h"
#include "DataModel/TArgEventProvider.h"

namespace Corvel::Test
{

// A collection of nothing but a count: items are null, a new count is told to the
// count-changed listeners.
class CCountedCollection : public DataModel::ICollection
{
public:
    std::int32_t GetCount() const override { return m_Count; }
    void SetCount(std::int32_t count) override
    {
        m_Count = count;
        m_Changed.Notify();
    }
    const DataModel::Objects::IConstParamInfo* GetCountInfo() const override { return nullptr; }
    Core::TIArgEventProvider<int>& GetCountWillChangeEvent() const override { return m_WillChange; }
    Core::IEventProvider& GetCountChangedEvent() const override { return m_Changed; }
    DataModel::ICollectionItem* GetItem(int) const override { return nullptr; }
    bool PreCompile() override { return true; }
    void Disconnect() override {}

private:
    std::int32_t m_Count = 0;
    mutable Core::TArgEventProvider<int> m_WillChange;
    mutable Core::CEventProvider m_Changed;
};

} // namespace Corvel::Test

#pragma once

// The events of one block, with a capacity fixed at construction.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/VST3/VST3Processing.h"

namespace VST3
{

// The events of a block; storage fixed at construction.
class CEventList : public IEventList
{
public:
    explicit CEventList(std::int32_t capacity = 4096);

    tresult queryInterface(const char* iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    int32 getEventCount() override { return m_Count; }
    tresult getEvent(int32 index, Event& e) override;
    tresult addEvent(Event& e) override;

    void Clear() { m_Count = 0; }
    const Event& At(std::int32_t index) const { return m_Events[static_cast<std::size_t>(index)]; }

private:
    std::vector<Event> m_Events;
    std::int32_t m_Count = 0;
};

} // namespace VST3

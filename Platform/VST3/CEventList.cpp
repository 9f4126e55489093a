#include "Platform/VST3/CEventList.h"

#include <algorithm>
#include <cstring>

#include "Platform/VST3/FUnknownHelpers.h"

namespace VST3
{

CEventList::CEventList(std::int32_t capacity) : m_Events(static_cast<std::size_t>(capacity)) {}

tresult CEventList::queryInterface(const char* iid, void** obj)
{
    return AnswerOwn<IEventList>(this, iid, obj);
}

tresult CEventList::getEvent(int32 index, Event& e)
{
    if (index < 0 || index >= m_Count)
        return kInvalidArgument;
    e = m_Events[static_cast<std::size_t>(index)];
    return kResultOk;
}

tresult CEventList::addEvent(Event& e)
{
    if (m_Count >= static_cast<std::int32_t>(m_Events.size()))
        return kResultFalse;
    m_Events[static_cast<std::size_t>(m_Count++)] = e;
    return kResultOk;
}

} // namespace VST3

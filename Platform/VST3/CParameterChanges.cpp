#include "Platform/VST3/CParameterChanges.h"

#include <algorithm>
#include <cstring>

#include "Platform/VST3/FUnknownHelpers.h"

namespace VST3
{

CParamValueQueue::CParamValueQueue(std::int32_t capacity) : m_Points(static_cast<std::size_t>(capacity)) {}

tresult CParamValueQueue::queryInterface(const char* iid, void** obj)
{
    return AnswerOwn<IParamValueQueue>(this, iid, obj);
}

tresult CParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= m_Count)
        return kResultFalse;
    sampleOffset = m_Points[static_cast<std::size_t>(index)].offset;
    value = m_Points[static_cast<std::size_t>(index)].value;
    return kResultOk;
}

tresult CParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    if (m_Count >= static_cast<std::int32_t>(m_Points.size()))
        return kResultFalse;
    m_Points[static_cast<std::size_t>(m_Count)] = {sampleOffset, value};
    index = m_Count++;
    return kResultOk;
}

void CParamValueQueue::Reset(ParamID id)
{
    m_Id = id;
    m_Count = 0;
}

CParameterChanges::CParameterChanges(std::int32_t queues, std::int32_t pointsPerQueue)
{
    m_Queues.reserve(static_cast<std::size_t>(queues));
    for (std::int32_t i = 0; i < queues; ++i)
        m_Queues.emplace_back(pointsPerQueue);
}

tresult CParameterChanges::queryInterface(const char* iid, void** obj)
{
    return AnswerOwn<IParameterChanges>(this, iid, obj);
}

IParamValueQueue* CParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= m_Count)
        return nullptr;
    return &m_Queues[static_cast<std::size_t>(index)];
}

IParamValueQueue* CParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    for (std::int32_t i = 0; i < m_Count; ++i)
        if (m_Queues[static_cast<std::size_t>(i)].getParameterId() == id)
        {
            index = i;
            return &m_Queues[static_cast<std::size_t>(i)];
        }
    if (m_Count >= static_cast<std::int32_t>(m_Queues.size()))
        return nullptr;
    m_Queues[static_cast<std::size_t>(m_Count)].Reset(id);
    index = m_Count++;
    return &m_Queues[static_cast<std::size_t>(index)];
}

bool CParameterChanges::Add(ParamID id, int32 offset, ParamValue value)
{
    int32 index = 0;
    IParamValueQueue* queue = addParameterData(id, index);
    return queue != nullptr && queue->addPoint(offset, value, index) == kResultOk;
}

bool CParameterChanges::FindLast(ParamID id, ParamValue& value)
{
    for (std::int32_t i = 0; i < m_Count; ++i)
    {
        CParamValueQueue& queue = m_Queues[static_cast<std::size_t>(i)];
        int32 offset = 0;
        if (queue.getParameterId() == id && queue.getPoint(queue.getPointCount() - 1, offset, value) == kResultOk)
            return true;
    }
    return false;
}

} // namespace VST3

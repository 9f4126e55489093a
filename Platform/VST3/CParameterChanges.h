#pragma once

// Parameter changes of one block: queues and points made at construction, so that
// filling them never allocates.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/VST3/VST3Processing.h"

namespace VST3
{

// One parameter's points of a block; storage fixed at construction.
class CParamValueQueue : public IParamValueQueue
{
public:
    explicit CParamValueQueue(std::int32_t capacity = 64);

    tresult queryInterface(const char* iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    ParamID getParameterId() override { return m_Id; }
    int32 getPointCount() override { return m_Count; }
    tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
    tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

    void Reset(ParamID id);

private:
    struct CPoint
    {
        int32 offset;
        ParamValue value;
    };
    std::vector<CPoint> m_Points;
    std::int32_t m_Count = 0;
    ParamID m_Id = kNoParamId;
};

// The parameter changes of a block, inputs or outputs. Adding never allocates: queues and
// points are made at construction, and a full list refuses more.
class CParameterChanges : public IParameterChanges
{
public:
    explicit CParameterChanges(std::int32_t queues = 64, std::int32_t pointsPerQueue = 64);

    tresult queryInterface(const char* iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    int32 getParameterCount() override { return m_Count; }
    IParamValueQueue* getParameterData(int32 index) override;
    IParamValueQueue* addParameterData(const ParamID& id, int32& index) override;

    void Clear() { m_Count = 0; }
    // Host side: one point; false when the list is full.
    bool Add(ParamID id, int32 offset, ParamValue value);
    // The last value of a parameter in this list; false when it has none.
    bool FindLast(ParamID id, ParamValue& value);

private:
    std::vector<CParamValueQueue> m_Queues;
    std::int32_t m_Count = 0;
};

} // namespace VST3

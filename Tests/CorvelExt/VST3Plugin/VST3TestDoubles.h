#pragma once

// Host-side stand-ins for the wrapper's tests: a component handler that records every
// call with the calling thread, a block's output parameter changes that hold a fixed
// number of points without allocating, a counting command and a one-off other thread.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "Core/ICommand.h"
#include "Platform/VST3/VST3Controller.h"

namespace CorvelExt::VST3Plugin::TestSupport
{

// The component handler of a host, with the IComponentHandler2 view when asked for.
class CRecordingComponentHandler : public VST3::IComponentHandler, public VST3::IComponentHandler2
{
public:
    enum class Call
    {
        BeginEdit,
        PerformEdit,
        EndEdit,
        Restart,
        SetDirty
    };

    struct CRecord
    {
        Call call;
        VST3::ParamID id;
        double value;
        std::thread::id thread;

        bool operator==(const CRecord& other) const
        {
            return call == other.call && id == other.id && value == other.value;
        }
    };

    explicit CRecordingComponentHandler(bool offersHandler2 = true) : m_OffersHandler2(offersHandler2) {}

    VST3::tresult queryInterface(const char* iid, void** obj) override
    {
        if (VST3::FUnknown::iid.Equals(iid) || VST3::IComponentHandler::iid.Equals(iid))
            *obj = static_cast<VST3::IComponentHandler*>(this);
        else if (m_OffersHandler2 && VST3::IComponentHandler2::iid.Equals(iid))
            *obj = static_cast<VST3::IComponentHandler2*>(this);
        else
        {
            *obj = nullptr;
            return VST3::kNoInterface;
        }
        addRef();
        return VST3::kResultOk;
    }
    VST3::uint32 addRef() override { return ++references; }
    VST3::uint32 release() override { return --references; }

    VST3::tresult beginEdit(VST3::ParamID id) override { return Record(Call::BeginEdit, id, 0.0); }
    VST3::tresult performEdit(VST3::ParamID id, VST3::ParamValue value) override
    {
        return Record(Call::PerformEdit, id, value);
    }
    VST3::tresult endEdit(VST3::ParamID id) override { return Record(Call::EndEdit, id, 0.0); }
    VST3::tresult restartComponent(VST3::int32 flags) override
    {
        return Record(Call::Restart, 0, static_cast<double>(flags));
    }
    VST3::tresult setDirty(VST3::TBool state) override { return Record(Call::SetDirty, 0, state); }
    VST3::tresult requestOpenEditor(VST3::FIDString) override { return VST3::kNotImplemented; }
    VST3::tresult startGroupEdit() override { return VST3::kNotImplemented; }
    VST3::tresult finishGroupEdit() override { return VST3::kNotImplemented; }

    std::vector<CRecord> Records() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Records;
    }
    std::vector<CRecord> Take()
    {
        std::lock_guard lock(m_Mutex);
        std::vector<CRecord> taken;
        taken.swap(m_Records);
        return taken;
    }

    // Run inside each recorded call, after recording it (a host that calls back).
    Corvel::Core::ICommand* onCall = nullptr;
    std::atomic<int> references{1};

private:
    VST3::tresult Record(Call call, VST3::ParamID id, double value)
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Records.push_back({call, id, value, std::this_thread::get_id()});
        }
        if (onCall != nullptr)
            onCall->Execute();
        return VST3::kResultOk;
    }

    const bool m_OffersHandler2;
    mutable std::mutex m_Mutex;
    std::vector<CRecord> m_Records;
};

// One block's output parameter changes, as a host hands them to process: a fixed number
// of queues and points, so that filling it never allocates.
class CFixedParameterChanges : public VST3::IParameterChanges
{
public:
    static constexpr VST3::int32 kMaxQueues = 32;
    static constexpr VST3::int32 kMaxPoints = 16;

    class CQueue : public VST3::IParamValueQueue
    {
    public:
        VST3::tresult queryInterface(const char*, void** obj) override
        {
            *obj = nullptr;
            return VST3::kNoInterface;
        }
        VST3::uint32 addRef() override { return 1; }
        VST3::uint32 release() override { return 1; }
        VST3::ParamID getParameterId() override { return id; }
        VST3::int32 getPointCount() override { return count; }
        VST3::tresult getPoint(VST3::int32 index, VST3::int32& offset, VST3::ParamValue& value) override
        {
            if (index < 0 || index >= count)
                return VST3::kResultFalse;
            offset = offsets[index];
            value = values[index];
            return VST3::kResultOk;
        }
        VST3::tresult addPoint(VST3::int32 offset, VST3::ParamValue value, VST3::int32& index) override
        {
            if (count >= kMaxPoints)
                return VST3::kResultFalse;
            offsets[count] = offset;
            values[count] = value;
            index = count++;
            return VST3::kResultOk;
        }

        VST3::ParamID id = 0;
        VST3::int32 count = 0;
        VST3::int32 offsets[kMaxPoints] = {};
        double values[kMaxPoints] = {};
    };

    VST3::tresult queryInterface(const char*, void** obj) override
    {
        *obj = nullptr;
        return VST3::kNoInterface;
    }
    VST3::uint32 addRef() override { return 1; }
    VST3::uint32 release() override { return 1; }
    VST3::int32 getParameterCount() override { return m_Count; }
    VST3::IParamValueQueue* getParameterData(VST3::int32 index) override
    {
        return index >= 0 && index < m_Count ? &m_Queues[index] : nullptr;
    }
    VST3::IParamValueQueue* addParameterData(const VST3::ParamID& id, VST3::int32& index) override
    {
        for (VST3::int32 i = 0; i < m_Count; ++i)
            if (m_Queues[i].id == id)
            {
                index = i;
                return &m_Queues[i];
            }
        if (m_Count >= kMaxQueues)
            return nullptr;
        m_Queues[m_Count].id = id;
        m_Queues[m_Count].count = 0;
        index = m_Count;
        return &m_Queues[m_Count++];
    }

    // The queue of the parameter, or null when the block has none.
    const CQueue* Find(VST3::ParamID id) const
    {
        for (VST3::int32 i = 0; i < m_Count; ++i)
            if (m_Queues[i].id == id)
                return &m_Queues[i];
        return nullptr;
    }

private:
    CQueue m_Queues[kMaxQueues];
    VST3::int32 m_Count = 0;
};

// A command that counts its runs, from any thread.
class CCounter : public Corvel::Core::ICommand
{
public:
    void Execute() override { ++count; }
    std::atomic<int> count{0};
};

// Runs the body on a thread of its own and waits for it.
template <class Body> void RunOnOtherThread(Body body)
{
    std::thread thread(body);
    thread.join();
}

} // namespace CorvelExt::VST3Plugin::TestSupport

#include "Audio/PluginHost/Actions/CLoadAudioPluginActionMappedParameter.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Core/ICommand.h"
#include "Core/TCommand.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CMTCaptureParam.h"
#include "DataModel/CParamInfo.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/COSXThreadInvoker.h"
#include "Tests/Support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

// Goal: a hosted parameter change reaching the control it is tied to (the notifying thread
// sets the hosted parameter; the model's thread moves the control) takes at most 2x one
// post of a ready command to the same invoker plus the write of the control that it runs,
// and the notifying thread allocates nothing ("allocations" stays 0).
//   ratio = x_post_and_write of BM_HostedChangeReachesMappedControl
// (median of alternating batches). The model's thread waits on its run loop as the GUI loop
// does, so both sides pay for waking it.

namespace
{

using Corvel::Audio::PluginHost::CLoadAudioPluginAction;
using Corvel::DataModel::Objects::CCaptureParam;
using Corvel::DataModel::Objects::CMTCaptureParam;
using Corvel::DataModel::Objects::CParamInfo;

// The model's thread: a run loop it waits on, and the invoker over it.
class CModelThread
{
public:
    CModelThread()
    {
        m_Thread = std::thread(
            [this]
            {
                Corvel::Platform::CThreadRunLoop loop;
                Corvel::GUI::COSXThreadInvoker invoker(&loop);
                m_pInvoker.store(&invoker);
                while (!m_Stop.load())
                {
                    loop.WaitForRequests(20);
                    loop.RunPending();
                }
                invoker.Flush();
                m_pInvoker.store(nullptr);
            });
        while (m_pInvoker.load() == nullptr)
            std::this_thread::yield();
    }
    ~CModelThread()
    {
        m_Stop.store(true);
        m_Thread.join();
    }
    Corvel::System::IThreadInvoker& GetInvoker() { return *m_pInvoker.load(); }

private:
    std::atomic<bool> m_Stop{false};
    std::atomic<Corvel::System::IThreadInvoker*> m_pInvoker{nullptr};
    std::thread m_Thread;
};

// A control whose every write is counted where the notifying thread can see it.
struct CCountedControl
{
    CCountedControl()
    {
        parameter.GetInfo() = CParamInfo(Corvel::DataModel::Objects::kParamReal, "Macro 1", nullptr, nullptr,
                                         nullptr, 0.0, 1.0, 0.0);
        parameter.GetValueChangedEvent().Connect(counter);
    }
    ~CCountedControl() { parameter.GetValueChangedEvent().DisconnectAll(&counter); }
    void OnChanged() { writes.fetch_add(1); }
    void WaitForWrites(int count) const
    {
        while (writes.load() < count)
            std::this_thread::yield();
    }

    CCaptureParam parameter;
    std::atomic<int> writes{0};
    Corvel::Core::TCommand<CCountedControl> counter{this, &CCountedControl::OnChanged};
};

// The plain forwarder: the value in an atomic, a ready command posted, the control written.
class CWriteControl : public Corvel::Core::ICommand
{
public:
    explicit CWriteControl(CCaptureParam& control) : m_Control(control) {}
    void Execute() override { m_Control.SetValue(value.load()); }
    std::atomic<double> value{0.0};

private:
    CCaptureParam& m_Control;
};

void BM_HostedChangeReachesMappedControl(benchmark::State& state)
{
    CModelThread model;
    CCountedControl control;
    CMTCaptureParam hosted;
    hosted.GetInfo() =
        CParamInfo(Corvel::DataModel::Objects::kParamReal, "Drive", nullptr, nullptr, nullptr, 0.0, 1.0, 0.0);
    auto* mapped = new CLoadAudioPluginAction::CMappedParameter(&hosted, &control.parameter, 0.0, 1.0,
                                                                &model.GetInvoker());
    mapped->SetActive(true);
    hosted.BeginCapture();

    CWriteControl write(control.parameter);
    int expected = control.writes.load();
    // Each side alternates between values of its own, so that every write is a change.
    int oursStep = 0;
    int theirsStep = 0;
    std::size_t allocations = 0;
    auto change = [&]
    {
        const double value = (++oursStep % 2 != 0) ? 0.1 : 0.2;
        {
            Corvel::Test::CAllocationCounter counter;
            hosted.SetValue(value);
            allocations += counter.GetCount();
        }
        control.WaitForWrites(++expected);
    };
    auto postAndWrite = [&]
    {
        // Counted as our side is, so that the counter's own cost falls on both.
        {
            Corvel::Test::CAllocationCounter counter;
            write.value.store((++theirsStep % 2 != 0) ? 0.6 : 0.7);
            model.GetInvoker().Post(&write, 0);
            benchmark::DoNotOptimize(counter.GetCount());
        }
        control.WaitForWrites(++expected);
    };
    // Each side leaves its value in the control (the mapping spans the whole range).
    change();
    const double mappedValue = control.parameter.GetValue();
    postAndWrite();
    const double writtenValue = control.parameter.GetValue();
    const bool same = std::fabs(mappedValue - 0.1) < 1e-9 && std::fabs(writtenValue - 0.6) < 1e-9;
    if (Corvel::Bench::CheckSameResult(state, same, "the mapped change and the plain write left different values"))
    {
        allocations = 0;
        Corvel::Bench::CPairedTimes times("post_and_write");
        times.Run(state, change, postAndWrite);
    }
    state.counters["allocations"] = static_cast<double>(allocations);

    hosted.EndCapture();
    mapped->Unlink();
    struct CDelete : Corvel::Core::ICommand
    {
        explicit CDelete(CLoadAudioPluginAction::CMappedParameter* object) : m_pObject(object) {}
        void Execute() override { delete m_pObject; }
        CLoadAudioPluginAction::CMappedParameter* m_pObject;
    } deleter(mapped);
    model.GetInvoker().Invoke(&deleter, 0);
}
BENCHMARK(BM_HostedChangeReachesMappedControl)->Iterations(2000)->Repetitions(3)->UseRealTime();

} // namespace

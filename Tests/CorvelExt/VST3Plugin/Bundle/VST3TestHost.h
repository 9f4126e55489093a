#pragma once

// A small VST3 host of our own for the bundle tests: it meets a built bundle only through
// the module's exports and the binary interface, the way a real host does. Nothing of
// the wrapper is linked in.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/VST3/CEventList.h"
#include "Platform/VST3/CMemoryStream.h"
#include "Platform/VST3/CParameterChanges.h"
#include "Platform/VST3/VST3Controller.h"
#include "Tests/Support/CAudioThread.h"

namespace Corvel::Test::VST3Host
{

// UTF-16 of the interface to plain text (ASCII range only; tests compare names).
std::string ToText(const VST3::TChar* text, std::int32_t maxUnits = 128);

// A loaded module: the bundle's shared object, entered once, with its factory.
// The object is never unloaded: the plug-in core may keep threads of its own running
// code of the module until the process ends.
class CModule
{
public:
    CModule() = default;
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;
    // Releases the factory and leaves the module (ModuleExit).
    ~CModule();

    // bundlePath: the .vst3 folder. False with the reason in GetError.
    bool Load(const std::string& bundlePath);
    const std::string& GetError() const { return m_Error; }
    VST3::IPluginFactory* GetFactory() const { return m_pFactory; }
    // Null when the factory does not offer the second version.
    VST3::IPluginFactory2* GetFactory2() const { return m_pFactory2; }
    // The shared object's path inside the bundle.
    static std::string SharedObjectPath(const std::string& bundlePath);
    void* GetSymbol(const char* name) const;

private:
    void* m_Handle = nullptr;
    VST3::ModuleExitFunc m_Exit = nullptr;
    VST3::IPluginFactory* m_pFactory = nullptr;
    VST3::IPluginFactory2* m_pFactory2 = nullptr;
    std::string m_Error;
};

// The host context handed to initialize. Lives as long as the host; reference counts
// are kept but never free it.
class CHostApplication : public VST3::IHostApplication
{
public:
    VST3::tresult queryInterface(const char* iid, void** obj) override;
    VST3::uint32 addRef() override { return ++m_Refs; }
    VST3::uint32 release() override { return --m_Refs; }
    VST3::tresult getName(VST3::String128 name) override;
    VST3::tresult createInstance(VST3::TUID cid, VST3::TUID iid, void** obj) override;

private:
    std::atomic<VST3::uint32> m_Refs{1};
};

using VST3::CEventList;
using VST3::CMemoryStream;
using VST3::CParameterChanges;
using VST3::CParamValueQueue;

// The host's component handler: records every call with the thread that made it.
class CComponentHandler : public VST3::IComponentHandler, public VST3::IComponentHandler2
{
public:
    enum class Kind
    {
        BeginEdit,
        PerformEdit,
        EndEdit,
        Restart,
        SetDirty
    };
    struct CCall
    {
        Kind kind;
        VST3::ParamID id;
        double value;
        std::thread::id thread;
    };

    VST3::tresult queryInterface(const char* iid, void** obj) override;
    VST3::uint32 addRef() override { return ++m_Refs; }
    VST3::uint32 release() override { return --m_Refs; }
    VST3::tresult beginEdit(VST3::ParamID id) override;
    VST3::tresult performEdit(VST3::ParamID id, VST3::ParamValue valueNormalized) override;
    VST3::tresult endEdit(VST3::ParamID id) override;
    VST3::tresult restartComponent(VST3::int32 flags) override;
    VST3::tresult setDirty(VST3::TBool state) override;
    VST3::tresult requestOpenEditor(VST3::FIDString) override { return VST3::kResultFalse; }
    VST3::tresult startGroupEdit() override { return VST3::kResultOk; }
    VST3::tresult finishGroupEdit() override { return VST3::kResultOk; }

    std::vector<CCall> GetCalls() const;
    VST3::uint32 GetReferences() const { return m_Refs.load(); }

private:
    void Record(Kind kind, VST3::ParamID id, double value);

    mutable std::mutex m_Mutex;
    std::vector<CCall> m_Calls;
    std::atomic<VST3::uint32> m_Refs{1};
};

// The host's plug frame with the UI-thread run loop it offers: RunFor polls the registered
// descriptors and fires the registered timers on the calling thread, as a host's event
// loop serves its plug-ins. Handlers and timers are referenced while registered. Records
// each resizeView with the thread that made it. Lives as long as the test; counts are
// kept but never free it.
class CPlugFrame : public VST3::IPlugFrame, public VST3::Linux::IRunLoop
{
public:
    struct CResize
    {
        VST3::ViewRect rect;
        std::thread::id thread;
    };

    // Without the run loop the frame answers only IPlugFrame, as some hosts' frames do.
    explicit CPlugFrame(bool offersRunLoop = true) : m_OffersRunLoop(offersRunLoop) {}

    // Like the loops of some hosts, the wait also asks for writability: a connection's
    // descriptor is nearly always writable, so the handlers are called on every turn.
    bool spinsOnWritability = false;
    ~CPlugFrame();

    VST3::tresult queryInterface(const char* iid, void** obj) override;
    VST3::uint32 addRef() override { return ++m_Refs; }
    VST3::uint32 release() override { return --m_Refs; }
    VST3::tresult resizeView(VST3::IPlugView* view, VST3::ViewRect* newSize) override;

    VST3::tresult registerEventHandler(VST3::Linux::IEventHandler* handler, VST3::Linux::FileDescriptor fd) override;
    VST3::tresult unregisterEventHandler(VST3::Linux::IEventHandler* handler) override;
    VST3::tresult registerTimer(VST3::Linux::ITimerHandler* handler, VST3::Linux::TimerInterval milliseconds) override;
    VST3::tresult unregisterTimer(VST3::Linux::ITimerHandler* handler) override;

    // Serves descriptors and timers for the given time.
    void RunFor(std::chrono::milliseconds duration);
    // Serves them until done answers true (checked after each wake-up) or the limit passes.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

    std::size_t GetHandlerCount() const { return m_Handlers.size(); }
    // A registered handler and its descriptor, for a call made directly (null past the end).
    VST3::Linux::IEventHandler* GetHandler(std::size_t index, int* fd = nullptr) const
    {
        if (index >= m_Handlers.size())
            return nullptr;
        if (fd != nullptr)
            *fd = m_Handlers[index].fd;
        return m_Handlers[index].handler;
    }
    VST3::Linux::ITimerHandler* GetTimer(std::size_t index) const
    {
        return index < m_Timers.size() ? m_Timers[index].handler : nullptr;
    }
    // Whether a registered descriptor becomes readable within the time (0: now).
    bool IsDescriptorReady(int timeoutMs) const;
    std::size_t GetTimerCount() const { return m_Timers.size(); }
    // The interval of the registered timer (the first one); 0 without one.
    std::chrono::milliseconds GetTimerInterval() const
    {
        return m_Timers.empty() ? std::chrono::milliseconds(0) : m_Timers.front().interval;
    }
    // Calls made into the registered handlers and timers, and the time spent inside them.
    std::uint64_t GetEventCalls() const { return m_EventCalls; }
    std::uint64_t GetTimerCalls() const { return m_TimerCalls; }
    std::chrono::steady_clock::duration GetTimeInCalls() const { return m_TimeInCalls; }
    const std::vector<CResize>& GetResizes() const { return m_Resizes; }
    VST3::uint32 GetReferences() const { return m_Refs.load(); }
    // The view's answer to the host's onSize after each resizeView.
    std::vector<VST3::tresult> onSizeResults;

private:
    struct CHandler
    {
        VST3::Linux::IEventHandler* handler;
        int fd;
    };
    struct CTimer
    {
        VST3::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };

    // One wait of at most the given time, then the handlers of ready descriptors and the
    // due timers.
    void RunOnce(std::chrono::milliseconds limit);
    bool IsRegistered(VST3::Linux::IEventHandler* handler, int fd) const;
    bool IsRegistered(VST3::Linux::ITimerHandler* handler) const;

    const bool m_OffersRunLoop;
    std::atomic<VST3::uint32> m_Refs{1};
    std::vector<CHandler> m_Handlers;
    std::vector<CTimer> m_Timers;
    std::vector<CResize> m_Resizes;
    std::uint64_t m_EventCalls = 0;
    std::uint64_t m_TimerCalls = 0;
    std::chrono::steady_clock::duration m_TimeInCalls{};
};

// One plug-in instance as a host holds it: the component and its processor, the
// controller queried from the component, both initialized with the host context and
// the controller given the component handler. Stereo float buffers for processing.
class CPluginInstance
{
public:
    static constexpr std::int32_t kChannels = 2;

    CPluginInstance() = default;
    CPluginInstance(const CPluginInstance&) = delete;
    CPluginInstance& operator=(const CPluginInstance&) = delete;
    // Stops processing, terminates and releases everything.
    ~CPluginInstance();

    // Creates the factory's class of the given index. False with the reason in GetError.
    bool Create(CModule& module, std::int32_t classIndex = 0);
    const std::string& GetError() const { return m_Error; }

    VST3::IComponent* Component() const { return m_pComponent; }
    VST3::IAudioProcessor* Processor() const { return m_pProcessor; }
    VST3::IEditController* Controller() const { return m_pController; }
    VST3::IMidiMapping* MidiMapping() const { return m_pMidiMapping; }
    VST3::IUnitInfo* UnitInfo() const { return m_pUnitInfo; }
    CComponentHandler& Handler() { return m_Handler; }

    // setupProcessing with 32-bit samples; then stereo buses, setActive(true) and, unless
    // told not to (some hosts never call it), setProcessing(true) when activate is set.
    // Buffers take maxBlock samples.
    bool Prepare(double sampleRate, std::int32_t maxBlock, bool activate = true,
                 std::int32_t mode = VST3::kRealtime);
    bool callSetProcessing = true;
    // Channels of each main bus Prepare asks for (1 or 2). A refused arrangement leaves
    // the plug-in's own, and the host then drives stereo buses.
    std::int32_t busChannels = kChannels;
    bool IsArrangementAccepted() const { return m_ArrangementAccepted; }
    // One process call of n samples over the input and output buffers, with the given
    // changes, events and context (each may be null). Makes no allocation of its own.
    VST3::tresult Process(std::int32_t n, VST3::IParameterChanges* changes = nullptr,
                          VST3::IEventList* events = nullptr, VST3::ProcessContext* context = nullptr); // audio thread
    // In place, as many hosts process: output channel c is input channel c's memory.
    void SetInPlace(bool inPlace);
    float* Input(std::int32_t channel) { return m_In[static_cast<std::size_t>(channel)].data(); }
    float* Output(std::int32_t channel) { return m_OutPointers[static_cast<std::size_t>(channel)]; }
    CParameterChanges& OutputChanges() { return m_OutputChanges; }
    CEventList& OutputEvents() { return m_OutputEvents; }

    // The index of the parameter whose title is the given text; -1 when none.
    std::int32_t FindParameter(const std::string& title) const;

private:
    void Release();

    VST3::IComponent* m_pComponent = nullptr;
    VST3::IAudioProcessor* m_pProcessor = nullptr;
    VST3::IEditController* m_pController = nullptr;
    VST3::IMidiMapping* m_pMidiMapping = nullptr;
    VST3::IUnitInfo* m_pUnitInfo = nullptr;
    bool m_ComponentInitialized = false;
    bool m_ControllerInitialized = false;
    bool m_Active = false;
    bool m_Processing = false;
    bool m_ArrangementAccepted = false;
    CHostApplication m_Host;
    CComponentHandler m_Handler;
    std::vector<std::vector<float>> m_In;
    std::vector<std::vector<float>> m_Out;
    std::vector<float*> m_InPointers;
    std::vector<float*> m_OutPointers;
    VST3::AudioBusBuffers m_InBus{};
    VST3::AudioBusBuffers m_OutBus{};
    CParameterChanges m_OutputChanges;
    CEventList m_OutputEvents;
    std::string m_Error;
};

} // namespace Corvel::Test::VST3Host

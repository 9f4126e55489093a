/*
 * Loads a VST3 bundle as a shared object and drives its plug-in through the interfaces a host
 * uses. Control runs from Load, which yields the factory, to Create, which makes and initializes
 * the component and its controller, then Prepare, which sets up buffers and buses, then Process
 * for each block; teardown undoes this in reverse. The component handler and plug frame are the
 * host's side: the plug-in calls into them, and they keep what was called for a test to read. The
 * frame's run loop calls handlers and timers on whichever thread runs it, and its lists have no
 * lock, unlike the component handler's.
 */
#include "Tests/CorvelExt/VST3Plugin/Bundle/VST3TestHost.h"

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "Platform/VST3/FUnknownHelpers.h"

namespace Corvel::Test::VST3Host
{

namespace
{

using VST3::AnswerOwn;
using VST3::Query;
using VST3::ReleaseAndClear;

} // namespace

// Reads at most maxUnits units, so a full array with no terminating zero is still read within
// bounds. Each unit outside ASCII becomes one '?', so a character stored as a surrogate pair gives
// two.
std::string ToText(const VST3::TChar* text, std::int32_t maxUnits)
{
    std::string result;
    for (std::int32_t i = 0; i < maxUnits && text[i] != 0; ++i)
        result += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return result;
}

// Module

CModule::~CModule()
{
    // Both factory pointers go before ModuleExit, since releasing them runs code of a module that
    // must still be entered.
    ReleaseAndClear(m_pFactory2);
    ReleaseAndClear(m_pFactory);
    if (m_Exit != nullptr)
        m_Exit();
}

// For "/tmp/Foo.vst3" the result is "/tmp/Foo.vst3/Contents/x86_64-linux/Foo.so". The path must
// not end in a slash, because the stem would then be empty.
std::string CModule::SharedObjectPath(const std::string& bundlePath)
{
    const std::filesystem::path bundle(bundlePath);
    return (bundle / "Contents" / "x86_64-linux" / bundle.stem()).string() + ".so";
}

void* CModule::GetSymbol(const char* name) const
{
    return m_Handle != nullptr ? dlsym(m_Handle, name) : nullptr;
}

bool CModule::Load(const std::string& bundlePath)
{
    const std::string path = SharedObjectPath(bundlePath);
    // RTLD_NOW makes an unresolved symbol fail here, with a reason from dlerror, rather than at
    // some later call. RTLD_LOCAL keeps the bundle's symbols from resolving those of libraries
    // loaded afterwards.
    m_Handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_Handle == nullptr)
    {
        const char* reason = dlerror();
        m_Error = reason != nullptr ? reason : "dlopen failed";
        return false;
    }
    auto entry = reinterpret_cast<VST3::ModuleEntryFunc>(dlsym(m_Handle, "ModuleEntry"));
    auto exit = reinterpret_cast<VST3::ModuleExitFunc>(dlsym(m_Handle, "ModuleExit"));
    auto getFactory = reinterpret_cast<VST3::GetFactoryProc>(dlsym(m_Handle, "GetPluginFactory"));
    // All three exports are checked before any is called, so an incomplete module is never
    // entered.
    if (entry == nullptr || exit == nullptr || getFactory == nullptr)
    {
        m_Error = "missing entry point";
        return false;
    }
    if (!entry(m_Handle))
    {
        m_Error = "ModuleEntry refused";
        return false;
    }
    // Set only after ModuleEntry succeeded, so the destructor calls ModuleExit exactly when the
    // module was entered, including when the factory below turns out to be null.
    m_Exit = exit;
    m_pFactory = getFactory();
    if (m_pFactory == nullptr)
    {
        m_Error = "no factory";
        return false;
    }
    // A null result here is not a failure: the module is usable with the first factory version
    // alone.
    m_pFactory2 = Query<VST3::IPluginFactory2>(m_pFactory);
    return true;
}

// Host application

VST3::tresult CHostApplication::queryInterface(const char* iid, void** obj)
{
    return AnswerOwn<VST3::IHostApplication>(this, iid, obj);
}

VST3::tresult CHostApplication::getName(VST3::String128 name)
{
    const char text[] = "Corvel Test Host";
    std::size_t i = 0;
    for (; text[i] != 0; ++i)
        name[i] = static_cast<VST3::TChar>(text[i]);
    name[i] = 0;
    return VST3::kResultOk;
}

VST3::tresult CHostApplication::createInstance(VST3::TUID, VST3::TUID, void** obj)
{
    // This host makes no objects for the plug-in; the output is cleared so that a caller testing
    // only the pointer sees none.
    if (obj != nullptr)
        *obj = nullptr;
    return VST3::kResultFalse;
}

// Component handler

VST3::tresult CComponentHandler::queryInterface(const char* iid, void** obj)
{
    if (obj == nullptr)
        return VST3::kInvalidArgument;
    // The casts pick the base whose interface was asked for, as each base has its own address
    // within the object. FUnknown goes through IComponentHandler every time, so repeated queries
    // for it give the same pointer.
    if (VST3::FUnknown::iid.Equals(iid) || VST3::IComponentHandler::iid.Equals(iid))
        *obj = static_cast<VST3::IComponentHandler*>(this);
    else if (VST3::IComponentHandler2::iid.Equals(iid))
        *obj = static_cast<VST3::IComponentHandler2*>(this);
    else
    {
        *obj = nullptr;
        return VST3::kNoInterface;
    }
    // Counted only on success; the refused cases have returned already.
    ++m_Refs;
    return VST3::kResultOk;
}

void CComponentHandler::Record(Kind kind, VST3::ParamID id, double value)
{
    // The plug-in may call from several threads, so the list is locked. The thread id is taken
    // here because Record runs on the caller's own thread.
    std::lock_guard lock(m_Mutex);
    m_Calls.push_back({kind, id, value, std::this_thread::get_id()});
}

VST3::tresult CComponentHandler::beginEdit(VST3::ParamID id)
{
    Record(Kind::BeginEdit, id, 0.0);
    return VST3::kResultOk;
}

VST3::tresult CComponentHandler::performEdit(VST3::ParamID id, VST3::ParamValue valueNormalized)
{
    Record(Kind::PerformEdit, id, valueNormalized);
    return VST3::kResultOk;
}

VST3::tresult CComponentHandler::endEdit(VST3::ParamID id)
{
    Record(Kind::EndEdit, id, 0.0);
    return VST3::kResultOk;
}

VST3::tresult CComponentHandler::restartComponent(VST3::int32 flags)
{
    // No parameter belongs to this call, so the id is kNoParamId and the flags travel in the value
    // field; a double holds every 32-bit integer exactly.
    Record(Kind::Restart, VST3::kNoParamId, flags);
    return VST3::kResultOk;
}

VST3::tresult CComponentHandler::setDirty(VST3::TBool state)
{
    Record(Kind::SetDirty, VST3::kNoParamId, state);
    return VST3::kResultOk;
}

std::vector<CComponentHandler::CCall> CComponentHandler::GetCalls() const
{
    // Returns a copy made under the lock, so a test can walk it while the plug-in goes on
    // recording.
    std::lock_guard lock(m_Mutex);
    return m_Calls;
}

// Audio thread

// Plug-in instance

CPluginInstance::~CPluginInstance()
{
    Release();
}

// Undoes Create and Prepare in reverse order, and works from any point at which they stopped: each
// step is guarded by its flag or pointer.
void CPluginInstance::Release()
{
    if (m_Processing && m_pProcessor != nullptr)
        m_pProcessor->setProcessing(0);
    if (m_Active && m_pComponent != nullptr)
        m_pComponent->setActive(0);
    m_Processing = m_Active = false;
    if (m_pController != nullptr)
    {
        // The controller is told to drop the handler before it terminates, since m_Handler is a
        // member of this object and goes away with it.
        m_pController->setComponentHandler(nullptr);
        if (m_ControllerInitialized)
            m_pController->terminate();
    }
    if (m_pComponent != nullptr && m_ComponentInitialized)
        m_pComponent->terminate();
    m_ComponentInitialized = m_ControllerInitialized = false;
    // The component goes last, as the other interfaces were all obtained from it or from its
    // controller.
    ReleaseAndClear(m_pUnitInfo);
    ReleaseAndClear(m_pMidiMapping);
    ReleaseAndClear(m_pController);
    ReleaseAndClear(m_pProcessor);
    ReleaseAndClear(m_pComponent);
}

// Call it once per instance, since the pointers are set without releasing earlier ones. On failure
// whatever was obtained so far stays in the members, and the destructor cleans it up.
bool CPluginInstance::Create(CModule& module, std::int32_t classIndex)
{
    VST3::IPluginFactory* factory = module.GetFactory();
    VST3::PClassInfo info{};
    if (factory == nullptr || factory->getClassInfo(classIndex, &info) != VST3::kResultOk)
    {
        m_Error = "no such class";
        return false;
    }
    void* object = nullptr;
    if (factory->createInstance(info.cid, VST3::IComponent::iid.bytes, &object) != VST3::kResultOk ||
        object == nullptr)
    {
        m_Error = "createInstance failed";
        return false;
    }
    // The cast is valid because createInstance was asked for IComponent's own id, so the untyped
    // pointer already points to that interface.
    m_pComponent = static_cast<VST3::IComponent*>(object);
    if (m_pComponent->initialize(&m_Host) != VST3::kResultOk)
    {
        m_Error = "component initialize failed";
        return false;
    }
    m_ComponentInitialized = true;
    m_pProcessor = Query<VST3::IAudioProcessor>(m_pComponent);
    // This plug-in's component hands out its controller itself.
    m_pController = Query<VST3::IEditController>(m_pComponent);
    // Returning here leaves m_ControllerInitialized false, so Release terminates the component but
    // not a controller that was never initialized.
    if (m_pProcessor == nullptr || m_pController == nullptr)
    {
        m_Error = "component lacks processor or controller";
        return false;
    }
    if (m_pController->initialize(&m_Host) != VST3::kResultOk)
    {
        m_Error = "controller initialize failed";
        return false;
    }
    m_ControllerInitialized = true;
    m_pController->setComponentHandler(&m_Handler);
    m_pMidiMapping = Query<VST3::IMidiMapping>(m_pController);
    m_pUnitInfo = Query<VST3::IUnitInfo>(m_pController);
    return true;
}

// Needs a successful Create. Calling it again replaces the buffers and points the outputs back at
// their own memory, which undoes SetInPlace.
bool CPluginInstance::Prepare(double sampleRate, std::int32_t maxBlock, bool activate, std::int32_t mode)
{
    m_In.assign(kChannels, std::vector<float>(static_cast<std::size_t>(maxBlock), 0.0f));
    m_Out.assign(kChannels, std::vector<float>(static_cast<std::size_t>(maxBlock), 0.0f));
    m_InPointers.clear();
    m_OutPointers.clear();
    for (std::int32_t c = 0; c < kChannels; ++c)
    {
        m_InPointers.push_back(m_In[static_cast<std::size_t>(c)].data());
        m_OutPointers.push_back(m_Out[static_cast<std::size_t>(c)].data());
    }
    m_InBus.numChannels = kChannels;
    // The bus refers to the pointer vector's storage, not to a copy, so later changes to the
    // entries reach the plug-in but the vector must not be resized.
    m_InBus.channelBuffers32 = m_InPointers.data();
    m_OutBus.numChannels = kChannels;
    m_OutBus.channelBuffers32 = m_OutPointers.data();

    VST3::ProcessSetup setup{mode, VST3::kSample32, maxBlock, sampleRate};
    if (m_pProcessor->setupProcessing(setup) != VST3::kResultOk)
        return false;
    if (!activate)
        return true;
    VST3::SpeakerArrangement arrangement = busChannels == 1 ? 0x80000 : 0x3;
    m_ArrangementAccepted =
        m_pProcessor->setBusArrangements(&arrangement, 1, &arrangement, 1) == VST3::kResultOk;
    // One channel is used only when it was asked for and accepted. With busChannels 1 and a
    // refusal the result is 2, which the buffers can serve because they are always made for
    // kChannels.
    const std::int32_t channels = m_ArrangementAccepted && busChannels == 1 ? 1 : kChannels;
    m_InBus.numChannels = channels;
    m_OutBus.numChannels = channels;
    m_pComponent->activateBus(VST3::kAudio, VST3::kInput, 0, 1);
    m_pComponent->activateBus(VST3::kAudio, VST3::kOutput, 0, 1);
    m_Active = m_pComponent->setActive(1) == VST3::kResultOk;
    if (!callSetProcessing)
        return m_Active;
    // setProcessing is not called if activation failed, and each flag is set only on success, so
    // Release undoes just the steps that took effect.
    m_Processing = m_Active && m_pProcessor->setProcessing(1) == VST3::kResultOk;
    return m_Processing;
}

// Needs a successful Prepare, and n must not exceed its maxBlock, the length of each buffer.
VST3::tresult CPluginInstance::Process(std::int32_t n, VST3::IParameterChanges* changes, VST3::IEventList* events,
                                       VST3::ProcessContext* context) // audio thread
{
    // Cleared first, so that after the call both lists hold the output of this block alone.
    m_OutputChanges.Clear();
    m_OutputEvents.Clear();
    // The flags are reset for every block because the plug-in may have written to them during the
    // last one.
    m_InBus.silenceFlags = 0;
    m_OutBus.silenceFlags = 0;
    VST3::ProcessData data{};
    data.processMode = VST3::kRealtime;
    data.symbolicSampleSize = VST3::kSample32;
    data.numSamples = n;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &m_InBus;
    data.outputs = &m_OutBus;
    data.inputParameterChanges = changes;
    data.outputParameterChanges = &m_OutputChanges;
    data.inputEvents = events;
    data.outputEvents = &m_OutputEvents;
    data.processContext = context;
    return m_pProcessor->process(data);
}

void CPluginInstance::SetInPlace(bool inPlace)
{
    // Only the entries change, so the address held by the output bus stays valid. Before Prepare
    // the list is empty and nothing happens.
    for (std::size_t c = 0; c < m_OutPointers.size(); ++c)
        m_OutPointers[c] = inPlace ? m_In[c].data() : m_Out[c].data();
}

// Gives the first match as an index, not a ParamID. Titles are compared after ToText, so a
// non-ASCII character has to be written as '?' in the text sought.
std::int32_t CPluginInstance::FindParameter(const std::string& title) const
{
    const VST3::int32 count = m_pController->getParameterCount();
    for (VST3::int32 i = 0; i < count; ++i)
    {
        VST3::ParameterInfo info{};
        if (m_pController->getParameterInfo(i, info) == VST3::kResultOk && ToText(info.title) == title)
            return i;
    }
    return -1;
}

// Plug frame

CPlugFrame::~CPlugFrame()
{
    // Drops the references of whatever the plug-in left registered, so those handlers must still
    // be alive here.
    for (const CHandler& entry : m_Handlers)
        entry.handler->release();
    for (const CTimer& entry : m_Timers)
        entry.handler->release();
}

VST3::tresult CPlugFrame::queryInterface(const char* iid, void** obj)
{
    // The run loop is the second base and needs its own cast. When it is not offered, the request
    // falls through to the answer for IPlugFrame.
    if (m_OffersRunLoop && iid != nullptr && VST3::Linux::IRunLoop::iid.Equals(iid))
    {
        addRef();
        *obj = static_cast<VST3::Linux::IRunLoop*>(this);
        return VST3::kResultOk;
    }
    return AnswerOwn<VST3::IPlugFrame>(this, iid, obj);
}

VST3::tresult CPlugFrame::resizeView(VST3::IPlugView* view, VST3::ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr)
        return VST3::kInvalidArgument;
    // Recorded before onSize is called, whereas its result is stored after it returns. If a view
    // calls resizeView again from onSize, the outer resize comes first in m_Resizes but its result
    // comes last in onSizeResults.
    m_Resizes.push_back({*newSize, std::this_thread::get_id()});
    // Hosts size their window, then tell the view at once.
    onSizeResults.push_back(view->onSize(newSize));
    return VST3::kResultOk;
}

VST3::tresult CPlugFrame::registerEventHandler(VST3::Linux::IEventHandler* handler, VST3::Linux::FileDescriptor fd)
{
    // Only the same pair of handler and descriptor is a duplicate. One handler may watch several
    // descriptors, each entry holding its own reference.
    if (handler == nullptr || fd < 0 || IsRegistered(handler, fd))
        return VST3::kInvalidArgument;
    handler->addRef();
    m_Handlers.push_back({handler, fd});
    return VST3::kResultOk;
}

VST3::tresult CPlugFrame::unregisterEventHandler(VST3::Linux::IEventHandler* handler)
{
    bool found = false;
    // Removes every entry of the handler, with one release each: a handler registered for two
    // descriptors is released twice.
    for (auto it = m_Handlers.begin(); it != m_Handlers.end();)
        if (it->handler == handler)
        {
            it->handler->release();
            it = m_Handlers.erase(it);
            found = true;
        }
        else
            ++it;
    return found ? VST3::kResultOk : VST3::kInvalidArgument;
}

VST3::tresult CPlugFrame::registerTimer(VST3::Linux::ITimerHandler* handler, VST3::Linux::TimerInterval milliseconds)
{
    // A handler has at most one timer, which lets unregisterTimer stop at the first match. A zero
    // interval is refused, as such a timer would always be due.
    if (handler == nullptr || milliseconds == 0 || IsRegistered(handler))
        return VST3::kInvalidArgument;
    handler->addRef();
    const std::chrono::milliseconds interval(milliseconds);
    m_Timers.push_back({handler, interval, std::chrono::steady_clock::now() + interval});
    return VST3::kResultOk;
}

VST3::tresult CPlugFrame::unregisterTimer(VST3::Linux::ITimerHandler* handler)
{
    for (auto it = m_Timers.begin(); it != m_Timers.end(); ++it)
        if (it->handler == handler)
        {
            it->handler->release();
            m_Timers.erase(it);
            return VST3::kResultOk;
        }
    return VST3::kInvalidArgument;
}

bool CPlugFrame::IsRegistered(VST3::Linux::IEventHandler* handler, int fd) const
{
    return std::any_of(m_Handlers.begin(), m_Handlers.end(),
                       [&](const CHandler& entry) { return entry.handler == handler && entry.fd == fd; });
}

bool CPlugFrame::IsRegistered(VST3::Linux::ITimerHandler* handler) const
{
    return std::any_of(m_Timers.begin(), m_Timers.end(), [&](const CTimer& entry) { return entry.handler == handler; });
}

void CPlugFrame::RunOnce(std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    Clock::time_point wake = now + limit;
    for (const CTimer& entry : m_Timers)
        wake = std::min(wake, entry.due);
    // Rounded up because poll counts whole milliseconds: with 2.3 ms left it waits 3, where 2
    // would wake it before the timer is due. An overdue timer gives zero, since a negative timeout
    // would make poll wait without end.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::max(wake - now, Clock::duration::zero()));
    // Copies: a handler may register or unregister others while it runs.
    const std::vector<CHandler> handlers = m_Handlers;
    std::vector<pollfd> fds;
    const short asked = spinsOnWritability ? POLLIN | POLLOUT : POLLIN;
    for (const CHandler& entry : handlers)
        fds.push_back({entry.fd, asked, 0});
    // With no descriptors this is a plain sleep until the next timer or the limit. If poll fails,
    // the handlers are skipped but the timers are still served.
    const int ready = poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
    // Registration is checked again before each call, because an earlier handler may have removed
    // this one and dropped its reference.
    for (std::size_t i = 0; ready > 0 && i < fds.size(); ++i)
        if ((fds[i].revents & asked) != 0 && IsRegistered(handlers[i].handler, handlers[i].fd))
        {
            const Clock::time_point start = Clock::now();
            handlers[i].handler->onFDIsSet(handlers[i].fd);
            m_TimeInCalls += Clock::now() - start;
            ++m_EventCalls;
        }
    // Copied after the descriptor handlers ran, so timers they added or removed are taken into
    // account.
    const std::vector<CTimer> timers = m_Timers;
    for (const CTimer& entry : timers)
    {
        if (entry.due > Clock::now() || !IsRegistered(entry.handler))
            continue;
        // The next due time is set before the call, so the handler is free to unregister itself.
        // It counts from now, so missed ticks are not made up: a 10 ms timer due at 100 but served
        // at 135 fires once and is next due at 145.
        for (CTimer& live : m_Timers)
            if (live.handler == entry.handler)
                live.due = Clock::now() + live.interval;
        const Clock::time_point start = Clock::now();
        entry.handler->onTimer();
        m_TimeInCalls += Clock::now() - start;
        ++m_TimerCalls;
    }
}

// Only looks: no handler is called and nothing is read, so the descriptor stays ready for the next
// run. With none registered it answers false without waiting.
bool CPlugFrame::IsDescriptorReady(int timeoutMs) const
{
    std::vector<pollfd> fds;
    for (const CHandler& entry : m_Handlers)
        fds.push_back({entry.fd, POLLIN, 0});
    return !fds.empty() && poll(fds.data(), fds.size(), timeoutMs) > 0;
}

void CPlugFrame::RunFor(std::chrono::milliseconds duration)
{
    RunUntil([] { return false; }, duration);
}

bool CPlugFrame::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true)
    {
        // Asked before the time is checked, so a condition that already holds succeeds even with a
        // zero limit.
        if (done())
            return true;
        // The cast drops fractions, so the loop ends once less than 1 ms is left. A slow handler
        // can still overrun the limit, as nothing interrupts a call.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        RunOnce(left);
    }
}

} // namespace Corvel::Test::VST3Host

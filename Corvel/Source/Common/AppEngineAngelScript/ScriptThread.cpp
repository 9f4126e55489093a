/*
 * Runs script functions on system threads of their own and lets the two sides exchange messages
 * through a pair of queues. Create links each thread object into its engine's registry, Run starts
 * Body on a new system thread, and Body executes the function in a requested context and then
 * signals the end to Wait. Messages from the creator go through m_Inbox and those from the running
 * function through m_Outbox; the global script functions find their thread through the context's
 * user data. RegisterScriptThread must have set up the registry and the type on the engine before
 * Create can succeed. StopScriptThreads walks the registry to abort and join the runs.
 */
#include "AppEngineAngelScript/ScriptThread.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <string>
#include <utility>

#include <angelscript/scriptany.h>

#include "AppEngineAngelScript/ScriptMethodBinding.h"
#include "AppEngineAngelScript/ScriptThreadMessageGuard.h"

namespace Corvel::AngelScriptEngine {

namespace {

using AS_NAMESPACE_QUALIFIER asIScriptContext;
using AS_NAMESPACE_QUALIFIER asIScriptFunction;
using AS_NAMESPACE_QUALIFIER asITypeInfo;
using AS_NAMESPACE_QUALIFIER CScriptAny;
using Clock = std::chrono::steady_clock;

// Engine user data slot holding the registered "Thread" type, which new objects need
// to announce themselves to the collector.
constexpr AS_NAMESPACE_QUALIFIER asPWORD kEngineTypeUserData = 550;
// Engine user data slot holding the engine's thread registry (a shared_ptr on the heap).
constexpr AS_NAMESPACE_QUALIFIER asPWORD kEngineRegistryUserData = 552;

// Beyond this a timeout cannot be added to the clock without overflowing; it is then
// waited without limit, as it would be in practice.
constexpr std::int64_t kLongestTimeoutMs = std::int64_t{100} * 365 * 24 * 3600 * 1000;

// One round of waiting in the receiveForever calls, which wait again after each round that brings
// nothing.
constexpr std::int64_t kForeverSliceMs = 10000;
// How often a stop asks a run again to abort: an abort that arrives between the run's
// preparation and its start may be lost.
constexpr std::chrono::milliseconds kStopRetry{10};
const char* const kMainThreadMessaging = "Cannot call global thread messaging in the main thread";

// Zero is a limit like any other: a wait with it checks its condition once and comes back.
bool IsUnlimited(std::int64_t timeoutMs)
{
    return timeoutMs < 0 || timeoutMs > kLongestTimeoutMs;
}

// Without an active context on the calling thread there is nothing to raise the exception in, and
// the text is dropped.
void SetScriptException(const char* text)
{
    if (asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext())
        context->SetException(text);
}

// Objects whose counts are not atomic must not reach the other thread: a script
// exception instead of a queued message.
bool IsSendable(const CScriptAny& message)
{
    // The exception needs a context to land in, so a call from outside a script is let through
    // unchecked.
    asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext();
    if (context == nullptr)
        return true;
    const asITypeInfo* refused = FindNotSendableInMessage(*context->GetEngine(), message);
    if (refused == nullptr)
        return true;
    const std::string text =
        std::string("Cannot send an object of type '") + refused->GetName() + "' in a thread message";
    context->SetException(text.c_str());
    return false;
}

using RegistryHolder = std::shared_ptr<CASThreadRegistry>;

// Null until RegisterScriptThread has run for this engine; callers have to check.
RegistryHolder* RegistryOf(asIScriptEngine& engine)
{
    return static_cast<RegistryHolder*>(engine.GetUserData(kEngineRegistryUserData));
}

// Drops only the engine's share. Each CASThread keeps a shared_ptr of its own, so the registry
// outlives the engine's slot for as long as a thread object still has to unlink itself.
void FreeRegistry(asIScriptEngine* engine)
{
    delete RegistryOf(*engine);
}

CASThread* CreateThread(asIScriptFunction* function)
{
    return CASThread::Create(function);
}

// On null the script exception is already set, so callers just return.
CASThread* MessagingThread()
{
    CASThread* thread = CASThread::FromActiveContext();
    if (thread == nullptr)
        SetScriptException(kMainThreadMessaging);
    return thread;
}

void GlobalSend(CScriptAny* message)
{
    if (CASThread* thread = MessagingThread())
        thread->SendToCreator(message);
}

CScriptAny* GlobalReceive(std::int64_t timeoutMs)
{
    CASThread* thread = MessagingThread();
    return thread != nullptr ? thread->ReceiveFromCreator(timeoutMs) : nullptr;
}

CScriptAny* GlobalReceiveForever()
{
    CASThread* thread = MessagingThread();
    return thread != nullptr ? thread->ReceiveFromCreatorForever() : nullptr;
}

} // namespace

// Head of an intrusive list through m_NextInRegistry and m_PreviousInRegistry. The pointers hold
// no references: a thread stays listed until its destructor unlinks it, so an entry may already
// have a count of zero.
struct CASThreadRegistry
{
    std::mutex lock;
    CASThread* first = nullptr; // guarded by lock
    // Set once by StopScriptThreads; runs asked for afterwards do not start.
    std::atomic<bool> stopping{false};
};

CASMessageQueue::~CASMessageQueue()
{
    ReleaseAll();
}

// The reference is taken before the message becomes visible, because a receiver may pop and
// release it at once. One message can serve one waiter, hence notify_one.
void CASMessageQueue::Push(CScriptAny* message)
{
    if (message == nullptr)
        return;
    message->AddRef();
    {
        std::lock_guard lock(m_Mutex);
        m_Messages.push_back(message);
    }
    m_Available.notify_one();
}

// Waits until there is a message or the queue is closed. A timeout of 0 polls: an empty queue
// answers null immediately.
CScriptAny* CASMessageQueue::Pop(std::int64_t timeoutMs)
{
    std::unique_lock lock(m_Mutex);
    const auto hasMessage = [this] { return !m_Messages.empty() || m_Closed; };
    if (IsUnlimited(timeoutMs))
        m_Available.wait(lock, hasMessage);
    else if (!m_Available.wait_until(lock, Clock::now() + std::chrono::milliseconds(timeoutMs), hasMessage))
        return nullptr;
    // Closing wins over waiting messages: with two still queued, a closed queue answers null and
    // both stay until ReleaseAll.
    if (m_Closed)
        return nullptr;
    // The queue's reference passes to the caller with the pointer, so no count changes here.
    CScriptAny* message = m_Messages.front();
    m_Messages.pop_front();
    return message;
}

void CASMessageQueue::EnumReferences(asIScriptEngine& engine)
{
    std::lock_guard lock(m_Mutex);
    for (CScriptAny* message : m_Messages)
        engine.GCEnumCallback(message);
}

void CASMessageQueue::ReleaseAll()
{
    // Released outside the lock: a message may hold the last reference to objects
    // whose release reaches back into this queue's thread object.
    std::deque<CScriptAny*> messages;
    {
        std::lock_guard lock(m_Mutex);
        messages.swap(m_Messages);
    }
    for (CScriptAny* message : messages)
        message->Release();
}

// The flag changes under the lock so that a waiter cannot test it, miss the change and then sleep
// through the notification. All waiters are woken, since each has to give up.
void CASMessageQueue::Close()
{
    {
        std::lock_guard lock(m_Mutex);
        m_Closed = true;
    }
    m_Available.notify_all();
}

bool CASMessageQueue::IsClosed()
{
    std::lock_guard lock(m_Mutex);
    return m_Closed;
}

CASThread::CASThread(asIScriptEngine* engine, asIScriptFunction* function)
    : m_Engine(engine), m_Function(function)
{
}

// Unlinks first, so that StopScriptThreads can no longer find the object, then drops the
// references, and deals with the system thread last.
CASThread::~CASThread()
{
    {
        // StopScriptThreads walks the list under this same lock, so an object it meets there
        // cannot be freed before it has moved on, even if the count is already zero.
        std::lock_guard lock(m_Registry->lock);
        (m_PreviousInRegistry != nullptr ? m_PreviousInRegistry->m_NextInRegistry : m_Registry->first) =
            m_NextInRegistry;
        if (m_NextInRegistry != nullptr)
            m_NextInRegistry->m_PreviousInRegistry = m_PreviousInRegistry;
    }
    ReleaseReferences(m_Engine);
    if (m_Thread.joinable())
    {
        // The last reference can go with the run itself, on its own thread, which
        // cannot join itself; it ends right after this anyway.
        if (m_Thread.get_id() == std::this_thread::get_id())
            m_Thread.detach();
        else
            m_Thread.join();
    }
}

// The function's reference belongs to this call from the start, so the failure path has to release
// it. A null function still gives a thread object, but its Run answers false.
CASThread* CASThread::Create(asIScriptFunction* function)
{
    asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext();
    asIScriptEngine* engine = context != nullptr ? context->GetEngine() : nullptr;
    auto* type =
        engine != nullptr ? static_cast<asITypeInfo*>(engine->GetUserData(kEngineTypeUserData)) : nullptr;
    RegistryHolder* registry = engine != nullptr ? RegistryOf(*engine) : nullptr;
    if (type == nullptr || registry == nullptr)
    {
        if (function != nullptr)
            function->Release();
        return nullptr;
    }
    auto* thread = new CASThread(engine, function);
    // Must be set before the object can be released, since the destructor locks the registry
    // through it.
    thread->m_Registry = *registry;
    {
        std::lock_guard lock(thread->m_Registry->lock);
        thread->m_NextInRegistry = thread->m_Registry->first;
        if (thread->m_NextInRegistry != nullptr)
            thread->m_NextInRegistry->m_PreviousInRegistry = thread;
        thread->m_Registry->first = thread;
    }
    engine->NotifyGarbageCollectorOfNewObject(thread, type);
    return thread;
}

// Body sets the slot before it executes the function and clears it afterwards, so other contexts
// give null here.
CASThread* CASThread::FromActiveContext()
{
    asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext();
    return context != nullptr ? static_cast<CASThread*>(context->GetUserData(kContextUserData)) : nullptr;
}

// Clearing the flag tells the collector that the object was touched since it was marked, so it is
// not taken for garbage during that pass. Release does the same.
void CASThread::AddRef()
{
    m_GCFlag.store(false, std::memory_order_relaxed);
    m_RefCount.fetch_add(1, std::memory_order_relaxed);
}

void CASThread::Release()
{
    m_GCFlag.store(false, std::memory_order_relaxed);
    // The acquire-release order makes the writes of threads that released earlier visible to the
    // one that deletes the object.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void CASThread::SetGCFlag()
{
    m_GCFlag.store(true, std::memory_order_relaxed);
}

bool CASThread::GetGCFlag()
{
    return m_GCFlag.load(std::memory_order_relaxed);
}

int CASThread::GetRefCount()
{
    return m_RefCount.load(std::memory_order_relaxed);
}

// Reports the references that can form a cycle: the queued messages and the function. Each queue's
// lock is given up before m_Lock is taken, so the two kinds are not nested.
void CASThread::EnumReferences(asIScriptEngine* engine)
{
    if (engine == nullptr)
        return;
    m_Inbox.EnumReferences(*engine);
    m_Outbox.EnumReferences(*engine);
    std::lock_guard lock(m_Lock);
    if (m_Function != nullptr)
        engine->GCEnumCallback(m_Function);
}

// Serves both the collector, to break cycles, and the destructor. A second call finds empty queues
// and a null function and does nothing. Afterwards Run refuses to start.
void CASThread::ReleaseReferences(asIScriptEngine*)
{
    m_Outbox.ReleaseAll();
    m_Inbox.ReleaseAll();
    asIScriptFunction* function = nullptr;
    {
        std::lock_guard lock(m_Lock);
        // Taken out under the lock but released after it, because the release may destroy objects
        // that call back into this thread object.
        function = std::exchange(m_Function, nullptr);
        // A context is only held while a run uses it; that run returns it itself.
        m_Engine = nullptr;
    }
    if (function != nullptr)
        function->Release();
}

// Answers false without a function, during a run, or once the engine is stopping. A finished
// thread object can be run again.
bool CASThread::Run()
{
    std::unique_lock lock(m_Lock);
    if (m_Function == nullptr || m_Running || m_Registry->stopping.load())
        return false;
    // An earlier run has ended but nobody waited for it: its thread takes no lock
    // after signalling its end, so it can be joined here before the handle is reused.
    if (m_Thread.joinable())
        m_Thread.join();
    // Set before the system thread exists. Body begins by taking m_Lock, which is held here until
    // the return, so it cannot end the run before m_Thread has been assigned.
    m_Running = true;
    m_GCFlag.store(false, std::memory_order_relaxed);
    AddRef(); // the run's own reference, released when the run ends
    try
    {
        m_Thread = std::thread(&CASThread::Body, this);
    }
    catch (...)
    {
        m_Running = false;
        // Unlocked before the release, because dropping a last reference would destroy the mutex
        // while it is held.
        lock.unlock();
        Release();
        return false;
    }
    return true;
}

bool CASThread::IsRunning()
{
    std::lock_guard lock(m_Lock);
    return m_Running;
}

// Answers 1 when the run has ended, 0 when time ran out and -1 when there is no run left to join.
// For a run of 50 ms, a wait of 20 answers 0, a following wait without limit answers 1, and one
// more answers -1 because the thread is already joined.
int CASThread::Wait(std::int64_t timeoutMs)
{
    std::unique_lock lock(m_Lock);
    if (!m_Thread.joinable())
        return -1;
    const auto ended = [this] { return !m_Running; };
    if (IsUnlimited(timeoutMs))
        m_RunEnded.wait(lock, ended);
    else if (!m_RunEnded.wait_until(lock, Clock::now() + std::chrono::milliseconds(timeoutMs), ended))
        return 0;
    // Another waiter of the same run may have joined it meanwhile.
    if (m_Thread.joinable())
        m_Thread.join();
    return 1;
}

void CASThread::Send(CScriptAny* message)
{
    if (message != nullptr && IsSendable(*message))
        m_Inbox.Push(message);
}

CScriptAny* CASThread::Receive(std::int64_t timeoutMs)
{
    return m_Outbox.Pop(timeoutMs);
}

// A null from Pop means either an expired slice or a closed queue, and IsClosed tells them apart.
// If a message comes after 25 s, two slices of 10 s expire and the third returns it about 5 s in.
CScriptAny* CASThread::ReceiveForever()
{
    CScriptAny* message = nullptr;
    while (message == nullptr && !m_Outbox.IsClosed())
        message = m_Outbox.Pop(kForeverSliceMs);
    return message;
}

// Called on the running function's thread, so a refused message raises its exception in that
// function's own context.
void CASThread::SendToCreator(CScriptAny* message)
{
    if (message != nullptr && IsSendable(*message))
        m_Outbox.Push(message);
}

CScriptAny* CASThread::ReceiveFromCreator(std::int64_t timeoutMs)
{
    return m_Inbox.Pop(timeoutMs);
}

CScriptAny* CASThread::ReceiveFromCreatorForever()
{
    CScriptAny* message = nullptr;
    while (message == nullptr && !m_Inbox.IsClosed())
        message = m_Inbox.Pop(kForeverSliceMs);
    return message;
}

// Expects m_Lock held and gives it up. Callers that join while holding m_Lock depend on the run
// not needing it after this point.
void CASThread::EndRun(std::unique_lock<std::mutex>& lock)
{
    m_Running = false;
    m_RunEnded.notify_all();
    lock.unlock();
}

void CASThread::Body()
{
    std::unique_lock lock(m_Lock);
    asIScriptContext* context = nullptr;
    // Checked again because the references may have been released, or a stop begun, since Run
    // looked. m_Function and m_Engine are cleared together under this lock, so a function that is
    // set means the engine pointer is too.
    if (m_Function != nullptr && !m_Registry->stopping.load())
    {
        context = m_Context != nullptr ? m_Context : m_Engine->RequestContext();
        m_Context = context;
        if (context == nullptr)
        {
            m_Engine->WriteMessage("", 0, 0, AS_NAMESPACE_QUALIFIER asMSGTYPE_ERROR,
                                   "Failed to start thread: no available context");
        }
        else
        {
            context->Prepare(m_Function);
            context->SetUserData(this, kContextUserData);
        }
    }
    if (context != nullptr)
    {
        // The lock is open while the script runs; otherwise isRunning, wait and an abort would
        // block until the function ended.
        lock.unlock();
        context->Execute(); // however it ended, the run is over
        lock.lock();
        // The slot is cleared before the context goes back, so that its next user is not taken for
        // this thread.
        context->SetUserData(nullptr, kContextUserData);
        // The engine comes from the context because ReleaseReferences may have set m_Engine to
        // null during the run.
        context->GetEngine()->ReturnContext(context);
        // Still under the lock taken after Execute, so AbortRun cannot reach a context that has
        // been given back.
        m_Context = nullptr;
    }
    EndRun(lock);
    // May delete this object, so no member can be used after it. The library's per-thread data is
    // freed last, after the release that may still call into the library.
    Release();
    AS_NAMESPACE_QUALIFIER asThreadCleanup();
}

// Raises the count only from a positive value: 2 becomes 3 and the answer is true, while 0 stays 0
// because the destructor is already on its way. A failed exchange reloads count, so the loop tests
// the fresh value.
bool CASThread::AddRefUnlessFreed()
{
    int count = m_RefCount.load(std::memory_order_relaxed);
    while (count > 0)
    {
        if (m_RefCount.compare_exchange_weak(count, count + 1, std::memory_order_relaxed))
        {
            m_GCFlag.store(false, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

// m_Context is set only while a run uses it, and the lock keeps it from being returned during the
// abort. The abort alone does not interrupt a native wait, so the queues are closed as well.
void CASThread::AbortRun()
{
    {
        std::lock_guard lock(m_Lock);
        if (m_Context != nullptr)
            m_Context->Abort();
    }
    // A run blocked in a receive, its own or on another thread's queue, wakes up.
    m_Inbox.Close();
    m_Outbox.Close();
}

// True when no run is left, at once or within the timeout. The wait gives up m_Lock, which Body
// needs in order to finish.
bool CASThread::AbortRunAndWait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_Lock);
    if (!m_Running)
        return true;
    if (m_Context != nullptr)
        m_Context->Abort();
    return m_RunEnded.wait_for(lock, timeout, [this] { return !m_Running; });
}

void CASThread::JoinRun()
{
    // As in wait: the run takes no lock after signalling its end.
    std::lock_guard lock(m_Lock);
    if (m_Thread.joinable())
        m_Thread.join();
}

// Works in four passes: hold every live thread, abort them all, repeat until all have ended, then
// join and release.
void StopScriptThreads(asIScriptEngine* engine)
{
    RegistryHolder* holder = engine != nullptr ? RegistryOf(*engine) : nullptr;
    if (holder == nullptr)
        return;
    CASThreadRegistry& registry = **holder;
    // Each thread is held for the stop: its run's own reference goes when the run ends.
    CASThread* toStop = nullptr;
    {
        std::lock_guard lock(registry.lock);
        // Set under the lock that Create needs for linking: a thread linked after this walk finds
        // the flag set when it is asked to run.
        registry.stopping.store(true);
        for (CASThread* thread = registry.first; thread != nullptr; thread = thread->m_NextInRegistry)
        {
            if (!thread->AddRefUnlessFreed())
                continue; // being freed elsewhere; its destructor joins what is left
            // A separate list lets the later steps work without the registry lock, which the
            // destructor takes if the final release deletes a thread.
            thread->m_NextToStop = toStop;
            toStop = thread;
        }
    }
    // Every run is asked first: a run may be waiting for another one to end.
    for (CASThread* thread = toStop; thread != nullptr; thread = thread->m_NextToStop)
        thread->AbortRun();
    for (bool running = true; running;)
    {
        running = false;
        // The call stands left of the || so that every thread is asked again in each pass, even
        // when an earlier one is still running. With three busy threads a pass takes up to about
        // 30 ms.
        for (CASThread* thread = toStop; thread != nullptr; thread = thread->m_NextToStop)
            running = !thread->AbortRunAndWait(kStopRetry) || running;
    }
    while (toStop != nullptr)
    {
        // The next pointer is read before the release, which may free this thread.
        CASThread* thread = std::exchange(toStop, toStop->m_NextToStop);
        thread->m_NextToStop = nullptr;
        thread->JoinRun();
        thread->Release();
    }
}

// Later registrations build on earlier ones: the function definition and the type must exist
// before the declarations that name them.
int RegisterScriptThread(asIScriptEngine* engine)
{
    if (engine == nullptr)
        return AS_NAMESPACE_QUALIFIER asINVALID_ARG;
    int result = 0;
    // Keeps the lowest result. Successful calls give zero or a positive id, which leave 0 in
    // place: results of 0, 12, -10 and 5 end as -10.
    auto keep = [&result](int r) { result = std::min(result, r); };

    // A repeated call keeps the existing registry, which the threads already created are linked
    // into.
    if (RegistryOf(*engine) == nullptr)
    {
        RegistryHolder* holder = nullptr;
        try
        {
            holder = new RegistryHolder(std::make_shared<CASThreadRegistry>());
        }
        catch (const std::bad_alloc&)
        {
            return AS_NAMESPACE_QUALIFIER asOUT_OF_MEMORY;
        }
        engine->SetUserData(holder, kEngineRegistryUserData);
        engine->SetEngineUserDataCleanupCallback(FreeRegistry, kEngineRegistryUserData);
    }

    keep(engine->RegisterFuncdef("void ThreadFunction()"));
    const int typeId = engine->RegisterObjectType(
        "Thread", 0, AS_NAMESPACE_QUALIFIER asOBJ_REF | AS_NAMESPACE_QUALIFIER asOBJ_GC);
    keep(typeId);
    // If the type could not be registered the slot is not written here, and Create answers null
    // when it finds the slot empty.
    if (typeId >= 0)
        engine->SetUserData(engine->GetTypeInfoById(typeId), kEngineTypeUserData);

    // The type is registered as garbage collected, so the library needs the flag, count and
    // reference behaviours along with AddRef and Release.
    keep(RegisterScriptBehaviours(
        *engine, "Thread",
        {
            {AS_NAMESPACE_QUALIFIER asBEHAVE_ADDREF, CORVEL_SCRIPT_METHOD(CASThread, AddRef, "void f()")},
            {AS_NAMESPACE_QUALIFIER asBEHAVE_RELEASE, CORVEL_SCRIPT_METHOD(CASThread, Release, "void f()")},
            {AS_NAMESPACE_QUALIFIER asBEHAVE_SETGCFLAG,
             CORVEL_SCRIPT_METHOD(CASThread, SetGCFlag, "void f()")},
            {AS_NAMESPACE_QUALIFIER asBEHAVE_GETGCFLAG,
             CORVEL_SCRIPT_METHOD(CASThread, GetGCFlag, "bool f()")},
            {AS_NAMESPACE_QUALIFIER asBEHAVE_GETREFCOUNT,
             CORVEL_SCRIPT_METHOD(CASThread, GetRefCount, "int f()")},
            {AS_NAMESPACE_QUALIFIER asBEHAVE_ENUMREFS,
             CORVEL_SCRIPT_METHOD(CASThread, EnumReferences, "void f(int&in)")},
            {AS_NAMESPACE_QUALIFIER asBEHAVE_RELEASEREFS,
             CORVEL_SCRIPT_METHOD(CASThread, ReleaseReferences, "void f(int&in)")},
        }));

    // These are the creator's side: send fills the inbox and receive reads the outbox. The default
    // timeout of -1 waits without limit.
    keep(RegisterScriptMethods(*engine, "Thread",
                               {
                                   CORVEL_SCRIPT_METHOD(CASThread, Run, "bool run()"),
                                   CORVEL_SCRIPT_METHOD(CASThread, IsRunning, "bool isRunning()"),
                                   CORVEL_SCRIPT_METHOD(CASThread, Send, "void send(any &in)"),
                                   CORVEL_SCRIPT_METHOD(CASThread, ReceiveForever, "any@ receiveForever()"),
                                   CORVEL_SCRIPT_METHOD(CASThread, Receive, "any@ receive(int64 timeout=-1)"),
                                   CORVEL_SCRIPT_METHOD(CASThread, Wait, "int wait(int64 timeout=-1)"),
                               }));

    // Scripts call the functions below as Thread::Receive and so on, from inside the running
    // function. The namespace is set back afterwards, or later registrations on this engine would
    // land in it.
    keep(engine->SetDefaultNamespace("Thread"));
    keep(RegisterScriptFunctions(
        *engine, {
                     CORVEL_SCRIPT_FUNCTION(GlobalReceive, "any@ Receive(int64 timeout=-1)"),
                     CORVEL_SCRIPT_FUNCTION(GlobalReceiveForever, "any@ ReceiveForever()"),
                     CORVEL_SCRIPT_FUNCTION(GlobalSend, "void Send(any& in)"),
                     CORVEL_SCRIPT_FUNCTION(CreateThread, "Thread@ CreateThread(ThreadFunction @func)"),
                 }));
    keep(engine->SetDefaultNamespace(""));
    return result;
}

} // namespace Corvel::AngelScriptEngine

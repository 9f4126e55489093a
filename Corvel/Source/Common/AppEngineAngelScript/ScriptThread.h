#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <angelscript.h>

BEGIN_AS_NAMESPACE
class CScriptAny;
END_AS_NAMESPACE

namespace Corvel::AngelScriptEngine {

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;

// A first-in first-out queue of script "any" messages; each entry holds one reference
// to the object that was sent (the object itself, not a copy).
class CASMessageQueue
{
public:
    CASMessageQueue() = default;
    ~CASMessageQueue();
    CASMessageQueue(const CASMessageQueue&) = delete;
    CASMessageQueue& operator=(const CASMessageQueue&) = delete;

    // Adds a reference; a null message is ignored.
    void Push(AS_NAMESPACE_QUALIFIER CScriptAny* message);
    // The oldest message with its reference, waiting up to timeoutMs (negative: no
    // limit); null when none came in time.
    AS_NAMESPACE_QUALIFIER CScriptAny* Pop(std::int64_t timeoutMs);

    void EnumReferences(asIScriptEngine& engine);
    void ReleaseAll();

    // Wakes every waiter for good: from then on Pop answers null at once.
    void Close();
    bool IsClosed();

private:
    std::mutex m_Mutex;
    std::condition_variable m_Available;
    std::deque<AS_NAMESPACE_QUALIFIER CScriptAny*> m_Messages;
    bool m_Closed = false;
};

// The threads of one engine, so that they can be stopped before the engine goes.
struct CASThreadRegistry;

// The script type "Thread": runs a script function on a system thread of its own, in
// a context of its own on the same engine, and carries messages both ways.
class CASThread
{
public:
    // The context user data slot under which a run's context carries its thread.
    static constexpr AS_NAMESPACE_QUALIFIER asPWORD kContextUserData = 550;

    // For the engine of the active context; keeps the function's reference; count 1.
    static CASThread* Create(AS_NAMESPACE_QUALIFIER asIScriptFunction* function);
    // The thread whose function runs in the active context, or null (the main thread).
    static CASThread* FromActiveContext();

    void AddRef();
    void Release();
    void SetGCFlag();
    bool GetGCFlag();
    int GetRefCount();
    void EnumReferences(asIScriptEngine* engine);
    void ReleaseReferences(asIScriptEngine* engine);

    bool Run();
    bool IsRunning();
    int Wait(std::int64_t timeoutMs);

    // The creator's side.
    void Send(AS_NAMESPACE_QUALIFIER CScriptAny* message);
    AS_NAMESPACE_QUALIFIER CScriptAny* Receive(std::int64_t timeoutMs);
    AS_NAMESPACE_QUALIFIER CScriptAny* ReceiveForever();

    // The running function's side.
    void SendToCreator(AS_NAMESPACE_QUALIFIER CScriptAny* message);
    AS_NAMESPACE_QUALIFIER CScriptAny* ReceiveFromCreator(std::int64_t timeoutMs);
    AS_NAMESPACE_QUALIFIER CScriptAny* ReceiveFromCreatorForever();

private:
    CASThread(asIScriptEngine* engine, AS_NAMESPACE_QUALIFIER asIScriptFunction* function);
    ~CASThread();
    CASThread(const CASThread&) = delete;
    CASThread& operator=(const CASThread&) = delete;

    void Body();
    void EndRun(std::unique_lock<std::mutex>& lock);

    // Stopping, in the order StopScriptThreads takes these steps.
    bool AddRefUnlessFreed();
    void AbortRun();
    bool AbortRunAndWait(std::chrono::milliseconds timeout);
    void JoinRun();

    friend void StopScriptThreads(asIScriptEngine* engine);

    asIScriptEngine* m_Engine;
    AS_NAMESPACE_QUALIFIER asIScriptContext* m_Context = nullptr;
    AS_NAMESPACE_QUALIFIER asIScriptFunction* m_Function;
    std::thread m_Thread;
    std::mutex m_Lock;
    bool m_Running = false;
    std::condition_variable m_RunEnded;
    std::atomic<int> m_RefCount{1};
    // Written by the threads that add and release references, read by the collector.
    std::atomic<bool> m_GCFlag{false};
    CASMessageQueue m_Inbox;
    CASMessageQueue m_Outbox;
    // The engine's threads form a list under the registry's lock; the stop list is
    // only used by StopScriptThreads.
    std::shared_ptr<CASThreadRegistry> m_Registry;
    CASThread* m_PreviousInRegistry = nullptr;
    CASThread* m_NextInRegistry = nullptr;
    CASThread* m_NextToStop = nullptr;
};

// Registers the function definition "ThreadFunction", the type "Thread" and the global
// functions of namespace "Thread". The "any" add-on must be registered first. Every
// registration is made; the answer is negative when any of them failed, else 0.
int RegisterScriptThread(asIScriptEngine* engine);

// Ends every run of the engine's script threads and joins their system threads: each
// run's context is aborted and every wait for a message or for another run is woken
// (a receive then answers null). Runs asked for afterwards do not start. The engine's
// owner calls this, from its own thread, before it releases the engine: a run must
// not outlive the engine it runs on.
void StopScriptThreads(asIScriptEngine* engine);

} // namespace Corvel::AngelScriptEngine

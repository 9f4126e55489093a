#pragma once

#include <atomic>

#include "Core/TCommand.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/TIConstCaptureObject.h"
#include "System/IThreadInvoker.h"

namespace Corvel::Audio::PluginHost {

// Follows one hosted parameter's capture-begun, value-changed and capture-ended events,
// which may fire on any thread (the audio thread included), and runs the matching handler
// on the invoker's thread. The notifying thread only raises an atomic flag per event kind
// and, when no hand-over is on its way yet, wakes a relay thread without allocating or
// locking; the relay posts one drain to the invoker, which runs the raised handlers in the
// order begun, changed, ended. Events of one kind that arrive before their handler ran
// are merged into one call. Without an invoker the handlers run at once on the notifying
// thread. Once linked a listener is deleted on the invoker's thread only (posted behind
// its queued drains); a drain that finds its listener deleted does nothing.
class CParameterListener
{
public:
    using IConstParameter = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;

    CParameterListener(const IConstParameter* parameter, System::IThreadInvoker* invoker);
    CParameterListener(const CParameterListener&) = delete;
    CParameterListener& operator=(const CParameterListener&) = delete;

    // Stops following the parameter; handlers already raised still run.
    virtual void Unlink();
    // Neither unlinks nor releases the parameter.
    virtual ~CParameterListener();

    // The forwarders, connected to the parameter's three events.
    virtual void OnCaptureBegun();  // audio thread
    virtual void OnValueChanged();  // audio thread
    virtual void OnCaptureEnded();  // audio thread

    // Shared with the relay thread and the drains on their way to the invoker.
    struct CMailbox;

    const IConstParameter* GetParameter() const { return m_pParameter; }
    System::IThreadInvoker* GetThreadInvoker() const { return m_pThreadInvoker; }
    // Cleared, the listener ignores its parameter's events.
    void SetForwarding(bool forwarding) { m_Forwarding.store(forwarding); }
    bool IsForwarding() const { return m_Forwarding.load(); }

protected:
    // Run on the invoker's thread; they read the parameter themselves.
    virtual void HandleCaptureBegun() {}
    virtual void HandleValueChanged() {}
    virtual void HandleCaptureEnded() {}

private:
    void Raise(std::atomic<bool>& flag);  // audio thread
    // Runs the raised handlers; on the invoker's thread.
    void Drain();

    const IConstParameter* m_pParameter;
    std::atomic<bool> m_Forwarding{true};
    Core::TCommand<CParameterListener> m_CaptureBegunCommand;
    Core::TCommand<CParameterListener> m_ValueChangedCommand;
    Core::TCommand<CParameterListener> m_CaptureEndedCommand;
    Core::TCommand<CParameterListener> m_HandleCaptureBegunCommand;
    Core::TCommand<CParameterListener> m_HandleValueChangedCommand;
    Core::TCommand<CParameterListener> m_HandleCaptureEndedCommand;
    System::IThreadInvoker* const m_pThreadInvoker;
    // The flags and the relay's link; outlives the listener while a hand-over holds it.
    CMailbox* const m_pMailbox;
};

} // namespace Corvel::Audio::PluginHost

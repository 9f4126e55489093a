#pragma once

#include "AppEngine/CBaseCustomAction.h"
#include "Core/CCharString.h"
#include "Core/TCommand.h"
#include "DataModel/ICaptureCustomProperty.h"

#include <atomic>
#include <memory>

namespace Corvel::System {
class CCancellableThreadInvoker;
class CMessageLoop;
class IThreadInvoker;
} // namespace Corvel::System

namespace Corvel::Audio::PluginHost {

class CImpulseCapture;

// Records the impulse response of the plug-in a slot holds into the documents folder as
// "IRCapture<n>.wav" (the first unused n, so earlier captures are kept), on a copy of the plug-in (same class, same state), so the running
// one is never disturbed. Execute builds the copy and starts and stops it on the main
// thread; the blocks and the file write run on a worker, so the user interface stays
// responsive through up to 30 seconds of audio. Disconnect cancels a running capture.
class CCapturePluginAsImpulseAction : public AppEngine::CBaseCustomAction
{
public:
    using IConstParam = AppEngine::LookupKinds::IConstParam;
    using IConstCustomProperty = DataModel::Objects::IConstCaptureCustomProperty;

    CCapturePluginAsImpulseAction();
    ~CCapturePluginAsImpulseAction() override;
    CCapturePluginAsImpulseAction(const CCapturePluginAsImpulseAction&) = delete;
    CCapturePluginAsImpulseAction& operator=(const CCapturePluginAsImpulseAction&) = delete;

    // Set by the owner before Connect.
    void SetPluginPropertyID(const Core::CCharString& id) { m_PluginPropertyID = id; }
    void SetSampleRateParamID(const Core::CCharString& id) { m_SampleRateParamID = id; }
    void SetMaxBlockSizeParamID(const Core::CCharString& id) { m_MaxBlockSizeParamID = id; }

    // Starts a capture of the slot's plug-in; nothing while one runs or without a plug-in.
    void Execute() override;
    // True when the slot property and the sample-rate parameter were found.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    // A capture still running is cancelled: it writes no file.
    void Disconnect() override;

    bool IsCapturing() const { return m_pCopy != nullptr; }
    // The thread the blocks and the file write run on (not owned); null, the default,
    // gives the action a thread of its own. Only while no capture runs.
    void SetWorkerInvoker(System::IThreadInvoker* invoker) { m_pWorker = invoker; }

private:
    // Worker.
    void RunCapture();
    // Main thread, handed over by RunCapture.
    void OnCaptureDone();
    // Main thread: stops and releases the copy; without a written file, removes its claim.
    void FinishCapture();
    System::IThreadInvoker* GetWorker();
    void LogError(const char* text) const;

    Core::CCharString m_PluginPropertyID;
    Core::CCharString m_SampleRateParamID;
    Core::CCharString m_MaxBlockSizeParamID;

    // Resolved by Connect; none owned.
    IConstCustomProperty* m_pSlot = nullptr;
    IConstParam* m_pSampleRate = nullptr;
    IConstParam* m_pMaxBlockSize = nullptr;
    IConstParam* m_pConnectedInputsCount = nullptr;
    IConstParam* m_pConnectedOutputsCount = nullptr;
    IConstParam* m_pInputBussesCount = nullptr;
    IConstParam* m_pOutputBussesCount = nullptr;
    Runtime::IDynamicObject* m_pGlobal = nullptr;
    // The model's (main) thread, through which the worker hands the result back.
    std::unique_ptr<System::CCancellableThreadInvoker> m_pMainPost;

    System::IThreadInvoker* m_pWorker = nullptr;
    std::unique_ptr<System::CMessageLoop> m_pOwnWorker;
    std::unique_ptr<System::CCancellableThreadInvoker> m_pWorkerPost;

    // One capture: the copy and the engine live from Execute until FinishCapture; the
    // worker touches the engine only between the run's post and its hand-back.
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> m_pCopy;
    std::unique_ptr<CImpulseCapture> m_pCapture;
    Core::CCharString m_Path;
    std::atomic<bool> m_Cancel{false};
    std::atomic<bool> m_Written{false};
    Core::TCommand<CCapturePluginAsImpulseAction> m_RunCommand{this, &CCapturePluginAsImpulseAction::RunCapture};
    Core::TCommand<CCapturePluginAsImpulseAction> m_DoneCommand{this, &CCapturePluginAsImpulseAction::OnCaptureDone};
};

} // namespace Corvel::Audio::PluginHost

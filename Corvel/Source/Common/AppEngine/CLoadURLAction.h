#pragma once

#include "AppEngine/CBaseCustomAction.h"
#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/CLoadURLTransfer.h"
#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "System/CCommandThread.h"

#include <string>
#include <vector>

namespace Corvel::System
{
class CCancellableThreadInvoker;
}

namespace Corvel::AppEngine::ModelActions
{

// HTTP GET of the URL held in a model string; the response goes into model objects
// (body, headers, status, final URL, byte counts) and, when asked, into a file. By
// default the exchange runs on a worker of its own and hands every result to the
// model's thread, and the completion event ends each run.
class CLoadURLAction : public CBaseCustomAction, private ILoadURLTransferListener
{
public:
    using IConstString = LookupKinds::IConstString;
    using IString = LookupKinds::IString;
    using IParam = LookupKinds::IParam;

    explicit CLoadURLAction(const Containers::IConstNamedAttributes& attributes);
    ~CLoadURLAction() override;
    CLoadURLAction(const CLoadURLAction&) = delete;
    CLoadURLAction& operator=(const CLoadURLAction&) = delete;

    void Execute() override;
    // True when the url string resolved.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    // Only in threaded mode.
    Core::IEventProvider* GetCompletionEvent() override;

    // Client settings, never skin attributes. The CA file replaces the system's store
    // (tests trust their own authority with it).
    void SetCACertificatePath(const char* path);
    // How long a response may keep the client waiting for data; none or a negative one
    // is the transfer's own.
    void SetReadTimeoutSeconds(int seconds) { m_ReadTimeoutSeconds = seconds; }
    // Where the response file may be written, as for scripts: the skin's folder and the
    // plug-in's user data folder. A relative path starts in the first. None: no file.
    void SetAllowedFolders(const std::vector<std::string>& folders);

    double GetTimeoutSeconds() const { return m_TimeoutSeconds; }
    bool IsThreaded() const { return m_Threaded; }
    bool FollowsRedirects() const { return m_FollowRedirects; }
    bool TracksUndo() const { return m_TrackUndo; }

private:
    enum ECaptured
    {
        kBody,
        kResponseURL,
        kHeaders,
        kStatus,
        kProgress,
        kMaxProgress,
        kCapturedCount
    };

    // ILoadURLTransferListener, on the thread of the exchange.
    void OnResponse() override;
    void OnBodyPiece() override;
    void OnProgress() override;

    void RunTransfer();
    void RequestBodyPublication();
    void PublishStatus();
    void PublishBody();
    void Complete();
    void Cancel();
    // Stops a run still going and closes it before anything else happens to the state.
    void FinishOpenRun();
    void CloseRun();
    void JoinWorker();
    // Ends the exchange and withdraws its queued steps; no new step is accepted.
    void StopWork();
    Core::ICapture* GetCapture(int which) const;
    std::string GetFilePath() const;

    // Configuration.
    Core::CCharString m_URLStringId;
    Core::CCharString m_CancelEventId;
    Core::CCharString m_BodyStringId;
    Core::CCharString m_HeadersStringId;
    Core::CCharString m_StatusParamId;
    Core::CCharString m_ResponseURLStringId;
    Core::CCharString m_FilePathId;
    Core::CCharString m_ProgressParamId;
    Core::CCharString m_MaxProgressParamId;
    double m_TimeoutSeconds = 300;
    bool m_FollowRedirects = true;
    bool m_Threaded = true;
    bool m_TrackUndo = true;
    std::string m_CAPath;
    int m_ReadTimeoutSeconds = CLoadURLTransfer::kReadTimeoutSeconds;
    std::vector<std::string> m_AllowedFolders; // resolved

    // Resolved objects, not owned.
    IConstString* m_pURLString = nullptr;
    IConstString* m_pFilePathString = nullptr;
    Core::IEventProvider* m_pCancelEvent = nullptr;
    IString* m_pBodyString = nullptr;
    IString* m_pHeadersString = nullptr;
    IString* m_pResponseURLString = nullptr;
    IParam* m_pStatusParam = nullptr;
    IParam* m_pProgressParam = nullptr;
    IParam* m_pMaxProgressParam = nullptr;
    DataModel::Objects::IConstAction* m_pBeginCapture = nullptr;
    DataModel::Objects::IConstAction* m_pEndCapture = nullptr;

    // Run machinery.
    CLoadURLTransfer m_Transfer;
    CLoadURLTransfer::SSettings m_Settings; // read by the worker only while it runs
    Core::TCommand<CLoadURLAction> m_RunCommand{this, &CLoadURLAction::RunTransfer};
    System::CCommandThread m_Worker{&m_RunCommand, 0, false};
    bool m_WorkerStarted = false;
    // The current run hands its steps to the model's thread through the invoker.
    bool m_PostSteps = false;
    System::CCancellableThreadInvoker* m_pInvoker = nullptr; // owned
    Core::TCommand<CLoadURLAction> m_PublishStatusCommand{this, &CLoadURLAction::PublishStatus};
    Core::TCommand<CLoadURLAction> m_PublishBodyCommand{this, &CLoadURLAction::PublishBody};
    Core::TCommand<CLoadURLAction> m_CompleteCommand{this, &CLoadURLAction::Complete};
    Core::TCommand<CLoadURLAction> m_CancelCommand{this, &CLoadURLAction::Cancel};
    bool m_BeganCapture[kCapturedCount] = {};
    Core::CEventProvider m_CompletionEvent;
    std::string m_RequestedURL;
    // Between Execute and the complete step of its run (model's thread only).
    bool m_RunOpen = false;
    // An inline exchange is under way: the model's objects may call back into Execute.
    bool m_InlineRunning = false;
};

class CLoadURLActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
    // Null, after an error, when "url_string_id" is absent or empty.
    CLoadURLAction* CreateLoadURL(const Containers::IConstNamedAttributes& attributes);

    // Handed to every action it creates (see CLoadURLAction).
    void SetCACertificatePath(const char* path) { m_CAPath = path != nullptr ? path : ""; }
    void SetAllowedFolders(const std::vector<std::string>& folders) { m_AllowedFolders = folders; }

private:
    std::string m_CAPath;
    std::vector<std::string> m_AllowedFolders;
};

} // namespace Corvel::AppEngine::ModelActions

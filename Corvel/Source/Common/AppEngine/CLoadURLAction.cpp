#include "AppEngine/CLoadURLAction.h"

#include "AppEngineAngelScript/ScriptFolderList.h"
#include "Core/NamedAttributesHelpers.h"
#include "System/CCancellableThreadInvoker.h"

#include <openssl/crypto.h>
#include <utf8cpp/utf8.h>

#include <algorithm>
#include <type_traits>
#include <new>

namespace Corvel::AppEngine::ModelActions
{

namespace
{

const char* Attribute(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetValue(name);
    return value != nullptr ? value : "";
}

} // namespace

CLoadURLAction::CLoadURLAction(const Containers::IConstNamedAttributes& attributes)
    : m_URLStringId(Attribute(attributes, "url_string_id"))
    , m_CancelEventId(Attribute(attributes, "cancel_event_id"))
    , m_BodyStringId(Attribute(attributes, "response_body_string_id"))
    , m_HeadersStringId(Attribute(attributes, "response_headers_string_id"))
    , m_StatusParamId(Attribute(attributes, "response_status_param_id"))
    , m_ResponseURLStringId(Attribute(attributes, "response_url_string_id"))
    , m_FilePathId(Attribute(attributes, "response_file_path_id"))
    , m_ProgressParamId(Attribute(attributes, "progress_param_id"))
    , m_MaxProgressParamId(Attribute(attributes, "max_progress_param_id"))
    , m_TimeoutSeconds(Containers::GetFloatAttribute(attributes, "timeout_seconds", 300.0f))
    , m_FollowRedirects(!Containers::IsAttributeFalse(attributes, "follow_redirects"))
    , m_Threaded(!Containers::IsAttributeFalse(attributes, "threaded"))
    , m_TrackUndo(!Containers::IsAttributeFalse(attributes, "track_undo"))
{
}

CLoadURLAction::~CLoadURLAction()
{
    StopWork();
    delete m_pInvoker;
}

void CLoadURLAction::StopWork()
{
    // The client breaks its connection first, so the join never waits out a time-out.
    m_Transfer.Stop();
    JoinWorker();
    if (m_pInvoker != nullptr)
    {
        m_pInvoker->SetAccepting(false);
        m_pInvoker->CancelAll();
    }
}

void CLoadURLAction::SetCACertificatePath(const char* path)
{
    m_CAPath = path != nullptr ? path : "";
}

void CLoadURLAction::SetAllowedFolders(const std::vector<std::string>& folders)
{
    m_AllowedFolders.clear();
    for (const std::string& folder : folders)
    {
        std::string resolved;
        if (!folder.empty() && AngelScriptEngine::ResolveSystemPath(folder, resolved))
            m_AllowedFolders.push_back(std::move(resolved));
    }
}

Core::IEventProvider* CLoadURLAction::GetCompletionEvent()
{
    return m_Threaded ? &m_CompletionEvent : nullptr;
}

bool CLoadURLAction::Connect(IAppModelConnect& model)
{
    if (m_TrackUndo)
    {
        // Optional helpers of the editor: looked up without the identifier check's messages.
        const auto find = [&model](const char* identifier)
        {
            Runtime::IDynamicObject* object = model.GetObject(identifier);
            return object != nullptr ? static_cast<DataModel::Objects::IConstAction*>(object->GetInterface(
                                           TLookupKind<DataModel::Objects::IConstAction>::GetInterfaceID()))
                                     : nullptr;
        };
        m_pBeginCapture = find("gui.BeginCapture");
        m_pEndCapture = find("gui.EndCapture");
    }
    if (m_Threaded && m_pInvoker == nullptr)
    {
        if (System::IThreadInvoker* invoker = model.GetThreadInvoker())
            m_pInvoker = new (std::nothrow) System::CCancellableThreadInvoker(invoker);
    }

    const auto resolve = [this, &model](auto*& field, const Core::CCharString& identifier, const char* kindWord)
    {
        using Kind = std::remove_pointer_t<std::remove_reference_t<decltype(field)>>;
        field = identifier.IsEmpty() ? nullptr : ResolveObject<Kind>(model, identifier.GetString(), kindWord);
    };
    resolve(m_pURLString, m_URLStringId, "string");
    resolve(m_pBodyString, m_BodyStringId, "string");
    resolve(m_pHeadersString, m_HeadersStringId, "string");
    resolve(m_pResponseURLString, m_ResponseURLStringId, "string");
    resolve(m_pStatusParam, m_StatusParamId, "param");
    if (m_pCancelEvent == nullptr)
    {
        resolve(m_pCancelEvent, m_CancelEventId, "event");
        if (m_pCancelEvent != nullptr)
            m_pCancelEvent->Connect(m_CancelCommand);
    }
    resolve(m_pFilePathString, m_FilePathId, "string");
    resolve(m_pProgressParam, m_ProgressParamId, "param");
    resolve(m_pMaxProgressParam, m_MaxProgressParamId, "param");
    return m_pURLString != nullptr;
}

void CLoadURLAction::Disconnect()
{
    StopWork();
    // Objects whose gesture this run opened are still alive here: close them.
    if (m_RunOpen)
        CloseRun();
    m_pURLString = nullptr;
    m_pFilePathString = nullptr;
    m_pBodyString = nullptr;
    m_pHeadersString = nullptr;
    m_pResponseURLString = nullptr;
    m_pStatusParam = nullptr;
    m_pProgressParam = nullptr;
    m_pMaxProgressParam = nullptr;
    m_pBeginCapture = nullptr;
    m_pEndCapture = nullptr;
    delete m_pInvoker;
    m_pInvoker = nullptr;
    if (m_pCancelEvent != nullptr)
    {
        m_pCancelEvent->DisconnectAll(&m_CancelCommand);
        m_pCancelEvent = nullptr;
    }
}

void CLoadURLAction::Execute()
{
    // A value listener reached from inside an inline exchange; that run is not over.
    if (m_InlineRunning)
        return;
    if (m_RunOpen)
        FinishOpenRun();
    const char* value = m_pURLString != nullptr ? m_pURLString->GetValue() : nullptr;
    // Without an invoker a threaded run could never hand its results back.
    if (value == nullptr || value[0] == '\0' || (m_Threaded && m_pInvoker == nullptr))
    {
        if (m_Threaded)
            m_CompletionEvent.Notify();
        return;
    }
    try
    {
        m_RequestedURL = CLoadURLTransfer::FixScheme(value);
        m_Settings.timeoutSeconds = m_TimeoutSeconds;
        m_Settings.followRedirects = m_FollowRedirects;
        m_Settings.keepHeaders = m_pHeadersString != nullptr;
        m_Settings.keepBody = m_pBodyString != nullptr;
        m_Settings.caPath = m_CAPath;
        m_Settings.readTimeoutSeconds = m_ReadTimeoutSeconds;
        m_Transfer.Prepare(m_RequestedURL, GetFilePath());
    }
    catch (const std::bad_alloc&)
    {
        if (m_Threaded)
            m_CompletionEvent.Notify();
        return;
    }

    if (m_TrackUndo && m_pBeginCapture != nullptr)
        m_pBeginCapture->Execute();
    for (int which = 0; which < kCapturedCount; ++which)
    {
        Core::ICapture* capture = GetCapture(which);
        // A gesture the user holds (a dragged control) is not the run's to end.
        m_BeganCapture[which] = capture != nullptr && !capture->IsCaptured();
        if (m_BeganCapture[which])
            capture->BeginCapture();
    }
    m_RunOpen = true;

    if (m_Threaded)
    {
        JoinWorker();
        // Written before the worker exists: it only reads it.
        m_PostSteps = true;
        m_Worker.Start(-1);
        m_WorkerStarted = m_Worker.GetHandle() != 0;
        if (m_WorkerStarted)
            return;
        // No thread to be had: the run still happens, here.
    }
    m_PostSteps = false;
    m_InlineRunning = true;
    m_Transfer.Run(m_Settings, *this);
    m_InlineRunning = false;
    Complete();
}

void CLoadURLAction::RunTransfer()
{
    m_Transfer.Run(m_Settings, *this);
    m_pInvoker->Post(&m_CompleteCommand, 0);
    // The worker's TLS state would otherwise stay behind with the thread.
    OPENSSL_thread_stop();
}

void CLoadURLAction::OnResponse()
{
    if (m_PostSteps)
        m_pInvoker->Post(&m_PublishStatusCommand, 0);
    else
        PublishStatus();
}

void CLoadURLAction::OnBodyPiece()
{
    if (m_pBodyString != nullptr)
        RequestBodyPublication();
}

void CLoadURLAction::OnProgress()
{
    if (m_pProgressParam != nullptr || m_pMaxProgressParam != nullptr)
        RequestBodyPublication();
}

void CLoadURLAction::RequestBodyPublication()
{
    // Inline, the model's thread is busy with the exchange: the body is shown once, at
    // its end. Threaded, one publication at a time is queued and shows the newest data.
    if (m_PostSteps && m_Transfer.TakeUpdateAllowed())
        m_pInvoker->Post(&m_PublishBodyCommand, 0);
}

void CLoadURLAction::PublishStatus()
{
    if (m_pStatusParam != nullptr)
        m_pStatusParam->SetValue(static_cast<double>(m_Transfer.GetStatus()));
    if (m_pHeadersString != nullptr)
    {
        const std::string headers = m_Transfer.GetHeaders();
        m_pHeadersString->SetValue(headers.c_str());
    }
}

void CLoadURLAction::PublishBody()
{
    // Set before the copy: a piece that arrives meanwhile queues the next publication.
    m_Transfer.AllowUpdate();
    if (m_pBodyString != nullptr)
    {
        try
        {
            std::string body = m_Transfer.GetBody();
            if (!utf8::is_valid(body.begin(), body.end()))
            {
                std::string replaced;
                utf8::replace_invalid(body.begin(), body.end(), std::back_inserter(replaced));
                body.swap(replaced);
            }
            m_pBodyString->SetValue(body.c_str());
        }
        catch (...)
        {
            // Out of memory for the copy: the string keeps its previous text.
        }
    }
    if (m_pProgressParam != nullptr || m_pMaxProgressParam != nullptr)
    {
        std::uint64_t received = 0;
        std::uint64_t total = 0;
        m_Transfer.GetProgress(received, total);
        if (m_pMaxProgressParam != nullptr)
            m_pMaxProgressParam->SetValue(static_cast<double>(std::max(total, received)));
        if (m_pProgressParam != nullptr)
            m_pProgressParam->SetValue(static_cast<double>(received));
    }
}

void CLoadURLAction::Complete()
{
    if (!m_RunOpen)
        return;
    if (m_Transfer.GetStatus() == 1)
    {
        if (m_pStatusParam != nullptr)
            m_pStatusParam->SetValue(1.0);
        if (m_pHeadersString != nullptr)
        {
            const std::string headers = m_Transfer.GetHeaders();
            m_pHeadersString->SetValue(headers.c_str());
        }
    }
    // Publications during the run are spaced out, and an inline run makes none: the
    // last pieces are shown here.
    PublishBody();
    m_Transfer.Stop();
    if (m_pResponseURLString != nullptr)
    {
        const std::string responseURL = m_Transfer.GetResponseURL();
        m_pResponseURLString->SetValue(responseURL.empty() ? m_RequestedURL.c_str() : responseURL.c_str());
    }
    CloseRun();
}

void CLoadURLAction::CloseRun()
{
    m_RunOpen = false;
    for (int which = 0; which < kCapturedCount; ++which)
    {
        if (!m_BeganCapture[which])
            continue;
        m_BeganCapture[which] = false;
        if (Core::ICapture* capture = GetCapture(which))
            capture->EndCapture();
    }
    if (m_Threaded)
        m_CompletionEvent.Notify();
    if (m_TrackUndo && m_pEndCapture != nullptr)
        m_pEndCapture->Execute();
}

void CLoadURLAction::FinishOpenRun()
{
    m_Transfer.Stop();
    JoinWorker();
    // Its queued steps are withdrawn and done here, so none of them acts on the next run.
    if (m_pInvoker != nullptr)
        m_pInvoker->CancelAll();
    PublishStatus();
    Complete();
}

void CLoadURLAction::Cancel()
{
    m_Transfer.Stop();
}

void CLoadURLAction::JoinWorker()
{
    if (!m_WorkerStarted)
        return;
    m_Worker.Wait(-1);
    m_WorkerStarted = false;
}

Core::ICapture* CLoadURLAction::GetCapture(int which) const
{
    switch (which)
    {
    case kBody: return m_pBodyString;
    case kResponseURL: return m_pResponseURLString;
    case kHeaders: return m_pHeadersString;
    case kStatus: return m_pStatusParam;
    case kProgress: return m_pProgressParam;
    case kMaxProgress: return m_pMaxProgressParam;
    default: return nullptr;
    }
}

std::string CLoadURLAction::GetFilePath() const
{
    const char* path = m_pFilePathString != nullptr ? m_pFilePathString->GetValue() : nullptr;
    if (path == nullptr || path[0] == '\0' || m_AllowedFolders.empty())
        return std::string();
    // The path comes from the skin or a script: only where scripts may write.
    const std::string absolute = path[0] == '/' ? std::string(path) : m_AllowedFolders.front() + "/" + path;
    std::string resolved;
    return AngelScriptEngine::ResolveInsideFolders(absolute, m_AllowedFolders, resolved) ? resolved : std::string();
}

ICustomActionFactory* CLoadURLActionFactory::Clone() const
{
    auto* clone = new (std::nothrow) CLoadURLActionFactory();
    if (clone != nullptr)
    {
        clone->m_CAPath = m_CAPath;
        clone->m_AllowedFolders = m_AllowedFolders;
    }
    return clone;
}

ICustomAction* CLoadURLActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    return CreateLoadURL(attributes);
}

CLoadURLAction* CLoadURLActionFactory::CreateLoadURL(const Containers::IConstNamedAttributes& attributes)
{
    const char* url = attributes.GetValue("url_string_id");
    if (url == nullptr || url[0] == '\0')
    {
        if (Core::IMessageLog* log = GetMessageLog())
            log->Log(0, "cannot create LoadURL action: url_string_id attribute is empty.", 0);
        return nullptr;
    }
    auto* action = new (std::nothrow) CLoadURLAction(attributes);
    if (action != nullptr)
    {
        action->SetCACertificatePath(m_CAPath.c_str());
        action->SetAllowedFolders(m_AllowedFolders);
    }
    return action;
}

} // namespace Corvel::AppEngine::ModelActions

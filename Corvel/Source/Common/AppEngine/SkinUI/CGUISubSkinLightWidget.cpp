/*
 * Builds, replaces and tears down the content of a skin nested in another one. A source passes a
 * recursion guard shared by the whole process, then a pre-parse that collects the identifiers it
 * needs, then the exposure of the enclosing skin's objects, and then the real load, after which
 * the model follows the enabled state of the enclosing model. Reload requests carry a state but no
 * source: the source lives in the widget's fields and is read when the load runs. Requests run at
 * once, through an invoker, or after a wait in a parked slot until loading is enabled.
 */
#include "AppEngine/SkinUI/CGUISubSkinLightWidget.h"

#include "AppEngine/CModelState.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/CSkinParserContext.h"
#include "AppEngine/ModelExposure.h"
#include "AppEngine/SkinLoadReport.h"
#include "AppEngine/SkinUI/CSkinUIFactory.h"
#include "AppEngine/SkinUI/LoadReportPath.h"
#include "Graphics/C2DEmptyGraphics.h"
#include "Layout/ILayoutCell.h"
#include "System/FileHelpers.h"
#include "System/IThreadInvoker.h"
#include "System/PathHelpers.h"

#include <cstring>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

// The sources being pre-parsed or loaded, outermost first; main thread only.
std::vector<std::string>& SourcesInProgress()
{
    // One stack for all sub-skin widgets, so that an inner widget sees the sources its enclosing
    // widgets have open. EnterSource pushes and LeaveSource pops.
    static std::vector<std::string> sources;
    return sources;
}

// The identifiers of the enclosing model a sub-skin never shares: it has its own.
class COwnObjects : public ISkinModelExposure
{
public:
    // The head is the model's name with a dot, so "main" gives "main."; an unnamed model gives an
    // empty head and paths are then matched from their first character.
    explicit COwnObjects(const char* modelName)
        : m_Head(Core::IsEmptyString(modelName) ? std::string() : std::string(modelName) + ".")
    {
    }
    // The set is fixed by IsRequired, so there is nothing to record here.
    void Require(const char*) override {}
    // With the head "main.", "main.window.loaded" and "main.alive.x" are matched, while
    // "main.volume" and "other.alive" are not. LoadSource passes this object to the exposure to
    // keep the sub-skin's own versions of these objects apart from the enclosing ones.
    bool IsRequired(const char* path) const override
    {
        if (path == nullptr || std::strncmp(path, m_Head.c_str(), m_Head.size()) != 0)
            return false;
        const char* identifier = path + m_Head.size();
        return IsOrUnder(identifier, "window.loaded") || IsOrUnder(identifier, "alive");
    }
    void ForEachRequired(Core::TIArgCommand<const char*>&, const char*, const char*) const override {}

private:
    static bool IsOrUnder(const char* identifier, const char* name)
    {
        const std::size_t length = std::strlen(name);
        // The character after the name must end the identifier or start a member: "alive" and
        // "alive.x" match, "aliveness" does not.
        return std::strncmp(identifier, name, length) == 0 &&
               (identifier[length] == '\0' || identifier[length] == '.');
    }
    std::string m_Head;
};

std::string DirectoryOf(const char* path)
{
    // The returned array belongs to the caller, hence the copy and the delete[]. A null result
    // becomes an empty string.
    char* folder = System::GetDirectoryPath(path);
    std::string text = folder != nullptr ? folder : "";
    delete[] folder;
    return text;
}

} // namespace

// A reload waiting for the invoker or for loading to be enabled. A disarmed request
// (its widget gone) does nothing when its command runs.
struct CGUISubSkinLightWidget::ReloadRequest
{
    // Null once the request is disarmed: by the widget's destructor, by the run itself, or because
    // the load was made directly instead.
    CGUISubSkinLightWidget* widget = nullptr;
    // Null when the request brings no state; LoadContent may then save the running content's state
    // itself.
    std::unique_ptr<CModelState> state;
};

// Shares ownership of the request, so the request outlives the widget if the invoker still holds
// the command. The command must go through the request's widget pointer and never keep one of its
// own.
class CGUISubSkinLightWidget::CReloadCommand : public Core::ICommand
{
public:
    explicit CReloadCommand(std::shared_ptr<ReloadRequest> request) : m_Request(std::move(request)) {}
    void Execute() override
    {
        if (m_Request->widget != nullptr)
            m_Request->widget->RunReloadRequest(*m_Request);
    }

private:
    std::shared_ptr<ReloadRequest> m_Request;
};

CGUISubSkinLightWidget::CGUISubSkinLightWidget(ISkinUI* parentSkinUI, GUI::IResourcesManager* resources,
                                               const CHandlerState& snapshot, CSkinParserContext* context)
    : m_Empty(new (std::nothrow) Graphics::C2DEmptyGraphics()),
      m_pParentSkinUI(parentSkinUI),
      m_pResources(resources),
      m_Snapshot(snapshot),
      m_pContext(context),
      m_SkinData(parentSkinUI != nullptr ? parentSkinUI->GetSkinModel().GetTimerProvider() : nullptr,
                 parentSkinUI != nullptr ? parentSkinUI->GetSkinModel().GetThreadInvoker() : nullptr, parentSkinUI,
                 parentSkinUI != nullptr ? parentSkinUI->GetSkinModel().GetCustomPropertyValueFactory() : nullptr,
                 &m_Log)
{
    // The background wrapper is given the empty graphics here and not in the initialiser list,
    // because m_Empty is declared after m_Background and is constructed later.
    ConnectGraphics();
    m_Background.SetWrapped(m_Empty.get());
    if (m_pParentSkinUI != nullptr)
    {
        // The relay lets OnParentEnabledChanged carry the enclosing model's state into this one.
        // Disconnect or the destructor takes it off again, as m_Alive tells.
        m_pParentSkinUI->GetSkinModel().GetEnableChangedEvent().Connect(m_ParentEnabledRelay);
        m_SkinData.SetScaleFactor(m_pParentSkinUI->GetScaleFactor());
        m_SkinData.SetDeviceScale(m_pParentSkinUI->GetDeviceScale());
    }
}

CGUISubSkinLightWidget::~CGUISubSkinLightWidget()
{
    // Commands may still wait in the invoker and share these requests; clearing the pointer turns
    // them into no-ops once the widget is gone.
    for (const std::shared_ptr<ReloadRequest>& request : m_Pending)
        request->widget = nullptr;
    m_Pending.clear();
    m_Parked.reset();
    if (m_pParentSkinUI != nullptr && m_Alive)
        m_pParentSkinUI->GetSkinModel().GetEnableChangedEvent().DisconnectAll(&m_ParentEnabledRelay);
    UnloadContent();
    // m_Empty is destroyed before m_Background, the reverse of their declaration, so the wrapper
    // must let go of it first.
    m_Background.SetWrapped(nullptr);
    DisconnectGraphics();
}

void CGUISubSkinLightWidget::SetBackground(Graphics::I2DGraphics* background)
{
    // Null selects the empty graphics, so that drawing calls still have a target.
    m_Background.SetWrapped(background != nullptr ? background : m_Empty.get());
}

void CGUISubSkinLightWidget::SetRightClickAction(DataModel::Objects::IConstAction* action, std::int32_t owned)
{
    m_MouseTarget.SetRightClickAction(action, owned);
}

void CGUISubSkinLightWidget::SetRightClickAction(DataModel::Objects::IConstAction* action)
{
    m_MouseTarget.SetRightClickAction(action, 0);
}

void CGUISubSkinLightWidget::Disconnect()
{
    if (!m_Alive)
        return;
    // Cleared first: deferred requests test this flag before they load, and a second call returns
    // above. The destructor also reads it to see that the relay is already disconnected.
    m_Alive = false;
    if (m_pParentSkinUI != nullptr)
    {
        m_pParentSkinUI->GetSkinModel().GetEnableChangedEvent().DisconnectAll(&m_ParentEnabledRelay);
        m_pParentSkinUI->RemoveCapture(&m_SkinData);
    }
    m_Background.SetWrapped(m_Empty.get());
    m_SkinData.Clear();
    m_Loaded = false;
}

void CGUISubSkinLightWidget::SetCustomActionTypes(const CActionTypeRegistry& registry)
{
    m_ActionTypes.AddClonesOf(registry);
}

void CGUISubSkinLightWidget::SetRootPath(const char* path)
{
    m_RootPath = Core::CCharString(path);
    System::NormalizePath(m_RootPath);
}

void CGUISubSkinLightWidget::SetDefaultSource(const char* path)
{
    // Both fields start equal. Reloads change m_SourcePath, while m_DefaultSource stays as the
    // file LoadContent falls back to.
    m_DefaultSource = Core::CCharString(path);
    m_SourcePath = m_DefaultSource;
    m_SourceType = kFileSource;
}

void CGUISubSkinLightWidget::SetInlineSource(const char* text)
{
    // The paths are left alone, so a default source set before remains available as the fallback
    // for inline text.
    m_InlineText = Core::CCharString(text);
    m_SourceType = kTextSource;
}

const char* CGUISubSkinLightWidget::GetSourceText() const
{
    return m_SourceType == kFileSource ? m_SourcePath.GetString() : m_InlineText.GetString();
}

const char* CGUISubSkinLightWidget::GetSourcePath() const
{
    return m_SourceType == kFileSource ? m_SourcePath.GetString() : nullptr;
}

const char* CGUISubSkinLightWidget::GetInlineText() const
{
    return m_SourceType == kTextSource ? m_InlineText.GetString() : nullptr;
}

ISkinModelExposure* CGUISubSkinLightWidget::GetRequiredObjects()
{
    return m_SkinData.GetSkinModel().GetRequiredObjects();
}

void CGUISubSkinLightWidget::SaveStateTo(CModelState& state)
{
    m_SkinData.GetSkinModel().SaveStateTo(state, nullptr, false);
}

// ---------------------------------------------------------------- recursion guard

bool CGUISubSkinLightWidget::EnterSource(const char* text, std::int32_t type, Core::IMessageLog& log)
{
    std::vector<std::string>& sources = SourcesInProgress();
    // The prefix keeps a path and an inline text with the same characters apart. A file's key is
    // its absolute path, so different relative spellings can meet in one key; an inline source is
    // its own key.
    std::string key = type == kFileSource ? std::string("file:") : std::string("text:");
    if (type == kFileSource)
    {
        Core::CCharString path(text);
        System::MakeAbsolutePath(path, m_RootPath.GetString());
        key += path.GetString();
    }
    else
    {
        // The text must not be null here; both callers turn empty sources away before they enter.
        key += text;
    }
    const char* name = type == kFileSource ? text : "innerTSKML";
    // Sixteen open sources are accepted and the seventeenth is refused. Nothing has been pushed at
    // this point, so a refused caller must not call LeaveSource.
    if (sources.size() >= std::size_t(kMaxNesting))
    {
        log.Log(0, (std::string(name) + ": sub-skins nest more than 16 deep, not loaded").c_str(), 0);
        return false;
    }
    // The whole stack is searched, not just its top, so a loop through several files is caught
    // too: A includes B, B includes A. A source that has been left is no longer listed, so two
    // sub-skins can load the same file one after the other.
    for (const std::string& source : sources)
    {
        if (source == key)
        {
            log.Log(0, (std::string(name) + ": a sub-skin cannot include itself, not loaded").c_str(), 0);
            return false;
        }
    }
    sources.push_back(std::move(key));
    return true;
}

void CGUISubSkinLightWidget::LeaveSource()
{
    // Removes the innermost entry without checking which it is, so calls must pair exactly with
    // successful EnterSource calls, in reverse order.
    if (!SourcesInProgress().empty())
        SourcesInProgress().pop_back();
}

// ---------------------------------------------------------------- pre-parse

void CGUISubSkinLightWidget::ApplyParserSettings(CSkinParser& parser)
{
    // The context goes first because it sets the parser's root path, against which the element's
    // own root path is resolved below.
    if (m_pContext != nullptr)
        parser.ApplyContext(*m_pContext);
    if (!m_RootPath.IsEmpty())
    {
        Core::CCharString root = m_RootPath;
        System::MakeAbsolutePath(root, parser.GetRootPath());
        parser.SetRootPath(root.GetString());
    }
}

bool CGUISubSkinLightWidget::PreParseContentFile(const char* path, Core::IMessageLog& log)
{
    return PreParseContent(path, kFileSource, log);
}

bool CGUISubSkinLightWidget::PreParseContentString(const char* text, Core::IMessageLog& log)
{
    return PreParseContent(text, kTextSource, log);
}

bool CGUISubSkinLightWidget::PreParseContent(const char* text, std::int32_t type, Core::IMessageLog& log)
{
    // Old content goes before the new source is recorded. The fields set here are what LoadOnOpen
    // later loads.
    UnloadContent();
    m_SourceType = type;
    if (type == kFileSource)
        m_SourcePath = Core::CCharString(text);
    else
        m_InlineText = Core::CCharString(text);
    // An empty source is valid and means a sub-skin without content; LoadContent treats it in the
    // same way.
    if (Core::IsEmptyString(text))
        return true;
    if (!EnterSource(text, type, log))
        return false;
    // This pass writes to the caller's log, whereas LoadSource writes to the widget's own.
    CSkinParser parser(&log);
    ApplyParserSettings(parser);
    CSkinUIFactory loader(&log, &parser, this, m_pResources, nullptr);
    // Custom action types must be known to the model factory before the parse meets elements that
    // use them.
    m_ActionTypes.RegisterInto(loader.GetHandler().GetModelFactory());
    loader.GetHandler().RestoreState(m_Snapshot);
    bool result = false;
    if (type == kTextSource)
    {
        result = loader.PreParseString(text);
    }
    else
    {
        Core::CCharString path(text);
        System::NormalizePath(path);
        result = loader.PreParseFile(path.GetString());
    }
    LeaveSource();
    return result;
}

// ---------------------------------------------------------------- loading

bool CGUISubSkinLightWidget::LoadOnOpen()
{
    if (m_Loaded)
        return true;
    if (m_LoadEnabled)
    {
        // Nothing parked means the plain first load. A parked request may hold a state from an
        // earlier reload, so it is run instead; true then says that the request was handled, not
        // that its load succeeded.
        if (m_Parked == nullptr)
            return LoadContent(nullptr);
        std::shared_ptr<ReloadRequest> parked = std::move(m_Parked);
        RunReloadRequest(*parked);
        return true;
    }
    // An empty request is parked as a marker, so that SetLoadEnabled(true) performs the first load
    // later. One already parked is kept, since it may carry a state.
    if (m_Parked == nullptr)
    {
        m_Parked = std::make_shared<ReloadRequest>();
        m_Parked->widget = this;
    }
    return true;
}

bool CGUISubSkinLightWidget::IsRunning() const
{
    // While this holds, a reload is deferred: LoadContent clears the model, and the request may
    // come from an action of that very model.
    return m_SkinData.IsWindowLoaded() || m_SkinData.GetSkinModel().IsEnabled();
}

void CGUISubSkinLightWidget::RequestReload(const char* text, std::int32_t type, const CModelState* state)
{
    Core::CCharString source(text);
    const std::int32_t previousType = m_SourceType;
    // The same source again is not reloaded and raises no event; at most the given state is put
    // into the loaded model. Paths are compared in normalised form, but the text is stored as
    // given.
    if (type == previousType)
    {
        bool same = false;
        if (type == kFileSource)
        {
            Core::CCharString current = m_SourcePath;
            System::NormalizePath(current);
            System::NormalizePath(source);
            same = current == source;
        }
        else
        {
            same = m_InlineText == source;
        }
        if (same)
        {
            if (state != nullptr && m_Loaded)
                m_SkinData.GetSkinModel().LoadStateFrom(*state);
            return;
        }
    }
    // Set before any load, because LoadContent reads the source from these fields. A queued
    // request therefore loads the source that is current when it runs, which may be newer than the
    // one it was made for.
    m_SourceType = type;
    if (type == kFileSource)
        m_SourcePath = Core::CCharString(text);
    else
        m_InlineText = Core::CCharString(text);
    // From here on the new source counts as not loaded, even if the old content keeps running
    // until a deferred load replaces it.
    m_Loaded = false;

    // Three cases: idle and enabled loads now; running and enabled goes through the invoker;
    // disabled is parked, running or not.
    if (!IsRunning() && m_LoadEnabled)
    {
        LoadContent(state);
    }
    else
    {
        auto request = std::make_shared<ReloadRequest>();
        request->widget = this;
        // Copied, because the caller's state may be gone by the time the request runs.
        if (state != nullptr)
            request->state = std::make_unique<CModelState>(*state);
        if (m_LoadEnabled)
        {
            if (!Post(request))
            {
                // Post has already taken the request off the list; it is disarmed and the load is
                // made directly with the caller's state.
                request->widget = nullptr;
                LoadContent(state);
            }
        }
        else
        {
            // Replaces an earlier parked request, so the last state given before loading is
            // enabled is the one used.
            m_Parked = std::move(request);
        }
    }

    // A change of type alters both getters: from file to text, GetSourcePath becomes null and
    // GetInlineText stops being null. Within one type a single value changes. After a direct load
    // the listeners run with the new content in place, after a deferred one before it.
    if (type != previousType)
    {
        m_SourceChanged.Notify();
        m_InlineTextChanged.Notify();
    }
    else if (type == kFileSource)
    {
        m_SourceChanged.Notify();
    }
    else
    {
        m_InlineTextChanged.Notify();
    }
}

bool CGUISubSkinLightWidget::Post(const std::shared_ptr<ReloadRequest>& request)
{
    // The skin data's invoker is preferred while the window is loaded; otherwise, or when it has
    // none, the model's is used.
    System::IThreadInvoker* invoker = m_SkinData.IsWindowLoaded() ? m_SkinData.GetMainThreadInvoker() : nullptr;
    if (invoker == nullptr)
        invoker = m_SkinData.GetSkinModel().GetThreadInvoker();
    auto* command = invoker != nullptr ? new (std::nothrow) CReloadCommand(request) : nullptr;
    if (command == nullptr)
        return false;
    // Listed before it is posted, so that RunReloadRequest finds the entry however soon the
    // command runs, and the destructor can disarm it.
    m_Pending.push_back(request);
    if (invoker->Post(command, 1))
        return true;
    m_Pending.pop_back();
    return false;
}

void CGUISubSkinLightWidget::SetLoadEnabled(bool enabled)
{
    if (enabled == m_LoadEnabled)
        return;
    // Disabling changes just this flag and leaves loaded content in place. Enabling goes on to
    // release a parked request, if there is one.
    m_LoadEnabled = enabled;
    if (!enabled || m_Parked == nullptr)
        return;
    // Moved out first, so that the slot is free should the load park a new request.
    std::shared_ptr<ReloadRequest> parked = std::move(m_Parked);
    if (!IsRunning() || !Post(parked))
    {
        // A refused post loads at once, as a refused reload does: the parked source is
        // the one the skin asked for.
        parked->widget = nullptr;
        if (m_Alive)
            LoadContent(parked->state.get());
    }
}

void CGUISubSkinLightWidget::RunReloadRequest(ReloadRequest& request)
{
    // Held while it runs: the list may let go of it.
    std::shared_ptr<ReloadRequest> keep;
    // A request run by LoadOnOpen comes from the parked slot and is not in the list; its caller
    // holds it instead.
    for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it)
    {
        if (it->get() == &request)
        {
            keep = *it;
            m_Pending.erase(it);
            break;
        }
    }
    // Disarmed before the load, so that running the same command again does nothing.
    request.widget = nullptr;
    if (m_Alive)
        LoadContent(request.state.get());
}

void CGUISubSkinLightWidget::Report(const char* presentedName, const char* writtenName)
{
    // The presented name is the file that was really tried last, the written name the source that
    // was asked for; they differ after a fallback.
    if (m_ShowMessages)
        ShowSkinLoadReport(m_Log, nullptr, m_ShowWarnings, m_ShowInfo, presentedName);
    if (!m_LogFilePath.IsEmpty())
    {
        // The folder the sources are read from: the enclosing skin's, or the element's root path in it.
        Core::CCharString base = m_pContext != nullptr ? m_pContext->GetRootPath() : Core::CCharString();
        if (!m_RootPath.IsEmpty())
        {
            Core::CCharString root = m_RootPath;
            System::MakeAbsolutePath(root, base.GetString());
            base = root;
        }
        std::string folder = base.GetString();
        if (m_SourceType == kFileSource || std::strcmp(writtenName, "innerTSKML") != 0)
        {
            // The report belongs next to the skin file: with the base "/skins" and the source
            // "sub/knob.xml", the folder is "/skins/sub". Inline text has no file, so the base
            // itself serves.
            Core::CCharString source(writtenName);
            System::MakeAbsolutePath(source, base.GetString());
            folder = DirectoryOf(source.GetString());
        }
        std::string reportPath;
        // No file is written when the path cannot be resolved.
        if (ResolveLoadReportPath(m_LogFilePath.GetString(), folder.c_str(), nullptr, reportPath))
            WriteSkinLoadReport(m_Log, reportPath.c_str(), m_ShowWarnings, m_ShowInfo, writtenName);
    }
    // LoadSource fails a load while the log holds messages of level 0, so those already reported
    // must not stay for the fallback that may follow.
    m_Log.Clear();
}

bool CGUISubSkinLightWidget::LoadContent(const CModelState* state)
{
    // Declared at function level because state may point to it until the last load below is done.
    CModelState saved(m_SkinData.GetSkinModel().GetCustomPropertyValueFactory());
    // Without a given state, running content hands its values on to its successor. They must be
    // saved before UnloadContent clears the model.
    if (state == nullptr && m_SkinData.IsWindowLoaded())
    {
        SaveStateTo(saved);
        state = &saved;
    }
    Layout::ILayoutCell* cell = m_Snapshot.cell;
    const bool layoutActive = cell != nullptr && cell->IsLayoutEnabled();
    // Layout is held off while the old content is removed, so the cell does not react to each
    // step.
    if (cell != nullptr)
        cell->SetLayoutEnabled(false, false);
    UnloadContent();
    // Restored before the load and not just at the end: LoadSource reads the cell's layout flag to
    // decide whether the parent is updated on finish.
    if (cell != nullptr)
        cell->SetLayoutEnabled(layoutActive, false);

    // Stays true for an empty source, so a sub-skin without content counts as loaded.
    bool result = true;
    if (!Core::CCharString(GetSourceText()).IsEmpty())
    {
        const std::int32_t type = m_SourceType;
        Core::CCharString name = type == kTextSource ? Core::CCharString("innerTSKML") : Core::CCharString(GetSourceText());
        if (type == kFileSource)
            System::NormalizePath(name);
        if (m_pParentSkinUI != nullptr)
            m_pParentSkinUI->AddCapture(&m_SkinData);

        bool reported = false;
        // reported comes back false when the file does not exist. A load that succeeds without
        // messages of level 0 produces no report either.
        result = LoadSource(type == kFileSource ? name.GetString() : GetSourceText(), type, state, reported);
        if (reported && (!result || m_Log.CountMessages(0) != 0))
            Report(name.GetString(), name.GetString());
        // A file source falls back whenever a default exists, inline text just when
        // m_FallbackToDefault is set. m_SourcePath is not changed, so the getters still give the
        // source that was asked for.
        if (!result && !m_DefaultSource.IsEmpty() && (type == kFileSource || m_FallbackToDefault))
        {
            UnloadContent();
            Core::CCharString fallback = m_DefaultSource;
            System::NormalizePath(fallback);
            bool fallbackReported = false;
            result = LoadSource(fallback.GetString(), kFileSource, state, fallbackReported);
            // One report per load at most: if "a.xml" is missing and the default "b.xml" has
            // errors, the report is presented as "b.xml" and written under "a.xml". If "a.xml" was
            // reported itself, the default's messages are dropped.
            if (!reported && (!result || m_Log.CountMessages(0) != 0))
                Report(fallback.GetString(), name.GetString());
        }
        m_Log.Clear();
        // A failed load can leave a partly built model behind.
        if (!result)
            UnloadContent();
    }
    if (cell != nullptr)
        cell->SetLayoutEnabled(layoutActive, true);
    m_Loaded = result;
    return result;
}

bool CGUISubSkinLightWidget::LoadSource(const char* text, std::int32_t type, const CModelState* state,
                                        bool& report)
{
    // Stays true when EnterSource refuses, so that its message reaches the user.
    report = true;
    if (!EnterSource(text, type, m_Log))
        return false;
    CSkinParser parser(&m_Log);
    ApplyParserSettings(parser);
    bool result = false;
    {
        // The inner scope ends the loader's life before the model is enabled, and before the
        // parser and its log go.
        CSkinUIFactory loader(&m_Log, &parser, this, m_pResources, nullptr);
        m_ActionTypes.RegisterInto(loader.GetHandler().GetModelFactory());
        loader.GetHandler().RestoreState(m_Snapshot);
        loader.GetHandler().SetUpdateParentOnFinish(m_Snapshot.cell != nullptr &&
                                                   m_Snapshot.cell->IsLayoutEnabled());
        const bool preParsed = type == kTextSource ? loader.PreParseString(text) : loader.PreParseFile(text);
        if (!preParsed)
        {
            if (type == kFileSource)
            {
                // A missing file fails silently: the element's own file may follow.
                Core::CCharString path(text);
                System::MakeAbsolutePath(path, parser.GetRootPath());
                report = System::FileExists(path.GetString());
            }
            // Each exit after a successful EnterSource must leave again, or this source would be
            // refused as recursive from then on.
            LeaveSource();
            return false;
        }
        result = true;
        if (m_pParentSkinUI != nullptr)
        {
            ISkinModel& parentModel = m_pParentSkinUI->GetSkinModel();
            // Exposure sits between the two passes: the pre-parse has gathered the required
            // identifiers, and the load needs the enclosing objects to be present when it resolves
            // them.
            COwnObjects own(parentModel.GetName());
            result = DataModel::ExposeObjectsUnlessHandled(m_SkinData.GetSkinModel(), parentModel,
                                                           m_SkinData.GetSkinModel().GetRequiredObjects(), &own);
        }
        if (result)
        {
            ApplyParserSettings(parser);
            result = type == kTextSource ? loader.LoadFromString(text, state) : loader.LoadFromFile(text, state);
            // A load that logged any message of level 0 counts as failed, even if the loader
            // returned true.
            result = result && m_Log.CountMessages(0) == 0;
        }
        parser.ClearHandlers();
        loader.Reset();
    }
    LeaveSource();
    if (result)
    {
        // The model takes the enclosing model's present state; later changes arrive through
        // OnParentEnabledChanged. The window is marked loaded after that, so its listeners meet a
        // model already in its proper state.
        m_SkinData.GetSkinModel().SetEnabled(m_pParentSkinUI == nullptr ||
                                             m_pParentSkinUI->GetSkinModel().IsEnabled());
        m_SkinData.SetWindowLoaded(true);
    }
    return result;
}

void CGUISubSkinLightWidget::UnloadContent()
{
    // Also run by the pre-parse, after failed loads and by the destructor, so content need not be
    // in place. Unlike Disconnect it leaves m_Alive set, and a new load may follow.
    if (m_pParentSkinUI != nullptr)
        m_pParentSkinUI->RemoveCapture(&m_SkinData);
    // The skin's background and right-click action go with its model.
    m_Background.SetWrapped(m_Empty.get());
    m_MouseTarget.SetRightClickAction(nullptr, 0);
    m_SkinData.Clear();
    if (GetLightParent() != nullptr)
        SetLightParent(nullptr, 0, nullptr);
    m_Loaded = false;
}

void CGUISubSkinLightWidget::OnParentEnabledChanged()
{
    // While a reload is waiting m_Loaded is false and the change is not passed on; LoadSource
    // reads the enclosing model's state itself when the new content arrives.
    if (m_pParentSkinUI != nullptr && m_Loaded)
        m_SkinData.GetSkinModel().SetEnabled(m_pParentSkinUI->GetSkinModel().IsEnabled());
}

} // namespace Corvel::AppEngine

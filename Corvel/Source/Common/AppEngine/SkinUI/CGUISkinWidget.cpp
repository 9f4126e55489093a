/*
 * Hosts one skin in a native view and carries it through load, run, stop and unload. LoadSkin
 * fills m_SkinData through the loader; Start and Stop switch the timers, the model invoker and the
 * change events on and off as the view opens and closes, using the window-loaded flag to ignore
 * repeated calls. m_StoredState keeps the model's values while no skin runs and is handed to the
 * next load. A capture by the user frames one edit, which goes to the history manager when
 * something changed.
 */
#include "AppEngine/SkinUI/CGUISkinWidget.h"

#include "AppEngine/SkinLoadReport.h"
#include "AppEngine/SkinUI/LoadReportPath.h"
#include "DataModel/CDynamicObject.h"
#include "GUI/OSXGUIUtils.h"
#include "GUI/CResourcesManager.h"
#include "Serialization/IHistoryManager.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

constexpr std::int32_t kStateVersion = 2;
// The model thread's period, unless the skin being loaded sets its own.
constexpr unsigned int kModelThreadRefreshMs = 50;

// The folder of a skin file, empty for a skin given as text.
std::string SkinFileFolder(const char* path)
{
    const std::string text = path != nullptr ? path : "";
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string(".") : text.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

CGUISkinWidget::CGUISkinWidget(DataModel::Objects::ICustomPropertyInitFactory* persistency)
    : GUI::CLightWidgetAdapter(&GetHeld(), 0),
      m_Resources(GUI::CResourcesManager::GetInstance()),
      m_ThreadedTimer(&GetThreadInvoker(), false),
      m_TimerSerializer(&GetTimerProvider(), false),
      m_InvokerSerializer(&GetThreadInvoker(), nullptr, kModelThreadRefreshMs),
      m_SkinData(&m_TimerSerializer, &m_InvokerSerializer, nullptr, persistency, &m_Log),
      m_Parser(&m_Log),
      m_Loader(&m_Log, &m_Parser, this, &m_Resources, nullptr),
      m_StoredState(persistency)
{
    // The skin data was built with the serializer as its invoker; work that must run on the main
    // thread gets the widget's own invoker instead.
    m_SkinData.SetMainThreadInvoker(&GetThreadInvoker());
    m_SkinData.GetCaptureBegunEvent().Connect(m_ChangeResetCommand);
    m_SkinData.GetCaptureEndedEvent().Connect(m_EditCommitCommand);
}

CGUISkinWidget::~CGUISkinWidget()
{
    // Disconnected before ClearSkin: clearing ends a capture that is still open, and that would
    // commit an edit to the history while the widget is being destroyed.
    m_SkinData.GetCaptureBegunEvent().DisconnectAll(&m_ChangeResetCommand);
    m_SkinData.GetCaptureEndedEvent().DisconnectAll(&m_EditCommitCommand);
    ClearSkin();
    GetHeld().SetBackground(nullptr);
}

// ---------------------------------------------------------------- loading

void CGUISkinWidget::DeclareWidgetObjects()
{
    Runtime::IDynamicObjectsDictionary& objects = m_SkinData.GetSkinModel().GetObjects();
    // A period the previous skin set is not this skin's.
    m_InvokerSerializer.SetRefreshTime(kModelThreadRefreshMs);
    if (auto* thread = new (std::nothrow) Runtime::CDynamicObject)
    {
        thread->AddInterface<Core::IRefreshTime>(&m_InvokerSerializer, 0, kRefreshTimeInterfaceID);
        objects.AddObject("corvelUI.model_thread", thread, 1); // a refused one is destroyed
    }
    if (auto* widget = new (std::nothrow) Runtime::CDynamicObject)
    {
        widget->AddInterface<ISkinWidget>(this, 0, kSkinWidgetInterfaceID);
        objects.AddObject("corvelUI.widget", widget, 1);
    }
}

// Does not unload an earlier skin, because that would also remove actions the caller has already
// added to the model; callers run UnloadSkin first, as the About dialog does. A failed load clears
// everything, those actions included.
bool CGUISkinWidget::LoadSkin(const char* text, bool isFile, double scale)
{
    m_PreParsedPath.Clear();
    m_LoadedPath.Clear();
    m_LoadedScale = 0.0;
    if (text == nullptr)
        return false;
    DeclareWidgetObjects();
    m_SkinData.SetScaleFactor(scale);

    // Marks right-click actions set during the load as the skin's, so SetRightClickAction does not
    // remember them as the owner's.
    m_Loading = true;
    const bool loaded = isFile ? m_Loader.LoadFromFile(text, &m_StoredState)
                               : m_Loader.LoadFromString(text, &m_StoredState);
    m_Loading = false;
    // Counted before the log is cleared below. A warning that ReportLoad adds has level 1 and does
    // not make the load fail.
    const unsigned int errors = m_Log.CountMessages(0);
    m_SkinData.GetSkinModel().SetEnabled(true);
    ReportLoad(isFile ? text : nullptr);
    m_Log.Clear();
    m_Resources.Trim();
    m_Parser.ClearHandlers();
    m_Loader.Reset();

    // A skin that parsed but named what does not exist is no skin either.
    const bool success = loaded && errors == 0;
    if (!success)
    {
        ClearSkin();
        return false;
    }
    m_LoadedScale = scale;
    // For a skin given as text this holds the text itself, and IsLoaded compares against that.
    m_LoadedPath = text;
    if (IsViewOpen())
        Start();
    return true;
}

// The report path is resolved before anything is shown, so the warning about a rejected path is
// already in the log when the messages are displayed.
void CGUISkinWidget::ReportLoad(const char* skinPath)
{
    std::string reportPath;
    if (!m_LogFilePath.IsEmpty())
    {
        const std::string folder = skinPath != nullptr ? SkinFileFolder(skinPath) : std::string();
        if (!ResolveLoadReportPath(m_LogFilePath.GetString(), folder.c_str(), m_UserDataFolder.GetString(),
                                   reportPath))
        {
            const std::string warning = std::string("log_file_path: '") + m_LogFilePath.GetString() +
                                        "' lies outside the skin's folder and the user data folder; "
                                        "the load report is not written";
            m_Log.Log(1, warning.c_str(), 0);
        }
    }
    if (m_ShowMessages)
        ShowSkinLoadReport(m_Log, GetRootWindow(), m_ShowWarnings, m_ShowInfo, skinPath);
    if (!reportPath.empty())
        WriteSkinLoadReport(m_Log, reportPath.c_str(), m_ShowWarnings, m_ShowInfo, skinPath);
}

// Reads a skin file ahead of the load to learn which objects it requires. Null means a null path,
// a failed parse or at least one logged error; only a success is remembered in m_PreParsedPath.
ISkinModelExposure* CGUISkinWidget::PreParse(const char* path)
{
    m_PreParsedPath.Clear();
    if (path == nullptr)
        return nullptr;
    const bool parsed = m_Loader.PreParseFile(path);
    const unsigned int errors = m_Log.CountMessages(0);
    ReportLoad(path);
    // Left in the log, these errors would be counted again by the next LoadSkin and make it fail.
    m_Log.Clear();
    if (!parsed || errors != 0)
        return nullptr;
    m_PreParsedPath = path;
    return m_SkinData.GetSkinModel().GetRequiredObjects();
}

void CGUISkinWidget::ClearSkin()
{
    // Timers and queued work are shut off first, since both could still call into the model that
    // is destroyed below.
    m_ThreadedTimer.SetEnabled(false);
    m_TimerSerializer.SetEnabled(false);
    m_InvokerSerializer.Stop();
    m_InvokerSerializer.Clear();
    ConnectChangeCommands(false);
    // The root must not show a background the skin model is about to destroy.
    GetHeld().SetBackground(nullptr);
    // The skin's own action dies with its model; the owner's comes back.
    GetHeld().SetRightClickAction(m_pOwnerRightClickAction, 0);
    m_SkinData.Clear();
    // Drops work that was queued while the skin data was being cleared.
    m_InvokerSerializer.Clear();
    // Clearing took the required marks too: a pre-parse done before is void.
    m_Loader.DiscardPreParse();
}

void CGUISkinWidget::SetRightClickAction(DataModel::Objects::IConstAction* action, std::int32_t owned)
{
    // Only an action set from outside a skin outlives it; an owned one would be destroyed
    // by the first skin that replaces it.
    if (!m_Loading && m_LoadedScale == 0.0)
        m_pOwnerRightClickAction = owned != 0 ? nullptr : action;
    GetHeld().SetRightClickAction(action, owned);
}

// Stop comes first because it saves the values of a running skin into m_StoredState, which
// ClearSkin would otherwise destroy with the model.
void CGUISkinWidget::UnloadSkin()
{
    Stop();
    ClearSkin();
    m_PreParsedPath.Clear();
    m_LoadedPath.Clear();
    m_LoadedScale = 0.0;
}

bool CGUISkinWidget::IsLoaded(const char* path, double scale) const
{
    // The scale is compared exactly: a skin loaded at 1.0 is not loaded for 2.0. As 0.0 marks that
    // no skin is loaded, asking for 0.0 gives false.
    return m_LoadedScale == scale && path != nullptr && m_LoadedPath == path && m_LoadedScale != 0.0;
}

bool CGUISkinWidget::Attach(void* parentView)
{
    return Create(parentView);
}

bool CGUISkinWidget::Attach(GUI::IWidget* parent)
{
    return CreateViewInWidget(parent);
}

void CGUISkinWidget::SetPersistency(DataModel::Objects::ICustomPropertyInitFactory* provider)
{
    // Both get the same provider, so values behave alike in the running model and in the stored
    // state.
    m_SkinData.GetSkinModel().SetCustomPropertyValueFactory(provider);
    m_StoredState.SetPropertyInitProvider(provider);
}

// ---------------------------------------------------------------- running

bool CGUISkinWidget::IsViewOpen()
{
    return GetNativeObject() != nullptr;
}

void* CGUISkinWidget::GetRootWindow()
{
    NativeUI::id view = static_cast<NativeUI::id>(GetNativeObject());
    return view != nullptr ? GUI::Private::GetViewWindow(view) : nullptr;
}

void CGUISkinWidget::ConnectChangeCommands(bool connect)
{
    ISkinModel& model = m_SkinData.GetSkinModel();
    // An existing connection is dropped even when connecting, so a repeated call cannot connect
    // twice and count each change double.
    if (m_ChangeCommandsConnected)
    {
        model.GetPersistentValueChangedEvent()->DisconnectAll(&m_NotifyCommand);
        model.GetStateChangedEvent()->DisconnectAll(&m_ChangeCountCommand);
        m_ChangeCommandsConnected = false;
    }
    if (connect)
    {
        model.GetPersistentValueChangedEvent()->Connect(m_NotifyCommand);
        model.GetStateChangedEvent()->Connect(m_ChangeCountCommand);
        m_ChangeCommandsConnected = true;
    }
}

// Runs a loaded skin once its view exists. The change commands are connected after the open list
// has run, so changes made while widgets open are not counted as edits. The window-loaded flag is
// set last, after the queue is flushed, and makes a second call return early.
void CGUISkinWidget::Start()
{
    if (m_SkinData.IsWindowLoaded())
        return;
    m_SkinData.GetSkinModel().SetEnabled(true);
    m_SkinData.GetRootOpenList().SetActive(true);
    m_SkinData.GetRootOpenList().Execute();
    ConnectChangeCommands(true);
    m_InvokerSerializer.Start();
    if (m_SkinData.GetRefreshPriority() != 0)
        m_ThreadedTimer.SetEnabled(true);
    m_TimerSerializer.SetEnabled(true);
    m_InvokerSerializer.Flush();
    m_SkinData.SetWindowLoaded(true);
}

// Undoes Start but keeps the skin loaded, so it can be started again when a new view is created.
// The values are saved before anything is switched off, and only while the view is open. The
// invoker is drained before it is stopped, so that pending work still meets an enabled model.
void CGUISkinWidget::Stop()
{
    if (!m_SkinData.IsWindowLoaded())
        return;
    if (IsViewOpen())
    {
        m_SkinData.GetSkinModel().SaveStateTo(m_StoredState, nullptr, false);
        m_StoredState.SetPropertyInitProvider(m_SkinData.GetSkinModel().GetCustomPropertyValueFactory());
        m_Resources.Trim();
    }
    m_ThreadedTimer.SetEnabled(false);
    m_TimerSerializer.SetEnabled(false);
    m_InvokerSerializer.Drain();
    m_InvokerSerializer.Stop();
    ConnectChangeCommands(false);
    m_SkinData.GetRootOpenList().SetActive(false);
    m_SkinData.GetRootOpenList().Reset();
    m_SkinData.SetWindowLoaded(false);
    m_SkinData.GetSkinModel().SetEnabled(false);
    m_SkinData.Stop();
}

// Any priority other than 1 or 2 uses the timer provider of the main thread.
void CGUISkinWidget::SetRefreshPriority(std::int32_t priority)
{
    if (priority == m_SkinData.GetRefreshPriority())
        return;
    m_SkinData.SetRefreshPriority(priority);
    // Normal and high ticks come from a thread of their own, posted to the main thread.
    if (priority == 1 || priority == 2)
        m_TimerSerializer.SetTimerProvider(&m_ThreadedTimer);
    else
        m_TimerSerializer.SetTimerProvider(&GetTimerProvider());
}

void CGUISkinWidget::SetWindowOpacity(double opacity)
{
    const double previous = m_WindowOpacity;
    // Stored even without a window; OnNativeWindowChanged applies it when one appears.
    m_WindowOpacity = opacity;
    NativeUI::id window = static_cast<NativeUI::id>(GetRootWindow());
    if (window == nullptr)
        return;
    // Never fully transparent: a window nobody sees still takes the clicks.
    GUI::Private::SetWindowOpacity(window, static_cast<float>(opacity * 220.0 + 35.5) / 255.0f);
    if (opacity != previous)
        m_WindowOpacityEvent.Notify();
}

// ---------------------------------------------------------------- native events

bool CGUISkinWidget::OnCreate(const GUI::IEvent& event)
{
    NativeUI::id window = static_cast<NativeUI::id>(GetRootWindow());
    m_WindowWasOpaque = window != nullptr && GUI::Private::IsWindowOpaque(window);
    m_WindowOpacity = 1.0;
    if (!GUI::CLightWidgetAdapter::OnCreate(event))
        return false;
    // Needs the native view that the base class has just made; when that fails, the skin is not
    // started.
    Start();
    return true;
}

void CGUISkinWidget::OnDestroy(const GUI::IEvent& event)
{
    // Before the base class, because Stop saves the state only while the native view still exists.
    Stop();
    GUI::CLightWidgetAdapter::OnDestroy(event);
}

void CGUISkinWidget::OnNativeWindowChanged(const GUI::IEvent& event)
{
    GUI::CLightWidgetAdapter::OnNativeWindowChanged(event);
    if (GetRootWindow() != nullptr)
    {
        // Gives the new window the stored opacity. The value equals the previous one, so no
        // opacity event is raised.
        SetWindowOpacity(m_WindowOpacity);
        m_SkinData.GetRootOpenList().Execute();
    }
}

// ---------------------------------------------------------------- change counting

void CGUISkinWidget::OnNotify()
{
    if (GetThreadInvoker().IsCurrentThread())
    {
        RaiseChangeEvent();
        return;
    }
    // The view is looked at on the main thread only.
    if (auto* raise = new (std::nothrow) Core::TCommand<CGUISkinWidget>(this, &CGUISkinWidget::RaiseChangeEvent))
        GetThreadInvoker().Post(raise, 1);
}

void CGUISkinWidget::RaiseChangeEvent()
{
    // Checked here and not when posting, since the view can close before the posted command runs.
    if (IsViewOpen())
        m_ChangeEvent.Notify();
}

void CGUISkinWidget::OnChangeCount()
{
    m_ChangeCounter.fetch_add(1);
}

void CGUISkinWidget::OnChangeReset()
{
    m_ChangeCounter.exchange(0);
}

// Example: a drag resets the counter when the capture begins and changes a value three times; its
// end finds 3 and saves one history step. A click that changes nothing finds 0 and saves none.
// While the history restores a state, nothing is saved, or an undo would create a new step.
// Listeners of the event run before the snapshot is taken.
void CGUISkinWidget::OnEditCommit()
{
    if (m_ChangeCounter.load() == 0 || m_pHistoryManager == nullptr || m_pHistoryManager->IsRestoring())
        return;
    m_EditCommittedEvent.Notify();
    m_pHistoryManager->SaveState();
}

// ---------------------------------------------------------------- state

bool CGUISkinWidget::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Saving refreshes m_StoredState from the model while the view is open, hence the cast; with
    // no view the values kept from the last run are written.
    auto* self = const_cast<CGUISkinWidget*>(this);
    if (self->IsViewOpen())
        m_SkinData.GetSkinModel().SaveStateTo(self->m_StoredState, stream.GetContext(), false);
    stream.WriteInt32("version", kStateVersion);
    stream.WriteObject("state", m_StoredState);
    return true;
}

bool CGUISkinWidget::ReadStateInto(const Serialization::IReadDataStream& stream, CModelState& state)
{
    // An undo snapshot holds part of the values: the others keep what the running skin has.
    // Without a running skin there is nothing live, and the stored values are the ones to keep.
    const bool partial = stream.IsPartial();
    if (partial && IsViewOpen() && m_SkinData.IsWindowLoaded())
        m_SkinData.GetSkinModel().SaveStateTo(state, stream.GetContext(), false);
    // Example: with live values a=1 and b=2, a partial snapshot holding a=0 gives a=0 and b=2. A
    // complete stream without a "state" object clears the state, while a partial one leaves it as
    // it is.
    if (!stream.ReadObject("state", state) && !partial)
        state.Clear();
    return true;
}

void CGUISkinWidget::ApplyState(const CModelState& state)
{
    // DeSerialize passes m_StoredState itself, which a save triggered during the load could
    // overwrite, so the model reads from a copy.
    const CModelState copy(state);
    const bool connected = m_ChangeCommandsConnected;
    ISkinModel& model = m_SkinData.GetSkinModel();
    // A restored state is not an edit of the user's.
    if (connected)
        model.GetStateChangedEvent()->DisconnectAll(&m_ChangeCountCommand);
    model.LoadStateFrom(copy);
    if (connected)
        model.GetStateChangedEvent()->Connect(m_ChangeCountCommand);
}

// Works without a loaded skin too: the values stay in m_StoredState, and the next LoadSkin passes
// them to the loader.
bool CGUISkinWidget::DeSerialize(const Serialization::IReadDataStream& stream)
{
    ReadStateInto(stream, m_StoredState);
    ApplyState(m_StoredState);
    return true;
}

} // namespace Corvel::AppEngine

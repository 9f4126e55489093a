/*
 * Runs a plug-in editor whose view is a skin widget: it wires the widget to the plug-in's
 * services, opens and reloads the skin, tracks edits since the last preset load and enables menu
 * actions to match. SetConnections is the hub; it undoes what the former connections set up before
 * it wires the new ones. Open gives the widget a parent and loads the skin, while Close destroys
 * the native view and keeps the connections, so Open can follow again. Skin reloads and undo steps
 * are posted to the main thread's invoker. m_Lock is held while connections change and while the
 * view opens, closes or reloads.
 */
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"

#include "AppEngine/CSkinModelFactory.h"
#include "Audio/MIDI/CConstMIDICCMessageTimerProxy.h"
#include "Audio/Plugin/CAudioPluginFromCore.h"
#include "Audio/Plugin/Editor/CGenericPluginEditorMaker.h"
#include "Audio/Plugin/Editor/SkinGUIHelpers.h"
#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Audio/Plugin/IAudioPluginModel.h"
#include "Audio/Plugin/IConnectNotify.h"
#include "Audio/Plugin/IMIDIController.h"
#include "Audio/Plugin/IPresetsManager.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/Plugin/PluginFolders.h"
#include "Audio/PluginHost/Actions/CAssignPluginParametersAction.h"
#include "Audio/PluginHost/Actions/CLearnPluginParameterAction.h"
#include "Audio/PluginHost/Actions/CListPluginParametersAction.h"
#include "Audio/PluginHost/Actions/CLoadPluginPresetAction.h"
#include "Audio/PluginHost/Actions/CPluginParameterStringToValueAction.h"
#include "Audio/PluginHost/Actions/CPluginParameterValueToStringAction.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "GUI/CWidgetBase.h"
#include "GUI/NativePlatform.h"
#include "GUI/OSXGUIUtils.h"
#include "Serialization/IHistoryManager.h"
#include "System/CScopedLock.h"
#include "System/FileHelpers.h"
#include "System/PathHelpers.h"

#include <new>

namespace Corvel::Audio::Plugin
{

namespace
{

using Serialization::IHistoryManager;
using HistoryAction = DataModel::Objects::TConstAsyncActionWrapper<IHistoryManager>;

using SkinGUIHelpers::Adopt;

} // namespace

// The initialisers call into the editor's m_SkinWidget for its thread invoker and skin data, so
// that member must be constructed before the actions. Of the actions without an invoker, paste
// alone has a condition, CanPaste, besides its handler.
CAudioPluginSkinGUI::SActions::SActions(CAudioPluginSkinGUI& editor)
    : mainMenu("", &editor.m_SkinWidget.GetThreadInvoker(), &editor, &CAudioPluginSkinGUI::OpenMainMenu,
               &editor.m_SkinWidget.GetSkinData()),
      presetsMenu("Presets", &editor.m_SkinWidget.GetThreadInvoker(), &editor, &CAudioPluginSkinGUI::OpenPresetsMenu,
                  &editor.m_SkinWidget.GetSkinData()),
      loadPreset("Load...", &editor.m_SkinWidget.GetThreadInvoker(), &editor, &CAudioPluginSkinGUI::LoadPreset,
                 &editor.m_SkinWidget.GetSkinData()),
      nextPreset("Next Preset", &editor.m_SkinWidget.GetThreadInvoker(), &editor, &CAudioPluginSkinGUI::LoadNextPreset,
                 &editor.m_SkinWidget.GetSkinData()),
      previousPreset("Previous Preset", &editor.m_SkinWidget.GetThreadInvoker(), &editor,
                     &CAudioPluginSkinGUI::LoadPreviousPreset, &editor.m_SkinWidget.GetSkinData()),
      about("About", &editor.m_SkinWidget.GetThreadInvoker(), &editor, &CAudioPluginSkinGUI::ShowAbout,
            &editor.m_SkinWidget.GetSkinData()),
      revert("Revert", &editor.m_SkinWidget.GetThreadInvoker(), &editor, &CAudioPluginSkinGUI::RevertPreset,
             &editor.m_SkinWidget.GetSkinData()),
      save(&editor, &CAudioPluginSkinGUI::SavePreset),
      saveAs(&editor, &CAudioPluginSkinGUI::SavePresetAs),
      saveAsUserDefault(&editor, &CAudioPluginSkinGUI::SaveAsUserDefault),
      clearUserDefault(&editor, &CAudioPluginSkinGUI::ClearUserDefault),
      userManual(&editor, &CAudioPluginSkinGUI::OpenManual),
      checkForUpdates(&editor, &CAudioPluginSkinGUI::OpenProductPage),
      useGlobalControlSettings(&editor, &CAudioPluginSkinGUI::UseGlobalControlSettings),
      saveAsGlobalControlSettings(&editor, &CAudioPluginSkinGUI::SaveAsGlobalControlSettings),
      legalInformation(&editor, &CAudioPluginSkinGUI::OpenLegalInfo),
      copy(&editor, &CAudioPluginSkinGUI::CopyPreset),
      paste(&editor, &CAudioPluginSkinGUI::PastePreset, &CAudioPluginSkinGUI::CanPaste),
      presetSettings(&editor, &CAudioPluginSkinGUI::OpenPresetSettings),
      globalSettings(&editor, &CAudioPluginSkinGUI::OpenGlobalSettings),
      reloadSkin(&editor, &CAudioPluginSkinGUI::ReloadSkin)
{
    // These actions take no name in their constructors, so each gets it here; an action added
    // without a row would stay unnamed.
    const std::pair<PlainAction*, const char*> plain[] = {
        {&save, "Save"},
        {&saveAs, "Save As..."},
        {&saveAsUserDefault, "Save As User Default"},
        {&clearUserDefault, "Clear User Default"},
        {&userManual, "User Manual"},
        {&checkForUpdates, "Check for Updates"},
        {&useGlobalControlSettings, "Use Global Control Settings"},
        {&saveAsGlobalControlSettings, "Save As Global Control Settings"},
        {&legalInformation, "Legal Information"},
        {&copy, "Copy"},
        {&paste, "Paste"},
        {&presetSettings, "Preset Settings..."},
        {&globalSettings, "Global Settings..."},
        {&reloadSkin, "Reload Skin"},
    };
    for (const auto& [action, name] : plain)
        action->GetInfo().SetName(name);
}

CAudioPluginSkinGUI::CAudioPluginSkinGUI() : m_Actions(*this)
{
    m_DataFolder = Adopt(GetPluginDataFolderPath());
    // Stays null when the allocation fails; SetConnections checks for that and then leaves the
    // preset-changed event unconnected.
    m_pPresetInfoRefresher = std::unique_ptr<System::CTimerCommandAdapter>(new (std::nothrow)
        System::CTimerCommandAdapter(&m_SkinWidget.GetTimerProvider(), &m_RefreshPresetInfoCommand, 0));
    m_SkinWidget.GetChangeEvent().Connect(m_SkinChangedCommand);
    m_SkinWidget.GetEditCommittedEvent().Connect(m_EditCommittedCommand);
    m_SkinWidget.GetNativeCreatedEvent().Connect(m_ViewCreatedCommand);
    m_SkinWidget.GetNativeDestroyedEvent().Connect(m_ViewDestroyedCommand);
    m_SkinWidget.GetNativeWindowChangedEvent().Connect(m_WindowChangedCommand);
    // A right click on the skin opens the main menu.
    m_SkinWidget.SetRightClickAction(&m_Actions.mainMenu, 0);
    TakeStateSnapshot();
}

// The widget's events are disconnected before SetConnections(nullptr) destroys the native view, so
// that teardown no longer calls the handlers of an object being destroyed. The right-click action
// is cleared last, while m_Actions, which it points into, still exists.
CAudioPluginSkinGUI::~CAudioPluginSkinGUI()
{
    m_SkinWidget.GetChangeEvent().DisconnectAll(&m_SkinChangedCommand);
    m_SkinWidget.GetEditCommittedEvent().DisconnectAll(&m_EditCommittedCommand);
    m_SkinWidget.GetNativeCreatedEvent().DisconnectAll(&m_ViewCreatedCommand);
    m_SkinWidget.GetNativeDestroyedEvent().DisconnectAll(&m_ViewDestroyedCommand);
    m_SkinWidget.GetNativeWindowChangedEvent().DisconnectAll(&m_WindowChangedCommand);
    m_SkinWidget.GetResizedEvent().DisconnectAll(&m_ViewSizeCommand);
    SetConnections(nullptr);
    m_SkinWidget.SetRightClickAction(nullptr, 0);
}

// ---------------------------------------------------------------- threads and view

System::IThreadInvoker* CAudioPluginSkinGUI::GetMainThreadInvoker()
{
    return &m_SkinWidget.GetThreadInvoker();
}

System::ITimerProvider* CAudioPluginSkinGUI::GetTimerProvider()
{
    return &m_SkinWidget.GetTimerProvider();
}

bool CAudioPluginSkinGUI::HasView() const
{
    // GetNativeObject is not const, hence the cast; the query leaves the widget's view as it is.
    return const_cast<AppEngine::CGUISkinWidget&>(m_SkinWidget).GetNativeObject() != nullptr;
}

bool CAudioPluginSkinGUI::IsOnMainThread()
{
    return GUI::CWidgetBase::IsOnMainThread(m_SkinWidget);
}

void* CAudioPluginSkinGUI::GetNativeHandle()
{
    return m_SkinWidget.GetNativeObject();
}

// ---------------------------------------------------------------- connections

void CAudioPluginSkinGUI::Detach()
{
    // Runs while m_Connections still holds the former connections, because each disconnect needs
    // the object that was connected. SetConnections overwrites them only after this returns, and
    // any of them may be null.
    if (IPresetsManager* presets = m_Connections.GetPresetsManager())
        presets->GetPresetChangedEvent().DisconnectAll(m_pPresetInfoRefresher.get());
    if (IAudioPluginModel* model = m_Connections.GetModel())
    {
        model->GetChangedEvent().DisconnectAll(&m_SkinWidget.GetNotifyCommand());
        model->GetSecondChangedEvent().DisconnectAll(&m_SkinWidget.GetChangeCountCommand());
    }
    m_SkinWidget.GetResizedEvent().DisconnectAll(&m_ViewSizeCommand);
    // The view and then the skin go first, before the action types, the undo and redo actions and
    // the exposed objects that a loaded skin may refer to.
    m_SkinWidget.DestroyNativeObject();
    m_SkinWidget.UnloadSkin();
    // Must name every type that SetConnections registers; a name left out would keep its factory
    // registered after the connections it was made for are gone. "LoadPresetFile" is listed
    // although it is registered only with a presets manager.
    static const char* const kTypes[] = {"load_plugin_action",
                                         "PluginHost::ShowPluginMenu",
                                         "PluginHost::LoadPluginPreset",
                                         "PluginHost::ListPluginParameters",
                                         "PluginHost::PluginParameterPositionToString",
                                         "PluginHost::PluginParameterStringToPosition",
                                         "PluginHost::TogglePluginParamLearn",
                                         "PluginHost::TogglePluginParamsAssign",
                                         "LoadPresetFile"};
    AppEngine::CSkinModelFactory& factory = m_SkinWidget.GetLoader().GetHandler().GetModelFactory();
    for (const char* type : kTypes)
        factory.UnregisterActionType(type);
    // Both were made with a pointer to the former history manager, so they must not outlive that
    // connection.
    m_pRedoAction.reset();
    m_pUndoAction.reset();
    DestroyExposedObjects();
    m_pControllerMessageProxy.reset();
    // Takes off the timer that SetConnections added for this same command; afterwards the command
    // can no longer be reached through m_Connections.
    if (Core::ICommand* refresh = m_Connections.GetRefreshCommand())
        GetTimerProvider()->RemoveTimer(refresh, false);
}

void CAudioPluginSkinGUI::DestroyExposedObjects()
{
    m_ExposedObjects.clear();
    DestroyControlSetupActions();
}

// Replaces all connections in one locked step: detach, copy, then wire each service that is
// present. Null detaches only. The argument may belong to another editor, as when CreateViewEditor
// passes its own connections.
void CAudioPluginSkinGUI::SetConnections(const IPluginGUIConnections* connections)
{
    System::CScopedLock lock(m_Lock);
    Detach();
    m_Connections.CopyFrom(connections);
    m_SkinWidget.SetHistoryManager(m_Connections.GetHistoryManager());
    m_SkinWidget.SetPersistency(m_Connections.GetCustomPropertyInitFactory());
    // The widget's history manager and persistency are set before this return, so that a detach
    // also replaces the former pointers there.
    if (connections == nullptr)
        return;

    if (IAudioPluginModel* model = m_Connections.GetModel())
    {
        model->GetChangedEvent().Connect(m_SkinWidget.GetNotifyCommand());
        model->GetSecondChangedEvent().Connect(m_SkinWidget.GetChangeCountCommand());
    }
    if (IHistoryManager* history = m_Connections.GetHistoryManager())
    {
        // A failed allocation just leaves the pointer null, and the editor goes on without that
        // action.
        auto* undo = new (std::nothrow) HistoryAction("Undo", GetMainThreadInvoker(), history,
                                                       &IHistoryManager::Undo, nullptr, &IHistoryManager::CanUndo,
                                                       &IHistoryManager::GetCanUndoChangedEvent);
        auto* redo = new (std::nothrow) HistoryAction("Redo", GetMainThreadInvoker(), history,
                                                       &IHistoryManager::Redo, nullptr, &IHistoryManager::CanRedo,
                                                       &IHistoryManager::GetCanRedoChangedEvent);
        m_pUndoAction.reset(undo);
        m_pRedoAction.reset(redo);
    }
    // The proxy is built on the address of the controller's last message, which is why Detach
    // drops it before the controller is replaced.
    if (IMIDIController* controller = m_Connections.GetMIDIController())
        m_pControllerMessageProxy.reset(new (std::nothrow) CConstMIDICCMessageTimerProxy(
            &controller->GetLastMessage(), GetTimerProvider()));
    if (IPresetsManager* presets = m_Connections.GetPresetsManager())
    {
        if (m_pPresetInfoRefresher != nullptr)
            presets->GetPresetChangedEvent().Connect(*m_pPresetInfoRefresher);
        RefreshPresetInfo();
    }
    // Comes after RefreshPresetInfo, since it reads the preset file and save path that are filled
    // there.
    UpdateEnabledStates();
    // The slot actions record undo steps through the skin-change command.
    for (const char* type : {"load_plugin_action", "PluginHost::ShowPluginMenu"})
        RegisterCustomActionType(type,
                                 new (std::nothrow) Audio::PluginHost::CLoadAudioPluginActionFactory(
                                     &m_SkinWidget.GetSkinUI(), &m_SkinChangeCommand,
                                     &CGenericPluginEditorMaker::Get(),
                                     m_SkinWidget.GetLoader().GetHandler().GetModelFactory().GetParser()),
                                 true);
    if (m_Connections.GetPresetsManager() != nullptr)
        RegisterCustomActionType("LoadPresetFile", CreateLoadPresetActionFactory(), true);
    RegisterCustomActionType("PluginHost::LoadPluginPreset", new (std::nothrow) PluginHost::CLoadPluginPresetActionFactory,
                             true);
    RegisterCustomActionType("PluginHost::ListPluginParameters",
                             new (std::nothrow) PluginHost::CListPluginParametersActionFactory, true);
    RegisterCustomActionType("PluginHost::PluginParameterPositionToString",
                             new (std::nothrow) PluginHost::CPluginParameterValueToStringActionFactory, true);
    RegisterCustomActionType("PluginHost::PluginParameterStringToPosition",
                             new (std::nothrow) PluginHost::CPluginParameterStringToValueActionFactory, true);
    RegisterCustomActionType("PluginHost::TogglePluginParamLearn",
                             new (std::nothrow) PluginHost::CLearnPluginParameterActionFactory, true);
    RegisterCustomActionType("PluginHost::TogglePluginParamsAssign",
                             new (std::nothrow) PluginHost::CAssignPluginParametersActionFactory, true);
    if (Core::ICommand* refresh = m_Connections.GetRefreshCommand())
        GetTimerProvider()->AddTimer(100, refresh);
    const IAudioPluginDataPath* paths = m_Connections.GetFilePaths();
    // The file is looked for when connecting, not when the menu opens, so a manual that appears
    // later is not noticed by this check until the next SetConnections.
    m_Actions.userManual.SetEnabled(paths != nullptr && System::FileExists(paths->GetManualFilePath()));
    if (paths != nullptr)
    {
        // A skin's load report may also go to the plug-in's user data folder.
        m_SkinWidget.SetUserDataFolder(paths->GetUserFolderPath());
    }
    // Connecting thus overrides the skin path in use. CreateViewEditor relies on the order: it
    // connects the new editor first and reads the copied skin settings into it afterwards.
    if (m_Connections.GetDefaultSettings() != nullptr)
        m_SkinFilePath = GetGlobalOrDefaultSkin();
    TakeStateSnapshot();
}

// Save needs both the saving option and a save path, while Save As needs the option alone. For a
// current factory preset the save path is empty, so Save is off and Save As stays available.
void CAudioPluginSkinGUI::UpdateEnabledStates()
{
    const bool canSave = m_Connections.GetOptions().saveState;
    m_Actions.saveAs.SetEnabled(canSave);
    m_Actions.save.SetEnabled(canSave && !m_CurrentPresetSavePath.IsEmpty());
    m_Actions.revert.SetEnabled(!m_CurrentPresetFile.IsEmpty());
    m_Actions.saveAsUserDefault.SetEnabled(canSave);
}

void CAudioPluginSkinGUI::RegisterCustomActionType(const char* name, AppEngine::ICustomActionFactory* factory,
                                                   bool owned)
{
    // Callers pass the result of a non-throwing new directly, so a failed allocation arrives as
    // null and its type is simply not registered. The message log is set before registration
    // because a refused factory may already be destroyed when RegisterActionType returns.
    if (factory == nullptr)
        return;
    AppEngine::CSkinModelFactory& models = m_SkinWidget.GetLoader().GetHandler().GetModelFactory();
    factory->SetMessageLog(models.GetMessageLog());
    // A refused factory handed over owned is destroyed by the model factory.
    models.RegisterActionType(name, factory, owned);
}

void CAudioPluginSkinGUI::SetDefine(const char* name, const char* value)
{
    // A null name is ignored; a null value is stored as the empty text, so the define still
    // exists.
    if (name != nullptr)
        m_Defines.SetValue(name, value != nullptr ? value : "");
}

// Makes a second, independent editor over the same connections and passes the skin settings across
// through a memory object. Gives null when the allocation fails; nothing here keeps the returned
// pointer.
ICustomPluginGUI* CAudioPluginSkinGUI::CreateViewEditor()
{
    auto* editor = new (std::nothrow) CAudioPluginSkinGUI;
    if (editor == nullptr)
        return nullptr;
    // Defines, scale and the exposure flag are in place before the editor is connected. The scale
    // is assigned directly because SetScaleFactor would post a skin reload.
    editor->m_Defines = m_Defines;
    editor->m_HostScale = m_HostScale;
    editor->m_ExposeForHostedPlugin = m_ExposeForHostedPlugin;
    editor->SetConnections(&m_Connections);
    // The same skin at the same zoom, with the skin's own state as this view shows it.
    Serialization::CMemDataObject state;
    {
        // The lock covers only the reading of this view's settings and is released before the new
        // editor takes them in.
        System::CScopedLock lock(m_Lock);
        WriteSkinSettings(state);
    }
    editor->ReadSkinSettings(state);
    return editor;
}

// ---------------------------------------------------------------- view

bool CAudioPluginSkinGUI::Open(void* parentView)
{
    System::CScopedLock lock(m_Lock);
    // Stored before the null check, so a call with null forgets the former parent and reports
    // failure without touching an existing view.
    m_pParentView = parentView;
    if (parentView == nullptr)
        return false;
    if (HasView())
    {
        // An existing view moves to the new parent with its loaded skin; the skin is loaded only
        // when there is no view yet.
        GUI::Private::ReparentView(static_cast<NativeUI::id>(m_SkinWidget.GetNativeObject()),
                                   static_cast<NativeUI::id>(parentView));
        return true;
    }
    m_SkinWidget.SetPosition(Core::C2DPoint(0, 0));
    m_SkinWidget.GetResizedEvent().Connect(m_ViewSizeCommand);
    m_SkinWidget.SetVisible(true);
    LoadSkin();
    // LoadSkin may leave no native view, so both the view and its container are checked before the
    // container is raised.
    if (void* view = m_SkinWidget.GetNativeObject())
        if (void* container = GUI::GetParentNativeView(view))
            GUI::Private::BringViewToFront(static_cast<NativeUI::id>(container));
    RefreshPresetInfo();
    if (IHistoryManager* history = m_Connections.GetHistoryManager())
        history->UpdateState();
    TakeStateSnapshot();
    return true;
}

void CAudioPluginSkinGUI::Close()
{
    System::CScopedLock lock(m_Lock);
    m_SkinWidget.GetResizedEvent().DisconnectAll(&m_ViewSizeCommand);
    m_SkinWidget.DestroyNativeObject();
    m_pParentView = nullptr;
    m_SizeChangePending = false;
    m_SizeNotifyBlocked = false;
    // A reload already posted cannot be recalled here; with the flag cleared, OnReloadRequested
    // returns at once instead of loading a skin into a closed editor.
    m_ReloadPending = false;
    TakeStateSnapshot();
}

bool CAudioPluginSkinGUI::SetScaleFactor(double scale)
{
    // Compared exactly, so repeating the current scale posts nothing. Going from 1.0 to 2.0 stores
    // the value first and then requests a reload, which finds it when it runs.
    if (scale != m_HostScale)
    {
        m_HostScale = scale;
        RequestSkinReload();
    }
    return true;
}

void CAudioPluginSkinGUI::SetVisible(bool visible)
{
    if (m_SkinWidget.IsVisible() != visible)
        m_SkinWidget.SetVisible(visible);
}

void CAudioPluginSkinGUI::SetBounds(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    // Takes edges, not a size: 10, 20, 310, 220 place the widget at (10, 20) with a size of 300 by
    // 200.
    m_SkinWidget.SetPosition(Core::C2DPoint(left, top));
    m_SkinWidget.SetSize(Core::C2DSize(right - left, bottom - top));
}

Core::C2DSize CAudioPluginSkinGUI::GetSize() const
{
    return GUI::GetNativeViewSize(const_cast<AppEngine::CGUISkinWidget&>(m_SkinWidget).GetNativeObject());
}

// Gathers requests into one reload: three calls before the posted command runs lead to one
// LoadSkin. The flag takes the result of Post, so a post that was refused does not block the next
// request.
void CAudioPluginSkinGUI::RequestSkinReload()
{
    if (m_ReloadPending)
        return;
    auto* command = new (std::nothrow) Core::TCommand<CAudioPluginSkinGUI>(this, &CAudioPluginSkinGUI::OnReloadRequested);
    if (command == nullptr)
        return;
    m_ReloadPending = GetMainThreadInvoker()->Post(command, 1);
}

void CAudioPluginSkinGUI::OnReloadRequested()
{
    if (!m_ReloadPending)
        return;
    // Cleared before loading, so that a request made while the skin loads posts a new reload
    // instead of being swallowed.
    m_ReloadPending = false;
    System::CScopedLock lock(m_Lock);
    LoadSkin();
    TakeStateSnapshot();
}

void CAudioPluginSkinGUI::ReloadSkin()
{
    // Set before the request, so it is in place when the reload runs, also when that reload was
    // already pending and RequestSkinReload posts nothing.
    m_ForceReload = true;
    RequestSkinReload();
}

// ---------------------------------------------------------------- preset information

void CAudioPluginSkinGUI::RefreshPresetInfo()
{
    // Rebuilds path, relative path, save path and name from the presets manager. A preset
    // "Bass/Sub.preset" under the factory folder gets that relative path and no save path; under
    // the user folder it gets a save path too. In neither folder, or without file paths, the
    // relative path remains the full path and the preset can be saved over.
    IPresetsManager* presets = m_Connections.GetPresetsManager();
    if (presets == nullptr)
        return;
    // Both are emptied up front, so that having no current preset file leaves no path of the
    // previous one behind.
    m_CurrentPresetSavePath.Clear();
    m_CurrentPresetRelativePath.Clear();
    m_CurrentPresetFile = Adopt(presets->GetCurrentPresetFilePath());
    if (!m_CurrentPresetFile.IsEmpty())
    {
        std::int32_t found = -1;
        m_CurrentPresetRelativePath = m_CurrentPresetFile;
        if (const IAudioPluginDataPath* paths = m_Connections.GetFilePaths())
        {
            // The order matters: index 0 must stay the factory folder, because the test on found
            // below withholds the save path for that index.
            const char* folders[] = {paths->GetFactoryPresetsFolderPath(), paths->GetUserPresetsFolderPath()};
            for (std::int32_t i = 0; i < 2 && found < 0; ++i)
            {
                // MakeRelativePath works on the text it is given, so each folder is tried on a
                // fresh copy.
                Core::CCharString relative = m_CurrentPresetFile;
                if (folders[i] != nullptr && folders[i][0] != '\0' && System::MakeRelativePath(relative, folders[i]))
                {
                    found = i;
                    m_CurrentPresetRelativePath = relative;
                }
            }
        }
        // Factory presets cannot be saved over.
        if (found != 0)
            m_CurrentPresetSavePath = m_CurrentPresetFile;
    }
    const bool canSave = m_Connections.GetOptions().saveState;
    m_Actions.save.SetEnabled(canSave && !m_CurrentPresetSavePath.IsEmpty());
    // Revert needs a preset file, a change since it was loaded, and the file still being on disk.
    m_Actions.revert.SetEnabled(!m_CurrentPresetFile.IsEmpty() && m_ChangedSincePresetLoaded &&
                                System::FileExists(m_CurrentPresetFile.GetString()));
    const Core::CCharString name = Adopt(presets->GetCurrentPresetName());
    // The name event is sent only when the name differs, whereas the path event below follows
    // every refresh.
    if (name != m_CurrentPresetName)
    {
        m_CurrentPresetName = name;
        m_PresetNameChangedEvent.Notify();
    }
    m_PresetPathChangedEvent.Notify();
}

// ---------------------------------------------------------------- change tracking

void CAudioPluginSkinGUI::SetChanged(bool changed)
{
    // Only a real transition goes further, so many edits in a row give one event. The flag and the
    // values snapshot are updated before listeners run.
    if (changed == m_ChangedSincePresetLoaded)
        return;
    m_ChangedSincePresetLoaded = changed;
    TakeValuesSnapshot();
    m_ChangedEvent.Notify();
}

void CAudioPluginSkinGUI::NotifySkinChange()
{
    // Executes by hand the two commands that the model's changed events trigger once connected, so
    // a change made elsewhere counts like one from the model.
    m_SkinWidget.GetNotifyCommand().Execute();
    m_SkinWidget.GetChangeCountCommand().Execute();
}

void CAudioPluginSkinGUI::OnSkinChanged()
{
    // A change counts as an edit only while the skin data is captured and neither an undo step nor
    // a preset is being applied, since those alter values too. The state event goes out in every
    // case.
    IHistoryManager* history = m_Connections.GetHistoryManager();
    if (m_SkinWidget.GetSkinData().IsCaptured() && (history == nullptr || !history->IsRestoring()) &&
        !m_ApplyingPreset)
        SetChanged(true);
    m_StateChangedEvent.Notify();
}

void CAudioPluginSkinGUI::OnSkinEditCommitted()
{
    // Compares the change counter with the count kept for the preset load: with 5 kept, a counter
    // of 5 marks nothing and 6 marks a change. The kept count then becomes 0, so it excuses no
    // later commit.
    if (!m_ApplyingPreset && m_ChangeCountAtPresetLoad < m_SkinWidget.GetChangeCounter())
        SetChanged(true);
    m_ChangeCountAtPresetLoad = 0;
    // Taken only after SetChanged, so its listeners run without this lock being held here.
    System::CScopedLock lock(m_Lock);
    TakeStateSnapshot();
}

void CAudioPluginSkinGUI::RecordHistoryStep()
{
    // Saving is posted rather than done here. Nothing is recorded without a view, or while a step
    // is being restored, which would otherwise add a step of its own.
    System::CScopedLock lock(m_Lock);
    IHistoryManager* history = m_Connections.GetHistoryManager();
    if (!HasView() || history == nullptr || history->IsRestoring())
        return;
    auto* command = new (std::nothrow) Core::TCommand<CAudioPluginSkinGUI>(this, &CAudioPluginSkinGUI::AddHistoryStep);
    if (command != nullptr)
        GetMainThreadInvoker()->Post(command, 1);
}

void CAudioPluginSkinGUI::AddHistoryStep()
{
    // Looked up and tested again, because the connections may have changed or a restore may have
    // begun since the command was posted.
    IHistoryManager* history = m_Connections.GetHistoryManager();
    if (history != nullptr && !history->IsRestoring())
        history->SaveState();
}

// ---------------------------------------------------------------- view events

void CAudioPluginSkinGUI::OnViewSizeChanged()
{
    // Stays set when there is no view, the skin is not ready or notifying is blocked, which
    // records that a resize event is still owed. Otherwise it is cleared once the listeners have
    // run.
    m_SizeChangePending = true;
    if (HasView() && m_SkinReady && !m_SizeNotifyBlocked && m_SizeChangePending)
    {
        m_SizeNotifyBlocked = false;
        m_ResizeEvent.Notify();
        m_SizeChangePending = false;
    }
}

void CAudioPluginSkinGUI::OnViewCreated()
{
    if (IConnectNotify* notify = m_Connections.GetConnectNotify())
        notify->SetConnected(true);
}

void CAudioPluginSkinGUI::OnViewDestroyed()
{
    // Detach destroys the view before SetConnections replaces m_Connections, so this reaches the
    // same object that was told of the connection.
    if (IConnectNotify* notify = m_Connections.GetConnectNotify())
        notify->SetConnected(false);
}

void CAudioPluginSkinGUI::OnViewWindowChanged()
{
    // The parent is read back from the native view, as the view can change windows without a call
    // to Open; without a view it becomes null.
    void* view = m_SkinWidget.GetNativeObject();
    m_pParentView = view != nullptr ? GUI::GetParentNativeView(view) : nullptr;
}

// ---------------------------------------------------------------- hosted plug-ins

namespace
{

// The editor and its view adapter in one allocation.
struct SHostedEditor
{
    // The editor is declared first, so it exists before the adapter is built on it and is
    // destroyed after the adapter.
    SHostedEditor() : adapter(editor) {}
    CAudioPluginSkinGUI editor;
    CPluginEditor adapter;
};

} // namespace

// Returns a pointer into the joint allocation, so the editor must be given back through
// DestroyForPlugin and never deleted directly. Gives null when the allocation fails.
CAudioPluginSkinGUI* CAudioPluginSkinGUI::CreateForPlugin(IAudioPlugin* plugin, double scale)
{
    auto* hosted = new (std::nothrow) SHostedEditor;
    if (hosted == nullptr)
        return nullptr;
    CAudioPluginSkinGUI& editor = hosted->editor;
    editor.m_pPluginEditor = &hosted->adapter;
    editor.m_pHostedAllocation = hosted;
    // Set before SetPlugin, which connects the editor.
    editor.m_ExposeForHostedPlugin = true;
    editor.SetScaleFactor(scale);
    editor.SetPlugin(plugin);
    return &editor;
}

void CAudioPluginSkinGUI::DestroyForPlugin(CAudioPluginSkinGUI* editor)
{
    // Ignores null and any editor not made by CreateForPlugin; one from CreateViewEditor, for
    // instance, is not given an allocation pointer.
    if (editor == nullptr || editor->m_pHostedAllocation == nullptr)
        return;
    // Detaching here takes the view down while the widget's handlers are still connected; the
    // destructor disconnects them before it detaches.
    editor->SetConnections(nullptr);
    delete static_cast<SHostedEditor*>(editor->m_pHostedAllocation);
}

IPluginEditor* CAudioPluginSkinGUI::GetPluginEditor()
{
    return m_pPluginEditor;
}

void CAudioPluginSkinGUI::SetPlugin(IAudioPlugin* plugin)
{
    // Setting the same plug-in again does nothing, so the skin and view are not torn down
    // needlessly; a different one goes through a full SetConnections.
    if (plugin == m_pPlugin)
        return;
    m_pPlugin = plugin;
    if (plugin == nullptr)
    {
        SetConnections(nullptr);
        return;
    }
    // Only product, input/output and parameter information come from the plug-in; the other
    // connections keep the defaults of CGUIConnections.
    CGUIConnections connections;
    connections.SetProductInfo(&plugin->GetProductInfo());
    connections.SetIOInfo(&plugin->GetAudioProcessor().GetIOConfigurations());
    connections.SetInputParams(&plugin->GetAudioProcessor().GetParameters());
    SetConnections(&connections);
}

} // namespace Corvel::Audio::Plugin

#pragma once

#include "AppEngine/CModelState.h"
#include "AppEngine/SkinUI/CGUISkinWidget.h"
#include "Audio/Plugin/CGUIConnections.h"
#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/IPluginGUI.h"
#include "Audio/Plugin/IPresetsManager.h"
#include "Audio/Plugin/Editor/CNativeMessageBoxSink.h"
#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "Core/CNamedAttributes.h"
#include "Core/Folder.h"
#include "Core/TArgCommand.h"
#include "Core/TCommand.h"
#include "Core/TIReturnCommand.h"
#include "DataModel/CAction.h"
#include "DataModel/TActionWrapper.h"
#include "DataModel/TConstAsyncActionWrapper.h"
#include "Serialization/CMemDataObject.h"
#include "System/CCriticalSection.h"
#include "System/CTimerCommandAdapter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::AppEngine
{
class ISkinModel;
class ISkinModelExposure;
} // namespace Corvel::AppEngine

namespace Corvel::GUI
{
class IMenu;
}

namespace Corvel::Audio::Plugin
{

class CConstMIDICCMessageTimerProxy;
class CPluginEditor;
class CPluginSettingsDialog;
class IAudioPlugin;
class IPluginEditor;

// The plug-in's skinned editor: it owns one skin widget, chooses and loads the skin
// file into it (per preset or the global one, at the user's zoom times the host's
// scale), exposes the objects the skin names, keeps its own record in the plug-in
// state and offers the editor's menus and commands. It never owns the plug-in; the
// connections record is its own copy of the plug-in's links.
// Main thread, except SaveState, DeSerializeFrom, OnPresetLoaded and OnPresetSaved,
// which may come from any thread and hand what touches the skin to the main thread.
class CAudioPluginSkinGUI : public virtual ICustomPluginGUI, public virtual IPluginGUI
{
public:
    // A skin of the skins folders, as the skin menu lists it.
    struct SkinFile
    {
        Core::CCharString name;
        Core::CCharString path;
    };
    using SkinFolder = Containers::Folder<SkinFile, SkinFile>;

    // The editor's own values of its state record.
    struct SSkinValues
    {
        bool useGlobalSkin = true;
        Core::CCharString skinFilePath;
        double zoom = 1.0;
        bool changedSincePresetLoaded = false;
        // Whether the record carried the changed flag (it is applied only then).
        bool hasChanged = false;
    };

    // A restore read off the main thread, waiting to be applied there.
    class CTempState
    {
    public:
        explicit CTempState(DataModel::Objects::ICustomPropertyInitFactory* persistency)
            : skinState(persistency)
        {
        }
        bool reloadNeeded = false;
        AppEngine::CModelState skinState;
        // The editor values the restore carried, applied on the main thread.
        SSkinValues values;
    };

    CAudioPluginSkinGUI();
    ~CAudioPluginSkinGUI() override;
    CAudioPluginSkinGUI(const CAudioPluginSkinGUI&) = delete;
    CAudioPluginSkinGUI& operator=(const CAudioPluginSkinGUI&) = delete;

    // ---- The editor object ----
    // ICustomPluginGUI
    bool SaveState(Serialization::IWriteDataStream& stream) const override;
    void SetConnections(const IPluginGUIConnections* connections) override;
    void SetBounds(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
    void Idle() override {}
    const char* GetTypeName() const override { return ""; }
    void* GetNativeHandle() override;
    Core::IEventProvider* GetStateChangedEvent() override { return &m_StateChangedEvent; }
    double GetWindowOpacity() const override { return m_SkinWidget.GetWindowOpacity(); }
    Core::IEventProvider* GetWindowOpacityEvent() override { return &m_SkinWidget.GetWindowOpacityEvent(); }
    void OnPresetLoaded() override;
    void OnPresetSaved() override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
    void RegisterCustomActionType(const char* name, AppEngine::ICustomActionFactory* factory,
                                  bool owned) override;
    void SetDefine(const char* name, const char* value) override;
    ICustomPluginGUI* CreateViewEditor() override;
    // Skins loaded from now on may hold the element; an owned factory goes with the editor.
    bool AddCustomWidgetFactory(const char* name, const AppEngine::ICustomWidgetFactory* factory, bool owned)
    {
        return m_SkinWidget.AddCustomWidgetFactory(name, factory, owned);
    }
    void ShowAbout() override;
    void OpenSkinsPage() override;
    void OpenProductPage() override;
    void OpenManual() override;
    void OpenMainMenu() override;
    void OpenPresetsMenu() override;
    void OpenLegalInfo() override;
    void WriteSkinSettings(Serialization::IWriteDataStream& stream) const override;
    void ReadSkinSettings(const Serialization::IReadDataStream& stream) override;
    void ApplyPresetLoaded() override;
    void ApplyPresetSaved() override;
    // ISerializable: the state record of SaveState and DeSerializeFrom.
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return SaveState(stream); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override { return DeSerializeFrom(stream); }

    // IPluginGUI
    bool Open(void* parentView) override;
    void Close() override;
    bool SetScaleFactor(double scale) override;
    void SetVisible(bool visible) override;
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetResizeEvent() override { return m_ResizeEvent; }

    // The editor of a hosted plug-in without an editor of its own (one allocation
    // with its view adapter); null when it could not be made.
    static CAudioPluginSkinGUI* CreateForPlugin(IAudioPlugin* plugin, double scale);
    static void DestroyForPlugin(CAudioPluginSkinGUI* editor);
    void SetPlugin(IAudioPlugin* plugin);
    void SetPluginSkinFile(const char* path) { SetSkinFile(path); }
    // Null unless made by CreateForPlugin.
    IPluginEditor* GetPluginEditor();

    // Posts one skin load to the main thread; repeated requests before it runs give one.
    void RequestSkinReload();
    void RefreshPresetInfo();
    // Fires changedEvent only when the flag changes.
    void SetChanged(bool changed);
    bool IsChanged() const { return m_ChangedSincePresetLoaded; }
    // A history step for the main thread, unless an undo or redo step is applying.
    void RecordHistoryStep();
    void NotifySkinChange();

    AppEngine::CGUISkinWidget& GetSkinWidget() { return m_SkinWidget; }
    const CGUIConnections& GetConnections() const { return m_Connections; }
    Core::IEventProvider& GetChangedEvent() { return m_ChangedEvent; }
    Core::IEventProvider& GetPresetNameChangedEvent() { return m_PresetNameChangedEvent; }
    Core::IEventProvider& GetPresetPathChangedEvent() { return m_PresetPathChangedEvent; }
    const char* GetCurrentPresetName() const { return m_CurrentPresetName.GetString(); }
    const char* GetCurrentPresetFile() const { return m_CurrentPresetFile.GetString(); }
    const char* GetCurrentPresetSavePath() const { return m_CurrentPresetSavePath.GetString(); }
    const char* GetCurrentPresetRelativePath() const { return m_CurrentPresetRelativePath.GetString(); }
    void SetExposeForHostedPlugin(bool expose) { m_ExposeForHostedPlugin = expose; }
    bool IsReloadPending() const { return m_ReloadPending; }

    // ---- Skin selection and loading ----
    bool LoadSkin();
    bool TryLoadSkin(void* parent);
    bool ChooseSkinFile();
    void SetSkinDefines();
    void SetSkinFile(const char* path);
    void SelectSkinFile(const char* path);
    void ChooseSkinForPreset();
    void UseGlobalSkin();
    void SaveAsGlobalSkin();
    static std::int32_t ScanSkinsFolder(const char* path, SkinFolder& folder, bool withSubFolders);
    // The global skin when its file exists, else the factory default skin; the
    // current path without default settings.
    Core::CCharString GetGlobalOrDefaultSkin() const;
    // Whether a skin file named by a preset, a session or the clipboard may run: only
    // files inside the factory or user skins folders, or the global skin the user chose.
    bool IsTrustedSkinFile(const char* path) const;
    // Stores the user's zoom (1.0 = 100 %) and reloads when it changed.
    bool SetZoom(double zoom);
    double GetZoom() const { return m_Zoom; }
    double GetHostScale() const { return m_HostScale; }
    bool IsUsingGlobalSkin() const { return m_UseGlobalSkin; }
    const char* GetSkinFilePath() const { return m_SkinFilePath.GetString(); }
    void SetForceReload() { m_ForceReload = true; }

    // ---- Editor state ----
    // Reads the editor values; true when the skin must be loaded again.
    bool ReadSkinValues(const Serialization::IReadDataStream& stream);
    void ApplyTempState(CTempState* state);
    // Whether a restore read on another thread still waits for the main thread.
    bool IsRestorePending() const;

    // ---- Objects the editor exposes (made inside TryLoadSkin) ----
    void ExposeEditorObjects(AppEngine::ISkinModel& model, AppEngine::ISkinModelExposure& required);
    void SetCurrentPresetFile(const char* path);
    void SetCurrentPresetRelativePath(const char* path);
    void SetZoomPercent(double value);
    double GetZoomPercent() const { return m_Zoom * 100.0; }
    void SetSkinFileFromSkin(const char* path);
    // The factory of "LoadPresetFile" actions over this editor (owned by the caller), or null.
    AppEngine::ICustomActionFactory* CreateLoadPresetActionFactory();

    // ---- Editor commands (the bodies of the actions) ----
    void LoadPreset();
    void LoadNextPreset();
    void LoadPreviousPreset();
    void RevertPreset();
    void SavePreset();
    void SavePresetAs();
    void SaveAsUserDefault();
    void ClearUserDefault();
    void UseGlobalControlSettings();
    void SaveAsGlobalControlSettings();
    void CopyPreset();
    void PastePreset();
    bool CanPaste() const;
    void OpenPresetSettings();
    void OpenGlobalSettings();
    void ReloadSkin();
    // The control set-up windows' commands.
    void OpenControlInputSettings();
    void OpenControlOutputSettings();
    void ClearUseGlobalInput();
    void ClearUseGlobalOutput();
    // A preset file loaded as one edit of the skin; the changed flag clears only when
    // it loaded. False without a presets manager or when the load failed.
    bool LoadPresetAsOneEdit(const char* path, const char* context);
    void LoadPresetFromMenu(IPreset* preset);
    // -1 disabled, 0 all channels, 1 to 16 one channel.
    void SetProgramChangeChannel(std::int32_t channel);
    // The clipboard type under which instances of one product exchange presets.
    Core::CCharString GetPresetClipboardType() const;

    // ---- Settings window ----
    // The current preset's settings window on the tab (-1: the one it was left on);
    // nothing without a MIDI controller and the two use-global flags.
    void ShowPresetSettings(std::int32_t tab);
    // The global settings window; nothing without default settings and a MIDI controller.
    void ShowGlobalSettings();

    // ---- Editor menus ----
    void BuildMainMenu(GUI::IMenu& menu);
    void BuildPresetsMenu(GUI::IMenu& menu);
    // The preset entries added (sub-menus included in the count of their own caller).
    std::int32_t AddPresetFolderItems(GUI::IMenu& menu, const IPresetsManager::PresetsFolder& folder,
                                      IPresetsManager::Presets& presets, std::int32_t bank, std::int32_t program,
                                      std::int32_t currentIndex, bool newBankPerSubFolder);
    std::int32_t AddPresetFolderSubMenu(GUI::IMenu& menu, const IPresetsManager::PresetsFolder& folder,
                                        IPresetsManager::Presets& presets, std::int32_t bank, std::int32_t program,
                                        std::int32_t currentIndex);
    // The skin entries added at every depth.
    std::int32_t AddSkinsToMenu(GUI::IMenu& menu, const Containers::IFolder<SkinFile>& folder);

    // ---- Control set-up windows and context commands ----
    class CMIDIAutomSetupCommand;
    class CMIDITriggerSetupCommand;
    // Makes the "Show_..._ControlSetup" actions the skin refers to (inside TryLoadSkin) and
    // lists them for the skin's model; the editor owns them until the next load.
    void ExposeControlSetupActions(AppEngine::ISkinModelExposure& required,
                                   std::vector<std::pair<std::string, DataModel::Objects::IConstAction*>>& actions);
    // An action still executing (its menu or window runs a nested loop, in which the skin
    // may reload) is kept until it has returned.
    void DestroyControlSetupActions();
    void DestroyRetiredControlSetupActions();

    using AsyncAction = DataModel::Objects::TConstAsyncActionWrapper<CAudioPluginSkinGUI>;
    using PlainAction = DataModel::Objects::TActionWrapper<CAudioPluginSkinGUI>;
    // The 21 editor actions, in the editor's table order.
    struct SActions
    {
        explicit SActions(CAudioPluginSkinGUI& editor);
        AsyncAction mainMenu;
        AsyncAction presetsMenu;
        AsyncAction loadPreset;
        AsyncAction nextPreset;
        AsyncAction previousPreset;
        AsyncAction about;
        AsyncAction revert;
        PlainAction save;
        PlainAction saveAs;
        PlainAction saveAsUserDefault;
        PlainAction clearUserDefault;
        PlainAction userManual;
        PlainAction checkForUpdates;
        PlainAction useGlobalControlSettings;
        PlainAction saveAsGlobalControlSettings;
        PlainAction legalInformation;
        PlainAction copy;
        PlainAction paste;
        PlainAction presetSettings;
        PlainAction globalSettings;
        PlainAction reloadSkin;
    };
    SActions& GetActions() { return m_Actions; }
    DataModel::Objects::IAction* GetUndoAction() { return m_pUndoAction.get(); }
    DataModel::Objects::IAction* GetRedoAction() { return m_pRedoAction.get(); }

private:
    class CStateDeSerializer;

    // Editor object
    void OnSkinChanged();
    void OnSkinEditCommitted();
    void OnViewCreated();
    void OnViewDestroyed();
    void OnViewWindowChanged();
    void OnViewSizeChanged();
    void OnReloadRequested();
    void Detach();
    void AddHistoryStep();
    // The skin's LoadURL responses may go to the skin's folder and the user data folder.
    void SetSkinAllowedFolders();
    void UpdateEnabledStates();
    System::IThreadInvoker* GetMainThreadInvoker();
    System::ITimerProvider* GetTimerProvider();
    bool HasView() const;
    bool IsOnMainThread();
    void DestroyExposedObjects();
    // Settings window: made under the editor's view, titled, placed and on its mode's last tab.
    bool CreateSettingsWindow(CPluginSettingsDialog& window, const char* mode, Serialization::CMemDataObject& state);
    // The preset changed by a settings window: marked, with one undo state.
    void MarkSettingsChanged();
    // Editor state
    SSkinValues GetLiveValues() const;
    // Reads the record over the given values; the result tells whether the skin file,
    // the global flag or the zoom changed.
    void ParseSkinValues(const Serialization::IReadDataStream& stream, SSkinValues& values) const;
    // Stores the values in the editor; true when the skin must be loaded again.
    bool ApplySkinValues(const SSkinValues& values);
    void WriteRecord(Serialization::IWriteDataStream& stream, const SSkinValues& values,
                     const Serialization::ISerialize& skin) const;
    void TakeStateSnapshot();
    // The editor values alone, after a change that left the skin as it was.
    void TakeValuesSnapshot();
    void OnApplyTempState(CTempState* state);
    // At once on the main thread or without a view, else posted there.
    void RunOnMainThread(void (CAudioPluginSkinGUI::*operation)());
    Core::CCharString MakePortableSkinPath(const char* path) const;
    Core::CCharString MakeFullSkinPath(const char* path) const;
    static bool IsPresetDocument(const Containers::INamedAttributes* context);
    // Editor commands: the load between the skin's capture brackets.
    bool ApplyPreset(Core::TIReturnCommand<bool>& load);
    // The next or the previous preset of the presets manager, applied as above.
    void ApplyPresetStep(bool (IPresetsManager::*select)());

    // First in, last out: the skin's alerts reach the user while the editor lives.
    CNativeMessageBoxHold m_NativeAlerts;
    Core::TCommand<CAudioPluginSkinGUI> m_SkinChangeCommand{this, &CAudioPluginSkinGUI::NotifySkinChange};
    bool m_UseGlobalSkin = true;
    Core::CCharString m_SkinFilePath;
    double m_Zoom = 1.0;
    double m_HostScale = 1.0;
    Core::CCharString m_DataFolder;
    Core::TCommand<CAudioPluginSkinGUI> m_ViewSizeCommand{this, &CAudioPluginSkinGUI::OnViewSizeChanged};
    Core::CEventProvider m_ResizeEvent;
    Core::CEventProvider m_StateChangedEvent;
    Core::TCommand<CAudioPluginSkinGUI> m_SkinChangedCommand{this, &CAudioPluginSkinGUI::OnSkinChanged};
    Core::TCommand<CAudioPluginSkinGUI> m_EditCommittedCommand{this, &CAudioPluginSkinGUI::OnSkinEditCommitted};
    Core::TCommand<CAudioPluginSkinGUI> m_ViewCreatedCommand{this, &CAudioPluginSkinGUI::OnViewCreated};
    Core::TCommand<CAudioPluginSkinGUI> m_ViewDestroyedCommand{this, &CAudioPluginSkinGUI::OnViewDestroyed};
    Core::TCommand<CAudioPluginSkinGUI> m_WindowChangedCommand{this, &CAudioPluginSkinGUI::OnViewWindowChanged};
    bool m_SizeChangePending = false;
    bool m_SizeNotifyBlocked = false;
    bool m_SkinReady = true;
    bool m_ReloadPending = false;
    void* m_pParentView = nullptr;
    AppEngine::CGUISkinWidget m_SkinWidget;
    CGUIConnections m_Connections;
    SActions m_Actions;
    Core::TCommand<CAudioPluginSkinGUI> m_OpenControlInputCommand{this, &CAudioPluginSkinGUI::OpenControlInputSettings};
    Core::TCommand<CAudioPluginSkinGUI> m_OpenControlOutputCommand{this,
                                                                   &CAudioPluginSkinGUI::OpenControlOutputSettings};
    Core::TCommand<CAudioPluginSkinGUI> m_ClearUseGlobalInputCommand{this, &CAudioPluginSkinGUI::ClearUseGlobalInput};
    Core::TCommand<CAudioPluginSkinGUI> m_ClearUseGlobalOutputCommand{this,
                                                                      &CAudioPluginSkinGUI::ClearUseGlobalOutput};
    std::unique_ptr<DataModel::Objects::IAction> m_pUndoAction;
    std::unique_ptr<DataModel::Objects::IAction> m_pRedoAction;
    mutable System::CCriticalSection m_Lock;
    Serialization::CMemDataObject m_PresetSettingsWindowState;
    Serialization::CMemDataObject m_GlobalSettingsWindowState;
    std::vector<std::unique_ptr<Core::ICommand>> m_ExposedObjects;
    std::unique_ptr<CConstMIDICCMessageTimerProxy> m_pControllerMessageProxy;
    Core::TCommand<CAudioPluginSkinGUI> m_RefreshPresetInfoCommand{this, &CAudioPluginSkinGUI::RefreshPresetInfo};
    std::unique_ptr<System::CTimerCommandAdapter> m_pPresetInfoRefresher;
    Core::CEventProvider m_PresetNameChangedEvent;
    Core::CEventProvider m_PresetPathChangedEvent;
    Core::CCharString m_CurrentPresetName;
    Core::CCharString m_CurrentPresetSavePath;
    Core::CCharString m_CurrentPresetFile;
    Core::CCharString m_CurrentPresetRelativePath;
    bool m_ChangedSincePresetLoaded = false;
    std::int32_t m_ChangeCountAtPresetLoad = 0;
    Core::CEventProvider m_ChangedEvent;
    Containers::CNamedAttributes m_Defines;
    bool m_ExposeForHostedPlugin = false;
    bool m_ApplyingPreset = false;
    bool m_ForceReload = false;
    // The last state written on the main thread, which a host thread's SaveState
    // writes instead of reading the live skin; the restore still waiting for the main
    // thread stands in for it.
    SSkinValues m_SnapshotValues;
    mutable Serialization::CMemDataObject m_SnapshotSkin;
    // The latest restore posted to the main thread and not yet applied (owned by its command).
    CTempState* m_pPendingState = nullptr;
    Core::TArgCommand<CAudioPluginSkinGUI, CTempState*> m_ApplyStateCommand{this,
                                                                           &CAudioPluginSkinGUI::OnApplyTempState};
    // Set by CreateForPlugin.
    CPluginEditor* m_pPluginEditor = nullptr;
    void* m_pHostedAllocation = nullptr;
    IAudioPlugin* m_pPlugin = nullptr;
    // Control set-up: last, so that the actions, their learners and windows go before the
    // skin widget and the message proxy they use.
    std::vector<std::unique_ptr<DataModel::Objects::CAction>> m_ControlSetupActions;
    std::vector<std::unique_ptr<DataModel::Objects::CAction>> m_RetiredControlSetupActions;
    Core::TCommand<CAudioPluginSkinGUI> m_DestroyRetiredCommand{this,
                                                                &CAudioPluginSkinGUI::DestroyRetiredControlSetupActions};
};

} // namespace Corvel::Audio::Plugin

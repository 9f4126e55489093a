#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "AppEngine/CBaseCustomAction.h"
#include "AppEngine/FindTypedObject.h"
#include "Audio/DSP/CAudioInitInfo.h"
#include "Audio/PluginHost/Actions/CCapturePluginAsImpulseAction.h"
#include "Audio/PluginHost/Actions/CSharedPresetMenus.h"
#include "Audio/PluginHost/Actions/IGenericPluginEditor.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Core/C2DPoint.h"
#include "Core/CCharString.h"
#include "Core/IRefCountItem.h"
#include "Core/TCommand.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CCustomPropertyDelayLoadHandler.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "System/CCriticalSection.h"

namespace Corvel::AppEngine {
class CDirectoryMenuBuilder;
class CObjectDataProvider;
class ISkinUI;
class ISkinWidget;
} // namespace Corvel::AppEngine

namespace Corvel::AppEngine::GUIActions {
class CObjectDataReceiver;
}

namespace Corvel::Audio::Plugin {
class IAudioPlugin;
class IPluginEditor;
class IPreset;
} // namespace Corvel::Audio::Plugin

namespace Corvel::DataModel::GUIWidgets {
class CGUISysStringFineEditDialog;
}

namespace Corvel::DataModel::Controls {
class CStringControl;
}

namespace Corvel::GUI {
class IMenu;
class IWidget;
}

namespace Corvel::Audio::DSP {
class CProcessorIOMap;
}

namespace Corvel::Audio::PluginHost {

class CAudioPluginPropertyValue;
class CParamsMappingTable;
class CPluginEditorWindow;
class CPluginParamsMap;
class IGenericPluginEditorMaker;

// The skin action that drives one plug-in slot: Execute opens the slot's menu, whose
// commands read the hosted plug-in from the slot's value and change the slot by writing
// new values into its custom property. It never owns the hosted plug-in: it holds one
// reference to the slot value's plug-in item while it follows that plug-in. Main thread,
// except the hosted parameter and bypass events, which hand their work over.
class CLoadAudioPluginAction : public AppEngine::CBaseCustomAction
{
public:
    using IParam = AppEngine::LookupKinds::IParam;
    using IConstParam = AppEngine::LookupKinds::IConstParam;
    using IString = AppEngine::LookupKinds::IString;
    using IConstString = AppEngine::LookupKinds::IConstString;
    using ICustomProperty = DataModel::Objects::ICaptureCustomProperty;
    using IConstCustomProperty = DataModel::Objects::IConstCaptureCustomProperty;
    using PluginItem = Core::IRefCountItem<Plugin::IAudioPlugin*>;
    using HostedParameters = Containers::IVector<Plugin::IAudioProcessor::Parameter>;
    // Makes a titled submenu that the menu holding it owns.
    using SubMenuFactory = GUI::IMenu* (*)(const char* title);

    // A MIDI input choice of the slot menu: port index, then channel.
    struct MIDIInSpec
    {
        std::int32_t port = 0;
        std::int32_t channel = 0;
    };

    // The skin's settings, filled by the factory before Connect; they survive Disconnect.
    struct CConfig
    {
        Core::CCharString pluginPropertyID;
        Core::CCharString sampleRateParamID{"dsp.sample_rate"};
        Core::CCharString maxBlockSizeParamID{"dsp.max_block_size"};
        // -1: derived from the slot id at Connect.
        std::int32_t pluginParamMappingIndex = -1;
        Core::CCharString pluginNameStringID;
        Core::CCharString pluginCustomNameStringID;
        Core::CCharString pluginErrorParamID;
        Core::CCharString pluginBypassParamID;
        Core::CCharString pluginShowEditorParamID;
        Core::CCharString pluginEditorHPositionParamID;
        Core::CCharString pluginEditorVPositionParamID;
        Core::CCharString pluginLoadedParamID;
        Core::CCharString trackPluginUndoParamID;
        // Prefix of three parameters: prefix + ".r", ".g", ".b".
        Core::CCharString pluginColorID;
        Core::CCharString alwaysOnTopParamID;
        Core::CCharString vstPathStringID;
        Core::CCharString messageStringID;
        Core::CCharString paramMappingPropertyID;
        Core::CCharString midiRoutingPropertyID;
        Core::CCharString displayPrefix;
        Core::CCharString genericEditorSkinPath;
        Core::CCharString copyPasteExtraObjectID;
        Core::CCharString noPluginString{"No Plug-in"};
        bool enableCopyPaste = true;
        std::vector<Core::CCharString> mappingParametersIDs;
        std::vector<Core::CCharString> mappingParametersNamesStringsIDs;
        std::vector<Core::CCharString> mappingEnabledParamIDs;
        std::vector<Core::CCharString> midiInputPorts;
        std::vector<Core::CCharString> midiOutputPorts;
    };

    // Neither is owned: the skin data brackets the action's model changes (its capture),
    // the editor command records an undo step.
    CLoadAudioPluginAction(AppEngine::ISkinUI* skinData, Core::ICommand* editorCommand);
    ~CLoadAudioPluginAction() override;
    CLoadAudioPluginAction(const CLoadAudioPluginAction&) = delete;
    CLoadAudioPluginAction& operator=(const CLoadAudioPluginAction&) = delete;

    CConfig& GetConfig() { return m_Config; }
    const CConfig& GetConfig() const { return m_Config; }

    // The save-dialog and load actions of "load_save_" preset files; taken over.
    void SetLoadSaveActions(AppEngine::ICustomAction* saveDialog, AppEngine::ICustomAction* load);
    // The shared preset menu of the key: its use is taken over, released at destruction.
    void SetPresetMenu(const CSharedPresetMenus::CEntry& menu, const Core::CCharString& key);
    const Core::CCharString& GetPresetMenuKey() const { return m_PresetMenuKey; }
    const CSharedPresetMenus::CEntry& GetPresetMenu() const { return m_PresetMenu; }

    // ICustomAction: Execute builds and shows the slot menu.
    void Execute() override;
    // Fills the menu as Execute shows it; the menu owns the items.
    void BuildMenu(GUI::IMenu& menu);
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;

    std::int32_t GetSlotIndex() const { return m_SlotIndex; }
    bool IsTrackingUndo() const { return m_TrackUndo; }
    bool IsLearnMode() const { return m_LearnMode; }

    // Appends the item, in chunks of at most max items per submenu titled after the
    // chunk's first item + " ..." (max below 1: straight into the menu). The index of the
    // item in the menu that received it.
    static int AddMenuItemWithOverflow(GUI::IMenu& menu, DataModel::Objects::IConstAction* item,
                                       GUI::IMenu*& current, int max, SubMenuFactory createSubMenu = nullptr);
    // Makes the slot menu's submenus (null: titled menus of the GUI toolkit).
    void SetSubMenuFactory(SubMenuFactory factory) { m_CreateSubMenu = factory; }

    // The slot menu's own commands.
    void OnToggleEditor();
    void OnToggleBypass();
    void OnLoadPresetFile();
    void OnSavePresetFile();
    void OnRename();
    void OnSelectColor();
    void OnToggleTrackUndo();

    // ---- processing settings: oversampling and suspending on silence
    void OnOversamplingRatio(double ratio);
    void OnOversamplingQuality(int quality);
    void OnToggleSuspendOnSilence();
    // The "Oversampling" submenu and the "Suspend On Silence" item of a writable slot.
    void AddOversamplingMenu(GUI::IMenu& menu);
    void AddSuspendOnSilenceItem(GUI::IMenu& menu);
    // ---- end of processing settings

    // ---- MIDI routing of the editor's ports to and from this slot
    void OnMIDIInputOff(MIDIInSpec spec);
    void OnMIDIInputOn(MIDIInSpec spec);
    void OnMIDIOutputOff(int port);
    void OnMIDIOutputOn(int port);
    // The "MIDI Input" and "MIDI Output" submenus, when ports are configured.
    void AddMIDIMenus(GUI::IMenu& menu);
    // ---- end of MIDI routing

    // ---- impulse capture (built in CLoadAudioPluginActionCapture.cpp)
    // "Capture As Impulse": records the held plug-in's impulse response on a copy of it.
    void OnCaptureAsImpulse();
    CCapturePluginAsImpulseAction& GetCaptureAction() { return m_CaptureAction; }

private:
    // Links the capture action to the slot's own objects; its result joins Connect's.
    bool ConnectCapture(AppEngine::IAppModelConnect& model);
    // Cancels a running capture.
    void DisconnectCapture();

    CCapturePluginAsImpulseAction m_CaptureAction;

public:
    // ---- end of impulse capture

    // Before one of the action's commands puts the value into the slot: follows the
    // value's delayed load when it waits for one (after forgetting an earlier one). True
    // when it is followed.
    bool WatchDelayedLoad(DataModel::Objects::IDynamicPropertyValue& value);

    // Binding and life cycle.
    void OnSlotValueChanged();
    void UpdatePluginName();
    void ReleasePlugin();
    void ShowEditorOrLoadError(bool show, bool updateParam);

protected:
    // Look-ups with reports to the message log; null when absent or of another kind.
    ICustomProperty* FindCustomProperty(AppEngine::IAppModelConnect& model, const char* id, bool report);
    IConstCustomProperty* FindConstCustomProperty(AppEngine::IAppModelConnect& model, const char* id, bool report);
    IConstParam* FindConstParam(AppEngine::IAppModelConnect& model, const char* id, bool report);
    IString* FindString(AppEngine::IAppModelConnect& model, const char* id, bool report);
    IParam* FindParam(AppEngine::IAppModelConnect& model, const char* id, bool report);

private:
    class CEditListener;
    class CBypassListener;

    // The slot's value as a plug-in slot value; null for an empty slot.
    CAudioPluginPropertyValue* GetSlotValue() const;
    bool IsWaitingForDelayedLoad() const;
    // The held plug-in, null when none is held.
    Plugin::IAudioPlugin* GetHeldPlugin() const;
    // The held plug-in's parameters, null without a plug-in.
    HostedParameters* GetHostedParameters() const;
    bool IsAlive() const;
    bool IsEditorWanted() const;
    void* GetAlertWindow() const;
    // A titled submenu of the slot menu, from the submenu factory; null when none was made.
    GUI::IMenu* NewSubMenu(const char* title) const;
    void AddPresetsMenu(GUI::IMenu& menu, Plugin::IAudioPlugin& plugin);
    void FollowPlugin(Plugin::IAudioPlugin& plugin);
    void UnfollowPlugin(Plugin::IAudioPlugin& plugin);
    void RunEditorCommand();
    void WriteParam(IParam* param, double value, bool capture);

    // On the model's thread, handed over by the hosted parameters' listeners.
    void OnPluginParamCaptureBegin();
    void OnPluginParamChanged();
    void OnPluginParamCaptureEnd();
    void FinishUndoStep();
    void SyncBypassParam();
    void PollPluginBypass();
    void OnBypassParamChanged();
    void OnTrackUndoChanged();
    // Follows "alive" for the mapped parameters and the editor window.
    void OnAliveChanged();
    void OnDelayedLoadDone();
    void DisconnectObservers();

    CConfig m_Config;
    SubMenuFactory m_CreateSubMenu = nullptr;
    AppEngine::ISkinUI* const m_pSkinData;
    Core::ICommand* const m_pEditorCommand;
    AppEngine::ICustomAction* m_pSaveDialogAction = nullptr;
    AppEngine::ICustomAction* m_pLoadAction = nullptr;
    CSharedPresetMenus::CEntry m_PresetMenu;
    Core::CCharString m_PresetMenuKey;

    // Resolved by Connect; none owned.
    ICustomProperty* m_pWritableSlot = nullptr;
    IConstCustomProperty* m_pSlot = nullptr;
    System::IThreadInvoker* m_pThreadInvoker = nullptr;
    System::ITimerProvider* m_pTimerProvider = nullptr;
    IConstParam* m_pSampleRate = nullptr;
    IConstParam* m_pMaxBlockSize = nullptr;
    IConstParam* m_pConnectedInputsCount = nullptr;
    IConstParam* m_pConnectedOutputsCount = nullptr;
    IConstParam* m_pInputBussesCount = nullptr;
    IConstParam* m_pOutputBussesCount = nullptr;
    IConstParam* m_pAlive = nullptr;
    IConstParam* m_pZoom = nullptr;
    IConstParam* m_pAlwaysOnTop = nullptr;
    AppEngine::ISkinWidget* m_pWidget = nullptr;
    Runtime::IDynamicObject* m_pGlobal = nullptr;
    IString* m_pNameString = nullptr;
    IString* m_pCustomNameString = nullptr;
    IParam* m_pErrorParam = nullptr;
    IParam* m_pLoadedParam = nullptr;
    IParam* m_pBypassParam = nullptr;
    IParam* m_pShowEditorParam = nullptr;
    IParam* m_pEditorHPositionParam = nullptr;
    IParam* m_pEditorVPositionParam = nullptr;
    IParam* m_pTrackUndoParam = nullptr;
    IParam* m_pColorParams[3] = {nullptr, nullptr, nullptr};
    IString* m_pVSTPathString = nullptr;
    ICustomProperty* m_pMappingProperty = nullptr;
    ICustomProperty* m_pMIDIRoutingProperty = nullptr;
    IString* m_pMessageString = nullptr;
    // One entry per configured id, null where it did not resolve.
    std::vector<IParam*> m_MappingParams;
    std::vector<IString*> m_MappingNameStrings;
    std::vector<IParam*> m_MappingEnabledParams;

    std::int32_t m_SlotIndex = -1;
    bool m_TrackUndo = true;
    bool m_ReactToShowEditor = true;
    Core::CCharString m_LastPresetPath;
    Core::C2DPoint m_PopupPosition;
    // The Rename popup and its control on the custom name, kept until the next Rename.
    std::unique_ptr<DataModel::Controls::CStringControl> m_pRenameControl;
    std::unique_ptr<DataModel::GUIWidgets::CGUISysStringFineEditDialog> m_pRenamePopup;

    // The followed plug-in: one reference owned.
    PluginItem* m_pPluginItem = nullptr;
    bool m_PollingBypass = false;
    // The hosted parameters' and the bypass event's listeners, which hand events from any
    // thread to the model's thread without allocating or locking there.
    std::vector<CEditListener*> m_EditListeners;
    CBypassListener* m_pBypassListener = nullptr;
    // Undo tracking of hosted parameter edits, on the model's thread only.
    std::int32_t m_EditDepth = 0;
    bool m_EditChanged = false;

    // Made at Connect, for the writable slot and the model's invoker.
    std::unique_ptr<DataModel::Objects::CCustomPropertyDelayLoadHandler> m_pDelayLoadHandler;

    Core::TCommand<CLoadAudioPluginAction> m_SlotChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_MappingChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_CustomNameChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_AliveChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_TrackUndoChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_BypassParamChangedCommand;
    Core::TCommand<CLoadAudioPluginAction> m_PollBypassCommand;
    Core::TCommand<CLoadAudioPluginAction> m_DelayedLoadDoneCommand;

    // ---- Loading and removing plug-ins (built in CLoadAudioPluginActionLoading.cpp) ----
public:
    // The three load items: a file chosen in an open dialog becomes the slot's new value.
    void OnLoadVST();
    void OnLoadVST3();
    void OnLoadAU();
    // Empties the slot, its custom name, its ties and its colour.
    void OnRemovePlugin();
    // A missing plug-in's new file, asked for until one loads or the user cancels.
    void OnRelocateVST();
    void OnRelocateVST3();
    // The slot's value, custom name and tied parameter indexes onto the clipboard.
    void OnCopy();
    void OnCut();
    // A clipboard slot value into the slot under the copied custom name; with map, its
    // tied parameters also take free controls in turn.
    void OnPaste();
    void OnPasteWithMap();
    // The audio set-up of the model's processing parameters, for a value made here.
    void FillAudioInitInfo(DSP::CAudioInitInfo& info) const;

private:
    void LoadPluginFile(const char* folder, const char* pattern, const char* formatName);
    // Puts the value into the slot after untying the slot's parameters and setting the
    // custom name (and the colour back to its defaults when asked); then shows the new
    // plug-in's editor or its load error unless a delayed load is still pending.
    void ReplaceSlotValue(DataModel::Objects::IDynamicPropertyValue& value, const char* customName,
                          bool resetColor, bool capture);
    void ResetColor();
    // Runs the locate dialog over a copy of the slot's value of class Value, retrying after
    // an alert while the chosen file does not load; a file that loads is written into the slot.
    template <class Value>
    void RelocatePlugin(const char* folder, const char* pattern, bool (Value::*locate)(const char*));
    // Whether the clipboard holds a slot value.
    static bool CanPasteSlotValue();
    // Paste without its alert: false when nothing was pasted.
    bool PasteSlotValue();
    // The first entry of the VST path string, else the first VST2 plug-in folder.
    Core::CCharString GetFirstVSTFolder() const;
    // ---- Preset files of the directory submenu (built in CLoadAudioPluginActionDirectoryMenu.cpp) ----
public:
    // A file picked in the shared preset menu: the load action loads it, the slot's ties
    // go, and the editor (or the load error) shows unless the editor window is open.
    void OnDirectoryMenuPick();

private:
    // While the slot menu is up the shared builder writes its pick into this action's
    // path string; disarming unbinds it when it is still this action's.
    void ArmPresetMenu();
    void DisarmPresetMenu();

    Core::TCommand<CLoadAudioPluginAction> m_PresetPickedCommand{this, &CLoadAudioPluginAction::OnDirectoryMenuPick};
    DataModel::Objects::CCaptureString m_PickedPresetPath;

    // ---- The extra clipboard object (built in CLoadAudioPluginActionClipboard.cpp) ----
private:
    // Made at Connect when "copy_paste_extra_object_id" names an object; Copy puts its
    // data as "AudioPluginExtraData", Paste reads it back into the object.
    void ConnectExtraData(AppEngine::IAppModelConnect& model);
    void DisconnectExtraData();

    // Owned; deleted by DisconnectExtraData, which Disconnect and so the destructor run.
    AppEngine::CObjectDataProvider* m_pExtraDataProvider = nullptr;
    AppEngine::GUIActions::CObjectDataReceiver* m_pExtraDataReceiver = nullptr;

    // ---- Audio I/O (built in CLoadAudioPluginActionAudioIO.cpp) ----
public:
    // "Audio I/O...": edits a copy of the slot's I/O map in the I/O window and writes a
    // value with it into the slot when Ok changed it.
    void OnAudioIO();
    // The host channels the I/O window offers in both directions.
    std::int32_t GetHostChannelCount() const;

private:
    // Runs the I/O window over the copy; true when the user confirmed it.
    bool EditIOMap(DSP::CProcessorIOMap& edited, const CAudioPluginPropertyValue& value,
                   Plugin::IAudioProcessor& processor);
    // Writes a value made anew from the saved value, with the map, into the slot.
    void RebuildSlotValue(const CAudioPluginPropertyValue& value, const DSP::CProcessorIOMap& map);

    // ---- Parameter mapping and learn (built in CLoadAudioPluginActionMapping.cpp) ----
public:
    class CParamLearner;
    class CMappedParameter;

    // Ties or unties one hosted parameter in the working copy (index -1 clears the
    // slot's ties); the caller stores the copy when this returns true.
    bool AssignPluginParam(CParamsMappingTable& table, std::int32_t index);
    // AssignPluginParam on a copy of the mapping property's table inside a capture of
    // the property; the copy is stored when it succeeded.
    bool LearnPluginParam(std::int32_t index);
    void OnParamMapItem(int index);
    void OnMapAllParams();
    void OnToggleLearnMode();
    // The hosted parameter indexes of this slot's ties, in table order ("Copy").
    void CollectParamsMap(CPluginParamsMap& map) const;
    // Ties the indexes in order on one copy of the table, stopping at the first that
    // fails; the copy is stored when one succeeded. False when one failed ("Paste with Map").
    bool AssignParamsMap(const CPluginParamsMap& map);

private:
    // Adds the "Params Map" submenu (enabled, checked) to the slot menu.
    void AddParamsMapMenu(GUI::IMenu& menu);
    // The mapping property's current table, null when it holds none.
    const CParamsMappingTable* GetMappingTable() const;
    void CreateMappedParameters();
    void DeleteMappedParameters();
    void CreateParamLearners();
    void DeleteParamLearners();
    void OnMappingChanged();
    // The mapping side of OnAliveChanged: the mapped parameters' active flags follow
    // "alive", and those whose creation waited for it are made.
    void OnMappingAliveChanged();
    // A copy of the mapping property's table (an empty one when it holds none); null
    // without the property or memory. Owned by the caller.
    CParamsMappingTable* CopyMappingTable() const;
    // Name string k back to its default text.
    void ResetMappingName(std::int32_t entry);
    // Into the message string, when bound.
    void WriteMappingMessage(const char* text);
    // The held plug-in's parameters, with the table, when this slot takes part in a mapping
    // (a slot index, a table in the mapping property, a plug-in); else null.
    HostedParameters* GetMappedParameters(const CParamsMappingTable*& table) const;
    // The mapping's part of Connect, Disconnect, following a plug-in and releasing it.
    void ConnectMapping();
    void DisconnectMapping();
    void FollowPluginMapping();
    void ReleaseMapping();

    bool m_LearnMode = false;
    // Set while the skin is not alive: the mapped parameters are made once it is.
    bool m_CreateMappedParametersWhenAlive = false;
    // Owned; once linked each is deleted through the model's invoker.
    std::vector<CMappedParameter*> m_MappedParameters;
    std::vector<CParamLearner*> m_ParamLearners;
    Core::TCommand<CLoadAudioPluginAction> m_MappingAliveChangedCommand{this,
                                                                       &CLoadAudioPluginAction::OnMappingAliveChanged};

    // ---- Editor window (built in CLoadAudioPluginActionEditor.cpp) ----
public:
    // Kept off screen positions out: a position no screen holds centres the window.
    static constexpr double kUnplacedPosition = 9999999.0;

    // Shows or closes the held plug-in's editor; updateParam writes show-editor to match.
    void SetEditorVisible(bool show, bool updateParam);
    void ShowEditorWindow();
    // Moves the window to the position parameters (centred for the unplaced value or a
    // position off every screen); nothing while the skin is not alive.
    void PlaceEditorWindow();
    void OnCenterEditor();
    CPluginEditorWindow* GetEditorWindow() const { return m_pEditorWindow.get(); }

private:
    void ConnectEditorWindow();
    void DisconnectEditorWindow();
    // resetParams: the slot lost its plug-in, so the next editor opens centred and hidden.
    void DestroyEditorWindow(bool resetParams);
    void CloseEditorWindow();
    void BringEditorWindowToFront();
    bool IsOnScreen(const Core::C2DPoint& position) const;
    void OnShowEditorChanged();
    void OnEditorPositionChanged();
    void OnEditorWindowClosed();
    void OnEditorWindowMoved();

    std::unique_ptr<CPluginEditorWindow> m_pEditorWindow;
    // Off while the action moves or closes the window itself.
    bool m_FollowEditorWindow = true;
    Core::TCommand<CLoadAudioPluginAction> m_ShowEditorChangedCommand{this,
                                                                     &CLoadAudioPluginAction::OnShowEditorChanged};
    Core::TCommand<CLoadAudioPluginAction> m_EditorPositionChangedCommand{
        this, &CLoadAudioPluginAction::OnEditorPositionChanged};
    Core::TCommand<CLoadAudioPluginAction> m_EditorClosedCommand{this, &CLoadAudioPluginAction::OnEditorWindowClosed};
    Core::TCommand<CLoadAudioPluginAction> m_EditorMovedCommand{this, &CLoadAudioPluginAction::OnEditorWindowMoved};
    Core::TCommand<CLoadAudioPluginAction> m_EditorAliveChangedCommand{this, &CLoadAudioPluginAction::OnAliveChanged};

    // ---- Generic editor (built in CLoadAudioPluginActionGenericEditor.cpp) ----
public:
    // Makes the editors of plug-ins without their own (not owned; null: none are made).
    void SetGenericEditorMaker(IGenericPluginEditorMaker* maker) { m_pGenericEditorMaker = maker; }
    // The plug-in's own editor; else, with a generic editor skin, the generic editor, made
    // on first use at the skin's zoom; else null.
    Plugin::IPluginEditor* GetEditorOrGenericGUI(Plugin::IAudioPlugin& plugin);
    IGenericPluginEditor* GetGenericEditor() const { return m_pGenericEditor.get(); }

private:
    // After the editor window has let go of it.
    void DestroyGenericEditor();

    IGenericPluginEditorMaker* m_pGenericEditorMaker = nullptr;
    std::unique_ptr<IGenericPluginEditor> m_pGenericEditor;
    // ---- Editor scaling, title and the widget's window events (built in
    // CLoadAudioPluginActionAutoScale.cpp and CLoadAudioPluginActionWindowEvents.cpp) ----
public:
    // "Auto Scale Plugin Window": writes a copy of the slot's value with its editor
    // auto-scale setting turned over.
    void OnToggleAutoScaleEditor();
    // The widget's window moved to another window, its view opened, its view closed.
    void OnWidgetWindowEvent();
    void OnWidgetShowEvent();
    void OnWidgetHideEvent();

private:
    // The item after "Center Editor", for slot values with an editor scaling setting.
    void AddAutoScaleItem(GUI::IMenu& menu);
    // The slot value's editor auto-scale setting; false for values without one.
    bool GetAutoScaleEditor() const;
    // The native window of the widget's view: the editor window's owner. Null without.
    void* GetWidgetWindow() const;
    // The display prefix, and the custom name + " / " when there is one.
    Core::CCharString GetEditorTitlePrefix() const;
    void ConnectWidgetEvents();
    void DisconnectWidgetEvents();

    // The widget's native part whose events are followed; not owned.
    GUI::IWidget* m_pWidgetEventsSource = nullptr;
    Core::TCommand<CLoadAudioPluginAction> m_WidgetWindowCommand{this, &CLoadAudioPluginAction::OnWidgetWindowEvent};
    Core::TCommand<CLoadAudioPluginAction> m_WidgetShowCommand{this, &CLoadAudioPluginAction::OnWidgetShowEvent};
    Core::TCommand<CLoadAudioPluginAction> m_WidgetHideCommand{this, &CLoadAudioPluginAction::OnWidgetHideEvent};
};

} // namespace Corvel::Audio::PluginHost

/*
 * Gives a plug-in slot its popup menu and keeps the model objects around it in step with the
 * plug-in the slot holds. Connect resolves those objects by id, attaches to their events and runs
 * OnSlotValueChanged, which takes a reference to the slot's plug-in item, follows its parameters
 * and bypass state, and writes the name, error, loaded and bypass outputs. Execute builds a menu
 * whose items call back into the action. Edits made in the plug-in are counted from capture begin
 * to capture end and reported through the editor command. Disconnect detaches the observers,
 * releases the plug-in and then clears the pointers.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "AppEngine/GUIActions/CBaseGUIAction.h"
#include "AppEngine/GUIActions/DialogProvider.h"
#include "AppEngine/MessageBoxes.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/SkinUI/ISkinWidget.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IPreset.h"
#include "Audio/PluginHost/Actions/CPluginEditorWindow.h"
#include "Audio/PluginHost/Actions/CParameterListener.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "DataModel/IDelayLoadedPropertyValue.h"
#include "DataModel/IFileLoader.h"
#include "DataModel/IFileSaver.h"
#include "DataModel/CStringControl.h"
#include "DataModel/GUIWidgets/CGUISysStringFineEditDialog.h"
#include "DataModel/GUIWidgets/FineEditDialogOpening.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "DataModel/TActionWrapper.h"
#include "GUI/CColorDialog.h"
#include "GUI/CDirectoryMenuBuilder.h"
#include "GUI/CPopupMenu.h"
#include "GUI/IWidget.h"
#include "GUI/OSXGUIUtils.h"
#include "System/FileHelpers.h"

namespace Corvel::Audio::PluginHost {

namespace {

using DataModel::Objects::TActionWrapper;
using ActionItem = TActionWrapper<CLoadAudioPluginAction>;
using PresetItem = TActionWrapper<Plugin::IPreset>;

// Upper limit for the items AddPresetsMenu creates; presets beyond it get no menu item.
constexpr int kMaxMenuItems = 8000;
// Longer preset lists are split into sub-menus of this size: 45 presets give three, with 20, 20
// and 5 items.
constexpr int kPresetsPerChunk = 20;
constexpr char kSlotIDPrefix[] = "dsp.input_property";
// The build's architecture, as the load-error notices name it.
constexpr char kArchitectureBits[] = "64-bit ";
constexpr char kArchitectureName[] = "x86-64 ";

// A menu item over one member of the action; null when memory ran out.
ActionItem* MakeItem(CLoadAudioPluginAction& action, const char* text, void (CLoadAudioPluginAction::*member)())
{
    auto* item = new (std::nothrow) ActionItem(&action, member);
    if (item != nullptr)
        item->GetInfo().SetName(text);
    return item;
}

// Adds the item owned; its index, or -1 when there was no item.
int AddOwned(GUI::IMenu& menu, DataModel::Objects::IConstAction* item)
{
    return item != nullptr ? menu.AddItem(item, true, nullptr) : -1;
}

// Creates an item and hands it to the menu in one step. The result is the item's index in the
// menu, or -1 when no item could be created.
int AddItem(GUI::IMenu& menu, CLoadAudioPluginAction& action, const char* text,
            void (CLoadAudioPluginAction::*member)(), bool enabled = true)
{
    ActionItem* item = MakeItem(action, text, member);
    // The state is set before AddOwned, because the item belongs to the menu afterwards.
    if (item != nullptr && !enabled)
        item->SetEnabled(false);
    return AddOwned(menu, item);
}

// Brackets a single write in a capture, so that it reaches the object's followers as a complete
// gesture. A null object is skipped, which lets callers pass optional ones.
template <class Object>
void WriteCaptured(Object* object, double value)
{
    if (object == nullptr)
        return;
    object->BeginCapture();
    object->SetValue(value);
    object->EndCapture();
}

// Parses what follows the slot prefix; -1 when it is no whole decimal number.
std::int32_t ParseSlotIndex(const Core::CCharString& slotID)
{
    // "dsp.input_property12" leaves "12" and gives 12; "dsp.input_property" leaves nothing and
    // gives -1, and so does "dsp.input_property1x" because of the trailing letter.
    Core::CCharString rest(slotID);
    rest.Replace(kSlotIDPrefix, "");
    const char* text = rest.GetString();
    if (text == nullptr || *text == '\0')
        return -1;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // end == text means that no digit was read, and a character left at end means trailing text.
    // The range is checked before the cast, since long can be wider than 32 bits.
    if (end == text || *end != '\0' || value < 0 || value > INT32_MAX)
        return -1;
    return static_cast<std::int32_t>(value);
}

// The slot colour's component as a byte, and back.
int ToColorByte(double value)
{
    // Rounds to the nearest byte and clamps, so a component outside 0 to 1 still fits: 0.5 gives
    // 127.5 and becomes 128, 1.2 gives 306 and becomes 255.
    const double scaled = std::round(value * 255.0);
    return static_cast<int>(scaled < 0.0 ? 0.0 : scaled > 255.0 ? 255.0 : scaled);
}

double FromColorByte(int byte)
{
    // The factor is close to 1/255, so 255 gives about 1.0000001. ToColorByte rounds that back to
    // 255, and the other bytes survive the round trip in the same way.
    return 0.003921569 * byte;
}

// Writes each picked colour into the three slot colour parameters.
class CColorCallback : public GUI::Dialogs::IColorDialogCallback
{
public:
    // Keeps a reference to the caller's array, which therefore has to outlive the callback.
    // OnColorChanged writes through all three pointers without a test; OnSelectColor makes sure
    // beforehand that none is null.
    explicit CColorCallback(CLoadAudioPluginAction::IParam* const (&params)[3]) : m_Params(params) {}
    void OnColorChanged(const Core::CColor& color) override
    {
        m_Params[0]->SetValue(FromColorByte(color.r));
        m_Params[1]->SetValue(FromColorByte(color.g));
        m_Params[2]->SetValue(FromColorByte(color.b));
    }

private:
    CLoadAudioPluginAction::IParam* const (&m_Params)[3];
};

} // namespace

// Follows one hosted parameter for undo tracking; its handlers run on the model's thread.
class CLoadAudioPluginAction::CEditListener : public CParameterListener
{
public:
    // Whether the parameter is saved is looked up once, here, and kept as a flag. Capture begin
    // and end are passed on regardless of that flag, so the action's depth counter stays balanced
    // for parameters that are not saved too.
    CEditListener(CLoadAudioPluginAction& action, const IConstParameter& parameter, System::IThreadInvoker* invoker)
        : CParameterListener(&parameter, invoker)
        , m_Action(action)
        , m_Persistent(DataModel::IsObjectPersistent(parameter.GetObjectInfo()))
    {
    }

protected:
    void HandleCaptureBegun() override { m_Action.OnPluginParamCaptureBegin(); }
    void HandleValueChanged() override
    {
        // Changes of parameters that are not saved make no undo step.
        if (m_Persistent)
            m_Action.OnPluginParamChanged();
    }
    void HandleCaptureEnded() override { m_Action.OnPluginParamCaptureEnd(); }

private:
    CLoadAudioPluginAction& m_Action;
    const bool m_Persistent;
};

// Follows the hosted processor's bypass event, which the plugins chain may notify on the
// audio thread; the handler brings the bypass parameter in step on the model's thread.
class CLoadAudioPluginAction::CBypassListener : public CParameterListener
{
public:
    // The base class gets no parameter to listen to, because the notice comes from an event of the
    // processor. m_Forwarder is the command attached to that event, and it enters the base class
    // at OnValueChanged.
    CBypassListener(CLoadAudioPluginAction& action, Core::IEventProvider& event, System::IThreadInvoker* invoker)
        : CParameterListener(nullptr, invoker)
        , m_Action(action)
        , m_Event(event)
        , m_Forwarder(this, &CBypassListener::OnValueChanged)
    {
        m_Event.Connect(m_Forwarder);
    }
    // The event belongs to the hosted processor, so this listener has to be deleted while the
    // plug-in is still held. ReleasePlugin keeps that order.
    ~CBypassListener() override { m_Event.DisconnectAll(&m_Forwarder); }

protected:
    void HandleValueChanged() override { m_Action.SyncBypassParam(); }

private:
    CLoadAudioPluginAction& m_Action;
    Core::IEventProvider& m_Event;
    Core::TCommand<CParameterListener> m_Forwarder;
};

// Binds the commands to their handlers but attaches none of them; that is left to Connect. Both
// pointers may be null, as each use tests them, and the destructor deletes neither.
CLoadAudioPluginAction::CLoadAudioPluginAction(AppEngine::ISkinUI* skinData, Core::ICommand* editorCommand)
    : m_pSkinData(skinData)
    , m_pEditorCommand(editorCommand)
    , m_SlotChangedCommand(this, &CLoadAudioPluginAction::OnSlotValueChanged)
    , m_CustomNameChangedCommand(this, &CLoadAudioPluginAction::UpdatePluginName)
    , m_TrackUndoChangedCommand(this, &CLoadAudioPluginAction::OnTrackUndoChanged)
    , m_BypassParamChangedCommand(this, &CLoadAudioPluginAction::OnBypassParamChanged)
    , m_PollBypassCommand(this, &CLoadAudioPluginAction::PollPluginBypass)
    , m_DelayedLoadDoneCommand(this, &CLoadAudioPluginAction::OnDelayedLoadDone)
{
}

CLoadAudioPluginAction::~CLoadAudioPluginAction()
{
    // Disconnect still calls into the two helper actions, so it has to run before they are
    // deleted.
    Disconnect();
    delete m_pSaveDialogAction;
    delete m_pLoadAction;
    if (m_PresetMenu.builder != nullptr)
        CSharedPresetMenus::Release(m_PresetMenuKey);
}

// Takes ownership of both actions and deletes the ones held before, so the new pointers must not
// be the ones already held. Either may be null: without a save action, for example, BuildMenu
// leaves out "Save As...".
void CLoadAudioPluginAction::SetLoadSaveActions(AppEngine::ICustomAction* saveDialog, AppEngine::ICustomAction* load)
{
    delete m_pSaveDialogAction;
    delete m_pLoadAction;
    m_pSaveDialogAction = saveDialog;
    m_pLoadAction = load;
    if (m_pSaveDialogAction != nullptr)
        m_pSaveDialogAction->SetMessageLog(GetMessageLog());
    if (m_pLoadAction != nullptr)
        m_pLoadAction->SetMessageLog(GetMessageLog());
}

void CLoadAudioPluginAction::SetPresetMenu(const CSharedPresetMenus::CEntry& menu, const Core::CCharString& key)
{
    // Disarming has to happen while m_PresetMenu still names the old menu. The old entry is then
    // released under its old key, before both members are overwritten.
    DisarmPresetMenu();
    if (m_PresetMenu.builder != nullptr)
        CSharedPresetMenus::Release(m_PresetMenuKey);
    m_PresetMenu = menu;
    m_PresetMenuKey = key;
}

// Passes the log on to the helper actions as well, so that their reports go to the same place as
// the action's own. Returns what the base class gives as the previous log.
Core::IMessageLog* CLoadAudioPluginAction::SetMessageLog(Core::IMessageLog* log)
{
    Core::IMessageLog* previous = CBaseCustomAction::SetMessageLog(log);
    if (m_pSaveDialogAction != nullptr)
        m_pSaveDialogAction->SetMessageLog(log);
    if (m_pLoadAction != nullptr)
        m_pLoadAction->SetMessageLog(log);
    return previous;
}

// ---------------------------------------------------------------- look-ups

namespace {

// A look-up that reports nothing.
template <class T>
T* FindSilently(AppEngine::IAppModelConnect& model, const char* id)
{
    // The cast relies on the interface id belonging to exactly the type T, which TLookupKind
    // supplies. An unknown id gives null without a report.
    Runtime::IDynamicObject* object = model.GetObject(id);
    return object != nullptr ? static_cast<T*>(object->GetInterface(AppEngine::TLookupKind<T>::GetInterfaceID()))
                             : nullptr;
}

} // namespace

// Reported look-ups name a missing object and one of another kind ("object").
CLoadAudioPluginAction::ICustomProperty* CLoadAudioPluginAction::FindCustomProperty(
    AppEngine::IAppModelConnect& model, const char* id, bool report)
{
    return report ? ResolveObject<ICustomProperty>(model, id, "object") : FindSilently<ICustomProperty>(model, id);
}

CLoadAudioPluginAction::IConstCustomProperty* CLoadAudioPluginAction::FindConstCustomProperty(
    AppEngine::IAppModelConnect& model, const char* id, bool report)
{
    return report ? ResolveObject<IConstCustomProperty>(model, id, "object")
                  : FindSilently<IConstCustomProperty>(model, id);
}

CLoadAudioPluginAction::IConstParam* CLoadAudioPluginAction::FindConstParam(AppEngine::IAppModelConnect& model,
                                                                             const char* id, bool report)
{
    // A writable parameter reads as well: the skin enters its own ("alive") writable only.
    if (IParam* writable = FindSilently<IParam>(model, id))
        return writable;
    return report ? ResolveObject<IConstParam>(model, id, "object") : FindSilently<IConstParam>(model, id);
}

CLoadAudioPluginAction::IString* CLoadAudioPluginAction::FindString(AppEngine::IAppModelConnect& model,
                                                                     const char* id, bool report)
{
    return report ? ResolveObject<IString>(model, id, "object") : FindSilently<IString>(model, id);
}

CLoadAudioPluginAction::IParam* CLoadAudioPluginAction::FindParam(AppEngine::IAppModelConnect& model,
                                                                   const char* id, bool report)
{
    return report ? ResolveObject<IParam>(model, id, "object") : FindSilently<IParam>(model, id);
}

// ---------------------------------------------------------------- binding

bool CLoadAudioPluginAction::Connect(AppEngine::IAppModelConnect& model)
{
    // Starting from the disconnected state allows a second Connect without attaching a command
    // twice or losing track of the plug-in reference still held.
    Disconnect();
    m_pThreadInvoker = model.GetThreadInvoker();
    m_pTimerProvider = model.GetTimerProvider();
    const char* slotID = m_Config.pluginPropertyID.GetString();
    // The writable look-up is silent because a read-only slot is a valid set-up: BuildMenu then
    // leaves out the items that would change the slot. A slot that cannot even be read is reported
    // by the next look-up.
    m_pWritableSlot = FindCustomProperty(model, slotID, false);
    m_pSlot = FindConstCustomProperty(model, slotID, true);
    // An index that is already set survives a reconnect. Otherwise a configured mapping index wins
    // over the number in the slot's id, and "dsp.input_property3" gives 3. An id without a usable
    // number leaves -1, so the next Connect tries again.
    if (m_SlotIndex == -1)
        m_SlotIndex = m_Config.pluginParamMappingIndex != -1 ? m_Config.pluginParamMappingIndex
                                                              : ParseSlotIndex(m_Config.pluginPropertyID);

    m_pSampleRate = FindConstParam(model, m_Config.sampleRateParamID.GetString(), true);
    m_pMaxBlockSize = FindConstParam(model, m_Config.maxBlockSizeParamID.GetString(), true);
    m_pConnectedInputsCount = FindConstParam(model, "dsp.connected_inputs_count", true);
    m_pConnectedOutputsCount = FindConstParam(model, "dsp.connected_outputs_count", true);
    m_pInputBussesCount = FindConstParam(model, "dsp.input_busses_count", true);
    m_pOutputBussesCount = FindConstParam(model, "dsp.output_busses_count", true);
    m_pAlive = FindConstParam(model, "alive", true);
    // The widget does not count towards the result of Connect, but Execute shows no menu without
    // it and the load-error message is skipped.
    if (Runtime::IDynamicObject* widget = model.GetObject("corvelUI.widget"))
    {
        m_pWidget = static_cast<AppEngine::ISkinWidget*>(widget->GetInterface(AppEngine::kSkinWidgetInterfaceID));
        if (m_pWidget == nullptr)
            ReportWrongObjectType("corvelUI.widget", "object");
    }
    else
        ReportMissingObject("corvelUI.widget");
    m_pGlobal = model.GetObject("global");
    if (m_pGlobal == nullptr)
        ReportMissingObject("global");
    m_pZoom = FindConstParam(model, "gui.zoom", false);

    // An empty id means that the object is not configured and gives null quietly; an id that is
    // set but does not resolve is reported. The code that uses these pointers therefore has to
    // cope with null.
    const auto findParam = [&](const Core::CCharString& id) {
        return id.IsEmpty() ? nullptr : FindParam(model, id.GetString(), true);
    };
    const auto findString = [&](const Core::CCharString& id) {
        return id.IsEmpty() ? nullptr : FindString(model, id.GetString(), true);
    };
    const auto findProperty = [&](const Core::CCharString& id) {
        return id.IsEmpty() ? nullptr : FindCustomProperty(model, id.GetString(), true);
    };
    m_pNameString = findString(m_Config.pluginNameStringID);
    m_pCustomNameString = findString(m_Config.pluginCustomNameStringID);
    m_pErrorParam = findParam(m_Config.pluginErrorParamID);
    m_pLoadedParam = findParam(m_Config.pluginLoadedParamID);
    m_pBypassParam = findParam(m_Config.pluginBypassParamID);
    m_pShowEditorParam = findParam(m_Config.pluginShowEditorParamID);
    m_pEditorHPositionParam = findParam(m_Config.pluginEditorHPositionParamID);
    m_pEditorVPositionParam = findParam(m_Config.pluginEditorVPositionParamID);
    m_pTrackUndoParam = findParam(m_Config.trackPluginUndoParamID);
    if (!m_Config.pluginColorID.IsEmpty())
    {
        // A colour id of "slot.color" is looked up as "slot.color.r", "slot.color.g" and
        // "slot.color.b". A component that is missing stays null, and BuildMenu offers the colour
        // item only when all three are there.
        static const char* const kComponents[] = {".r", ".g", ".b"};
        for (int i = 0; i < 3; ++i)
        {
            Core::CCharString id(m_Config.pluginColorID);
            id.Append(kComponents[i]);
            m_pColorParams[i] = FindParam(model, id.GetString(), true);
        }
    }
    if (!m_Config.alwaysOnTopParamID.IsEmpty())
        m_pAlwaysOnTop = FindConstParam(model, m_Config.alwaysOnTopParamID.GetString(), true);
    m_pVSTPathString = findString(m_Config.vstPathStringID);
    m_pMappingProperty = findProperty(m_Config.paramMappingPropertyID);
    m_pMIDIRoutingProperty = findProperty(m_Config.midiRoutingPropertyID);
    m_pMessageString = findString(m_Config.messageStringID);
    // Look-ups that fail are stored as null instead of being skipped, so a position in each of the
    // three vectors matches the same position in its configured list.
    for (const Core::CCharString& id : m_Config.mappingParametersIDs)
        m_MappingParams.push_back(FindParam(model, id.GetString(), true));
    for (const Core::CCharString& id : m_Config.mappingParametersNamesStringsIDs)
        m_MappingNameStrings.push_back(FindString(model, id.GetString(), true));
    for (const Core::CCharString& id : m_Config.mappingEnabledParamIDs)
        m_MappingEnabledParams.push_back(FindParam(model, id.GetString(), true));

    // Serves plug-ins whose loading is put off: its loaded event leads to OnDelayedLoadDone, which
    // opens the editor or shows the load error. When memory runs out it stays null, and
    // WatchDelayedLoad then returns false.
    m_pDelayLoadHandler.reset(
        new (std::nothrow) DataModel::Objects::CCustomPropertyDelayLoadHandler(m_pWritableSlot, m_pThreadInvoker));
    if (m_pDelayLoadHandler != nullptr)
        m_pDelayLoadHandler->GetLoadedEvent().Connect(m_DelayedLoadDoneCommand);
    if (m_pSlot != nullptr)
    {
        m_pSlot->GetValueChangedEvent().Connect(m_SlotChangedCommand);
        // The event tells of later changes only, so the present value is taken up by hand. This
        // has to follow the look-ups above, because it writes the name, error, loaded and bypass
        // objects.
        OnSlotValueChanged();
    }
    ConnectMapping();
    if (m_pCustomNameString != nullptr)
    {
        m_pCustomNameString->GetValueChangedEvent().Connect(m_CustomNameChangedCommand);
        UpdatePluginName();
    }
    if (m_pTrackUndoParam != nullptr)
        m_pTrackUndoParam->GetValueChangedEvent().Connect(m_TrackUndoChangedCommand);
    // Attached after OnSlotValueChanged has copied the plug-in's bypass state into the parameter,
    // so that first write does not come back to the plug-in through OnBypassParamChanged.
    if (m_pBypassParam != nullptr)
        m_pBypassParam->GetValueChangedEvent().Connect(m_BypassParamChangedCommand);

    bool helpersConnected = true;
    // The Connect call stands to the left of && so that it runs in any case; the other way round,
    // one failure would leave the later helpers unconnected.
    if (m_pSaveDialogAction != nullptr)
        helpersConnected = m_pSaveDialogAction->Connect(model) && helpersConnected;
    if (m_pLoadAction != nullptr)
        helpersConnected = m_pLoadAction->Connect(model) && helpersConnected;
    ConnectEditorWindow();
    ConnectWidgetEvents();
    ConnectExtraData(model);
    helpersConnected = ConnectCapture(model) && helpersConnected;
    // Success needs the slot, the sample rate, the alive parameter, the helpers and the capture
    // part. Other objects may be missing. A false result detaches nothing by itself; that takes a
    // Disconnect.
    return m_pSlot != nullptr && m_pSampleRate != nullptr && m_pAlive != nullptr && helpersConnected;
}

// Detaches the commands from their events while the pointers to the event owners still stand;
// Disconnect clears those afterwards. The null tests cover objects that were not configured or did
// not resolve.
void CLoadAudioPluginAction::DisconnectObservers()
{
    if (m_pSlot != nullptr)
        m_pSlot->GetValueChangedEvent().DisconnectAll(&m_SlotChangedCommand);
    if (m_pMappingProperty != nullptr)
        m_pMappingProperty->GetValueChangedEvent().DisconnectAll(&m_MappingChangedCommand);
    if (m_pCustomNameString != nullptr)
        m_pCustomNameString->GetValueChangedEvent().DisconnectAll(&m_CustomNameChangedCommand);
    if (m_pTrackUndoParam != nullptr)
        m_pTrackUndoParam->GetValueChangedEvent().DisconnectAll(&m_TrackUndoChangedCommand);
    if (m_pBypassParam != nullptr)
        m_pBypassParam->GetValueChangedEvent().DisconnectAll(&m_BypassParamChangedCommand);
    if (m_pDelayLoadHandler != nullptr)
        m_pDelayLoadHandler->GetLoadedEvent().DisconnectAll(&m_DelayedLoadDoneCommand);
    DisconnectMapping();
    DisconnectEditorWindow();
}

// Connect and the destructor call this too, so it has to work on an action that was not connected
// before. Sources of callbacks are detached first, then the plug-in is let go, and the resolved
// pointers are cleared last.
void CLoadAudioPluginAction::Disconnect()
{
    DisconnectWidgetEvents();
    if (m_pSaveDialogAction != nullptr)
        m_pSaveDialogAction->Disconnect();
    if (m_pLoadAction != nullptr)
        m_pLoadAction->Disconnect();
    DisarmPresetMenu();
    DisconnectExtraData();
    DisconnectCapture();
    DisconnectObservers();
    // Needs m_pTimerProvider to take the bypass timer off again, so it has to come before the
    // pointers are cleared.
    ReleasePlugin();
    m_pWritableSlot = nullptr;
    m_pSlot = nullptr;
    m_pThreadInvoker = nullptr;
    m_pTimerProvider = nullptr;
    m_pSampleRate = m_pMaxBlockSize = nullptr;
    m_pConnectedInputsCount = m_pConnectedOutputsCount = nullptr;
    m_pInputBussesCount = m_pOutputBussesCount = nullptr;
    m_pAlive = m_pZoom = m_pAlwaysOnTop = nullptr;
    m_pWidget = nullptr;
    m_pGlobal = nullptr;
    m_pNameString = m_pCustomNameString = m_pVSTPathString = m_pMessageString = nullptr;
    m_pErrorParam = m_pLoadedParam = m_pBypassParam = m_pShowEditorParam = nullptr;
    m_pEditorHPositionParam = m_pEditorVPositionParam = m_pTrackUndoParam = nullptr;
    m_pColorParams[0] = m_pColorParams[1] = m_pColorParams[2] = nullptr;
    m_pMappingProperty = m_pMIDIRoutingProperty = nullptr;
    // The popup was built over the control, and the control over the custom name string, so they
    // go in the reverse order.
    m_pRenamePopup.reset();
    m_pRenameControl.reset();
    // Connect appends to these vectors; entries left over from an earlier connection would shift
    // every position after a reconnect.
    m_MappingParams.clear();
    m_MappingNameStrings.clear();
    m_MappingEnabledParams.clear();
    if (m_pDelayLoadHandler != nullptr)
    {
        m_pDelayLoadHandler->ReleaseConnection();
        m_pDelayLoadHandler->ClearTarget();
        m_pDelayLoadHandler.reset();
    }
}

// ---------------------------------------------------------------- the followed plug-in

CAudioPluginPropertyValue* CLoadAudioPluginAction::GetSlotValue() const
{
    // Callers take null as "no plug-in value in the slot". The const_cast lets them reach the
    // plug-in through a slot that is itself read-only. The value stays the slot's property, so it
    // is fetched anew for each use and not stored.
    if (m_pSlot == nullptr)
        return nullptr;
    const DataModel::Objects::IDynamicPropertyValue& value = m_pSlot->GetValue();
    return static_cast<CAudioPluginPropertyValue*>(
        const_cast<void*>(value.GetInterface(CAudioPluginPropertyValue::kInterfaceID)));
}

bool CLoadAudioPluginAction::IsWaitingForDelayedLoad() const
{
    // Tells a plug-in that is still to be loaded from one that failed to load. In both cases the
    // slot has a value while no plug-in is held, and only this test keeps the first from being
    // shown as an error.
    const CAudioPluginPropertyValue* value = GetSlotValue();
    if (value == nullptr)
        return false;
    const auto* delayed = static_cast<const DataModel::Objects::IDelayLoadedPropertyValue*>(
        value->GetInterface(DataModel::Objects::IDelayLoadedPropertyValue::kInterfaceID));
    return delayed != nullptr && delayed->IsDelayLoadPending();
}

Plugin::IAudioPlugin* CLoadAudioPluginAction::GetHeldPlugin() const
{
    // An item can be held without a plug-in inside it, for instance after a failed load. A test of
    // m_pPluginItem alone is therefore not enough; use this result.
    return m_pPluginItem != nullptr ? m_pPluginItem->Get() : nullptr;
}

CLoadAudioPluginAction::HostedParameters* CLoadAudioPluginAction::GetHostedParameters() const
{
    Plugin::IAudioPlugin* plugin = GetHeldPlugin();
    return plugin != nullptr ? &plugin->GetAudioProcessor().GetParameters() : nullptr;
}

bool CLoadAudioPluginAction::IsAlive() const
{
    // A missing parameter counts as alive, so bypass updates are not blocked by its absence.
    return m_pAlive == nullptr || m_pAlive->GetValue() != 0.0;
}

bool CLoadAudioPluginAction::IsEditorWanted() const
{
    return m_pShowEditorParam != nullptr && m_pShowEditorParam->GetValue() != 0.0;
}

// Moves the action from the old plug-in item to the one now in the slot: it lets go of the old
// item, takes a reference to the new one, follows it and writes the outputs. Items are compared by
// address, so a new item is followed afresh even when it holds the same product.
void CLoadAudioPluginAction::OnSlotValueChanged()
{
    CAudioPluginPropertyValue* value = GetSlotValue();
    PluginItem* item = value != nullptr ? value->GetPlugin() : nullptr;
    // A clone that shares the plug-in changes nothing the action follows.
    if (item != nullptr && item == m_pPluginItem)
        return;
    // Has to be read before the old window is detached or destroyed below. Without a show-editor
    // parameter, an existing native window is the sign that the editor was open.
    const bool editorWanted = m_pShowEditorParam != nullptr
                                  ? IsEditorWanted()
                                  : m_pEditorWindow != nullptr && m_pEditorWindow->GetNativeObject() != nullptr;
    // The remembered preset file belongs to the previous plug-in and would be a wrong starting
    // point for the next one's dialogs.
    m_LastPresetPath.Clear();
    if (m_pPluginItem != nullptr)
    {
        // Another plug-in takes the open window over; none leaves the next one centred.
        if (item != nullptr && item->Get() != nullptr)
        {
            if (m_pEditorWindow != nullptr)
                m_pEditorWindow->SetEditor(nullptr, nullptr, nullptr, false);
        }
        else
            DestroyEditorWindow(true);
        // By now the window has let go of the old editor, so the reference that kept its plug-in
        // alive can be given up.
        ReleasePlugin();
    }
    if (item != nullptr)
    {
        // The action holds its own reference, so the plug-in outlives a change of the slot's value
        // until ReleasePlugin has removed all listeners.
        item->AddRef();
        m_pPluginItem = item;
    }
    if (Plugin::IAudioPlugin* plugin = GetHeldPlugin())
    {
        FollowPlugin(*plugin);
        WriteParam(m_pErrorParam, 0.0, false);
        // Here the state goes from the plug-in to the parameter: a newly loaded plug-in that is
        // bypassed sets the parameter to 1. While alive is 0 the parameter keeps its value.
        if (m_pBypassParam != nullptr && IsAlive())
            WriteParam(m_pBypassParam, plugin->GetAudioProcessor().IsBypassed() ? 1.0 : 0.0, true);
        FollowPluginMapping();
    }
    else
    {
        // An error is a value without a plug-in that is not waiting to be loaded. An empty slot
        // and a pending load both give 0, a failed load gives 1.
        WriteParam(m_pErrorParam, value != nullptr && !IsWaitingForDelayedLoad() ? 1.0 : 0.0, false);
        // Tests for a non-zero value first, so a slot that is not bypassed gets no needless
        // capture.
        if (m_pBypassParam != nullptr && IsAlive() && m_pBypassParam->GetValue() != 0.0)
            WriteParam(m_pBypassParam, 0.0, true);
    }
    UpdatePluginName();
    // Written after the name, so whoever reacts to the loaded parameter finds the name already up
    // to date.
    WriteParam(m_pLoadedParam, GetHeldPlugin() != nullptr ? 1.0 : 0.0, false);
    if (GetHeldPlugin() != nullptr)
    {
        if (editorWanted && m_pWidget != nullptr)
            ShowEditorWindow();
        else
            CloseEditorWindow();
    }
}

// Creates one listener per hosted parameter and keeps them for UnfollowPlugin to delete. If memory
// runs out for one, only that parameter goes unfollowed. The previous plug-in has to be unfollowed
// first, since the new listeners are appended to the same vector.
void CLoadAudioPluginAction::FollowPlugin(Plugin::IAudioPlugin& plugin)
{
    Plugin::IAudioProcessor& processor = plugin.GetAudioProcessor();
    HostedParameters& parameters = processor.GetParameters();
    m_EditListeners.reserve(static_cast<std::size_t>(parameters.GetCount()));
    for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
        if (auto* listener = new (std::nothrow) CEditListener(*this, parameters.GetAt(i), m_pThreadInvoker))
            m_EditListeners.push_back(listener);
    // A processor with a bypass event is followed through it; for others a timer polls the state,
    // provided there is a parameter to write it to. m_PollingBypass prevents a second timer and
    // tells UnfollowPlugin that there is one to remove.
    if (Core::IEventProvider* bypassEvent = processor.GetBypassChangedEvent())
        m_pBypassListener = new (std::nothrow) CBypassListener(*this, *bypassEvent, m_pThreadInvoker);
    else if (m_pWidget != nullptr && m_pBypassParam != nullptr && m_pTimerProvider != nullptr && !m_PollingBypass)
    {
        m_pTimerProvider->AddTimer(100, &m_PollBypassCommand);
        m_PollingBypass = true;
    }
}

void CLoadAudioPluginAction::UnfollowPlugin(Plugin::IAudioPlugin&)
{
    // Deleted here on the model's thread: a hand-over still on its way finds them gone.
    for (CEditListener* listener : m_EditListeners)
    {
        // Runs while the plug-in is still held, so the parameter behind the listener still exists.
        listener->Unlink();
        delete listener;
    }
    m_EditListeners.clear();
    delete m_pBypassListener;
    m_pBypassListener = nullptr;
    if (m_PollingBypass && m_pTimerProvider != nullptr)
        m_pTimerProvider->RemoveTimer(&m_PollBypassCommand, false);
    m_PollingBypass = false;
}

// Everything that uses the plug-in goes first: the generic editor, the mapping, then the
// listeners. The reference is given up last, because Release may destroy the plug-in. With no item
// held, just the state is reset.
void CLoadAudioPluginAction::ReleasePlugin()
{
    m_LearnMode = false;
    DestroyGenericEditor();
    ReleaseMapping();
    if (Plugin::IAudioPlugin* plugin = GetHeldPlugin())
        UnfollowPlugin(*plugin);
    if (m_pPluginItem != nullptr)
        m_pPluginItem->Release();
    m_pPluginItem = nullptr;
    // The listeners are gone, so a gesture still open will not report its end. A depth of 1 left
    // over would make the next plug-in's first gesture look nested, going to 2 and back to 1, and
    // it would close no undo step.
    m_EditDepth = 0;
    m_EditChanged = false;
}

// A held plug-in shows its custom name if that is not empty, else its product name. Without one,
// the text depends on the slot: empty, still loading or failed. Runs on slot changes and on edits
// of the custom name.
void CLoadAudioPluginAction::UpdatePluginName()
{
    if (m_pNameString == nullptr)
        return;
    Core::CCharString name;
    if (Plugin::IAudioPlugin* plugin = GetHeldPlugin())
    {
        name = plugin->GetProductInfo().GetName();
        if (m_pCustomNameString != nullptr)
        {
            const char* custom = m_pCustomNameString->GetValue();
            if (custom != nullptr && *custom != '\0')
                name = custom;
        }
    }
    else if (GetSlotValue() == nullptr)
        name = m_Config.noPluginString;
    else if (IsWaitingForDelayedLoad())
        name = "Loading...";
    else
        name = "Plug-In Missing!";
    m_pNameString->BeginCapture();
    // A string object does not have to accept a null pointer, so a name without text is written as
    // "".
    m_pNameString->SetValue(name.GetString() != nullptr ? name.GetString() : "");
    m_pNameString->EndCapture();
    // The editor window shows the name in its title, so a rename while it is open has to reach it
    // too.
    if (m_pEditorWindow != nullptr && GetHeldPlugin() != nullptr)
        m_pEditorWindow->SetTitlePrefix(GetEditorTitlePrefix().GetString());
}

// Skips null, so that callers can pass parameters that may not be configured. With capture set,
// the write forms a gesture of its own; the error and loaded outputs are written without one.
void CLoadAudioPluginAction::WriteParam(IParam* param, double value, bool capture)
{
    if (param == nullptr)
        return;
    if (capture)
        WriteCaptured(param, value);
    else
        param->SetValue(value);
}

void* CLoadAudioPluginAction::GetAlertWindow() const
{
    GUI::IWidget* native = m_pWidget != nullptr ? m_pWidget->GetNativeWidget() : nullptr;
    return native != nullptr ? native->GetNativeObject() : nullptr;
}

// Used by the menu's editor item and at the end of a delayed load. A held plug-in gets its editor
// shown or hidden; an empty slot or a pending load does nothing; a value whose plug-in could not
// be loaded brings up the message.
void CLoadAudioPluginAction::ShowEditorOrLoadError(bool show, bool updateParam)
{
    if (GetHeldPlugin() != nullptr)
        SetEditorVisible(show, updateParam);
    if (IsWaitingForDelayedLoad() || GetHeldPlugin() != nullptr)
        return;
    CAudioPluginPropertyValue* value = GetSlotValue();
    if (value == nullptr || m_pWidget == nullptr)
        return;
    const Core::CCharString pluginName = value->GetPluginName();
    Core::CCharString title("Error Loading ");
    title.Append(pluginName);
    Core::CCharString text("Could not load the following plug-in:\n");
    // Asking the value for the VST class id tells whether it has a path to show. Other kinds are
    // described by the plug-in's name alone.
    if (auto* vst = static_cast<VSTHost::CVSTPluginPropertyValue*>(
            value->GetInterface(VSTHost::CVSTPluginPropertyValue::kClassID)))
    {
        text.Append(vst->GetPath());
        text.Append("\n\nPlease check that your VST plug-in is properly installed and ");
        text.Append(kArchitectureBits);
        text.Append(kArchitectureName);
        text.Append("compatible.\n\nYou may also want to verify your VST plug-ins directory in the preferences.");
    }
    else
    {
        text.Append(pluginName);
        text.Append("\n\nPlease check that your plug-in is properly installed and ");
        text.Append(kArchitectureBits);
        text.Append(kArchitectureName);
        text.Append("compatible.\n");
    }
    AppEngine::ShowInformationMessageBox(GetAlertWindow(), text.GetString(), title.GetString());
}

// ---------------------------------------------------------------- undo tracking and bypass

void CLoadAudioPluginAction::RunEditorCommand()
{
    if (m_pEditorCommand != nullptr)
        m_pEditorCommand->Execute();
}

void CLoadAudioPluginAction::OnPluginParamCaptureBegin()
{
    // One counter serves all parameters of the plug-in, because gestures on several of them can
    // overlap.
    ++m_EditDepth;
}

void CLoadAudioPluginAction::OnPluginParamChanged()
{
    // The first change runs the editor command, and later ones find the flag set. With undo
    // tracking on, a drag of 200 changes thus runs the command once here and once more from
    // FinishUndoStep.
    if (m_EditChanged)
        return;
    m_EditChanged = true;
    RunEditorCommand();
}

void CLoadAudioPluginAction::OnPluginParamCaptureEnd()
{
    // Begin A, begin B, end A, end B takes the depth through 1, 2, 1, 0, and only the last end
    // finishes the step. An end without a begin leaves the depth at 0 instead of making it
    // negative.
    const std::int32_t depth = m_EditDepth;
    m_EditDepth = depth > 1 ? depth - 1 : 0;
    // The end of a gesture nested in another one closes no undo step.
    if (depth > 1)
        return;
    if (m_pThreadInvoker != nullptr && m_TrackUndo)
        FinishUndoStep();
}

void CLoadAudioPluginAction::FinishUndoStep()
{
    if (!m_TrackUndo)
        return;
    // Called while a gesture is still open, it drops the change mark and runs nothing; the next
    // change sets the mark again.
    if (m_EditDepth != 0)
    {
        m_EditChanged = false;
        return;
    }
    // The mark is copied and cleared before the command runs, so a change reported during the
    // command counts towards the next step.
    const bool changed = m_EditChanged;
    m_EditChanged = false;
    if (!changed)
        return;
    // Puts the editor command inside a capture of the skin. Both ends make the same null test, so
    // they stay paired.
    if (m_pSkinData != nullptr)
        m_pSkinData->BeginCapture();
    RunEditorCommand();
    if (m_pSkinData != nullptr)
        m_pSkinData->EndCapture();
}

void CLoadAudioPluginAction::OnTrackUndoChanged()
{
    // Without the parameter, tracking counts as off.
    m_TrackUndo = m_pTrackUndoParam != nullptr && m_pTrackUndoParam->GetValue() != 0.0;
}

void CLoadAudioPluginAction::OnBypassParamChanged()
{
    // m_pBypassParam needs no test here, since the command is attached to that parameter's own
    // event. SyncBypassParam and PollPluginBypass carry the state the other way.
    if (Plugin::IAudioPlugin* plugin = GetHeldPlugin())
        plugin->GetAudioProcessor().SetBypass(m_pBypassParam->GetValue() != 0.0);
}

void CLoadAudioPluginAction::SyncBypassParam()
{
    Plugin::IAudioPlugin* plugin = GetHeldPlugin();
    // Reads the state from the processor when the handler runs, not when the event fired, so
    // several notices in a row end with the latest state.
    if (m_pBypassParam != nullptr && IsAlive() && plugin != nullptr)
        m_pBypassParam->SetValue(plugin->GetAudioProcessor().IsBypassed() ? 1.0 : 0.0);
}

// Timer-driven counterpart of SyncBypassParam for processors that offer no bypass event.
void CLoadAudioPluginAction::PollPluginBypass()
{
    Plugin::IAudioPlugin* plugin = GetHeldPlugin();
    if (m_pBypassParam != nullptr && plugin != nullptr)
        m_pBypassParam->SetValue(plugin->GetAudioProcessor().IsBypassed() ? 1.0 : 0.0);
}

bool CLoadAudioPluginAction::WatchDelayedLoad(DataModel::Objects::IDynamicPropertyValue& value)
{
    if (m_pDelayLoadHandler == nullptr)
        return false;
    // An earlier watch is dropped first, so the handler waits for one value at a time.
    m_pDelayLoadHandler->ReleaseConnection();
    return m_pDelayLoadHandler->ConnectTo(value);
}

void CLoadAudioPluginAction::OnDelayedLoadDone()
{
    ShowEditorOrLoadError(true, true);
}

// ---------------------------------------------------------------- the menu

int CLoadAudioPluginAction::AddMenuItemWithOverflow(GUI::IMenu& menu, DataModel::Objects::IConstAction* item,
                                                    GUI::IMenu*& current, int max, SubMenuFactory createSubMenu)
{
    // Takes over the item: it ends up in a menu that owns it or is deleted when no sub-menu can be
    // made. The caller must not use the pointer afterwards. A null item is skipped with -1.
    if (item == nullptr)
        return -1;
    // A max below 1 turns splitting off and puts the item straight into the menu.
    if (max < 1)
        return menu.AddItem(item, true, nullptr);
    // current belongs to the caller and carries the open sub-menu from one call to the next. It
    // has to start as null, and a new sub-menu is opened as soon as the present one holds max
    // items.
    if (current == nullptr || current->GetItemCount() >= max)
    {
        // The sub-menu is titled after its first item: if that is "Bass 1", the title reads "Bass
        // 1 ...".
        Core::CCharString title(item->GetInfo().GetName());
        title.Append(" ...");
        GUI::IMenu* chunk = (createSubMenu != nullptr ? createSubMenu : &AppEngine::CDirectoryMenuBuilder::CreateMenu)(
            title.GetString());
        if (chunk == nullptr)
        {
            delete item;
            return -1;
        }
        menu.AddSubMenu(chunk, true);
        current = chunk;
    }
    // This index counts within the sub-menu, so it cannot be used to address the item in menu.
    return current->AddItem(item, true, nullptr);
}

GUI::IMenu* CLoadAudioPluginAction::NewSubMenu(const char* title) const
{
    // Uses the same choice of factory as AddMenuItemWithOverflow, so nested menus are created
    // alike.
    return (m_CreateSubMenu != nullptr ? m_CreateSubMenu : &AppEngine::CDirectoryMenuBuilder::CreateMenu)(title);
}

void CLoadAudioPluginAction::AddPresetsMenu(GUI::IMenu& menu, Plugin::IAudioPlugin& plugin)
{
    GUI::IMenu* presetsMenu = NewSubMenu("Presets");
    if (presetsMenu == nullptr)
        return;
    // Records whether at least one file command was really added; the separator and the enabled
    // state of the sub-menu depend on it.
    bool fileItem = false;
    if (plugin.GetPresetFileLoader() != nullptr)
        fileItem = AddItem(*presetsMenu, *this, "Load Preset...", &CLoadAudioPluginAction::OnLoadPresetFile) >= 0;
    // AddItem stands before || fileItem so that it runs even when the load item has already set
    // the flag.
    if (plugin.GetPresetFileSaver() != nullptr)
        fileItem =
            AddItem(*presetsMenu, *this, "Save Preset As...", &CLoadAudioPluginAction::OnSavePresetFile) >= 0 ||
            fileItem;
    Containers::IVector<Plugin::IPreset>* presets = plugin.GetPresets();
    const std::int32_t count = presets != nullptr ? presets->GetCount() : 0;
    if (fileItem && count > 0)
        presetsMenu->AddSeparator();
    // Up to 20 presets go straight into the menu, since 0 turns splitting off; from 21 on they are
    // spread over sub-menus.
    const int chunk = count > kPresetsPerChunk ? kPresetsPerChunk : 0;
    GUI::IMenu* current = nullptr;
    for (std::int32_t i = 0; i < count && i < kMaxMenuItems; ++i)
    {
        Plugin::IPreset& preset = presets->GetAt(i);
        // The item points at the plug-in's own preset and calls Load on it, so the menu must not
        // outlive the plug-in's preset list.
        auto* item = new (std::nothrow) PresetItem(&preset, &Plugin::IPreset::Load);
        if (item == nullptr)
            break;
        item->GetInfo().SetName(preset.GetName());
        AddMenuItemWithOverflow(*presetsMenu, item, current, chunk, m_CreateSubMenu);
    }
    // Added even when it has nothing to offer, but then disabled.
    const int index = menu.AddSubMenu(presetsMenu, true);
    menu.SetItemEnabled(index, count > 0 || fileItem);
}

// Three facts decide what is offered: whether the slot has a value, whether its plug-in is loaded,
// and whether the slot can be written. A value without a plug-in gets "More Info" and, for VST and
// VST3, "Relocate..." in place of the plug-in's own commands.
void CLoadAudioPluginAction::BuildMenu(GUI::IMenu& menu)
{
    CAudioPluginPropertyValue* value = GetSlotValue();
    Plugin::IAudioPlugin* plugin = GetHeldPlugin();
    const bool writable = m_pWritableSlot != nullptr;
    // Remembers where the bypass item stands until its check mark is set near the end; -1 means
    // that there is none.
    int bypassIndex = -1;

    if (value != nullptr && writable)
    {
        // Without a plug-in the same handler leads to the load-error message, hence the different
        // text.
        const char* editorText = plugin == nullptr ? "More Info" : IsEditorWanted() ? "Hide Editor" : "Show Editor";
        AddItem(menu, *this, editorText, &CLoadAudioPluginAction::OnToggleEditor);
        if (plugin == nullptr)
        {
            if (value->GetInterface(VSTHost::CVSTPluginPropertyValue::kClassID) != nullptr)
                AddItem(menu, *this, "Relocate...", &CLoadAudioPluginAction::OnRelocateVST);
            if (value->GetInterface(VST3Host::CVST3PluginPropertyValue::kClassID) != nullptr)
                AddItem(menu, *this, "Relocate...", &CLoadAudioPluginAction::OnRelocateVST3);
        }
        bypassIndex = AddItem(menu, *this, "Bypass", &CLoadAudioPluginAction::OnToggleBypass, plugin != nullptr);
    }
    if (plugin != nullptr)
    {
        AddPresetsMenu(menu, *plugin);
        if (writable)
            AddItem(menu, *this, "Cut", &CLoadAudioPluginAction::OnCut);
        if (m_Config.enableCopyPaste)
            AddItem(menu, *this, "Copy", &CLoadAudioPluginAction::OnCopy);
        // The item calls Execute of the helper directly. The menu owns the wrapper alone; the
        // helper stays with the action.
        if (m_pSaveDialogAction != nullptr)
            if (auto* item = new (std::nothrow) TActionWrapper<Core::ICommand>(
                    static_cast<Core::ICommand*>(m_pSaveDialogAction), &Core::ICommand::Execute))
            {
                item->GetInfo().SetName("Save As...");
                AddOwned(menu, item);
            }
        if (m_pShowEditorParam != nullptr)
            AddItem(menu, *this, "Center Editor", &CLoadAudioPluginAction::OnCenterEditor);
        AddAutoScaleItem(menu);
    }
    if (writable)
    {
        if (value != nullptr)
            menu.AddSeparator();
        if (m_PresetMenu.builder != nullptr)
        {
            ArmPresetMenu();
            m_PresetMenu.builder->Refresh();
            // Added without ownership, because the preset menu is shared and has to survive this
            // popup.
            const int index = menu.AddSubMenu(m_PresetMenu.menu, false);
            menu.SetItemEnabled(index, m_PresetMenu.menu->GetItemCount() > 0);
        }
        AddItem(menu, *this, "Load VST...", &CLoadAudioPluginAction::OnLoadVST);
        AddItem(menu, *this, "Load VST3...", &CLoadAudioPluginAction::OnLoadVST3);
        AddItem(menu, *this, "Load AU...", &CLoadAudioPluginAction::OnLoadAU);
        if (m_Config.enableCopyPaste)
        {
            // Asked once, so both paste items agree.
            const bool pastable = CanPasteSlotValue();
            AddItem(menu, *this, "Paste", &CLoadAudioPluginAction::OnPaste, pastable);
            if (m_pMappingProperty != nullptr)
                AddItem(menu, *this, "Paste with Map", &CLoadAudioPluginAction::OnPasteWithMap, pastable);
        }
        if (value != nullptr)
            AddItem(menu, *this, "Remove Plug-in", &CLoadAudioPluginAction::OnRemovePlugin);
    }
    menu.AddSeparator();
    if (plugin != nullptr)
    {
        AddParamsMapMenu(menu);
        if (writable)
        {
            AddItem(menu, *this, "Audio I/O...", &CLoadAudioPluginAction::OnAudioIO);
            AddOversamplingMenu(menu);
            AddSuspendOnSilenceItem(menu);
            AddItem(menu, *this, "Capture As Impulse", &CLoadAudioPluginAction::OnCaptureAsImpulse);
            AddMIDIMenus(menu);
        }
        menu.AddSeparator();
        if (bypassIndex >= 0)
            menu.SetItemChecked(bypassIndex, plugin->GetAudioProcessor().IsBypassed());
        if (m_pNameString != nullptr && m_pCustomNameString != nullptr)
            AddItem(menu, *this, "Rename...", &CLoadAudioPluginAction::OnRename);
        if (m_pColorParams[0] != nullptr && m_pColorParams[1] != nullptr && m_pColorParams[2] != nullptr)
            AddItem(menu, *this, "Select Color...", &CLoadAudioPluginAction::OnSelectColor);
    }
    const int trackUndo = AddItem(menu, *this, "Track Undo", &CLoadAudioPluginAction::OnToggleTrackUndo);
    menu.SetItemChecked(trackUndo, m_TrackUndo);
}

void CLoadAudioPluginAction::Execute()
{
    // Without the slot or the sample rate no menu is built at all.
    if (m_pSlot == nullptr || m_pSampleRate == nullptr)
        return;
    GUI::CPopupMenu menu;
    BuildMenu(menu);
    if (m_pWidget != nullptr)
    {
        // Kept in a member because OnRename opens its dialog at the same spot.
        m_PopupPosition = GUI::Private::GetMouseScreenPosition();
        // What runs while the menu is shown falls into one capture of the skin.
        if (m_pSkinData != nullptr)
            m_pSkinData->BeginCapture();
        menu.Show(m_pWidget->GetNativeWidget(), m_PopupPosition);
        if (m_pSkinData != nullptr)
            m_pSkinData->EndCapture();
    }
    // Undoes the arming done in BuildMenu, and does so even when no widget was there to show the
    // menu.
    DisarmPresetMenu();
}

// ---------------------------------------------------------------- simple commands

void CLoadAudioPluginAction::OnToggleEditor()
{
    ShowEditorOrLoadError(!IsEditorWanted(), true);
}

void CLoadAudioPluginAction::OnToggleBypass()
{
    Plugin::IAudioPlugin* plugin = GetHeldPlugin();
    if (plugin == nullptr)
        return;
    Plugin::IAudioProcessor& processor = plugin->GetAudioProcessor();
    // Toggles the processor's own state and sets it directly, so the command works without a
    // bypass parameter. The parameter, if there is one, is then brought in step as a captured
    // write.
    const bool bypass = !processor.IsBypassed();
    processor.SetBypass(bypass);
    WriteParam(m_pBypassParam, bypass ? 1.0 : 0.0, true);
}

namespace {

// Runs the titled dialog from the remembered preset file when it still exists, else from the
// target's default folder, offering the target's file types; hands a chosen path to the
// plug-in's loader or saver, remembering it.
template <class Target>
void RunPresetFileDialog(const char* title, bool packagesAsFolders, Target* target, Core::CCharString& remembered)
{
    // Plug-ins without a preset loader or saver give null here, and no dialog opens.
    if (target == nullptr)
        return;
    // The direction follows from the target's type at compile time. The if constexpr branches
    // below then compile just Load or just Save, so neither interface needs the other's method.
    constexpr bool kLoading = std::is_same_v<Target, DataModel::IFileLoader>;
    AppEngine::GUIActions::IDialogProvider& provider = AppEngine::GUIActions::GetDialogProvider();
    std::unique_ptr<AppEngine::GUIActions::IFileDialog> dialog(kLoading ? provider.CreateFileOpenDialog()
                                                                         : provider.CreateFileSaveDialog());
    if (dialog == nullptr)
        return;
    dialog->SetTitle(title);
    dialog->SetTreatPackagesAsDirectories(packagesAsFolders);
    const char* defaultFolder = target->GetDefaultFolder();
    // A remembered file that has since been deleted or moved falls back to the default folder.
    if (!remembered.IsEmpty() && System::FileExists(remembered.GetString()))
        dialog->SetInitialFile(remembered.GetString());
    else if (defaultFolder != nullptr && *defaultFolder != '\0')
        dialog->SetInitialFolder(defaultFolder);
    const char* types = target->GetFileTypes();
    if (types != nullptr && *types != '\0')
    {
        dialog->SetFileTypes(types);
        if constexpr (!kLoading)
        {
            const Core::CCharString extension = AppEngine::GUIActions::DefaultExtensionOf(types);
            if (!extension.IsEmpty())
                dialog->SetDefaultExtension(extension.GetString());
        }
    }
    char* chosen = nullptr;
    if (dialog->Show(&chosen) && chosen != nullptr)
    {
        if constexpr (kLoading)
            target->Load(chosen);
        else
            target->Save(chosen);
        remembered = chosen;
    }
    // Reached whether or not a file was chosen, so a path that came with a cancelled dialog is
    // freed as well; delete[] on null does nothing.
    delete[] chosen;
}

} // namespace

// Loading and saving share m_LastPresetPath, so a save dialog starts from the file loaded last,
// and the other way round.
void CLoadAudioPluginAction::OnLoadPresetFile()
{
    if (Plugin::IAudioPlugin* plugin = GetHeldPlugin())
        RunPresetFileDialog("Open Preset File", true, plugin->GetPresetFileLoader(),
                                                          m_LastPresetPath);
}

void CLoadAudioPluginAction::OnSavePresetFile()
{
    if (Plugin::IAudioPlugin* plugin = GetHeldPlugin())
        RunPresetFileDialog("Save Preset File", false, plugin->GetPresetFileSaver(),
                                                          m_LastPresetPath);
}

void CLoadAudioPluginAction::OnRename()
{
    if (m_pCustomNameString == nullptr || m_pWidget == nullptr)
        return;
    // The old popup refers to the control, so it goes first. The control is made once and reused
    // until Disconnect; the popup is made anew for each rename.
    m_pRenamePopup.reset();
    if (m_pRenameControl == nullptr)
        m_pRenameControl.reset(new (std::nothrow) DataModel::Controls::CStringControl(m_pCustomNameString));
    if (m_pRenameControl == nullptr)
        return;
    // Held in a member so that it lives on after this method returns; if it cannot be opened, it
    // is dropped at once.
    m_pRenamePopup.reset(new (std::nothrow) DataModel::GUIWidgets::CGUISysStringFineEditDialog(*m_pRenameControl));
    if (m_pRenamePopup == nullptr)
        return;
    m_pRenamePopup->SetFieldWidth(120);
    GUI::IWidget* native = m_pWidget->GetNativeWidget();
    void* window = native != nullptr ? GUI::Private::GetViewWindow(static_cast<NativeUI::id>(native->GetNativeObject()))
                                     : nullptr;
    // Editing writes the custom name, which renames the slot.
    if (!DataModel::GUIWidgets::ShowFineEditDialog(*m_pRenamePopup, window, m_PopupPosition))
        m_pRenamePopup.reset();
}

void CLoadAudioPluginAction::OnSelectColor()
{
    // CColorCallback and the loops below use all three pointers untested and rely on this check.
    if (m_pColorParams[0] == nullptr || m_pColorParams[1] == nullptr || m_pColorParams[2] == nullptr)
        return;
    Core::CColor initial;
    initial.r = static_cast<std::uint8_t>(ToColorByte(m_pColorParams[0]->GetValue()));
    initial.g = static_cast<std::uint8_t>(ToColorByte(m_pColorParams[1]->GetValue()));
    initial.b = static_cast<std::uint8_t>(ToColorByte(m_pColorParams[2]->GetValue()));
    GUI::Dialogs::CColorDialog dialog;
    dialog.SetInitialColor(&initial);
    // The captures stay open for as long as the dialog runs, so the many colours reported while
    // picking form a single gesture per parameter.
    for (IParam* param : m_pColorParams)
        param->BeginCapture();
    CColorCallback callback(m_pColorParams);
    // The panel reports its colour once more as it closes: a cancel brings the first back.
    dialog.Run(nullptr, callback);
    for (IParam* param : m_pColorParams)
        param->EndCapture();
}

void CLoadAudioPluginAction::OnToggleTrackUndo()
{
    // The flag is switched first, so the command works without a parameter too. With one, its
    // event calls OnTrackUndoChanged, which reads back the same state.
    m_TrackUndo = !m_TrackUndo;
    WriteParam(m_pTrackUndoParam, m_TrackUndo ? 1.0 : 0.0, true);
}

} // namespace Corvel::Audio::PluginHost

/*
 * Presents the core's parameters, presets and editor to a VST3 host. The constructor lays all
 * parameter IDs out in one unbroken range: inputs, outputs, the factory preset, one program change
 * per MIDI channel, then a block of controllers per channel. Methods that take an ID first find
 * which part it falls in; plug-in parameters live in adapters, MIDI values in atomics kept here.
 * News for the host passes through m_Notifier, which is delivered on the UI thread. Once
 * DetachComponentHandler has run, createView and getProgramName refuse instead of touching the
 * core.
 */
#include "CorvelExt/VST3Plugin/CVST3Controller.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "DataModel/DisplayName.h"
#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/IPluginGUI.h"
#include "CorvelExt/VST3Plugin/CVST3Plug.h"
#include "CorvelExt/VST3Plugin/CVST3PlugEditor.h"
#include "CorvelExt/VST3Plugin/VST3Strings.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TIConstCaptureObject.h"
#include "Graphics/AbbreviateText.h"
#include "System/CScopedLock.h"

namespace CorvelExt::VST3Plugin
{

namespace
{

using Corvel::DataModel::Objects::IConstParamInfo;
using Corvel::DataModel::Objects::ReadDisplayName;

constexpr const char* kOutputPrefix = "OUT:";
// A VST3 title field holds 128 characters, the last of them the terminator.
constexpr std::int32_t kTitleLength = 127;
constexpr std::int32_t kShortTitleLength = 8;
// Programs run from 0 to 127, which makes 127 steps between 128 values; normalized 1.0 is program
// 127.
constexpr double kProgramSteps = 127.0;


// In VST3 a step count of 0 means continuous and n means n + 1 values: a switch has 1, an integer
// from 0 to 4 has 4.
VST3::int32 StepCountOf(const IConstParamInfo& info)
{
    switch (info.GetValueType())
    {
    case Corvel::DataModel::Objects::kParamBoolean:
    case Corvel::DataModel::Objects::kParamBinary:
        return 1;
    case Corvel::DataModel::Objects::kParamInteger:
    {
        // Truncated; a range that no step count can hold (reversed, not a number, huge)
        // counts as continuous.
        const double range = info.GetMaxValue() - info.GetMinValue();
        // The range test has to precede the cast, since converting a double that does not fit is
        // undefined. A NaN fails the comparisons and so ends as 0.
        return range >= 0.0 && range < 2147483647.0 ? static_cast<VST3::int32>(range) : 0;
    }
    default:
        return 0;
    }
}

double Clamp01(double value)
{
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

} // namespace

CVST3Controller::CVST3Controller(Corvel::Audio::Plugin::CAudioPluginInternalsBase& core,
                                 Corvel::Core::ICommand* refreshCommand, CVST3Plug* component)
    : m_pComponent(component), m_ControllerValues(std::make_unique<std::atomic<double>[]>(kControllerParams)),
      m_ProgramChangeValues(std::make_unique<std::atomic<double>[]>(kMIDIChannels)), m_Core(core),
      m_pRefreshCommand(refreshCommand)
{
    for (std::int32_t i = 0; i < kControllerParams; ++i)
        m_ControllerValues[i].store(0.0);
    for (std::int32_t c = 0; c < kMIDIChannels; ++c)
        m_ProgramChangeValues[c].store(0.0);

    auto& midi = core.GetMIDIController();
    // The inputs come first because the outputs' IDs start where theirs end. Both adapter sets get
    // a pointer to m_Notifier, which must outlive them.
    m_pInputs = std::make_unique<CVST3ParamsAdapter>(core.GetInputParamsInfo(), midi.GetInputSettings(), 0,
                                                     &m_Notifier);
    const auto inputCount = static_cast<VST3::ParamID>(m_pInputs->GetCount());
    m_pOutputs = std::make_unique<CConstVST3ParamsAdapter>(core.GetOutputParamsInfo(),
                                                           midi.GetOutputSettings(), inputCount, &m_Notifier);
    // The core receives plain pointers to the adapters and to members of this object, so this
    // waits until both adapter sets exist.
    core.ConnectHostAdapters(m_pInputs.get(), m_pOutputs.get(), &m_StateDirty, &m_IdleOutputsCommand);

    // With 10 inputs and 2 outputs, ID 12 is the factory preset, the 16 program changes take 13 to
    // 28, and the controllers start at 29. getParameterInfo and the two lookups by ID rely on this
    // same layout.
    const auto pluginCount = static_cast<VST3::ParamID>(GetPluginParamCount());
    m_FirstProgramChangeID = pluginCount + 1;
    m_FirstControllerID = pluginCount + 1 + kMIDIChannels;
}

CVST3Controller::~CVST3Controller()
{
    // Ends the adapters in reverse order of construction, while the other members, among them the
    // notifier they point to, are still alive.
    m_pOutputs.reset();
    m_pInputs.reset();
}

// ---- FUnknown, IPluginBase ----

VST3::tresult CVST3Controller::queryInterface(const char* iid, void** obj)
{
    if (obj == nullptr)
        return VST3::kInvalidArgument;
    // FUnknown is reachable through several bases, so one path is picked and kept: VST3 hosts
    // compare FUnknown pointers to tell whether two interfaces belong to the same object.
    if (VST3::FUnknown::iid.Equals(iid) || VST3::IPluginBase::iid.Equals(iid) ||
        VST3::IEditController::iid.Equals(iid))
        *obj = static_cast<VST3::IEditController*>(this);
    else if (VST3::IMidiMapping::iid.Equals(iid))
        *obj = static_cast<VST3::IMidiMapping*>(this);
    else if (VST3::IUnitInfo::iid.Equals(iid))
        *obj = static_cast<VST3::IUnitInfo*>(this);
    else
    {
        *obj = nullptr;
        return VST3::kNoInterface;
    }
    // The pointer handed out counts as a reference, which the caller has to release.
    addRef();
    return VST3::kResultOk;
}

// The component holds the first reference. While the host holds more, they keep the
// component, and with it the core the controller reads, alive: a host may release the
// component before the controller.
VST3::uint32 CVST3Controller::addRef()
{
    // Relaxed order is enough for counting up, because a caller must already hold a reference.
    const VST3::uint32 count = m_RefCount.fetch_add(1, std::memory_order_relaxed) + 1;
    // Going from 1 to 2 is the first reference beyond the component's own. Only this step takes a
    // reference on the component; later ones just count.
    if (count == 2 && m_pComponent != nullptr)
        static_cast<VST3::IComponent*>(m_pComponent)->addRef();
    return count;
}

VST3::uint32 CVST3Controller::release()
{
    // Mirrors addRef: falling from 2 to 1 gives the component's reference back, and falling to 0
    // destroys the object. The acquire-release order lets the deleting thread see what other
    // threads wrote before letting go.
    const VST3::uint32 count = m_RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 1 && m_pComponent != nullptr)
        static_cast<VST3::IComponent*>(m_pComponent)->release(); // may end in our own release
    else if (count == 0)
        delete this;
    // Only the local count may be used from here on, since either branch above can have destroyed
    // this object.
    return count;
}

VST3::tresult CVST3Controller::initialize(VST3::FUnknown*)
{
    return VST3::kResultOk;
}

VST3::tresult CVST3Controller::terminate()
{
    // Pending changes go out first, while the handler that should hear of them is still set.
    DeliverIfUIThread();
    if (m_pHandler.load() != nullptr)
        setComponentHandler(nullptr);
    return VST3::kResultOk;
}

// ---- IEditController ----

VST3::tresult CVST3Controller::setComponentState(VST3::IBStream*)
{
    return VST3::kNotImplemented;
}

VST3::tresult CVST3Controller::setState(VST3::IBStream*)
{
    return VST3::kNotImplemented;
}

VST3::tresult CVST3Controller::getState(VST3::IBStream*)
{
    return VST3::kNotImplemented;
}

VST3::int32 CVST3Controller::getParameterCount()
{
    // kExtraParams has to match the preset, program-change and controller ranges set up in the
    // constructor, or a host would miss parameters or ask for some that do not exist.
    return GetPluginParamCount() + kExtraParams;
}

VST3::tresult CVST3Controller::getParameterInfo(VST3::int32 paramIndex, VST3::ParameterInfo& info)
{
    // The structure is cleared and given its ID before the range check, so it never carries
    // leftovers, even on failure. ID and index are the same number, which is why GetPluginAdapter
    // can use an ID as an index.
    std::memset(&info, 0, sizeof(info));
    info.id = static_cast<VST3::ParamID>(paramIndex);
    info.flags = VST3::ParameterInfo::kCanAutomate;
    if (paramIndex < 0 || paramIndex >= getParameterCount())
        return VST3::kResultFalse;
    const std::int32_t pluginCount = GetPluginParamCount();
    if (paramIndex < pluginCount)
        return FillParameterInfo(paramIndex, info) ? VST3::kResultOk : VST3::kResultFalse;

    // With 12 plug-in parameters, index 12 has offset 0 (the preset), 13 to 28 have offsets 1 to
    // 16 (program changes), and 29 onwards are controllers.
    const std::int32_t offset = paramIndex - pluginCount;
    if (offset == 0)
    {
        CopyToString128("Factory Preset", info.title);
        CopyToString128("Preset", info.shortTitle);
        info.flags = VST3::ParameterInfo::kIsProgramChange;
    }
    else if (offset <= kMIDIChannels)
    {
        CopyToString128("MIDI Program Change", info.title);
        CopyToString128("MIDI PC", info.shortTitle);
        info.flags = VST3::ParameterInfo::kIsProgramChange | VST3::ParameterInfo::kIsList;
        info.stepCount = static_cast<VST3::int32>(kProgramSteps);
        // The offset doubles as the unit ID: channel 0 has offset 1 and belongs to unit 1, as
        // getUnitByBus reports.
        info.unitId = offset;
    }
    else
    {
        CopyToString128("MIDI Controller", info.title);
        CopyToString128("MIDI Ctrl", info.shortTitle);
        // Clears the automation flag set above. These parameters serve as targets for
        // getMidiControllerAssignment, not as controls to automate.
        info.flags = VST3::ParameterInfo::kNoFlags;
    }
    return VST3::kResultOk;
}

VST3::tresult CVST3Controller::getParamStringByValue(VST3::ParamID id, VST3::ParamValue valueNormalized,
                                                     VST3::TChar* string)
{
    // Only plug-in parameters have text here; the preset and MIDI parameters end with
    // kResultFalse.
    CVST3ParamAdapter* adapter = GetPluginAdapter(id);
    if (adapter == nullptr)
        return VST3::kResultFalse;
    if (string == nullptr)
        return VST3::kInvalidArgument;
    const double plain = adapter->ToPlain(valueNormalized);
    // The converter allocates the text and this method frees it with delete[]. Without a converter
    // it stays null and the host gets an empty string.
    char* text = nullptr;
    if (const auto* converter = adapter->GetInfo().GetValueToText())
        converter->ValueToText(text, plain);
    CopyToString128(text != nullptr ? text : "", string);
    delete[] text;
    return VST3::kResultOk;
}

VST3::tresult CVST3Controller::getParamValueByString(VST3::ParamID id, VST3::TChar* string,
                                                     VST3::ParamValue& valueNormalized)
{
    CVST3ParamAdapter* adapter = GetPluginAdapter(id);
    if (adapter == nullptr)
        return VST3::kResultFalse;
    const std::string text = ToUTF8(string);
    if (text.empty())
        return VST3::kResultFalse;
    const auto* converter = adapter->GetInfo().GetValueToText();
    double plain = 0.0;
    // valueNormalized is written only after a successful parse, so a text that cannot be read
    // leaves the host's value as it was.
    if (converter == nullptr || !converter->TextToValue(text.c_str(), plain))
        return VST3::kResultFalse;
    valueNormalized = adapter->ToNormalized(plain);
    return VST3::kResultOk;
}

VST3::ParamValue CVST3Controller::normalizedParamToPlain(VST3::ParamID id, VST3::ParamValue valueNormalized)
{
    if (CVST3ParamAdapter* adapter = GetPluginAdapter(id))
        return adapter->ToPlain(valueNormalized);
    // A program-change parameter's plain value is the program number it selects.
    std::int32_t channel = 0;
    // For example 0.5 * 127 is 63.5, which rounds to program 64. The preset and controller
    // parameters have no plain scale and fall through unchanged.
    if (GetProgramChangeChannelOfParam(id, channel))
        return std::round(Clamp01(valueNormalized) * kProgramSteps);
    return valueNormalized;
}

VST3::ParamValue CVST3Controller::plainParamToNormalized(VST3::ParamID id, VST3::ParamValue plainValue)
{
    if (CVST3ParamAdapter* adapter = GetPluginAdapter(id))
        return adapter->ToNormalized(plainValue);
    std::int32_t channel = 0;
    // Undoes normalizedParamToPlain: program 64 becomes about 0.504, and 0.504 * 127 rounds back
    // to 64. Programs outside 0 to 127 are held at the ends.
    if (GetProgramChangeChannelOfParam(id, channel))
        return Clamp01(plainValue / kProgramSteps);
    return plainValue;
}

VST3::ParamValue CVST3Controller::getParamNormalized(VST3::ParamID id)
{
    // On the UI thread, changes still queued are delivered before the value is read.
    DeliverIfUIThread();
    if (CVST3ParamAdapter* adapter = GetPluginAdapter(id))
        return adapter->GetNormalized();
    std::int32_t channel = 0;
    std::int32_t controller = 0;
    if (GetProgramChangeChannelOfParam(id, channel))
        return m_ProgramChangeValues[channel].load();
    // The values lie channel after channel in one array: channel 2, controller 7 is at 2 * 130 + 7
    // = 267. setParamNormalized must use the same formula.
    if (GetMIDIControllerOfParam(id, channel, controller))
        return m_ControllerValues[channel * kControllersPerChannel + controller].load();
    // The factory preset and IDs past the last controller read as 0.
    return 0.0;
}

VST3::tresult CVST3Controller::setParamNormalized(VST3::ParamID id, VST3::ParamValue value)
{
    DeliverIfUIThread();
    if (CVST3ParamAdapter* adapter = GetPluginAdapter(id))
    {
        // A value from the host enters through SetFromHost, while OnIdleOutputs passes the
        // plug-in's own values through SetValue; the two directions must not be swapped.
        adapter->SetFromHost(value);
        return VST3::kResultOk;
    }
    std::int32_t channel = 0;
    std::int32_t controller = 0;
    if (GetProgramChangeChannelOfParam(id, channel))
        m_ProgramChangeValues[channel].store(value);
    else if (GetMIDIControllerOfParam(id, channel, controller))
        m_ControllerValues[channel * kControllersPerChannel + controller].store(value);
    else if (id != static_cast<VST3::ParamID>(GetPluginParamCount()))
        return VST3::kResultFalse;
    // The factory preset's ID also arrives here: it is accepted, but no value is kept for it.
    return VST3::kResultOk;
}

VST3::tresult CVST3Controller::setComponentHandler(VST3::IComponentHandler* handler)
{
    // Setting the same handler again skips the whole exchange, so its reference count does not
    // change.
    VST3::IComponentHandler* old = m_pHandler.load();
    if (handler != old)
    {
        VST3::IComponentHandler2* handler2 = nullptr;
        if (handler != nullptr)
        {
            // This object keeps its own reference to the handler. A successful queryInterface adds
            // a second one for handler2, and each is released when the next exchange replaces it.
            handler->addRef();
            void* view = nullptr;
            if (handler->queryInterface(VST3::IComponentHandler2::iid.bytes, &view) == VST3::kResultOk)
                handler2 = static_cast<VST3::IComponentHandler2*>(view);
        }
        // After the core is detached it must not be asked for its invoker, so the adapters and the
        // notifier then work with none.
        Corvel::System::IThreadInvoker* invoker =
            handler != nullptr && m_CoreAttached.load() ? m_Core.GetMainThreadInvoker() : nullptr;
        // Everything that may call the host switches over before the old handler goes.
        m_pInputs->SetComponentHandler(handler, invoker);
        m_pOutputs->SetComponentHandler(handler, invoker);
        m_Notifier.SetInvoker(invoker);
        m_Notifier.SetHandler(handler, handler2);
        VST3::IComponentHandler2* oldHandler2 = m_pHandler2.exchange(handler2);
        m_pHandler.store(handler);
        if (oldHandler2 != nullptr)
            oldHandler2->release();
        if (old != nullptr)
            old->release();
    }
    DeliverIfUIThread();
    return VST3::kResultOk;
}

VST3::IPlugView* CVST3Controller::createView(VST3::FIDString name)
{
    // The attachment test comes before the first use of m_Core below. A missing editor is caught
    // by the cast, which yields null for null.
    if (name == nullptr || std::strcmp(name, VST3::kEditorViewName) != 0 || !m_CoreAttached.load())
        return nullptr;
    // An editor without a native face has nothing to show in a host's window.
    Corvel::Audio::Plugin::ICustomPluginGUI* editor = m_Core.GetEditor();
    if (dynamic_cast<Corvel::Audio::Plugin::IPluginGUI*>(editor) == nullptr)
        return nullptr;
    // One editor shows in one parent: while a view shows the core's, another view gets an
    // editor of its own, or none.
    bool claimed = false;
    // The exchange lets exactly one caller turn the flag from false to true, so two views cannot
    // both take the core's editor. The view gets the flag too.
    if (m_pCoreEditorClaimed->compare_exchange_strong(claimed, true))
    {
        if (auto* view = new (std::nothrow) CVST3PlugEditor(editor, m_pComponent, false, m_pCoreEditorClaimed))
            return view;
        // No view was made, so nobody else could give the claim back; left set, it would keep the
        // core's editor from being shown again.
        m_pCoreEditorClaimed->store(false);
        return nullptr;
    }
    // This may be null or an editor without a native face. Both fail the cast below, and deleting
    // null does nothing.
    Corvel::Audio::Plugin::ICustomPluginGUI* own = editor->CreateViewEditor();
    if (dynamic_cast<Corvel::Audio::Plugin::IPluginGUI*>(own) == nullptr)
    {
        delete own;
        return nullptr;
    }
    // If the allocation fails, the view has not taken the editor, which is still this method's to
    // delete.
    auto* view = new (std::nothrow) CVST3PlugEditor(own, m_pComponent, true);
    if (view == nullptr)
        delete own;
    return view;
}

// ---- IMidiMapping ----

VST3::tresult CVST3Controller::getMidiControllerAssignment(VST3::int32, VST3::int16 channel,
                                                           VST3::CtrlNumber midiControllerNumber,
                                                           VST3::ParamID& id)
{
    // Outside the 16 channels and 130 controllers the sum would name another channel's
    // parameter or none at all.
    if (channel < 0 || channel >= kMIDIChannels || midiControllerNumber < 0 ||
        midiControllerNumber >= kControllersPerChannel)
        return VST3::kResultFalse;
    // With the controllers starting at 29, channel 1 and controller 7 give 29 + 130 + 7 = 166.
    // GetMIDIControllerOfParam reverses this, so the two must change together.
    id = m_FirstControllerID +
         static_cast<VST3::ParamID>(channel * kControllersPerChannel + midiControllerNumber);
    return VST3::kResultOk;
}

// ---- IUnitInfo ----

VST3::int32 CVST3Controller::getUnitCount()
{
    return kUnitCount;
}

VST3::tresult CVST3Controller::getUnitInfo(VST3::int32 unitIndex, VST3::UnitInfo& info)
{
    std::memset(&info, 0, sizeof(info));
    if (unitIndex == 0)
    {
        info.id = VST3::kRootUnitId;
        info.parentUnitId = VST3::kNoParentUnitId;
        CopyToString128("Main Unit", info.name);
        info.programListId = kFactoryListID;
    }
    else
    {
        // Index, unit ID and channel + 1 are one number: unit 3 stands for channel 2.
        // getParameterInfo and getUnitByBus count the same way.
        info.id = unitIndex;
        info.parentUnitId = VST3::kRootUnitId;
        CopyToString128("MIDI Program Change", info.name);
        info.programListId = unitIndex;
    }
    return VST3::kResultOk;
}

VST3::int32 CVST3Controller::getProgramListCount()
{
    return 1;
}

VST3::tresult CVST3Controller::getProgramListInfo(VST3::int32 listIndex, VST3::ProgramListInfo& info)
{
    if (listIndex != 0)
        return VST3::kResultFalse;
    std::memset(&info, 0, sizeof(info));
    info.id = kFactoryListID;
    CopyToString128("Factory Presets", info.name);
    info.programCount = 0;
    return VST3::kResultOk;
}

VST3::tresult CVST3Controller::getProgramName(VST3::ProgramListID listId, VST3::int32 programIndex,
                                              VST3::TChar* name)
{
    if (listId != kFactoryListID)
        return VST3::kResultFalse;
    if (name == nullptr)
        return VST3::kInvalidArgument;
    // Has to come before the lock, because the lock itself belongs to the core.
    if (!m_CoreAttached.load())
        return VST3::kResultFalse;
    // Held until the return, so the number of presets cannot change between the check and the
    // answer for code that takes the same lock.
    Corvel::System::CScopedLock lock(m_Core.GetPresetsLock());
    // Outside the presets there is no name to give: the host must not take the field
    // for one.
    if (programIndex < 0 || programIndex >= m_Core.GetFactoryPresets().GetCount())
        return VST3::kResultFalse;
    CopyToString128("Program", name);
    return VST3::kResultOk;
}

VST3::tresult CVST3Controller::getProgramInfo(VST3::ProgramListID, VST3::int32, const VST3::char8*,
                                              VST3::TChar*)
{
    return VST3::kNotImplemented;
}

VST3::tresult CVST3Controller::hasProgramPitchNames(VST3::ProgramListID, VST3::int32)
{
    return VST3::kNotImplemented;
}

VST3::tresult CVST3Controller::getProgramPitchName(VST3::ProgramListID, VST3::int32, VST3::int16,
                                                   VST3::TChar*)
{
    return VST3::kNotImplemented;
}

VST3::UnitID CVST3Controller::getSelectedUnit()
{
    return VST3::kRootUnitId;
}

VST3::tresult CVST3Controller::selectUnit(VST3::UnitID unitId)
{
    return unitId == VST3::kRootUnitId ? VST3::kResultOk : VST3::kResultFalse;
}

VST3::tresult CVST3Controller::getUnitByBus(VST3::MediaType, VST3::BusDirection, VST3::int32,
                                            VST3::int32 channel, VST3::UnitID& unitId)
{
    // The bus plays no part: channel 0 is unit 1, since unit 0 is the root.
    unitId = channel + 1;
    return VST3::kResultOk;
}

VST3::tresult CVST3Controller::setUnitProgramData(VST3::int32, VST3::int32, VST3::IBStream*)
{
    return VST3::kNotImplemented;
}

// ---- what the component uses ----

bool CVST3Controller::GetMIDIControllerOfParam(VST3::ParamID id, std::int32_t& channel,
                                               std::int32_t& controller) const // audio thread
{
    // Signed 64-bit arithmetic makes an ID below the range negative; in the unsigned ID type it
    // would wrap to a large number. From 29, ID 166 has offset 137, which is channel 1 (137 / 130)
    // and controller 7 (the remainder). On false the outputs stay untouched.
    const std::int64_t offset = static_cast<std::int64_t>(id) - m_FirstControllerID;
    if (offset < 0 || offset >= kControllerParams)
        return false;
    channel = static_cast<std::int32_t>(offset / kControllersPerChannel);
    controller = static_cast<std::int32_t>(offset % kControllersPerChannel);
    return true;
}

bool CVST3Controller::GetProgramChangeChannelOfParam(VST3::ParamID id,
                                                     std::int32_t& channel) const // audio thread
{
    // Same signed subtraction as for controllers: if the range starts at 13, ID 12 gives -1 and is
    // refused, while 15 gives channel 2.
    const std::int64_t offset = static_cast<std::int64_t>(id) - m_FirstProgramChangeID;
    if (offset < 0 || offset >= kMIDIChannels)
        return false;
    channel = static_cast<std::int32_t>(offset);
    return true;
}

bool CVST3Controller::IsBypassParamOn() const // audio thread
{
    // Input 0 is the bypass switch. The count is tested first so that a core without inputs reads
    // as not bypassed.
    return m_pInputs->GetCount() > 0 && m_pInputs->GetAdapter(0).GetValue() > 0.5;
}

void CVST3Controller::RestartComponent(VST3::int32 flags)
{
    // The flags travel in the queue's double, which holds every 32-bit integer exactly. Called off
    // the UI thread, the request waits in the queue.
    m_Notifier.Push(CVST3HostNotifier::Kind::Restart, 0, static_cast<double>(flags));
    DeliverIfUIThread();
}

void CVST3Controller::DetachComponentHandler()
{
    // Cleared first, so a handler set later no longer asks the core for an invoker. The references
    // in m_pHandler and m_pHandler2 are kept here; setComponentHandler releases them, for instance
    // from terminate.
    m_CoreAttached.store(false);
    m_pInputs->SetComponentHandler(nullptr, nullptr);
    m_pOutputs->SetComponentHandler(nullptr, nullptr);
    m_Notifier.SetHandler(nullptr, nullptr);
    m_Notifier.SetInvoker(nullptr);
}

// ---- private ----

void CVST3Controller::OnStateDirty()
{
    if (m_Notifier.IsUIThread())
    {
        // Earlier changes reach the host before it is told that the state is dirty.
        m_Notifier.Deliver();
        if (VST3::IComponentHandler2* handler2 = m_pHandler2.load())
            handler2->setDirty(1);
        return;
    }
    // Off the UI thread the host is not called directly; the mark is queued, and only if the
    // handler offers the interface that can receive it.
    if (m_pHandler2.load() != nullptr)
        m_Notifier.Push(CVST3HostNotifier::Kind::SetDirty, 0, 1.0);
}

void CVST3Controller::OnIdleOutputs()
{
    // Runs before the outputs are read, so whatever it changes is picked up in this same pass.
    if (m_pRefreshCommand != nullptr)
        m_pRefreshCommand->Execute();
    if (Corvel::Audio::DSP::IFilter* filter = m_Core.GetMainFilter())
    {
        const auto& values = filter->GetOutputParamsValues();
        // The smaller count bounds the loop, as the filter and the adapters may differ: 5 values
        // and 3 adapters copy 3.
        const std::int32_t count =
            values.GetCount() < m_pOutputs->GetCount() ? values.GetCount() : m_pOutputs->GetCount();
        for (std::int32_t i = 0; i < count; ++i)
            m_pOutputs->GetAdapter(i).SetValue(values.GetValue(i));
    }
    // The host does not process: nothing else would hand the changes to its UI thread.
    m_Notifier.ScheduleDelivery();
}

bool CVST3Controller::IsPluginParam(VST3::ParamID id) const
{
    return id < static_cast<VST3::ParamID>(GetPluginParamCount());
}

CVST3ParamAdapter* CVST3Controller::GetPluginAdapter(VST3::ParamID id)
{
    if (!IsPluginParam(id))
        return nullptr;
    // The ID is known to be below the parameter count here, so it fits the signed index. With 10
    // inputs, ID 11 is output 1.
    const auto index = static_cast<std::int32_t>(id);
    const std::int32_t inputCount = m_pInputs->GetCount();
    if (index < inputCount)
        return &m_pInputs->GetAdapter(index);
    return &m_pOutputs->GetAdapter(index - inputCount);
}

bool CVST3Controller::FillParameterInfo(VST3::int32 index, VST3::ParameterInfo& info)
{
    const std::int32_t inputCount = m_pInputs->GetCount();
    const bool isInput = index < inputCount;
    const IConstParamInfo& description = isInput ? m_pInputs->GetAdapter(index).GetInfo()
                                                 : m_pOutputs->GetAdapter(index - inputCount).GetInfo();

    // Input 0, the internal "Bypass", never has a display name of its own. The metadata
    // belongs to the core.
    std::string name;
    if ((isInput && index == 0) || !m_CoreAttached.load() || !ReadDisplayName(description, name))
        name = description.GetName();
    // The prefix stays whole; the name gives way so that the title fits its field.
    const std::string prefix = isInput ? "" : kOutputPrefix;
    // For an output the four characters of the prefix leave 123 for the name; an input may use all
    // 127.
    const std::string title =
        prefix + Corvel::Graphics::AbbreviateText(name.c_str(),
                                                  kTitleLength - static_cast<std::int32_t>(prefix.size()));
    CopyToString128(title.c_str(), info.title);
    // Built from the parameter's internal name, not from the display name that the title prefers.
    CopyToString128(Corvel::Graphics::AbbreviateText(description.GetName(), kShortTitleLength).c_str(),
                    info.shortTitle);
    CopyToString128(description.GetUnit(), info.units);
    info.stepCount = StepCountOf(description);
    info.unitId = VST3::kRootUnitId;
    // Hosts keep the reported default as the parameter's value until they hear
    // otherwise and store it with their sessions: it must be the parameter's own.
    const CVST3ParamAdapter& adapter = isInput ? m_pInputs->GetAdapter(index) : m_pOutputs->GetAdapter(index - inputCount);
    info.defaultNormalizedValue = adapter.ToNormalized(description.GetDefaultValue());
    // Added to the flags already set, so the bypass remains open to automation.
    if (isInput && index == 0)
        info.flags |= VST3::ParameterInfo::kIsBypass;
    // Outputs are the plug-in's to write: a host that could automate them would show
    // controls that do nothing.
    if (!isInput)
        info.flags = VST3::ParameterInfo::kIsReadOnly;
    return true;
}

void CVST3Controller::DeliverIfUIThread()
{
    // On any other thread this does nothing, and the queue waits for a later call on the UI thread
    // or a scheduled delivery.
    if (m_Notifier.IsUIThread())
        m_Notifier.Deliver();
}

std::int32_t CVST3Controller::GetPluginParamCount() const
{
    return m_pInputs->GetCount() + m_pOutputs->GetCount();
}

} // namespace CorvelExt::VST3Plugin

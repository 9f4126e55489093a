/*
 * Publishes a plug-in's parameters, curves, strings, settings and meters in a skin model under
 * identifiers such as "dsp.input0". ExposePluginObjects walks the connections, skips those that
 * are null, and passes the rest to one CExposure, which holds the model, filter, hooks and polling
 * choice for the run. The usual path is to ask the filter, put a wrapper or the plug-in's own
 * object behind a timer proxy, add the proxy to the model, then connect the change hooks. Helper
 * objects are handed to the model, so they outlast the run. When memory runs out, the object
 * concerned is left out and the run goes on.
 */
#include "Audio/Plugin/PluginObjectsExposure.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "AppEngine/ModelExposure.h"
#include "Audio/DSP/IIOConfiguration.h"
#include "Audio/DSP/IOConfigurationSelection.h"
#include "Audio/DSP/IProcessInfo.h"
#include "Audio/MIDI/CConstMIDICCMessageTimerProxy.h"
#include "Audio/MIDI/IMIDICCSetting.h"
#include "AppEngine/CSkinModel.h"
#include "Audio/Plugin/ExposedStateWrappers.h"
#include "Audio/Plugin/IAudioPluginModel.h"
#include "Audio/Plugin/IAudioEngineControl.h"
#include "Audio/Plugin/ICpuMeter.h"
#include "Audio/Plugin/ICustomPropertyFactory.h"
#include "Audio/Plugin/IMIDIController.h"
#include "Audio/Plugin/IPluginGUIConnections.h"
#include "Audio/Plugin/ITransportControl.h"
#include "Core/CCallbackHelper.h"
#include "Core/CCharString.h"
#include "Core/StringHelpers.h"
#include "Core/TDestroyAdapter.h"
#include "DataModel/CCaptureParamTimerProxy.h"
#include "DataModel/CConstCaptureParamTimerProxy.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CNamedObjectsMTProxyFactory.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "DataModel/TCaptureObjectTimerProxy.h"
#include "DataModel/TConstCaptureObjectTimerProxy.h"
#include "Runtime/RuntimeIdentifiers.h"

namespace Corvel::Audio::Plugin
{

namespace
{

using AppEngine::ISkinModel;
using AppEngine::ISkinModelExposure;
using DataModel::IConstObjectInfo;
using DataModel::Objects::CCaptureParamTimerProxy;
using DataModel::Objects::CConstCaptureParamTimerProxy;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::kParamBinary;
using DataModel::Objects::kParamBoolean;
using DataModel::Objects::kParamInteger;
using DataModel::Objects::kParamReal;
using Connections = IPluginGUIConnections;

// The largest finite double, for values without a natural upper limit such as the sample rate and
// the transport position.
constexpr double kUnbounded = std::numeric_limits<double>::max();
// The count maxima when the plug-in offers no I/O description.
constexpr double kNoCountMaximum = 2147483647.0;

// An identifier built in place: "dsp.input%d" with a position, or a base and a suffix.
class CIdentifier
{
public:
    // The format must hold exactly one %d, which is what the cast to int serves.
    CIdentifier(const char* format, std::int32_t position)
    {
        std::snprintf(m_Text, sizeof m_Text, format, static_cast<int>(position));
    }
    // Joins the two texts and cuts whatever does not fit. The base gets at most 63 bytes and the
    // suffix what is left, so the terminator stays inside the array: "dsp.input3" and ".paused"
    // take 10 + 7 bytes and end at index 17.
    CIdentifier(const char* base, const char* suffix)
    {
        const std::size_t baseLength = std::min(std::strlen(base), sizeof m_Text - 1);
        const std::size_t suffixLength = std::min(std::strlen(suffix), sizeof m_Text - 1 - baseLength);
        std::memcpy(m_Text, base, baseLength);
        std::memcpy(m_Text + baseLength, suffix, suffixLength);
        m_Text[baseLength + suffixLength] = '\0';
    }

    // The text lives inside the object, so the pointer is good only as long as the identifier. A
    // temporary passed as an argument lasts until that call has returned.
    operator const char*() const { return m_Text; }

private:
    // The longest, "dsp.private_output2147483647.paused", takes 36 bytes.
    char m_Text[64];
};

// What the table says of a value shown through a wrapper; empty cells keep the
// descriptor's constructor values.
struct CValueRow
{
    const char* identifier;
    const char* name;
    std::int32_t valueType;
    // From here on the cells have defaults, so a row may stop early: {"dsp.running", "DSP
    // Running", kParamBoolean, 0.0, 1.0} leaves the default value at 0, the unit null and forced
    // polling off.
    double minimum = 0.0;
    double maximum = 0.0;
    double defaultValue = 0.0;
    const char* unit = nullptr;
    // For values without a change event: the proxy re-reads them at every tick.
    bool forcePoll = false;
};

// Persistent unless the metadata holds "persistent" at 0 or below.
bool IsPersistent(const IConstObjectInfo& info)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetadata();
    if (metadata == nullptr)
        return true;
    namespace IDs = DataModel::ModelInterfaceIDs;
    // The requested interface and the cast have to name the same type, since the cast checks
    // nothing.
    auto* item =
        static_cast<IConstParamObject*>(metadata->CreateObject("persistent", IDs::kConstParam, nullptr));
    if (item == nullptr)
        return true;
    // Read before the object is given back, as it may not be touched afterwards.
    const double persistent = item->GetValue();
    // The factory is offered its object first; only when it declines is the object deleted here.
    if (!metadata->DestroyObject(item, IDs::kConstParam))
        delete item;
    return persistent > 0.0;
}

// "Auto", then per offered layout "Name (1 in-1 out)", or "2 in-2 out" without a name.
Core::CCharString IOConfigurationItems(const Containers::IConstVector<DSP::IIOConfiguration>& offered)
{
    // "Auto" has to stay first, because the converter made from this text counts its items from
    // -1: item 0 is -1 and layout i is item i + 1. Two layouts may read "Auto;Stereo (2 in-2
    // out);1 in-1 out".
    Core::CCharString items("Auto");
    Core::CCharString number;
    for (std::int32_t i = 0; i < offered.GetCount(); ++i)
    {
        const DSP::IIOConfiguration& configuration = offered.GetAt(i);
        const char* name = configuration.GetName();
        const bool named = !Core::IsEmptyString(name);
        items.Append(";");
        if (named)
        {
            items.Append(name);
            items.Append(" (");
        }
        number.Format("%d in", static_cast<int>(configuration.GetInputs().GetCount()));
        items.Append(number);
        items.Append("-");
        number.Format("%d out", static_cast<int>(configuration.GetOutputs().GetCount()));
        items.Append(number);
        if (named)
            items.Append(")");
    }
    return items;
}

// Derives the value type from the descriptor interface, so the templates below need only the
// descriptor type to name the objects, proxies and add methods that belong together.
template <class IConstXInfo>
using ICaptureObject =
    DataModel::TICaptureObject<typename DataModel::TCaptureObjectKind<IConstXInfo>::Value, IConstXInfo>;
template <class IConstXInfo>
using IConstCaptureObject =
    DataModel::TIConstCaptureObject<typename DataModel::TCaptureObjectKind<IConstXInfo>::Value, IConstXInfo>;

// One run of the exposure over one model.
class CExposure
{
public:
    // Nothing passed in is owned. The filter and both hooks may be null: a null filter admits
    // everything, and a null hook is not connected.
    CExposure(ISkinModel& model, ISkinModelExposure* filter, Core::ICommand* persistentHook,
              Core::ICommand* nonBinaryHook, bool poll)
        : m_Model(model), m_pFilter(filter), m_pTimers(model.GetTimerProvider()),
          m_pPersistentHook(persistentHook), m_pNonBinaryHook(nonBinaryHook), m_Poll(poll)
    {
    }

    bool Admits(const char* identifier) const
    {
        return m_pFilter == nullptr || m_pFilter->IsRequired(identifier);
    }

    // A value behind a read-only parameter proxy; make(descriptor) gives the wrapper,
    // read-only or (for the engine's run state) writable.
    template <class Make> void ShowReadOnlyValue(const CValueRow& row, Make make)
    {
        if (!Admits(row.identifier))
            return;
        // This descriptor is a local that ends with the call, so a wrapper must not keep the
        // pointer it is given. The same holds for the other descriptors built on the stack in this
        // class.
        const CParamInfo info(row.valueType, row.name, row.unit, nullptr, nullptr, row.minimum, row.maximum,
                              row.defaultValue);
        auto* wrapper = make(&info);
        // The wrapper goes to the model before the proxy is made, so a failed proxy leaves no
        // wrapper without an owner. When Adopt fails it has already deleted the wrapper, which
        // must not be used again.
        if (wrapper == nullptr || !Adopt(wrapper))
            return;
        auto* proxy = new (std::nothrow) CConstCaptureParamTimerProxy(wrapper, m_pTimers);
        if (proxy == nullptr)
            return;
        // Polling is on when the whole run asks for it or when this row does, so a value without a
        // change event is refreshed even in a run that does not poll.
        proxy->SetPolling(m_Poll || row.forcePoll);
        m_Model.AddConstParamTimerProxy(row.identifier, proxy, m_pFilter, 1);
    }

    // A value behind a writable parameter proxy, which is returned (null when none was
    // made). The filter was asked by the caller; the converter, when given, is taken.
    template <class Make>
    CCaptureParamTimerProxy* ShowWritableValue(const CValueRow& row,
                                               DataModel::Objects::IParamValueToText* converter, Make make)
    {
        const CParamInfo info(row.valueType, row.name, row.unit, nullptr, converter, row.minimum, row.maximum,
                              row.defaultValue);
        // The result of make may be null; the called method checks for that, so no test is needed
        // here.
        return ShowWritableWrapper(row.identifier, make(&info), m_Poll || row.forcePoll);
    }

    // The wrapper (null when none was made) behind a writable parameter proxy.
    CCaptureParamTimerProxy* ShowWritableWrapper(const char* identifier, IParamObject* wrapper, bool poll)
    {
        // Same order as for read-only values: ownership is settled first, then the proxy is built
        // on the wrapper.
        if (wrapper == nullptr || !Adopt(wrapper))
            return nullptr;
        auto* proxy = new (std::nothrow) CCaptureParamTimerProxy(wrapper, m_pTimers);
        if (proxy == nullptr)
            return nullptr;
        proxy->SetPolling(poll);
        m_Model.AddParamTimerProxy(identifier, proxy, m_pFilter, 1);
        // Returned so that the caller can connect hooks to its change event.
        return proxy;
    }

    // Drops the returned proxy, so values shown this way run no change hooks. The transport values
    // use it.
    template <class Make> void ShowWritableValueIfAdmitted(const CValueRow& row, Make make)
    {
        if (Admits(row.identifier))
            ShowWritableValue(row, nullptr, make);
    }

    // Shows the layout choice as a list of texts. The selector is wrapped by address, so it has to
    // live as long as the wrapper that the model adopts.
    void ShowIOConfiguration(Core::TIValue<int>& selector, const DSP::IProcessInfo& io)
    {
        static constexpr char kIdentifier[] = "dsp.audio_io_configuration";
        if (!Admits(kIdentifier))
            return;
        const Containers::IConstVector<DSP::IIOConfiguration>& offered = io.GetIOConfigurations();
        // Its first item, "Auto", shows -1.
        auto* converter =
            new (std::nothrow) DataModel::Objects::CEnumToText(IOConfigurationItems(offered), -1);
        // The range matches the converter's items: with three layouts it runs from -1 for "Auto"
        // to 2 for the last one. With no layouts it shrinks to -1..-1.
        const CValueRow row{kIdentifier, "DSP Audio I/O Config", kParamInteger, -1.0,
                            offered.GetCount() - 1.0};
        CCaptureParamTimerProxy* proxy = ShowWritableValue(row, converter,
                                                           [&selector](const IConstParamInfo* info)
                                                           { return CreateValueWrapper(&selector, info); });
        if (proxy == nullptr)
            return;
        // The layout choice has no metadata to consult, so both hooks are connected without the
        // persistence test that the input parameters go through.
        Connect(proxy->GetValueChangedEvent(), m_pPersistentHook);
        Connect(proxy->GetValueChangedEvent(), m_pNonBinaryHook);
    }

    // "global": the preferences that new slot values search, i.e. the global model's
    // objects reached through proxies on that model's thread, and the model itself, as a
    // global model published under the name "global" offers them. Without a global model
    // the object still exists and finds nothing, so that skins naming it load all the same.
    void ShowGlobalPreferences(ISkinModel* globalModel)
    {
        static constexpr char kIdentifier[] = "global";
        if (!Admits(kIdentifier))
            return;
        auto* preferences = new (std::nothrow) DataModel::Objects::CNamedObjectsMTProxyFactory(
            globalModel != nullptr ? &globalModel->GetObjects() : nullptr,
            globalModel != nullptr ? globalModel->GetThreadInvoker() : nullptr);
        if (preferences == nullptr)
            return;
        auto* object = new (std::nothrow) Runtime::CDynamicObject(1);
        if (object == nullptr)
        {
            // No dynamic object has taken the preferences yet, so they must be deleted by hand.
            delete preferences;
            return;
        }
        // An owned interface that cannot be added is destroyed by the dynamic object, and
        // a refused object by the dictionary.
        const bool complete =
            object->AddInterface<Runtime::INamedObjectsFactory>(preferences, 1,
                                                                Runtime::kNamedObjectsFactoryInterfaceID) &&
            (globalModel == nullptr ||
             object->AddInterface<ISkinModel>(globalModel, 0, Runtime::TTypeInfo<ISkinModel>::GetID()));
        // Both interfaces must be in place before the object is published. The preferences are
        // added as owned and go with the object; the global model is added as not owned, so
        // deleting the object leaves it alone.
        if (complete)
            m_Model.GetObjects().AddObject(kIdentifier, object, 1);
        else
            delete object;
    }

    void ShowDSPState(ICustomPropertyFactory& factory)
    {
        static constexpr char kIdentifier[] = "dsp.state";
        if (!Admits(kIdentifier))
            return;
        // The factory may return null, and then no entry appears. The state goes in directly,
        // without a timer proxy, a paused switch or hooks of its own.
        if (ISkinModel::ICaptureCustomProperty* state = factory.CreateCustomProperty())
            m_Model.AddCustomProperty(kIdentifier, state, m_pFilter, 1);
    }

    // Shows the plug-in's own parameters. They already are parameter objects, so the proxy is
    // built straight on each one, without a wrapper or a copied descriptor.
    void ShowInputParams(Connections::InputParams& params)
    {
        for (std::int32_t i = 0; i < params.GetCount(); ++i)
        {
            // The number is the position in the plug-in's list, not a running count of what is
            // shown. If the filter refuses "dsp.input1", the next parameter is still "dsp.input2".
            const CIdentifier identifier("dsp.input%d", i);
            if (!Admits(identifier))
                continue;
            IParamObject& param = params.GetAt(i);
            auto* proxy = new (std::nothrow) CCaptureParamTimerProxy(&param, m_pTimers);
            if (proxy == nullptr)
                continue;
            proxy->SetPolling(m_Poll);
            m_Model.AddParamTimerProxy(identifier, proxy, m_pFilter, 1);
            // The hooks listen to the proxy's event, not to the parameter's own. Binary parameters
            // are marked here so that a change of their value leaves the non-binary hook alone.
            ConnectInputHooks(proxy->GetValueChangedEvent(), param.GetInfo(),
                              param.GetInfo().GetValueType() == kParamBinary);
            ShowPausedSwitch(identifier, proxy);
        }
    }

    // Serves the public and the private outputs, which differ only in the format and so are
    // numbered separately. Outputs get a paused switch but no change hooks.
    void ShowOutputParams(const Connections::OutputParams& params, const char* format)
    {
        for (std::int32_t i = 0; i < params.GetCount(); ++i)
        {
            const CIdentifier identifier(format, i);
            if (!Admits(identifier))
                continue;
            auto* proxy = new (std::nothrow) CConstCaptureParamTimerProxy(&params.GetAt(i), m_pTimers);
            if (proxy == nullptr)
                continue;
            proxy->SetPolling(m_Poll);
            m_Model.AddConstParamTimerProxy(identifier, proxy, m_pFilter, 1);
            ShowPausedSwitch(identifier, proxy);
        }
    }

    // Input strings, curves, surfaces and custom properties. A custom property marked
    // read-only is shown read-only, with a writable twin under its identifier and ".rw"
    // that carries the hooks and the paused switch.
    template <class IConstXInfo>
    void ShowInputObjects(
        Containers::IVector<Connections::TInputFactory<IConstXInfo>>& factories, const char* format,
        bool (ISkinModel::*add)(const char*, ISkinModel::TTimerProxy<ICaptureObject<IConstXInfo>>*,
                                ISkinModelExposure*, std::int32_t),
        bool (ISkinModel::*addReadOnly)(const char*,
                                        ISkinModel::TConstTimerProxy<IConstCaptureObject<IConstXInfo>>*,
                                        ISkinModelExposure*, std::int32_t) = nullptr)
    {
        using Value = typename DataModel::TCaptureObjectKind<IConstXInfo>::Value;
        using Proxy = DataModel::TCaptureObjectTimerProxy<Value, IConstXInfo>;
        using ConstProxy = DataModel::TConstCaptureObjectTimerProxy<Value, IConstXInfo>;
        for (std::int32_t i = 0; i < factories.GetCount(); ++i)
        {
            const CIdentifier identifier(format, i);
            if (!Admits(identifier))
                continue;
            auto& factory = factories.GetAt(i);
            const IConstObjectInfo& info = factory.GetObjectInfo();
            // Only custom properties pass a read-only add method, so curves, strings and surfaces
            // take the single-proxy path whatever their descriptor says.
            const bool twin = addReadOnly != nullptr && DataModel::IsObjectReadOnly(info);
            if (twin)
            {
                // If this proxy cannot be made, the writable twin below is still shown.
                if (auto* shown = new (std::nothrow) ConstProxy(&factory, m_pTimers))
                    (m_Model.*addReadOnly)(identifier, shown, m_pFilter, 1);
            }
            // A read-only property at position 2 appears as "dsp.input_property2" with its
            // writable twin at "dsp.input_property2.rw". The filter was asked above about the
            // plain identifier only, but it is also handed to the add methods.
            auto* proxy = new (std::nothrow) Proxy(&factory, m_pTimers, &factory);
            if (proxy == nullptr)
                continue;
            (m_Model.*add)(twin ? CIdentifier(identifier, ".rw") : identifier, proxy, m_pFilter, 1);
            // These objects are not binary parameters, so a persistent one runs both value hooks.
            // With a twin, the hooks sit on the writable proxy alone.
            ConnectInputHooks(proxy->GetValueChangedEvent(), info, false);
            // Uses the plain identifier even for a twin, as in "dsp.input_property2.paused", while
            // the switch acts on the writable proxy. The cast picks the base type that the output
            // objects use as well, so both share one kind of switch.
            ShowPausedSwitch(identifier, static_cast<ConstProxy*>(proxy));
        }
    }

    // The read-only counterpart of ShowInputObjects: one proxy and one paused switch for each
    // admitted object, with no twin and no hooks, since nothing is written through it.
    template <class IConstXInfo>
    void
    ShowOutputObjects(const Containers::IConstVector<Connections::TOutputFactory<IConstXInfo>>& factories,
                      const char* format,
                      bool (ISkinModel::*add)(const char*,
                                              ISkinModel::TConstTimerProxy<IConstCaptureObject<IConstXInfo>>*,
                                              ISkinModelExposure*, std::int32_t))
    {
        using Value = typename DataModel::TCaptureObjectKind<IConstXInfo>::Value;
        using ConstProxy = DataModel::TConstCaptureObjectTimerProxy<Value, IConstXInfo>;
        for (std::int32_t i = 0; i < factories.GetCount(); ++i)
        {
            const CIdentifier identifier(format, i);
            if (!Admits(identifier))
                continue;
            auto* proxy = new (std::nothrow) ConstProxy(&factories.GetAt(i), m_pTimers);
            if (proxy == nullptr)
                continue;
            (m_Model.*add)(identifier, proxy, m_pFilter, 1);
            ShowPausedSwitch(identifier, proxy);
        }
    }

    // The MIDI controller's description, its last message and every parameter's setting.
    void ShowMIDIController(IMIDIController& controller, const IConstObjectInfo* description,
                            const Connections::InputParams* inputParams,
                            const Connections::OutputParams* outputParams, Core::ICommand* midiInputHook,
                            Core::ICommand* midiOutputHook)
    {
        static constexpr char kDescription[] = "dsp.controller";
        // The description may be missing without affecting the rest; the last message and the
        // settings are shown all the same.
        if (description != nullptr && Admits(kDescription))
            m_Model.AddMetadataObjects(kDescription, description->GetMetadata(), m_pFilter);

        ShowLastMessage(controller.GetLastMessage());

        CMIDICCSettings& inputs = controller.GetInputSettings();
        // Settings and parameters are matched by position: setting 3 belongs to input parameter 3
        // and appears under "midi.input3". The loop may stop at the first setting without a
        // parameter because all later positions lack one too.
        for (std::int32_t i = 0; i < inputs.GetCount(); ++i)
        {
            // A setting without its parameter has no name to show and no range to copy.
            if (inputParams == nullptr || i >= inputParams->GetCount())
                break;
            ShowMIDISetting("midi.input%d", i, inputs[i], inputParams->GetAt(i).GetInfo(), midiInputHook);
        }
        CMIDICCSettings& outputs = controller.GetOutputSettings();
        for (std::int32_t i = 0; i < outputs.GetCount(); ++i)
        {
            // The same matching as for the inputs, against the output parameters and with the
            // output hook.
            if (outputParams == nullptr || i >= outputParams->GetCount())
                break;
            ShowMIDISetting("midi.output%d", i, outputs[i], outputParams->GetAt(i).GetInfo(), midiOutputHook);
        }
    }

private:
    // The proxy and its "midi.last_message" entry exist whatever the filter says: skins
    // set the refresh period of MIDI learn through it.
    void ShowLastMessage(const IConstMIDICCMessage& message)
    {
        auto* proxy = new (std::nothrow) CConstMIDICCMessageTimerProxy(&message, m_pTimers);
        // The model owns the proxy from here on. A failed Adopt has deleted it, so the entry and
        // both wrappers, which all refer to it, cannot be made.
        if (proxy == nullptr || !Adopt(proxy))
            return;
        if (auto* entry = new (std::nothrow) Runtime::CDynamicObject)
        {
            // Added as not owned, because the model has already adopted the proxy; owning it here
            // too would destroy it twice.
            entry->AddInterface<Core::IRefreshTime>(proxy, 0, AppEngine::kRefreshTimeInterfaceID);
            m_Model.GetObjects().AddObject("midi.last_message", entry, 1);
        }

        // The proxy itself delivers on the model's timer, so no parameter proxy sits between.
        const struct
        {
            const char* identifier;
            const char* name;
            double minimum, maximum, defaultValue;
            // Chooses what the wrapper reads from the message: the controller number when true,
            // the channel when false.
            bool controllerNumber;
        } rows[] = {
            {"midi.last_message.channel", "Channel", 1.0, 16.0, 1.0, false},
            {"midi.last_message.cc", "CC", 0.0, 127.0, 0.0, true},
        };
        for (const auto& row : rows)
        {
            if (!Admits(row.identifier))
                continue;
            const CParamInfo info(kParamInteger, row.name, nullptr, nullptr, nullptr, row.minimum,
                                  row.maximum, row.defaultValue);
            // Both wrappers read through the one proxy, so they share its refresh period.
            if (IConstParamObject* wrapper = CreateLastMessageWrapper(proxy, row.controllerNumber, &info))
                m_Model.AddConstParam(row.identifier, wrapper, m_pFilter, 1);
        }
    }

    // The five objects of one parameter's setting, "<prefix>.channel" to "<prefix>.enabled",
    // each running the two value hooks and the MIDI hook of its direction on every change.
    void ShowMIDISetting(const char* prefixFormat, std::int32_t position, IMIDICCSetting& setting,
                         const IConstParamInfo& param, Core::ICommand* midiHook)
    {
        // For position 3 of the inputs the prefix is "midi.input3", and the rows below extend it
        // to "midi.input3.channel", "midi.input3.cc" and so on.
        const CIdentifier prefix(prefixFormat, position);
        const Core::CCharString paramName(param.GetName());
        const struct
        {
            const char* suffix;
            const char* nameSuffix;
            EMIDISettingValue which;
        } rows[] = {
            {".channel", " Channel", EMIDISettingValue::kChannel},
            {".cc", " CC", EMIDISettingValue::kControllerNumber},
            {".min", " min", EMIDISettingValue::kMin},
            {".max", " max", EMIDISettingValue::kMax},
            {".enabled", " Enabled", EMIDISettingValue::kEnabled},
        };
        for (const auto& row : rows)
        {
            const CIdentifier identifier(prefix, row.suffix);
            if (!Admits(identifier))
                continue;
            // Starts again from the parameter's name for every row, so suffixes do not pile up:
            // "Gain" gives "Gain Channel", then "Gain CC".
            Core::CCharString name(paramName);
            name.Append(row.nameSuffix);
            // A fresh descriptor for each row, so nothing copied from the parameter for the range
            // ends carries over to the row for the enabled switch.
            CParamInfo info;
            switch (row.which)
            {
            case EMIDISettingValue::kMin:
            case EMIDISettingValue::kMax:
                // The learned range is shown and entered in the parameter's own unit and format.
                info.CopyFrom(param);
                break;
            case EMIDISettingValue::kChannel:
                // The range starts at 0, one below the 1..16 of the last message's channel, so 0
                // is a valid value of this setting.
                SetRange(info, kParamInteger, 16.0, 0.0, NumberText());
                break;
            case EMIDISettingValue::kControllerNumber:
                SetRange(info, kParamInteger, 127.0, 65.0, NumberText());
                break;
            case EMIDISettingValue::kEnabled:
                // The items count from 0, so 0 reads "Off" and 1 reads "On". Without memory the
                // converter is null and SetRange keeps the descriptor's own text conversion.
                SetRange(info, kParamBoolean, 1.0, 0.0,
                         new (std::nothrow) DataModel::Objects::CEnumToText("Off;On", 0));
                break;
            }
            // Must follow the switch, because copying the parameter's descriptor for the range
            // ends would otherwise put the bare parameter name back.
            info.SetName(name);
            CCaptureParamTimerProxy* proxy =
                ShowWritableWrapper(identifier, CreateMIDISettingWrapper(&setting, row.which, &info), m_Poll);
            if (proxy == nullptr)
                continue;
            // Connected whatever the parameter's own "persistent" metadata says: the assignment of
            // a parameter that is not persistent still runs the persistent hook when it changes.
            Connect(proxy->GetValueChangedEvent(), m_pPersistentHook);
            Connect(proxy->GetValueChangedEvent(), m_pNonBinaryHook);
            Connect(proxy->GetValueChangedEvent(), midiHook);
        }
    }

    // From 0; the converter is taken (null keeps the descriptor's own).
    static void SetRange(CParamInfo& info, std::int32_t valueType, double maximum, double defaultValue,
                         DataModel::Objects::IParamValueToText* converter)
    {
        info.SetValueType(valueType);
        info.SetMinValue(0.0);
        info.SetMaxValue(maximum);
        info.SetDefaultValue(defaultValue);
        // The descriptor becomes the converter's owner, so each call needs a converter of its own.
        if (converter != nullptr)
            info.SetValueToText(converter, true);
    }

    static DataModel::Objects::IParamValueToText* NumberText()
    {
        // Prints whole numbers without decimals, so 64 reads "64". A new object on every call,
        // since SetRange gives it away.
        return new (std::nothrow) DataModel::Objects::CParamValueToText("%.0f", false, "{value}");
    }

    // The model takes the object; without memory for the adapter it is destroyed here.
    template <class T> bool Adopt(T* object)
    {
        // The adapter remembers the concrete type, which lets the model destroy objects that share
        // no base class with one another.
        auto* adapter = new (std::nothrow) CoreUtilities::TDestroyAdapter<T>(object);
        if (adapter == nullptr)
        {
            // Callers learn from false that the object no longer exists.
            delete object;
            return false;
        }
        m_Model.AdoptObject(adapter);
        return true;
    }

    // Ties a hook to an event for as long as the model keeps the helper. A null hook is allowed,
    // which spares the callers a test for each one.
    void Connect(Core::IEventProvider& event, Core::ICommand* hook)
    {
        if (hook == nullptr)
            return;
        // The result of Adopt is not needed: on failure the helper is already gone and the hook is
        // simply not connected.
        if (auto* helper = new (std::nothrow) CoreUtilities::CCallbackHelper(&event, hook))
            Adopt(helper);
    }

    // The value hooks only on persistent inputs (the non-binary one not on binary
    // parameters); the metadata hooks on every input.
    void ConnectInputHooks(Core::IEventProvider& valueChanged, const IConstObjectInfo& info, bool binary)
    {
        // A persistent real parameter runs both hooks, a persistent binary one only the persistent
        // hook, and one whose "persistent" metadata is 0 runs neither when its value changes.
        if (IsPersistent(info))
        {
            Connect(valueChanged, m_pPersistentHook);
            if (!binary)
                Connect(valueChanged, m_pNonBinaryHook);
        }
        // Outside the test on purpose of the rule above: metadata values are watched even when the
        // input's own value is not persistent.
        DataModel::WatchMetadataValueChanges(m_Model, info, m_pPersistentHook, m_pNonBinaryHook);
    }

    // Asked only after the object itself was admitted.
    template <class Proxy> void ShowPausedSwitch(const char* objectIdentifier, Proxy* proxy)
    {
        // Built from the object's identifier, as in "dsp.input0.paused", and put to the filter
        // separately, so an object can be shown without its switch.
        const CIdentifier identifier(objectIdentifier, ".paused");
        if (!Admits(identifier))
            return;
        // The identifier doubles as the switch's name. It is a local too, so the descriptor must
        // not be used after this method.
        const CParamInfo info(kParamBoolean, identifier, nullptr, nullptr, nullptr, 0.0, 1.0);
        if (IParamObject* pausedSwitch = CreatePausedSwitch<Proxy>(proxy, &info))
            m_Model.AddParam(identifier, pausedSwitch, m_pFilter, 1);
    }

    ISkinModel& m_Model;
    ISkinModelExposure* m_pFilter;
    // Taken from the model once and passed to every timer proxy, so all of them run on the model's
    // own timers.
    System::ITimerProvider* m_pTimers;
    Core::ICommand* m_pPersistentHook;
    Core::ICommand* m_pNonBinaryHook;
    bool m_Poll;
};

void ShowAudioSettings(CExposure& exposure, const Connections& connections)
{
    // A null getter result means the plug-in does not offer the value, and no object is made for
    // it. The lambda captures the pointer by value, so the wrapper refers to the plug-in's value
    // and not to this local.
    if (Core::TIConstValue<double>* sampleRate = connections.GetSampleRate())
    {
        exposure.ShowReadOnlyValue(
            CValueRow{"dsp.sample_rate", "Sample Rate", kParamReal, 0.0, kUnbounded, 0.0, "Hz"},
            [sampleRate](const IConstParamInfo* info) { return CreateConstValueWrapper(sampleRate, info); });
    }
    if (Core::TIConstValue<double>* blockSize = connections.GetMaxBlockSize())
    {
        exposure.ShowReadOnlyValue(
            CValueRow{"dsp.max_block_size", "Max Block Size", kParamReal, 0.0, kUnbounded, 0.0, "samples"},
            [blockSize](const IConstParamInfo* info) { return CreateConstValueWrapper(blockSize, info); });
    }

    const DSP::IProcessInfo* io = connections.GetIOInfo();
    // The selector alone is not enough: the range and the item texts come from the I/O
    // description, so both must exist.
    if (Core::TIValue<int>* selector = connections.GetIOConfigurationIndex();
        selector != nullptr && io != nullptr)
        exposure.ShowIOConfiguration(*selector, *io);

    // The channel maxima come from the default layout, the bus maxima from every layout.
    const DSP::IIOConfiguration* main = io != nullptr ? &GetDefaultIOConfiguration(*io) : nullptr;
    const struct
    {
        Core::TIConstValue<int>* value;
        const char* identifier;
        const char* name;
        // A double, like kNoCountMaximum. That makes the conditional expressions in the table
        // doubles as well; a plain int count would not be allowed to convert implicitly inside the
        // braces.
        double maximum;
    } counts[] = {
        {connections.GetConnectedInputsCount(), "dsp.connected_inputs_count", "Connected Audio Inputs",
         main != nullptr ? main->GetInputs().GetCount() : kNoCountMaximum},
        {connections.GetConnectedOutputsCount(), "dsp.connected_outputs_count", "Connected Audio Outputs",
         main != nullptr ? main->GetOutputs().GetCount() : kNoCountMaximum},
        {connections.GetInputBussesCount(), "dsp.input_busses_count", "Audio Input Busses",
         io != nullptr ? GetMaxInputBusCount(*io) : kNoCountMaximum},
        {connections.GetOutputBussesCount(), "dsp.output_busses_count", "Audio Output Busses",
         io != nullptr ? GetMaxOutputBusCount(*io) : kNoCountMaximum},
    };
    for (const auto& count : counts)
    {
        // The table is filled for all four counts first, and those the plug-in does not offer are
        // dropped here.
        if (count.value == nullptr)
            continue;
        Core::TIConstValue<int>* value = count.value;
        exposure.ShowReadOnlyValue(CValueRow{count.identifier, count.name, kParamInteger, 0.0, count.maximum},
                                   [value](const IConstParamInfo* info)
                                   { return CreateConstValueWrapper(value, info); });
    }
}

void ShowEngine(CExposure& exposure, IAudioEngineControl& engine)
{
    // Read-only although its wrapper could write: skins do not start or stop the engine.
    exposure.ShowReadOnlyValue(CValueRow{"dsp.running", "DSP Running", kParamBoolean, 0.0, 1.0},
                               [&engine](const IConstParamInfo* info)
                               { return CreateEngineRunningWrapper(&engine, info); });

    // A plug-in without a transport shows "dsp.running" and nothing more from this function.
    ITransportControl* transport = engine.GetTransportControl();
    if (transport == nullptr)
        return;
    const struct
    {
        // Tells the shared transport wrapper which value of the transport it reads and writes, so
        // one kind of wrapper serves all the rows.
        ETransportValue which;
        CValueRow row;
    } values[] = {
        {ETransportValue::kPlaying, {"dsp.transport.playing", "Play", kParamBoolean, 0.0, 1.0}},
        {ETransportValue::kRecording, {"dsp.transport.recording", "Record", kParamBoolean, 0.0, 1.0}},
        // The position has no change event.
        {ETransportValue::kPosition,
         {"dsp.transport.position", "Position", kParamInteger, 0.0, kUnbounded, 0.0, "spl", true}},
        {ETransportValue::kTempo, {"dsp.transport.bpm", "BPM", kParamInteger, 1.0, 400.0, 100.0, "bpm"}},
        // Default 4/4 rather than 0: a reset to the default must not hand the host a
        // time signature of 0.
        {ETransportValue::kTimeSignatureTop,
         {"dsp.transport.timesig.top", "Time Signature Top", kParamInteger, 1.0, 32.0, 4.0}},
        {ETransportValue::kTimeSignatureBottom,
         {"dsp.transport.timesig.bottom", "Time Signature Bottom", kParamInteger, 1.0, 32.0, 4.0}},
    };
    for (const auto& value : values)
    {
        // Copied out so that the lambda captures the plain value and does not depend on the table
        // row.
        const ETransportValue which = value.which;
        // The rows are writable, so a skin can operate the transport, but no change hooks are
        // connected: moving the position or pressing play runs neither the persistent nor the
        // non-binary hook.
        exposure.ShowWritableValueIfAdmitted(value.row, [transport, which](const IConstParamInfo* info)
                                             { return CreateTransportWrapper(transport, which, info); });
    }
}

void ShowLoad(CExposure& exposure, ICpuMeter& meter)
{
    // The meter has no change event.
    exposure.ShowReadOnlyValue(CValueRow{"dsp.load", "DSP Load", kParamReal, 0.0, 4.0, 0.0, nullptr, true},
                               [&meter](const IConstParamInfo* info)
                               { return CreateCpuLoadWrapper(&meter, false, info); });
    // Both loads come from the same meter; the wrapper's second argument selects the maximum here
    // and the current load above.
    exposure.ShowReadOnlyValue(
        CValueRow{"dsp.max_load", "Max DSP Load", kParamReal, 0.0, 4.0, 0.0, nullptr, true},
        [&meter](const IConstParamInfo* info) { return CreateCpuLoadWrapper(&meter, true, info); });
}

} // namespace

// The proxies are built on the addresses of the plug-in's own objects, so whatever the connections
// hand out must live as long as the proxies in the model. The connections object itself is used
// only during the call.
void ExposePluginObjects(const IPluginGUIConnections& connections, AppEngine::ISkinModel& model,
                         AppEngine::ISkinModelExposure* filter, Core::ICommand* persistentChangeHook,
                         Core::ICommand* nonBinaryChangeHook, Core::ICommand* midiInputChangeHook,
                         Core::ICommand* midiOutputChangeHook, bool pollMode)
{
    using namespace DataModel::Objects;
    // A local that may end with this function, because everything lasting has gone to the model by
    // then.
    CExposure exposure(model, filter, persistentChangeHook, nonBinaryChangeHook, pollMode);

    ShowAudioSettings(exposure, connections);
    // Either step may yield null, the plug-in's model or its global model. Both cases lead to the
    // same "global" object that finds nothing, so the call below is made unconditionally.
    IAudioPluginModel* pluginModel = connections.GetModel();
    exposure.ShowGlobalPreferences(pluginModel != nullptr ? pluginModel->GetGlobalModel() : nullptr);
    if (ICustomPropertyFactory* dspState = connections.GetDSPStateFactory())
        exposure.ShowDSPState(*dspState);
    // This getter returns the engine control, not the transport itself; ShowEngine asks the engine
    // for its transport, which may be null in turn.
    if (IAudioEngineControl* engine = connections.GetTransportControl())
        ShowEngine(exposure, *engine);
    if (ICpuMeter* meter = connections.GetCpuMeter())
        ShowLoad(exposure, *meter);

    if (Connections::InputParams* params = connections.GetInputParams())
        exposure.ShowInputParams(*params);
    if (const Connections::OutputParams* params = connections.GetOutputParams())
        exposure.ShowOutputParams(*params, "dsp.output%d");
    // A prefix of its own keeps the private outputs from colliding with the public ones, since
    // both lists are numbered from 0.
    if (const Connections::OutputParams* params = connections.GetPrivateOutputParams())
        exposure.ShowOutputParams(*params, "dsp.private_output%d");

    // Without a read-only add method the default null applies, so these objects never get a ".rw"
    // twin. The strings and surfaces below work the same way.
    if (Connections::InputCurves* curves = connections.GetInputCurves())
        exposure.ShowInputObjects<IConstCurveInfo>(*curves, "dsp.input_curve%d",
                                                   &ISkinModel::AddCurveTimerProxy);
    if (Connections::InputStrings* strings = connections.GetInputStrings())
        exposure.ShowInputObjects<IConstStringInfo>(*strings, "dsp.input_string%d",
                                                    &ISkinModel::AddStringTimerProxy);
    if (Connections::InputSurfaces* surfaces = connections.GetInputSurfaces())
        exposure.ShowInputObjects<IConstSurfaceInfo>(*surfaces, "dsp.input_surface%d",
                                                     &ISkinModel::AddSurfaceTimerProxy);
    if (const Connections::OutputCurves* curves = connections.GetOutputCurves())
        exposure.ShowOutputObjects<IConstCurveInfo>(*curves, "dsp.output_curve%d",
                                                    &ISkinModel::AddConstCurveTimerProxy);
    if (const Connections::OutputStrings* strings = connections.GetOutputStrings())
        exposure.ShowOutputObjects<IConstStringInfo>(*strings, "dsp.output_string%d",
                                                     &ISkinModel::AddConstStringTimerProxy);
    if (const Connections::OutputSurfaces* surfaces = connections.GetOutputSurfaces())
        exposure.ShowOutputObjects<IConstSurfaceInfo>(*surfaces, "dsp.output_surface%d",
                                                      &ISkinModel::AddConstSurfaceTimerProxy);
    // The one call that passes both add methods, which makes read-only properties appear twice,
    // once read-only and once writable.
    if (Connections::InputCustomProperties* properties = connections.GetInputCustomProperties())
        exposure.ShowInputObjects<IConstCustomPropertyInfo>(*properties, "dsp.input_property%d",
                                                            &ISkinModel::AddCustomPropertyTimerProxy,
                                                            &ISkinModel::AddConstCustomPropertyTimerProxy);
    if (const Connections::OutputCustomProperties* properties = connections.GetOutputCustomProperties())
        exposure.ShowOutputObjects<IConstCustomPropertyInfo>(*properties, "dsp.output_property%d",
                                                             &ISkinModel::AddConstCustomPropertyTimerProxy);

    // The parameter lists are passed along because the settings take their names and ranges from
    // the parameters at the same positions. Either list may be null, and then no settings of that
    // direction are shown. The two MIDI hooks are used nowhere else.
    if (IMIDIController* controller = connections.GetMIDIController())
        exposure.ShowMIDIController(*controller, connections.GetMIDIControllerObject(),
                                    connections.GetInputParams(), connections.GetOutputParams(),
                                    midiInputChangeHook, midiOutputChangeHook);
}

} // namespace Corvel::Audio::Plugin

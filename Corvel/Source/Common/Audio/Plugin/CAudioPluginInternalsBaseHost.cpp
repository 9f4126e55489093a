/*
 * Connects the plug-in internals to what the host supplies and looks after the input objects from
 * then on. ConnectHostAdapters fills one connections structure, mostly with pointers to members,
 * and hands it to the model and the editor, so both see later changes without being connected
 * again. Timer, idle and settings callbacks then work on the same members and pass news between
 * threads through atomic flags that one side raises and the other clears. The two handlers that
 * change the processing side take the processing lock first.
 */
#include "Audio/Plugin/CAudioPluginInternalsBase.h"

#include <new>

#include "Audio/Plugin/CAudioPluginCoreWrapper.h"
#include "Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Audio/Plugin/IAudioPluginModel.h"
#include "Audio/Plugin/IAudioPluginStaticSettings.h"
#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/TItemDirtyCallback.h"
#include "Audio/PluginHost/CBuiltInPluginPropertyValue.h"
#include "System/CMainThreadInvoker.h"
#include "System/CMessageLoop.h"
#include "System/CScopedLock.h"

namespace Corvel::Audio::Plugin
{

namespace
{

// The vector owns the callbacks through their common command base, which is how those for strings,
// curves, surfaces and custom properties fit into one list.
template <class Factories>
void InstallDirtyCallbacks(Factories& factories, IStateChangeNotifier* notifier,
                           std::vector<std::unique_ptr<Core::ICommand>>& callbacks)
{
    auto& vector = factories.GetVector();
    for (std::int32_t i = 0; i < factories.GetCount(); ++i)
        callbacks.push_back(
            std::make_unique<TItemDirtyCallback<typename Factories::Factory>>(notifier, vector[i]));
}

// Takes no lock of its own; OnFlushTimer and OnCustomPropertyUpkeep decide which thread it runs
// on.
template <class Factories> void ReleaseUnused(Factories& factories)
{
    auto& vector = factories.GetVector();
    for (std::int32_t i = 0; i < factories.GetCount(); ++i)
        vector[i].ReleaseUnusedValues();
}

} // namespace

// Inputs and notifier may be null: then no adapter is listened to, or no dirty callbacks are
// installed. The connections are filled completely before the model and the editor receive them,
// so neither sees a half-filled set.
void CAudioPluginInternalsBase::ConnectHostAdapters(InputAdapters* inputs, const OutputAdapters* outputs,
                                                    IStateChangeNotifier* notifier,
                                                    Core::ICommand* outputRefresh)
{
    CAudioPluginDefaultSettings& defaults = m_StaticSettings.GetDefaultSettings();
    m_Connections.SetProductInfo(&GetProductInfo());
    if (m_pFilter != nullptr)
        m_Connections.SetIOInfo(&m_pFilter->GetIOConfigurations());
    // Here and below, the address of a member is passed rather than its value. A reader gets the
    // current count or rate, and these internals have to outlive whoever holds the connections.
    m_Connections.SetConnectedInputsCount(&m_ConnectedInputs);
    m_Connections.SetConnectedOutputsCount(&m_ConnectedOutputs);
    m_Connections.SetInputBussesCount(&m_InputBusses);
    m_Connections.SetOutputBussesCount(&m_OutputBusses);
    m_Connections.SetInputParams(inputs);
    m_Connections.SetInputCurves(m_pInputCurves.get());
    m_Connections.SetInputStrings(m_pInputStrings.get());
    m_Connections.SetInputSurfaces(m_pInputSurfaces.get());
    m_Connections.SetInputCustomProperties(m_pInputCustomProperties.get());
    m_Connections.SetOutputParams(outputs);
    m_Connections.SetPrivateOutputParams(&m_OutputParams);
    m_Connections.SetOutputStrings(m_pOutputStrings.get());
    m_Connections.SetOutputCurves(m_pOutputCurves.get());
    m_Connections.SetOutputSurfaces(m_pOutputSurfaces.get());
    m_Connections.SetOutputCustomProperties(m_pOutputCustomProperties.get());
    m_Connections.SetMIDIController(m_pMIDIController.get());
    m_Connections.SetMIDIControllerObject(&m_MIDIControllerInfo);
    m_Connections.SetStateSerializable(this);
    m_Connections.SetHistoryManager(&m_History);
    m_Connections.SetPresetsManager(this);
    m_Connections.SetModel(m_pModel.get());
    m_Connections.SetDefaultSettings(&defaults);
    m_Connections.SetFilePaths(const_cast<IAudioPluginDataPath*>(&m_StaticSettings.GetFilePaths()));
    m_Connections.SetMIDIInputDefault(&m_MIDIInputDefault);
    m_Connections.SetMIDIOutputDefault(&m_MIDIOutputDefault);
    m_Connections.SetProgramChangeChannel(&m_ProgramChangeChannel);
    m_Connections.SetSampleRate(&m_SampleRate);
    m_Connections.SetMaxBlockSize(&m_MaxBlockSize);
    m_Connections.SetOptions(m_Options);
    m_Connections.SetRefreshCommand(&m_EditorIdleCommand);
    m_Connections.SetConnectNotify(this);
    // Null stands for a feature that is off. The DSP state factory and the selectable IO
    // configuration below follow the same pattern.
    m_Connections.SetCpuMeter(m_Options.cpuMeter ? this : nullptr);
    m_Connections.SetCustomPropertyInitFactory(&m_CustomPropInitFactory);
    m_Connections.SetDSPStateFactory(m_HasDSPState ? this : nullptr);
    m_Connections.SetIOConfigurationIndex(m_Options.ioConfigSelectable ? &m_SelectedIOConfiguration
                                                                       : nullptr);
    m_Connections.SetEditorContext(m_pEditorContext);

    m_pOutputAdapters = outputs;
    // The old adapters are let go before new ones are connected. Otherwise they would go on
    // raising m_AdaptersChanged, and an adapter present in both sets would be connected twice.
    DisconnectInputAdapters();
    if (inputs != nullptr)
    {
        for (std::int32_t i = 0; i < inputs->GetCount(); ++i)
        {
            IParam& adapter = inputs->GetAt(i);
            m_InputAdapterList.push_back(&adapter);
            adapter.GetValueChangedEvent().Connect(m_AdapterChangedCommand);
        }
    }
    m_AdaptersChanged.store(true);
    // The release store comes after the list and the flag, so a thread that reads the new pointer
    // with acquire also sees the writes made before it.
    m_pInputAdapters.store(inputs, std::memory_order_release);

    if (m_pModel != nullptr)
        m_pModel->SetConnections(&m_Connections);
    if (m_pEditor != nullptr)
        m_pEditor->SetConnections(&m_Connections);

    if (notifier != nullptr)
    {
        InstallDirtyCallbacks(*m_pInputStrings, notifier, m_DirtyCallbacks);
        InstallDirtyCallbacks(*m_pInputCurves, notifier, m_DirtyCallbacks);
        InstallDirtyCallbacks(*m_pInputSurfaces, notifier, m_DirtyCallbacks);
        InstallDirtyCallbacks(*m_pInputCustomProperties, notifier, m_DirtyCallbacks);
    }

    m_pOutputRefresh.store(outputRefresh);
    m_pStateChangeNotifier.store(notifier);
    // Every input custom property whose metadata asks for "self_plugin" holds a slot
    // value with these internals as its plug-in, filed under the property's name, and with
    // the options' context.
    auto& properties = m_pInputCustomProperties->GetVector();
    for (std::int32_t i = 0; i < m_pInputCustomProperties->GetCount(); ++i)
    {
        auto& factory = properties[i];
        if (!HoldsSelfPlugin(factory.GetInfo().GetMetadata()))
            continue;
        // A failed allocation leaves this property with the value it had, and the loop goes on to
        // the next one.
        auto* plugin = new (std::nothrow) CAudioPluginCoreWrapper(*this);
        if (plugin == nullptr)
            continue;
        PluginHost::CBuiltInPluginPropertyValue slot;
        slot.LoadPlugin(plugin, factory.GetInfo().GetName(), m_Options.selfPluginContext);
        factory.SetValue(slot);
    }
}

// A missing entry and a value of 0.0 both mean an ordinary property. ConnectHostAdapters and
// ResetInputObjectsToDefaults share this test, so the slots that one fills are the slots that the
// other leaves alone.
bool CAudioPluginInternalsBase::HoldsSelfPlugin(const Runtime::IClonableNamedObjectsFactory* metadata)
{
    double selfPlugin = 0.0;
    return ReadMetadataValue(metadata, "self_plugin", selfPlugin) && selfPlugin != 0.0;
}

System::ITimerProvider* CAudioPluginInternalsBase::GetTimerProvider()
{
    return m_pLoop;
}

// Reads and clears in one atomic step, so a change that OnStateChanged flags in between is not
// lost and a raised flag is reported to one caller only.
bool CAudioPluginInternalsBase::ConsumePendingFlag()
{
    return m_ParamDescriptionsChanged.exchange(false);
}

// A parameter without an adapter is passed over; the other input objects are reset in either case.
void CAudioPluginInternalsBase::ResetInputsToDefaults()
{
    for (std::int32_t i = 0; i < m_InputParamsInfo.GetCount(); ++i)
    {
        if (IParam* adapter = GetInputAdapter(i))
            adapter->SetValue(m_InputParamsInfo.GetAt(i).GetDefaultValue());
    }
    ResetInputObjectsToDefaults();
}

void CAudioPluginInternalsBase::ResetInputObjectsToDefaults()
{
    auto& strings = m_pInputStrings->GetVector();
    for (std::int32_t i = 0; i < m_pInputStrings->GetCount(); ++i)
        strings[i].SetValue(strings[i].GetInfo().GetDefaultText());
    auto& curves = m_pInputCurves->GetVector();
    for (std::int32_t i = 0; i < m_pInputCurves->GetCount(); ++i)
        curves[i].SetValue(curves[i].GetInfo().GetDefaultFunction());
    auto& surfaces = m_pInputSurfaces->GetVector();
    for (std::int32_t i = 0; i < m_pInputSurfaces->GetCount(); ++i)
        surfaces[i].SetValue(surfaces[i].GetInfo().GetDefaultFunction());
    auto& properties = m_pInputCustomProperties->GetVector();
    for (std::int32_t i = 0; i < m_pInputCustomProperties->GetCount(); ++i)
    {
        auto& factory = properties[i];
        // The default value would replace the wrapper that ConnectHostAdapters put here, and
        // nothing in the reset would put it back.
        if (HoldsSelfPlugin(factory.GetInfo().GetMetadata()))
            continue;
        // The factory's copy passes through its initialiser, which hands it the DSP set-up.
        factory.SetValue(factory.GetInfo().GetDefaultValue());
    }
}

// Strings, curves and surfaces are released on the timer's own thread. Custom properties are too,
// unless the option binds them to the main thread; then the work is posted or, without an invoker,
// left to OnEditorIdle.
void CAudioPluginInternalsBase::OnFlushTimer()
{
    ReleaseUnused(*m_pInputStrings);
    ReleaseUnused(*m_pInputCurves);
    ReleaseUnused(*m_pInputSurfaces);
    if (!m_Options.customPropertiesOnMainThread)
    {
        ReleaseUnused(*m_pInputCustomProperties);
        return;
    }
    System::IThreadInvoker* invoker = m_pMainThreadInvoker.get();
    // The exchange stands last, so the flag goes up only when a post is really tried. A tick that
    // finds it already raised posts nothing more.
    if (invoker != nullptr && m_pInputCustomProperties->GetCount() > 0 && !m_UpkeepPosted.exchange(true))
    {
        // A refused post has to lower the flag again, or no later tick would post.
        if (!invoker->Post(&m_CustomPropertyUpkeepCommand, 0))
            m_UpkeepPosted.store(false);
    }
}

void CAudioPluginInternalsBase::OnCustomPropertyUpkeep()
{
    // Lowered before the work, so that a tick arriving during the release can post another round.
    m_UpkeepPosted.store(false);
    ReleaseUnused(*m_pInputCustomProperties);
}

// Stands in for the missing main-thread invoker. With an invoker the timers post the same work,
// and doing it here as well would run it twice.
void CAudioPluginInternalsBase::OnEditorIdle()
{
    if (m_pMainThreadInvoker != nullptr)
        return;
    if (m_Options.customPropertiesOnMainThread)
        OnCustomPropertyUpkeep();
    if (m_Options.programChangeOnMainThread)
        OnProgramChange();
}

// Repeats the last preparation with the stored set-up and sample rate, and does nothing before
// there has been one. The lock is held to the end of the method, so the event's handlers run under
// it.
void CAudioPluginInternalsBase::OnRePrepare()
{
    if (!m_Prepared.load(std::memory_order_acquire))
        return;
    System::CScopedLock processing(m_Processing);
    m_CpuMeter.StartMeasurement();
    // A copy, so that the argument stays the same even if preparing writes m_StoredSetup again.
    const DSP::CProcessSetup setup = m_StoredSetup;
    PrepareProcessing(setup, m_StoredSampleRate);
    m_RePreparedEvent.Notify();
}

void CAudioPluginInternalsBase::OnStateChanged()
{
    m_ParamDescriptionsChanged.store(true);
}

void CAudioPluginInternalsBase::OnAdapterChanged()
{
    m_AdaptersChanged.store(true);
}

// The list holds plain pointers, so the previous adapters must still exist when this runs.
// Clearing it makes a second call do nothing.
void CAudioPluginInternalsBase::DisconnectInputAdapters()
{
    for (IParam* adapter : m_InputAdapterList)
        adapter->GetValueChangedEvent().DisconnectAll(&m_AdapterChangedCommand);
    m_InputAdapterList.clear();
}

// The defaults reach the controller only while m_MIDIInputDefault is set; otherwise the controller
// keeps the settings it has.
void CAudioPluginInternalsBase::OnInputCCSettingsChanged()
{
    if (!m_MIDIInputDefault.GetValue())
        return;
    const CAudioPluginDefaultSettings& defaults = m_StaticSettings.GetDefaultSettings();
    defaults.GetInputCCSettings(m_pMIDIController->GetInputSettings());
    m_pMIDIController->SetMIDIOutForInputParamsEnabled(defaults.IsMidiOutForInputParamsEnabled());
}

// The same rule with a flag of its own, so inputs can follow the defaults while outputs do not, or
// the reverse.
void CAudioPluginInternalsBase::OnOutputCCSettingsChanged()
{
    if (!m_MIDIOutputDefault.GetValue())
        return;
    m_StaticSettings.GetDefaultSettings().GetOutputCCSettings(m_pMIDIController->GetOutputSettings());
}

void CAudioPluginInternalsBase::OnOutputRefreshRateChanged()
{
    // The synchroniser belongs to the processing side.
    System::CScopedLock processing(m_Processing);
    GetOutputDataSync().SetRefreshRate(m_StaticSettings.GetDefaultSettings().GetOutputRefreshRate());
}

} // namespace Corvel::Audio::Plugin

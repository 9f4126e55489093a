#include "Audio/Plugin/CAudioPluginFromCore.h"

#include <algorithm>

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CEmptyStreams.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/IOutputDataSync.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/IPluginGUI.h"
#include "System/CScopedLock.h"

namespace Corvel::Audio::Plugin
{

namespace
{

std::int32_t CountOf(const Containers::IConstCount* vector) // audio thread
{
    return vector != nullptr ? vector->GetCount() : 0;
}

} // namespace

const DSP::IConstFilterProductInfo& GetFilterProductInfo(const CAudioPluginInternalsBase& internals,
                                                         const DSP::CFilterProductInfo& copy)
{
    if (const auto* own = dynamic_cast<const DSP::IConstFilterProductInfo*>(&internals.GetProductInfo()))
        return *own;
    return copy;
}

DSP::CFilterProductInfo CopyProductInfo(const CAudioPluginInternalsBase& internals)
{
    const DataModel::Objects::IConstProductInfo& info = internals.GetProductInfo();
    if (const auto* own = dynamic_cast<const DSP::IConstFilterProductInfo*>(&info))
        return DSP::CFilterProductInfo(*own);
    return DSP::CFilterProductInfo(info.GetVendor(), info.GetName(), info.GetVersion(), info.GetCopyright(),
                                   info.GetComment(), DSP::kCategoryUnspecified, info.GetShortName());
}

const DSP::CProcessInfo& NoIOConfigurations()
{
    static const DSP::CProcessInfo s_None;
    return s_None;
}

// ---- CAudioPluginFromCore::CAudioProcessor ----

CAudioPluginFromCore::CAudioProcessor::CAudioProcessor(CAudioPluginInternalsBase& internals)
    : m_pInternals(&internals)
    , m_InputCount(internals.GetInputParamsInfo().GetCount())
    , m_OutputCount(internals.GetOutputParamsInfo().GetCount())
    , m_Params(m_InputCount + m_OutputCount)
    , m_InputView(&m_Params, 0, m_InputCount)
    , m_OutputView(&m_Params, m_InputCount, m_OutputCount)
    , m_AllView(&m_Params, 0, -1)
{
    // Before the first Prepare the set-up asks for the initial state and a slot's mode.
    m_Setup.applyDefaults = true;
    m_Setup.maxBlockSize = -1;
    m_Setup.maxVariationCount = 2;
    m_Setup.ioConfigurationIndex = -1;
    m_Setup.inputCount = -1;
    m_Setup.outputCount = -1;
    m_Setup.offline = false;

    const CAudioPluginInternalsBase::ParamInfos& inputs = internals.GetInputParamsInfo();
    const CAudioPluginInternalsBase::ParamInfos& outputs = internals.GetOutputParamsInfo();
    for (std::int32_t i = 0; i < m_InputCount + m_OutputCount; ++i)
    {
        const DataModel::Objects::IConstParamInfo& source =
            i < m_InputCount ? inputs.GetAt(i) : outputs.GetAt(i - m_InputCount);
        DataModel::Objects::CCaptureParam& param = m_Params[i];
        param.GetInfo().CopyPropertiesFrom(source);
        // The metadata is shared: its "locked" and other values stay those of the plug-in.
        param.GetInfo().AttachMetadata(source.GetMetadata(), false);
        param.StoreValue(source.GetDefaultValue());
    }

    internals.ConnectHostAdapters(&m_InputView, &m_OutputView, &m_HostNotification, &m_OutputRefreshCommand);
    internals.LoadInitialState();

    for (std::int32_t i = 1; i < m_InputCount; ++i)
        m_Params[i].GetValueChangedEvent().Connect(m_HostNotification);
    if (m_InputCount > 0)
    {
        m_Params[0].GetValueChangedEvent().Connect(m_BypassCommand);
        m_Bypassed.store(m_Params[0].GetValue() > 0.5);
        if (m_Bypassed.load())
            m_BypassChanged.Notify();
    }
    internals.GetChangeEventProvider().Connect(m_IOChangedCommand);
}

CAudioPluginFromCore::CAudioProcessor::~CAudioProcessor()
{
    for (std::int32_t i = 1; i < m_InputCount; ++i)
        m_Params[i].GetValueChangedEvent().DisconnectAll(&m_HostNotification);
    if (m_InputCount > 0)
        m_Params[0].GetValueChangedEvent().DisconnectAll(&m_BypassCommand);
    m_pInternals->GetChangeEventProvider().DisconnectAll(&m_IOChangedCommand);
    m_pInternals->Shutdown();
}

DSP::IFilter* CAudioPluginFromCore::CAudioProcessor::GetFilter() const
{
    return m_pInternals->GetMainFilter();
}

const DSP::IProcessInfo& CAudioPluginFromCore::CAudioProcessor::GetIOConfigurations() const
{
    const DSP::IFilter* filter = GetFilter();
    return filter != nullptr ? filter->GetIOConfigurations() : NoIOConfigurations();
}

const DSP::IIOConfiguration& CAudioPluginFromCore::CAudioProcessor::GetCurrentIOConfiguration() const
{
    const DSP::IFilter* filter = GetFilter();
    return filter != nullptr ? filter->GetCurrentIOConfiguration() : NoIOConfigurations();
}

std::int32_t CAudioPluginFromCore::CAudioProcessor::GetTailLength() const // audio thread
{
    const DSP::IFilter* filter = GetFilter();
    return filter != nullptr ? filter->GetTailLength() : 0;
}

std::int32_t CAudioPluginFromCore::CAudioProcessor::GetLatency() const // audio thread
{
    const DSP::IFilter* filter = GetFilter();
    return filter != nullptr ? filter->GetLatency() : 0;
}

void CAudioPluginFromCore::CAudioProcessor::Prepare(const DSP::CProcessSetup& setup, double sampleRate)
{
    m_Setup = setup;
    m_Setup.applyDefaults = false;
    m_SampleRate = sampleRate;
    m_pInternals->PrepareProcessing(setup, sampleRate);

    m_pInternals->BeginAudioBlock();
    OnIOChanged();
    SyncOutputs(nullptr);
    m_pInternals->EndAudioBlock(0);
}

void CAudioPluginFromCore::CAudioProcessor::Start()
{
    if (m_SampleRate != 0.0)
    {
        m_Setup.applyDefaults = false;
        const DSP::CProcessSetup setup = m_Setup;
        m_pInternals->PrepareProcessing(setup, m_SampleRate);
    }
    // The outputs are the filter's: its idle keeper may touch them meanwhile.
    System::CScopedLock processing(m_pInternals->GetProcessingMutex());
    SyncOutputs(nullptr);
}

void CAudioPluginFromCore::CAudioProcessor::Reset()
{
    DSP::IFilter* filter = GetFilter();
    if (filter == nullptr)
        return;
    // The idle keeper runs the filter under these locks; a reset must not meet it.
    System::CScopedLock processing(m_pInternals->GetProcessingMutex());
    System::CScopedLock state(m_pInternals->GetDSPStateLock());
    filter->Reset();
    filter->UpdateDSPState();
}

void CAudioPluginFromCore::CAudioProcessor::Stop()
{
    m_pInternals->ReleaseProcessing();
}

void CAudioPluginFromCore::CAudioProcessor::SetBypass(bool bypassed) // audio thread
{
    const bool old = m_Bypassed.exchange(bypassed);
    if (m_InputCount > 0)
        m_Params[0].SetValue(bypassed ? 1.0 : 0.0);
    if (old != bypassed)
        m_BypassChanged.Notify();
}

bool CAudioPluginFromCore::CAudioProcessor::IsBypassed() const // audio thread
{
    return m_Bypassed.load();
}

Containers::IVector<IAudioProcessor::InputString>* CAudioPluginFromCore::CAudioProcessor::GetInputStrings()
{
    return &m_pInternals->GetInputStrings();
}

const Containers::IConstVector<IAudioProcessor::InputString>*
CAudioPluginFromCore::CAudioProcessor::GetInputStrings() const
{
    return &m_pInternals->GetInputStrings();
}

void CAudioPluginFromCore::CAudioProcessor::SetParameterValue(std::int32_t index, double value)
{
    if (index >= 0 && index < m_AllView.GetCount())
        m_Params[index].SetValue(value);
}

void CAudioPluginFromCore::CAudioProcessor::OnBypassChanged()
{
    const bool bypassed = m_InputCount > 0 && m_Params[0].GetValue() > 0.5;
    if (m_Bypassed.exchange(bypassed) != bypassed)
        m_BypassChanged.Notify();
}

void CAudioPluginFromCore::CAudioProcessor::OnOutputRefresh()
{
    const DSP::IFilter* filter = GetFilter();
    if (filter == nullptr)
        return;
    const DSP::OutputParamsValues& values = filter->GetOutputParamsValues();
    const std::int32_t count = std::min(m_OutputCount, values.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
        m_Params[m_InputCount + i].StoreValue(values.GetValue(i));
}

void CAudioPluginFromCore::CAudioProcessor::OnIOChanged()
{
    const DSP::IFilter* filter = GetFilter();
    if (filter == nullptr)
        return;
    const DSP::IIOConfiguration& configuration = filter->GetCurrentIOConfiguration();
    const std::int32_t inputs = configuration.GetInputs().GetCount();
    const std::int32_t outputs = configuration.GetOutputs().GetCount();
    m_InputMap.SetCount(inputs);
    m_OutputMap.SetCount(outputs);
    const std::int32_t spares = std::max(0, outputs - std::max(0, m_Setup.outputCount));
    auto& buffers = m_SpareOutputs.GetVector();
    buffers.SetSize(spares);
    if (m_Setup.maxBlockSize >= 0)
    {
        for (std::int32_t i = 0; i < spares; ++i)
            buffers[i].SetLength(m_Setup.maxBlockSize);
    }
}

void CAudioPluginFromCore::CAudioProcessor::SyncOutputs(MIDI::IMIDITarget* midiOutput) // audio thread
{
    DSP::IFilter* filter = GetFilter();
    if (filter == nullptr)
        return;
    filter->UpdateOutputs();
    OnOutputRefresh();
    m_pInternals->SetOutputSyncPending(!m_pInternals->SyncOutputs(false));
    if (midiOutput == nullptr)
        return;
    MIDI::CMIDIEvent event;
    for (std::int32_t i = 0; i < m_OutputCount; ++i)
    {
        if (m_pInternals->MakeOutputParamCC(i, event))
            midiOutput->ReceiveEvent(event);
    }
}

bool CAudioPluginFromCore::CAudioProcessor::IsBlockSilent(const DSP::CProcessData& data) const // audio thread
{
    const std::int32_t streams = CountOf(data.inputs);
    if (streams == 0)
        return true;
    const std::int32_t checked = std::min(streams, GetCurrentIOConfiguration().GetInputs().GetCount());
    for (std::int32_t i = 0; i < checked; ++i)
    {
        if (!DSP::IsAudioStreamSilent(data.inputs->GetAt(i), DSP::kSilenceThreshold))
            return false;
    }
    return true;
}

void CAudioPluginFromCore::CAudioProcessor::Process(const DSP::CProcessData& data) // audio thread
{
    CAudioPluginInternalsBase& core = *m_pInternals;
    const std::int32_t length = data.sampleCount;
    core.BeginAudioBlock();

    if (data.midiInput != nullptr)
    {
        MIDICCRecord record;
        bool controlChange = false;
        for (std::int32_t i = 0; i < data.midiInput->GetCount(); ++i)
            controlChange = core.HandleMIDIEvent(data.midiInput->GetAt(i), record) || controlChange;
        if (controlChange)
            core.GetMIDIController().GetLastMessage().Set(record, true);
    }

    core.AdvanceTimers(length);
    core.GetBypassManager().SetBypass(m_InputCount > 0 && m_Params[0].GetValue() > 0.5);

    if (GetFilter() == nullptr)
    {
        core.EndAudioBlock(length);
        return;
    }

    const bool silent = IsBlockSilent(data);
    DSP::CEmptyStreams silence(m_InputMap.GetCount(), std::max(length, 0));

    DSP::CProcessData block = data;
    block.connected = core.IsConnected() ? 1 : 0;

    if (data.inputs != nullptr)
    {
        const std::int32_t mapped = m_InputMap.GetCount();
        const std::int32_t given = std::min(mapped, data.inputs->GetCount());
        for (std::int32_t k = 0; k < given; ++k)
            m_InputMap.SetItem(k, data.inputs, k);
        for (std::int32_t k = given; k < mapped; ++k)
            m_InputMap.SetItem(k, &silence, k - given);
        block.inputs = &m_InputMap;
    }

    if (data.outputs != nullptr)
    {
        auto& spares = m_SpareOutputs.GetVector();
        for (std::int32_t i = 0; i < spares.GetCount(); ++i)
            spares[i].SetLength(std::max(length, 0));
        const std::int32_t configured = GetCurrentIOConfiguration().GetOutputs().GetCount();
        const std::int32_t given = std::min(configured, data.outputs->GetCount());
        // A caller that brings fewer outputs than it asked for gets only what the spares
        // can stand in for, never an entry past them.
        const std::int32_t mapped = std::min(configured, given + spares.GetCount());
        m_OutputMap.SetCount(mapped);
        for (std::int32_t k = 0; k < given; ++k)
            m_OutputMap.SetItem(k, data.outputs, k);
        for (std::int32_t k = given; k < mapped; ++k)
            m_OutputMap.SetItem(k, &m_SpareOutputs, k - given);
        block.outputs = &m_OutputMap;
    }

    const DSP::IConstFilterPropertiesVariations* variations = core.ApplyPendingChanges(length);
    if (block.variations == nullptr)
        block.variations = variations;

    if (silent)
        core.GetBypassManager().ProcessBlock(block);
    else
        core.GetBypassManager().ProcessBlockNoSilenceCheck(block);

    core.AdvanceOutputTimers(length);
    if (variations != nullptr)
        core.GetParamsVariations().CopyDirtyValues(true);
    core.PostProcessBlock();

    if (data.midiOutput != nullptr && core.IsMIDIOutForInputParamsEnabled())
    {
        MIDI::CMIDIEvent event;
        for (std::int32_t i = 0; i < m_InputCount; ++i)
        {
            for (std::int32_t j = 0; core.MakeInputParamCC(i, event, j); ++j)
                data.midiOutput->ReceiveEvent(event);
        }
    }

    DSP::IOutputDataSync& sync = core.GetOutputDataSync();
    if (sync.IsSyncDue())
    {
        sync.ResetCounter();
        SyncOutputs(data.midiOutput);
    }
    else if (core.IsOutputSyncPending())
    {
        // The output lock was busy at the last synchronisation: try again.
        core.SetOutputSyncPending(!core.SyncOutputs(false));
    }

    core.EndAudioBlock(length);
}

// ---- CAudioPluginFromCore ----

CAudioPluginFromCore::CAudioPluginFromCore(CAudioPluginInternalsBase* internals)
    : m_Internals(internals, 1)
    , m_ProductInfo(CopyProductInfo(*internals))
    , m_Processor(*internals)
{
    if (auto* gui = dynamic_cast<IPluginGUI*>(internals->GetEditor()))
        m_pEditor = std::make_unique<CPluginEditor>(*gui);
}

CAudioPluginFromCore::~CAudioPluginFromCore()
{
    m_pEditor.reset();
}

bool CAudioPluginFromCore::Serialize(Serialization::IWriteDataStream& stream) const
{
    return m_Internals.Get()->Serialize(stream);
}

bool CAudioPluginFromCore::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return m_Internals.Get()->DeSerialize(stream);
}

const DSP::IConstFilterProductInfo& CAudioPluginFromCore::GetProductInfo() const
{
    return GetFilterProductInfo(*m_Internals.Get(), m_ProductInfo);
}

Containers::IVector<IPreset>* CAudioPluginFromCore::GetPresets()
{
    return &m_Internals.Get()->GetFactoryPresets();
}

IPresetsManager* CAudioPluginFromCore::GetPresetsManager()
{
    return m_Internals.Get();
}

// ---- CPluginEditor ----

Core::C2DSize CPluginEditor::GetSize() const
{
    return m_GUI.GetSize();
}

Core::IEventProvider& CPluginEditor::GetSizeChangedEvent()
{
    return m_GUI.GetResizeEvent();
}

bool CPluginEditor::Open(void* parentView)
{
    const bool opened = m_GUI.Open(parentView);
    m_GUI.SetVisible(true);
    return opened;
}

void CPluginEditor::Close()
{
    m_GUI.Close();
}

bool CPluginEditor::SetScaleFactor(double scale)
{
    return m_GUI.SetScaleFactor(scale);
}

} // namespace Corvel::Audio::Plugin

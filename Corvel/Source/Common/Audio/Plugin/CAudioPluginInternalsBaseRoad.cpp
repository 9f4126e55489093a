#include "Audio/Plugin/CAudioPluginInternalsBase.h"

#include <algorithm>
#include <cmath>

#include "Audio/DSP/IAudioInit.h"
#include "Audio/DSP/IOConfigurationSelection.h"
#include "Audio/PluginHost/ISampleRate.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "System/CScopedLock.h"

namespace Corvel::Audio::Plugin
{

namespace
{

using IConstCaptureParam = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;

template <class Factories, class Items>
bool CollectObjects(Factories& factories, Items& items, DSP::CDirtyFlags& flags, bool all) // audio thread
{
    bool changed = false;
    auto& vector = factories.GetVector();
    const std::int32_t count = std::min({factories.GetCount(), items.GetCount(), flags.GetCount()});
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto& factory = vector[i];
        if (!all && !factory.IsValueChanged())
            continue;
        // The factory or its retired list keeps its own reference, so releasing ours
        // here never frees the value on this thread.
        if (auto* item = factory.AcquireCurrentItem())
        {
            items.SetItem(i, item);
            item->Release();
            flags.GetVector()[i].SetDirty();
            changed = true;
        }
        factory.ClearValueChanged();
    }
    return changed;
}

void MarkAll(DSP::CDirtyFlags& flags) // audio thread
{
    for (std::int32_t i = 0; i < flags.GetCount(); ++i)
        flags.GetVector()[i].SetDirty();
}

std::int32_t RoundCount(double value)
{
    return static_cast<std::int32_t>(std::lround(value));
}

} // namespace

bool CAudioPluginInternalsBase::ReadMetadataValue(const Runtime::IClonableNamedObjectsFactory* metadata,
                                                  const char* name, double& value)
{
    if (metadata == nullptr)
        return false;
    void* object = metadata->CreateObject(name, DataModel::ModelInterfaceIDs::kConstParam, nullptr);
    if (object == nullptr)
        return false;
    value = static_cast<IConstCaptureParam*>(object)->GetValue();
    metadata->DestroyObject(object, DataModel::ModelInterfaceIDs::kConstParam);
    return true;
}

void CAudioPluginInternalsBase::CacheParamRanges()
{
    const std::int32_t count = std::min(m_InputCount, m_InputParamsInfo.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
    {
        const DataModel::Objects::IConstParamInfo& info = m_InputParamsInfo.GetAt(i);
        m_ParamRanges[i] = {std::min(info.GetMinValue(), info.GetMaxValue()),
                            std::max(info.GetMinValue(), info.GetMaxValue()), info.GetDefaultValue()};
    }
}

void CAudioPluginInternalsBase::MirrorFlaggedEndValues() // audio thread
{
    const DSP::CFilterProperties& end = m_Variations.GetEndValues();
    const DSP::CDirtyFlags& flags = end.GetDirtyFlags(DSP::kParamsKind);
    const DSP::CDynamicParamsValues& values = end.GetParamsValues();
    const std::int32_t count = std::min({flags.GetCount(), values.GetCount(), m_InputCount - 1});
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (!flags.GetVector()[i].IsDirty())
            continue;
        const double end = values.GetValue(i);
        if (end != m_EndValues[i])
        {
            m_EndValues[i] = end;
            m_AdaptersChanged.store(true, std::memory_order_relaxed);
        }
    }
}

CAudioPluginInternalsBase::IParam*
CAudioPluginInternalsBase::GetInputAdapter(std::int32_t index) const // audio thread
{
    if (m_pInputAdapters.load(std::memory_order_acquire) == nullptr || index < 0 ||
        index >= static_cast<std::int32_t>(m_InputAdapterList.size()))
        return nullptr;
    return m_InputAdapterList[index];
}

bool CAudioPluginInternalsBase::CollectInputChanges(
    const Containers::IConstValueVector<double>* values) // audio thread
{
    if (m_pFilter == nullptr)
        return false;
    DSP::CFilterProperties& end = m_Variations.GetEndValues();
    const bool all = !m_InitialValuesSent;
    bool changed = false;

    InputAdapters* adapters = m_pInputAdapters.load(std::memory_order_acquire);
    DSP::CDynamicParamsValues& params = end.GetParamsValues();
    DSP::CDirtyFlags& paramFlags = end.GetDirtyFlags(DSP::kParamsKind);
    const std::int32_t paramCount = std::min(params.GetCount(), m_InputCount - 1);
    if (values != nullptr)
    {
        const std::int32_t count = std::min(paramCount, values->GetCount() - 1);
        for (std::int32_t i = 0; i < count; ++i)
        {
            const double value = ClampToInfo(i + 1, values->GetValue(i + 1));
            if (value != m_EndValues[i])
            {
                m_EndValues[i] = value;
                params.SetValue(i, value);
                paramFlags.GetVector()[i].SetDirty();
                changed = true;
            }
        }
    }
    else if (adapters != nullptr && (all || m_AdaptersChanged.exchange(false)))
    {
        IParam* const* list = m_InputAdapterList.data();
        const std::int32_t count =
            std::min(paramCount, static_cast<std::int32_t>(m_InputAdapterList.size()) - 1);
        for (std::int32_t i = 0; i < count; ++i)
        {
            const double value = ClampToInfo(i + 1, list[i + 1]->GetValue());
            if (value != m_EndValues[i])
            {
                m_EndValues[i] = value;
                params.SetValue(i, value);
                paramFlags.GetVector()[i].SetDirty();
                changed = true;
            }
        }
    }

    if (m_pInputStrings->GetCount() > 0)
        changed |=
            CollectObjects(*m_pInputStrings, end.GetStrings(), end.GetDirtyFlags(DSP::kStringsKind), all);
    if (m_pInputCurves->GetCount() > 0)
        changed |= CollectObjects(*m_pInputCurves, end.GetCurves(), end.GetDirtyFlags(DSP::kCurvesKind), all);
    if (m_pInputSurfaces->GetCount() > 0)
        changed |=
            CollectObjects(*m_pInputSurfaces, end.GetSurfaces(), end.GetDirtyFlags(DSP::kSurfacesKind), all);
    if (m_pInputCustomProperties->GetCount() > 0)
        changed |= CollectObjects(*m_pInputCustomProperties, end.GetCustomProperties(),
                                  end.GetDirtyFlags(DSP::kCustomPropertiesKind), all);

    if (all)
    {
        for (std::int32_t kind = 0; kind < DSP::kPropertyKindCount; ++kind)
            MarkAll(end.GetDirtyFlags(kind));
    }
    return changed || all;
}

// Outside the audio road (preparation, idle keeper) the filter takes the changes at
// once, without ramps.
bool CAudioPluginInternalsBase::SendInputChangesDirectly(bool wait)
{
    if (wait)
        m_ParamLock.Lock();
    else if (!m_ParamLock.TryLock())
        return false;
    const bool collected = CollectInputChanges(nullptr);
    if (m_DSPStatePending.exchange(false))
        m_pFilter->ApplyDSPState();
    if (collected)
    {
        m_InitialValuesSent = true;
        m_pFilter->SetInputParams(m_Variations.GetEndValues());
    }
    m_ParamLock.Unlock();
    m_Variations.CopyDirtyValues(true);
    return true;
}

void CAudioPluginInternalsBase::SetSlopeLimits(double sampleRate)
{
    if (sampleRate <= 0.0 || m_pFilter == nullptr)
        return;
    const ParamInfos& infos = m_pFilter->GetInputParamsInfo();
    const std::int32_t count = std::min(infos.GetCount(), m_MaxSlopes.GetCount());
    for (std::int32_t j = 0; j < count; ++j)
    {
        m_MaxSlopes.SetValue(j, 0.0);
        m_MinSlopes.SetValue(j, 0.0);
        const Runtime::IClonableNamedObjectsFactory* metadata = infos.GetAt(j).GetMetadata();
        double slope = 0.0;
        if (ReadMetadataValue(metadata, "max_slope", slope))
        {
            m_MaxSlopes.SetValue(j, slope / sampleRate);
            m_MinSlopes.SetValue(j, slope / sampleRate);
        }
        if (ReadMetadataValue(metadata, "min_slope", slope))
            m_MinSlopes.SetValue(j, -(slope / sampleRate));
    }
}

void CAudioPluginInternalsBase::UpdateIOValues(const DSP::CProcessSetup& working)
{
    const DSP::IProcessInfo& configurations = m_pFilter->GetIOConfigurations();
    const DSP::IIOConfiguration& configuration =
        GetIOConfigurationOrDefault(configurations, working.ioConfigurationIndex);
    const std::int32_t inputs =
        working.inputCount >= 0 ? working.inputCount : configuration.GetInputs().GetCount();
    const std::int32_t outputs =
        working.outputCount >= 0 ? working.outputCount : configuration.GetOutputs().GetCount();
    m_ConnectedInputs.SetValue(inputs);
    m_ConnectedOutputs.SetValue(outputs);
    m_InputBusses.SetValue(CountInputBusesForChannels(configuration, inputs));
    m_OutputBusses.SetValue(CountOutputBusesForChannels(configuration, outputs));
}

void CAudioPluginInternalsBase::InitCustomPropertiesForSetup(double sampleRate)
{
    auto& factories = m_pInputCustomProperties->GetVector();
    for (std::int32_t i = 0; i < m_pInputCustomProperties->GetCount(); ++i)
    {
        auto& factory = factories[i];
        DataModel::Objects::IDynamicPropertyValue* copy = factory.CreateValue();
        if (copy == nullptr)
            continue;
        auto* rate = static_cast<DSP::ISampleRate*>(copy->GetInterface(DSP::ISampleRate::kInterfaceID));
        auto* init = static_cast<DSP::IAudioInit*>(copy->GetInterface(DSP::IAudioInit::kInterfaceID));
        bool rateChanged = false;
        if (rate != nullptr && rate->GetSampleRate() != sampleRate)
        {
            rate->SetSampleRate(sampleRate);
            rateChanged = true;
        }
        if (init != nullptr)
        {
            init->SetAudioConfig(m_AudioInitInfo);
            factory.AdoptValue(copy);
        }
        else if (rateChanged)
        {
            factory.AdoptValue(copy);
        }
        else
        {
            delete copy;
        }
    }
}

void CAudioPluginInternalsBase::PrepareProcessing(const DSP::CProcessSetup& setup, double sampleRate)
{
    m_AudioCalled.store(true);
    System::CScopedLock processing(m_Processing);
    m_InsideProcessing.store(true);
    m_CpuMeter.StartMeasurement();

    m_SampleRate.SetValue(sampleRate);
    m_MaxBlockSize.SetValue(static_cast<double>(std::max<std::int32_t>(0, setup.maxBlockSize)));
    m_CountdownLength.store(
        static_cast<std::int32_t>(0.5 * sampleRate + std::max<std::int32_t>(0, setup.maxBlockSize)));

    if (m_pFilter != nullptr)
    {
        CacheParamRanges();
        const bool firstSetup = !m_Prepared.load();
        m_Variations.Setup(*m_pFilter, setup.maxVariationCount);
        if (firstSetup)
        {
            // Until the host adapters speak, the filter's own defaults stand.
            const ParamInfos& infos = m_pFilter->GetInputParamsInfo();
            for (DSP::CFilterProperties* set : {&m_Variations.GetStartValues(), &m_Variations.GetEndValues()})
                for (std::int32_t i = 0; i < std::min(infos.GetCount(), set->GetParamsValues().GetCount());
                     ++i)
                    set->GetParamsValues().SetValue(i, infos.GetAt(i).GetDefaultValue());
            for (std::int32_t i = 0; i < std::min(infos.GetCount(), m_InputCount - 1); ++i)
                m_EndValues[i] = infos.GetAt(i).GetDefaultValue();
        }
    }
    m_OutputDataSync.SetSampleRate(sampleRate);

    if (setup.applyDefaults)
        LoadInitialState();

    if (m_pFilter != nullptr)
    {
        m_StoredSetup = setup;
        m_StoredSetup.applyDefaults = false;
        m_StoredSampleRate = sampleRate;
        DSP::CProcessSetup working = m_StoredSetup;
        const DSP::IProcessInfo& configurations = m_pFilter->GetIOConfigurations();
        const std::int32_t selected = m_SelectedIOConfiguration.GetValue();
        if (m_Options.ioConfigSelectable && selected != -1 &&
            selected < GetIOConfigurationCount(configurations))
        {
            if (const DSP::IIOConfiguration* chosen = GetIOConfiguration(configurations, selected))
            {
                working.ioConfigurationIndex = selected;
                working.inputCount = chosen->GetInputs().GetCount();
                working.outputCount = chosen->GetOutputs().GetCount();
            }
        }
        UpdateIOValues(working);

        {
            System::CScopedLock params(m_ParamLock);
            m_AudioInitInfo.sampleRate = sampleRate;
            m_AudioInitInfo.maxBlockSize = RoundCount(m_MaxBlockSize.GetValue());
            m_AudioInitInfo.inputChannels = m_ConnectedInputs.GetValue();
            m_AudioInitInfo.outputChannels = m_ConnectedOutputs.GetValue();
            m_AudioInitInfo.inputBuses = m_InputBusses.GetValue();
            m_AudioInitInfo.outputBuses = m_OutputBusses.GetValue();
            InitCustomPropertiesForSetup(sampleRate);
        }

        {
            System::CScopedLock outputs(m_OutputLock);
            if (m_HasDSPState)
                m_DSPStateLock.Lock();
            m_pFilter->Setup(working, sampleRate);
            if (m_HasDSPState)
                m_DSPStateLock.Unlock();
        }

        SetSlopeLimits(sampleRate);

        m_pBypassManager->Setup(m_pFilter, std::max<std::int32_t>(0, setup.maxBlockSize), sampleRate);
        m_pBypassManager->SetTransitionTime(10.0);

        m_InitialValuesSent = false;
        m_ProcessedSincePrepare = false;
        SendInputChangesDirectly(true);

        m_pFilter->Reset();
        m_pFilter->UpdateOutputs();
        SyncOutputs(true);
    }

    ResetLastSentMIDIValues();
    m_Prepared.store(true, std::memory_order_release);
    m_CpuMeter.StopMeasurement();
    // The scoped lock lets go of the processing mutex on the way out.
    m_AudioCalled.store(true);
}

void CAudioPluginInternalsBase::BeginAudioBlock() // audio thread
{
    m_AudioCalled.store(true, std::memory_order_relaxed);
    m_Processing.Lock();
    m_InsideProcessing.store(true, std::memory_order_relaxed);
    m_CpuMeter.StartMeasurement();
}

void CAudioPluginInternalsBase::AdvanceCountdowns(std::int32_t samples) // audio thread
{
    if (!m_CountdownsRunning.load(std::memory_order_relaxed))
        return;
    bool running = false;
    for (std::int32_t i = 0; i < m_InputCount; ++i)
    {
        const std::int32_t countdown = m_Countdowns[i].load(std::memory_order_relaxed);
        if (countdown <= 0)
            continue;
        m_Countdowns[i].store(countdown - samples, std::memory_order_relaxed);
        if (samples >= countdown)
        {
            if (IParam* adapter = GetInputAdapter(i))
                adapter->EndCapture();
        }
        else
        {
            running = true;
        }
    }
    // MIDI arrives on the same thread, so no countdown starts meanwhile.
    if (!running)
        m_CountdownsRunning.store(false, std::memory_order_relaxed);
}

void CAudioPluginInternalsBase::AdvanceTimers(std::int32_t blockLength) // audio thread
{
    AdvanceCountdowns(blockLength);
}

namespace
{

template <class Factories> bool AnyMarked(Factories& factories) // audio thread
{
    auto& vector = factories.GetVector();
    for (std::int32_t i = 0; i < factories.GetCount(); ++i)
        if (vector[i].IsValueChanged())
            return true;
    return false;
}

} // namespace

bool CAudioPluginInternalsBase::MayHavePendingChanges() const // audio thread
{
    return !m_InitialValuesSent || m_AdaptersChanged.load(std::memory_order_relaxed) ||
           m_DSPStatePending.load(std::memory_order_relaxed) || AnyMarked(*m_pInputStrings) ||
           AnyMarked(*m_pInputCurves) || AnyMarked(*m_pInputSurfaces) || AnyMarked(*m_pInputCustomProperties);
}

const DSP::IConstFilterPropertiesVariations* CAudioPluginInternalsBase::ApplyPendingChanges(
    std::int32_t blockLength, const Containers::IConstValueVector<double>* values) // audio thread
{
    // Nothing to take over: the lock that guards the takeover is not needed either.
    if (values == nullptr && !MayHavePendingChanges())
    {
        if (blockLength > 0)
            m_ProcessedSincePrepare = true;
        return nullptr;
    }
    if (!m_ParamLock.TryLock())
        return nullptr;
    const DSP::IConstFilterPropertiesVariations* result = nullptr;
    if (m_pFilter != nullptr && CollectInputChanges(values))
    {
        if (m_ProcessedSincePrepare)
        {
            m_Variations.PrepareVariations(blockLength, &m_MaxSlopes, &m_MinSlopes);
            // A bounded ramp stops short of the host's value; the next block goes on.
            MirrorFlaggedEndValues();
        }
        else
        {
            // The first block after a preparation starts at the new values.
            m_pFilter->SetInputParams(m_Variations.GetEndValues());
        }
        result = &m_Variations;
    }
    if (m_pFilter != nullptr && m_DSPStatePending.exchange(false))
        m_pFilter->ApplyDSPState();
    m_ParamLock.Unlock();
    if (blockLength > 0)
        m_ProcessedSincePrepare = true;
    return result;
}

void CAudioPluginInternalsBase::AdvanceOutputTimers(std::int32_t blockLength) // audio thread
{
    if (m_pFilter == nullptr || m_pFilter->GetOutputDataSync() == nullptr)
        m_OutputDataSync.AddSamples(blockLength);
    AdvanceCountdowns(blockLength);
}

void CAudioPluginInternalsBase::PostProcessBlock() // audio thread
{
    if (!m_HasDSPState || m_pFilter == nullptr || !m_DSPStateLock.TryLock())
        return;
    if (!m_DSPStatePending.load())
        m_pFilter->UpdateDSPState();
    m_DSPStateLock.Unlock();
}

bool CAudioPluginInternalsBase::SyncOutputs(bool forced) // audio thread
{
    if (m_pFilter == nullptr)
        return true;
    const DSP::OutputParamsValues& values = m_pFilter->GetOutputParamsValues();
    const std::int32_t paramCount = std::min<std::int32_t>(values.GetCount(), m_OutputParamObjects.size());
    for (std::int32_t j = 0; j < paramCount; ++j)
        m_OutputParamObjects[j]->AssignValue(values.GetValue(j));

    if (m_OutputNotify.empty())
        return true;
    if (forced)
        m_OutputLock.Lock();
    else if (!m_OutputLock.TryLock())
        return false;

    m_pFilter->RefreshOutputObjects();
    std::size_t mark = 0;
    auto refresh = [this, &mark](auto& factories, const auto& objects, DSP::OutputChanges& changes)
    {
        auto& vector = factories.GetVector();
        const std::int32_t count = factories.GetCount();
        for (std::int32_t i = 0; i < count; ++i, ++mark)
        {
            m_OutputNotify[mark] = 0;
            if (i >= objects.GetCount() || i >= changes.GetCount() || !changes.GetAt(i).IsDirty())
                continue;
            changes.GetAt(i).ClearDirty();
            vector[i].ReferenceValue(objects.GetValue(i));
            // The mark is cleared under the lock; the announcement waits until it is free.
            vector[i].ClearValueChanged();
            m_OutputNotify[mark] = 1;
        }
    };
    refresh(*m_pOutputStrings, m_pFilter->GetOutputStringsValues(), m_pFilter->GetOutputStringsChanges());
    refresh(*m_pOutputCurves, m_pFilter->GetOutputCurvesValues(), m_pFilter->GetOutputCurvesChanges());
    refresh(*m_pOutputSurfaces, m_pFilter->GetOutputSurfacesValues(), m_pFilter->GetOutputSurfacesChanges());
    refresh(*m_pOutputCustomProperties, m_pFilter->GetOutputCustomPropertiesValues(),
            m_pFilter->GetOutputCustomPropertiesChanges());
    m_OutputLock.Unlock();

    mark = 0;
    auto announce = [this, &mark](auto& factories)
    {
        auto& vector = factories.GetVector();
        for (std::int32_t i = 0; i < factories.GetCount(); ++i, ++mark)
            if (m_OutputNotify[mark] != 0)
                vector[i].NotifyValueChanged();
    };
    announce(*m_pOutputStrings);
    announce(*m_pOutputCurves);
    announce(*m_pOutputSurfaces);
    announce(*m_pOutputCustomProperties);
    return true;
}

void CAudioPluginInternalsBase::EndAudioBlock(std::int32_t blockLength) // audio thread
{
    m_CpuMeter.EndAudioBlock(blockLength, m_SampleRate.GetValue());
    m_Processing.Unlock();
    m_AudioCalled.store(true, std::memory_order_relaxed);
}

void CAudioPluginInternalsBase::ReleaseProcessing()
{
    System::CScopedLock processing(m_Processing);
    m_CpuMeter.StartMeasurement();
    if (m_pFilter != nullptr)
    {
        System::CScopedLock outputs(m_OutputLock);
        if (m_HasDSPState)
            m_DSPStateLock.Lock();
        m_pFilter->Release();
        if (m_HasDSPState)
            m_DSPStateLock.Unlock();
    }
    m_CpuMeter.StopMeasurement();
}

void CAudioPluginInternalsBase::OnIdleTimer()
{
    if (m_pOutputRefresh.load() == nullptr || !m_Prepared.load(std::memory_order_acquire) ||
        m_ReadingState.load())
        return;

    if (m_AudioCalled.exchange(false))
    {
        m_IdleCounter = 0;
    }
    else if (m_InsideProcessing.load())
    {
        ++m_IdleCounter;
        if (m_IdleCounter * kIdlePeriodMs >= kIdleTimeoutMs && m_Processing.TryLock())
        {
            m_IdleCounter = 0;
            m_InsideProcessing.store(false);
            m_Processing.Unlock();
        }
    }
    else
    {
        m_IdleCounter = 0;
    }

    if (m_InsideProcessing.load() || !m_Processing.TryLock())
        return;
    if (m_InsideProcessing.load())
    {
        m_Processing.Unlock();
        return;
    }

    // The host is gone: stand in for its blocks, 50 ms at a time.
    const double samples = 0.05 * m_SampleRate.GetValue();
    if (m_pFilter == nullptr || m_pFilter->GetOutputDataSync() == nullptr)
        m_OutputDataSync.AddSamples(static_cast<std::int32_t>(samples));
    AdvanceCountdowns(static_cast<std::int32_t>(samples));

    if (m_pFilter != nullptr)
    {
        // A preset load or a state restore may hold these locks for long, and the host's
        // next block waits for the processing mutex held here: a busy lock skips the round.
        if (!SendInputChangesDirectly(false))
        {
            m_Processing.Unlock();
            return;
        }
        if (m_HasDSPState)
        {
            if (!m_DSPStateLock.TryLock())
            {
                m_Processing.Unlock();
                return;
            }
            m_pFilter->UpdateDSPState();
            m_DSPStateLock.Unlock();
        }

        DSP::IOutputDataSync& sync = GetOutputDataSync();
        if (sync.IsSyncDue())
        {
            sync.ResetCounter();
            m_pFilter->UpdateOutputs();
            if (Core::ICommand* refresh = m_pOutputRefresh.load())
                refresh->Execute();
            m_RetryOutputSync.store(!SyncOutputs(false));
        }
        else if (m_RetryOutputSync.load())
        {
            m_RetryOutputSync.store(!SyncOutputs(false));
        }
    }
    m_Processing.Unlock();
}

} // namespace Corvel::Audio::Plugin

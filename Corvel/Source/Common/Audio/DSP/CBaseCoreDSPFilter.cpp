/*
 * Supplies the default behaviour a concrete filter builds on, with hooks that do nothing until
 * overridden. Setup resolves the configuration and channel counts, calls the set-up hook, applies
 * default parameters and resets. After that, blocks with signal go through ProcessNoSilenceCheck
 * and silent ones through Process, which asks NeedsProcessing whether to run the filter or just
 * clear the outputs. Both paths share the silent sample count and the signal flag, which together
 * tell whether a tail is still sounding.
 */
#include "Audio/DSP/CBaseCoreDSPFilter.h"

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CEmptyStreams.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Containers/TCollection.h"
#include "Containers/TPointersValueVector.h"
#include "Containers/ValueVector.h"
#include "Core/CCharString.h"
#include "Core/CDirty.h"
#include "DataModel/CParamsValues.h"

#include <limits>
#include <new>

namespace Corvel::Audio::DSP {

namespace {

using CEmptyChanges = CoreUtilities::TCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;

// One empty object per operation, shared by every filter; built on first use (thread-
// safe static initialisation) and only read afterwards.
const CParamsValues& GetEmptyOutputParamsValues()
{
    static const CParamsValues values(0);
    return values;
}

const CParamsValues& GetEmptyPrivateOutputParamsValues()
{
    static const CParamsValues values(0);
    return values;
}

const Containers::ValueVector<const char*, Core::CCharString>& GetEmptyOutputStringsValues()
{
    static const Containers::ValueVector<const char*, Core::CCharString> values;
    return values;
}

const Containers::TPointersValueVector<const Math::IFunction>& GetEmptyOutputCurvesValues()
{
    static const Containers::TPointersValueVector<const Math::IFunction> values;
    return values;
}

const Containers::TPointersValueVector<const Math::IBinaryFunction>& GetEmptyOutputSurfacesValues()
{
    static const Containers::TPointersValueVector<const Math::IBinaryFunction> values;
    return values;
}

const Containers::TPointersValueVector<const DataModel::Objects::IDynamicPropertyValue>&
GetEmptyOutputCustomPropertiesValues()
{
    static const Containers::TPointersValueVector<const DataModel::Objects::IDynamicPropertyValue> values;
    return values;
}

// Empty, so nobody can write through the writable view.
CEmptyChanges& GetEmptyOutputStringsChanges()
{
    static CEmptyChanges changes;
    return changes;
}

CEmptyChanges& GetEmptyOutputCurvesChanges()
{
    static CEmptyChanges changes;
    return changes;
}

CEmptyChanges& GetEmptyOutputSurfacesChanges()
{
    static CEmptyChanges changes;
    return changes;
}

CEmptyChanges& GetEmptyOutputCustomPropertiesChanges()
{
    static CEmptyChanges changes;
    return changes;
}

// Assigns the source's entries one by one into a resized vector. If memory runs out halfway the
// vector is emptied, so a partly copied list is never left visible; other exceptions pass through
// to the caller.
template <class Collection, class Source>
bool CopyInfos(Collection& collection, const Source& source)
{
    auto& vector = collection.GetVector();
    try
    {
        const std::int32_t count = source.GetCount();
        vector.SetSize(count, true);
        for (std::int32_t i = 0; i < count; ++i)
            vector[i] = source.GetAt(i);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        vector.SetSize(0, true);
        return false;
    }
}

} // namespace

CBaseCoreDSPFilter::CBaseCoreDSPFilter() = default;

// The copy is memberwise, so the silent sample count and the signal flag come along too: a filter
// cloned in the middle of its tail still has the rest of that tail to play.
CBaseCoreDSPFilter::CBaseCoreDSPFilter(const CBaseCoreDSPFilter& other) = default;

CBaseCoreDSPFilter::~CBaseCoreDSPFilter() = default;

void CBaseCoreDSPFilter::Setup(const CProcessSetup& setup, double sampleRate)
{
    const double previousSampleRate = m_SampleRate;
    const std::int32_t previousIndex = m_IOConfigurationIndex;
    const std::int32_t previousInputs = m_MaxInputChannels;
    const std::int32_t previousOutputs = m_MaxOutputChannels;
    const std::int32_t previousBlockSize = m_MaxBlockSize;

    // Stored first, because GetCurrentIOConfiguration looks the configuration up by this member.
    m_IOConfigurationIndex = setup.ioConfigurationIndex;
    const IIOConfiguration& configuration = GetCurrentIOConfiguration();
    const std::int32_t inputs = configuration.GetInputs().GetCount();
    const std::int32_t outputs = configuration.GetOutputs().GetCount();
    // A negative count asks for every channel of the configuration. With 2 inputs available, -1
    // and 8 both give 2, while 1 and 0 stay as they are.
    m_MaxInputChannels = setup.inputCount < 0 || setup.inputCount > inputs ? inputs : setup.inputCount;
    m_MaxOutputChannels = setup.outputCount < 0 || setup.outputCount > outputs ? outputs : setup.outputCount;
    m_SampleRate = sampleRate;
    m_MaxBlockSize = setup.maxBlockSize;

    // The members start with a rate of 0.0 and an index of -1, so a first set-up with a positive
    // rate counts as a change.
    const bool changed = !(sampleRate == previousSampleRate && m_IOConfigurationIndex == previousIndex &&
                           m_MaxInputChannels == previousInputs && m_MaxOutputChannels == previousOutputs &&
                           m_MaxBlockSize == previousBlockSize);
    DoSetup(setup, changed);

    if (setup.applyDefaults)
    {
        try
        {
            // Applied after DoSetup, so the parameter hook runs on a filter that already knows its
            // sample rate, channel counts and block size.
            CFilterProperties defaults;
            defaults.InitFromFilter(*this);
            SetInputParams(defaults);
        }
        catch (const std::bad_alloc&)
        {
            // Without memory for the defaults the filter keeps its values.
        }
    }

    // With the signal flag cleared there is no tail to play out, so silent blocks right after a
    // set-up are skipped unless the filter generates sound or has MIDI events to consume. OnReset
    // comes last, when the defaults are already in place.
    m_SilentSampleCount = 0;
    m_InputSilent = false;
    m_HadSignal = false;
    OnReset();
}

void CBaseCoreDSPFilter::Release() {}

const ParamsInfo& CBaseCoreDSPFilter::GetInputParamsInfo() const { return m_InputParamsInfo; }
const StringsInfo& CBaseCoreDSPFilter::GetInputStringsInfo() const { return m_InputStringsInfo; }
const CurvesInfo& CBaseCoreDSPFilter::GetInputCurvesInfo() const { return m_InputCurvesInfo; }
const SurfacesInfo& CBaseCoreDSPFilter::GetInputSurfacesInfo() const { return m_InputSurfacesInfo; }
const CustomPropertiesInfo& CBaseCoreDSPFilter::GetInputCustomPropertiesInfo() const
{
    return m_InputCustomPropertiesInfo;
}

void CBaseCoreDSPFilter::SetInputParams(const IConstFilterProperties& properties) // audio thread
{
    if (CFilterProperties::AnyDirty(properties, kParamsKind))
        OnInputParamsChanged(properties.GetParamsValues());
}

const IIOConfiguration& CBaseCoreDSPFilter::GetCurrentIOConfiguration() const
{
    const IProcessInfo& info = GetIOConfigurations();
    const auto& configurations = info.GetIOConfigurations();
    if (m_IOConfigurationIndex >= 0 && m_IOConfigurationIndex < configurations.GetCount())
        return configurations.GetAt(m_IOConfigurationIndex);
    // The process info is itself a configuration, so an index outside the list, such as -1, or 2
    // with two entries, yields the info object.
    return info;
}

std::int32_t CBaseCoreDSPFilter::GetTailLength() const { return m_TailLength; } // audio thread
std::int32_t CBaseCoreDSPFilter::GetLatency() const { return m_Latency; }       // audio thread

bool CBaseCoreDSPFilter::NeedsProcessing(const CProcessData& data) // audio thread
{
    if (m_HadSignal)
    {
        // A negative tail never ends. With a tail of 1000 and blocks of 512, the silent blocks
        // that start at counts 0 and 512 run and the one at 1024 does not. A tail of 0 gives no
        // extra block.
        const std::int32_t tail = GetTailLength();
        if (tail < 0 || m_SilentSampleCount < tail)
            return true;
    }
    if (GeneratesSound())
        return true;
    if (data.midiInput && ConsumesMIDI())
        return data.midiInput->GetCount() > 0;
    return false;
}

void CBaseCoreDSPFilter::ProcessNoSilenceCheck(const CProcessData& data) // audio thread
{
    m_SilentSampleCount = 0;
    m_InputSilent = false;
    // A block without samples restarts the silent count but does not count as signal, so it cannot
    // start a tail.
    if (data.sampleCount > 0)
        m_HadSignal = true;
    if (data.inputs && data.outputs)
        PrepareStreams(data.inputs, data.outputs, data.sampleCount, data.variations);
    ProcessBlock(data);
}

bool CBaseCoreDSPFilter::Process(const CProcessData& data) // audio thread
{
    // Set before any hook runs, so IsInputSilent is already true inside ProcessBlock. A record
    // without outputs returns before the silent count advances, so it uses up none of the tail.
    m_InputSilent = true;
    if (!data.outputs)
        return false;

    bool produced = false;
    if (NeedsProcessing(data))
    {
        // These streams live only for this call, so overrides of PrepareStreams and ProcessBlock
        // must not keep pointers to them. Their number comes from the configuration, not from the
        // possibly lower count resolved in Setup.
        const std::int32_t inputs = GetCurrentIOConfiguration().GetInputs().GetCount();
        CEmptyStreams silence(inputs, data.sampleCount > 0 ? data.sampleCount : 0);
        PrepareStreams(&silence, data.outputs, data.sampleCount, data.variations);
        // The record is copied so that its inputs can be replaced without touching the caller's.
        CProcessData silent = data;
        silent.inputs = &silence;
        ProcessBlock(silent);
        produced = true;
    }
    else
    {
        // A skipped block still delivers its parameter changes: start values before the silent
        // hook, end values after it, so the next block begins from current values. When the block
        // runs, this class leaves the variations to PrepareStreams and ProcessBlock.
        if (data.variations)
            SetInputParams(data.variations->GetStartValues());
        OnSilentBlock(data.sampleCount);
        ClearAudioStreamsSamples(*data.outputs, data.sampleCount);
        if (data.variations)
            SetInputParams(data.variations->GetEndValues());
    }

    // A non-positive block adds nothing; the counter saturates below the int64 maximum.
    if (data.sampleCount > 0 && m_SilentSampleCount < std::numeric_limits<std::int64_t>::max() - data.sampleCount)
        m_SilentSampleCount += data.sampleCount;
    return produced;
}

void CBaseCoreDSPFilter::Reset() { OnReset(); }

bool CBaseCoreDSPFilter::HandlesBypassItself() const { return false; }
// Only records the flag. Neither processing path in this class looks at it, so a subclass that
// wants to act on bypass has to read it itself.
void CBaseCoreDSPFilter::SetBypassed(bool bypassed) { m_Bypassed = bypassed; }
bool CBaseCoreDSPFilter::KeepsTailWhenBypassed() const { return false; }
bool CBaseCoreDSPFilter::BypassesMIDI() const { return false; }

Serialization::ISerializable* CBaseCoreDSPFilter::GetDSPState() { return nullptr; }
void CBaseCoreDSPFilter::UpdateDSPState() {}
void CBaseCoreDSPFilter::ApplyDSPState() {}

IOutputDataSync* CBaseCoreDSPFilter::GetOutputDataSync() { return nullptr; }

void CBaseCoreDSPFilter::UpdateOutputs() // audio thread
{
    // The order matters to overrides: the second hook can rely on everything the first one has
    // written.
    OnUpdateOutputs();
    OnOutputsUpdated();
}

void CBaseCoreDSPFilter::RefreshOutputObjects() {}

const ParamsInfo& CBaseCoreDSPFilter::GetOutputParamsInfo() const { return m_OutputParamsInfo; }
// Descriptors belong to each filter, but the values answered here are the shared empty object. A
// subclass that adds, say, 3 output descriptors must override the matching value getter as well,
// or callers find 3 descriptors and 0 values.
const OutputParamsValues& CBaseCoreDSPFilter::GetOutputParamsValues() const { return GetEmptyOutputParamsValues(); }
const ParamsInfo& CBaseCoreDSPFilter::GetPrivateOutputParamsInfo() const { return m_PrivateOutputParamsInfo; }
const OutputParamsValues& CBaseCoreDSPFilter::GetPrivateOutputParamsValues() const
{
    return GetEmptyPrivateOutputParamsValues();
}
const StringsInfo& CBaseCoreDSPFilter::GetOutputStringsInfo() const { return m_OutputStringsInfo; }
const OutputStringsValues& CBaseCoreDSPFilter::GetOutputStringsValues() const { return GetEmptyOutputStringsValues(); }
OutputChanges& CBaseCoreDSPFilter::GetOutputStringsChanges() { return GetEmptyOutputStringsChanges(); }
const CurvesInfo& CBaseCoreDSPFilter::GetOutputCurvesInfo() const { return m_OutputCurvesInfo; }
const OutputCurvesValues& CBaseCoreDSPFilter::GetOutputCurvesValues() const { return GetEmptyOutputCurvesValues(); }
OutputChanges& CBaseCoreDSPFilter::GetOutputCurvesChanges() { return GetEmptyOutputCurvesChanges(); }
const SurfacesInfo& CBaseCoreDSPFilter::GetOutputSurfacesInfo() const { return m_OutputSurfacesInfo; }
const OutputSurfacesValues& CBaseCoreDSPFilter::GetOutputSurfacesValues() const
{
    return GetEmptyOutputSurfacesValues();
}
OutputChanges& CBaseCoreDSPFilter::GetOutputSurfacesChanges() { return GetEmptyOutputSurfacesChanges(); }
const CustomPropertiesInfo& CBaseCoreDSPFilter::GetOutputCustomPropertiesInfo() const
{
    return m_OutputCustomPropertiesInfo;
}
const OutputCustomPropertiesValues& CBaseCoreDSPFilter::GetOutputCustomPropertiesValues() const
{
    return GetEmptyOutputCustomPropertiesValues();
}
OutputChanges& CBaseCoreDSPFilter::GetOutputCustomPropertiesChanges()
{
    return GetEmptyOutputCustomPropertiesChanges();
}

bool CBaseCoreDSPFilter::GetReservedFlag() const { return false; }
std::int32_t CBaseCoreDSPFilter::GetReservedValue() const { return -1; }

void CBaseCoreDSPFilter::OnInputParamsChanged(const Containers::IConstValueVector<double>&) {} // audio thread
void CBaseCoreDSPFilter::OnSilentBlock(std::int32_t) {}                                     // audio thread
void CBaseCoreDSPFilter::OnUpdateOutputs() {}                                               // audio thread
void CBaseCoreDSPFilter::OnOutputsUpdated() {}                                              // audio thread
// Returns the index as it was given to Setup, unchecked: it may be -1 or lie beyond the list,
// cases that GetCurrentIOConfiguration handles.
std::int32_t CBaseCoreDSPFilter::GetSelectedIOConfigIndex() const { return m_IOConfigurationIndex; }
bool CBaseCoreDSPFilter::IsInputSilent() const { return m_InputSilent; }
// Setup calls this outer hook, which forwards to OnSetup; an override that does not call the base
// version keeps OnSetup from running.
void CBaseCoreDSPFilter::DoSetup(const CProcessSetup& setup, bool changed) { OnSetup(setup, changed); }
void CBaseCoreDSPFilter::OnSetup(const CProcessSetup&, bool) {}
void CBaseCoreDSPFilter::OnReset() {}
// Writes nothing, so without an override a block that runs leaves the output samples as they were.
void CBaseCoreDSPFilter::ProcessBlock(const CProcessData&) {} // audio thread
bool CBaseCoreDSPFilter::GeneratesSound() const { return false; } // audio thread
bool CBaseCoreDSPFilter::ConsumesMIDI() const { return false; }   // audio thread
// Both callers pass non-null inputs and outputs, but the variations may be null and the sample
// count may be zero or negative.
void CBaseCoreDSPFilter::PrepareStreams(const Containers::IConstVector<IAudioStream>*,
                                        Containers::IVector<IAudioStream>*, std::int32_t,
                                        const IConstFilterPropertiesVariations*) // audio thread
{
}

bool CBaseCoreDSPFilter::SetInputParamsInfo(const ParamsInfo& infos) { return CopyInfos(m_InputParamsInfo, infos); }

// Fills the descriptors only. The curve values and change flags still come from the shared empty
// objects until a subclass overrides those getters.
bool CBaseCoreDSPFilter::SetOutputCurvesInfo(const CurvesInfo& infos) { return CopyInfos(m_OutputCurvesInfo, infos); }

} // namespace Corvel::Audio::DSP

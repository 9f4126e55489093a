/*
 * Answers the plug-in interface from the internals of the plug-in that is already running.
 * Configurations, tail and latency come from the main filter at the moment of the call, with a
 * fallback while there is none. Bypass is kept twice, in an atomic flag and in host adapter 0:
 * SetBypass pushes it to the adapter, and the adapter's change event brings host changes back
 * through OnBypassChanged. State passes to the internals behind guards against recursion.
 */
#include "Audio/Plugin/CAudioPluginCoreWrapper.h"

#include "Audio/DSP/CProcessInfo.h"
#include "Audio/Plugin/CAudioPluginFromCore.h"
#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Containers/TCollection.h"

namespace Corvel::Audio::Plugin
{

namespace
{

// What the processor lists while the internals have no host adapters.
IPluginGUIConnections::InputParams& NoAdapters()
{
    // Shared by every processor without adapters, so that GetParameters can still return a
    // reference; it starts empty.
    static CoreUtilities::TCollection<DataModel::Objects::CCaptureParam, IPluginGUIConnections::IParam,
                                      IPluginGUIConnections::InputParams>
        s_None;
    return s_None;
}

} // namespace

// ---- CAudioPluginCoreWrapper::CAudioProcessor ----

CAudioPluginCoreWrapper::CAudioProcessor::CAudioProcessor(CAudioPluginInternalsBase& internals)
    : m_pInternals(&internals)
    , m_pAdapters(internals.GetConnections().GetInputParams())
{
    if (m_pAdapters != nullptr && m_pAdapters->GetCount() > 0)
        m_pAdapters->GetAt(0).GetValueChangedEvent().Connect(m_BypassCommand);
}

CAudioPluginCoreWrapper::CAudioProcessor::~CAudioProcessor()
{
    // The command is a member, so it has to leave the adapter's event before the members are
    // destroyed. The adapters must therefore still exist here.
    if (m_pAdapters != nullptr && m_pAdapters->GetCount() > 0)
        m_pAdapters->GetAt(0).GetValueChangedEvent().DisconnectAll(&m_BypassCommand);
}

const DSP::IProcessInfo& CAudioPluginCoreWrapper::CAudioProcessor::GetIOConfigurations() const
{
    const DSP::IFilter* filter = m_pInternals->GetMainFilter();
    return filter != nullptr ? filter->GetIOConfigurations() : NoIOConfigurations();
}

const DSP::IIOConfiguration& CAudioPluginCoreWrapper::CAudioProcessor::GetCurrentIOConfiguration() const
{
    const DSP::IFilter* filter = m_pInternals->GetMainFilter();
    return filter != nullptr ? filter->GetCurrentIOConfiguration() : NoIOConfigurations();
}

std::int32_t CAudioPluginCoreWrapper::CAudioProcessor::GetTailLength() const // audio thread
{
    const DSP::IFilter* filter = m_pInternals->GetMainFilter();
    return filter != nullptr ? filter->GetTailLength() : 0;
}

std::int32_t CAudioPluginCoreWrapper::CAudioProcessor::GetLatency() const // audio thread
{
    const DSP::IFilter* filter = m_pInternals->GetMainFilter();
    return filter != nullptr ? filter->GetLatency() : 0;
}

void CAudioPluginCoreWrapper::CAudioProcessor::SetBypass(bool bypassed) // audio thread
{
    // The flag changes before the adapter does. Going from false to true, the adapter gets 1.0; if
    // its change event then runs OnBypassChanged, the exchange there already finds true and stays
    // silent, so listeners hear of the change once, from here.
    const bool old = m_Bypassed.exchange(bypassed);
    if (m_pAdapters != nullptr && m_pAdapters->GetCount() > 0)
        m_pAdapters->GetAt(0).SetValue(bypassed ? 1.0 : 0.0);
    if (old != bypassed)
        m_BypassChanged.Notify();
}

bool CAudioPluginCoreWrapper::CAudioProcessor::IsBypassed() const // audio thread
{
    return m_Bypassed.load();
}

Containers::IVector<IAudioProcessor::Parameter>& CAudioPluginCoreWrapper::CAudioProcessor::GetParameters()
{
    return m_pAdapters != nullptr ? *m_pAdapters : NoAdapters();
}

const Containers::IConstVector<IAudioProcessor::Parameter>&
CAudioPluginCoreWrapper::CAudioProcessor::GetParameters() const
{
    return m_pAdapters != nullptr ? *m_pAdapters : NoAdapters();
}

Containers::IVector<IAudioProcessor::InputString>* CAudioPluginCoreWrapper::CAudioProcessor::GetInputStrings()
{
    return &m_pInternals->GetInputStrings();
}

const Containers::IConstVector<IAudioProcessor::InputString>*
CAudioPluginCoreWrapper::CAudioProcessor::GetInputStrings() const
{
    return &m_pInternals->GetInputStrings();
}

void CAudioPluginCoreWrapper::CAudioProcessor::SetParameterValue(std::int32_t index, double value)
{
    // An index outside the list is ignored. Index 0 is the bypass adapter, so writing it also
    // moves the bypass state through the change event.
    if (m_pAdapters != nullptr && index >= 0 && index < m_pAdapters->GetCount())
        m_pAdapters->GetAt(index).SetValue(value);
}

void CAudioPluginCoreWrapper::CAudioProcessor::OnBypassChanged()
{
    // Needs no null check, as the command is connected only when adapter 0 exists. Exactly 0.5
    // counts as not bypassed.
    const bool bypassed = m_pAdapters->GetAt(0).GetValue() > 0.5;
    if (m_Bypassed.exchange(bypassed) != bypassed)
        m_BypassChanged.Notify();
}

// ---- CAudioPluginCoreWrapper ----

CAudioPluginCoreWrapper::CAudioPluginCoreWrapper(CAudioPluginInternalsBase& internals)
    : m_pInternals(&internals)
    , m_ProductInfo(CopyProductInfo(internals))
    , m_Processor(internals)
{
}

CAudioPluginCoreWrapper::~CAudioPluginCoreWrapper() = default;

bool CAudioPluginCoreWrapper::Serialize(Serialization::IWriteDataStream& stream) const
{
    // A nested call finds the flag set and reports success, so that the outer write carries on and
    // does not fail because of the slot inside it.
    if (m_Writing.exchange(true))
        return true;
    const bool written = m_pInternals->Serialize(stream);
    m_Writing.store(false);
    return written;
}

bool CAudioPluginCoreWrapper::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // Success again, so that the restore in progress does not count the skipped slot as an error.
    if (m_pInternals->IsRestoringState())
        return true;
    return m_pInternals->DeSerialize(stream);
}

const DSP::IConstFilterProductInfo& CAudioPluginCoreWrapper::GetProductInfo() const
{
    return GetFilterProductInfo(*m_pInternals, m_ProductInfo);
}

Containers::IVector<IPreset>* CAudioPluginCoreWrapper::GetPresets()
{
    return &m_pInternals->GetFactoryPresets();
}

IPresetsManager* CAudioPluginCoreWrapper::GetPresetsManager()
{
    return m_pInternals;
}

} // namespace Corvel::Audio::Plugin

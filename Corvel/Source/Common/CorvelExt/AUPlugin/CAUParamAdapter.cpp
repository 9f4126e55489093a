#include "CorvelExt/AUPlugin/CAUParamAdapter.h"

#include "Audio/Plugin/ParamNormalization.h"
#include "DataModel/CaptureObjectHelpers.h"
#include "Platform/AudioUnit/AudioUnitHost.h"

namespace CorvelExt::AUPlugin
{

namespace
{

bool IsNaN(double value)
{
    return value != value;
}

} // namespace

CAUParamAdapter::CAUParamAdapter(AudioComponentInstance instance, AudioUnitScope scope,
                                 AudioUnitElement element, const IConstParamInfo& description,
                                 const IMIDICCSetting& setting, AudioUnitParameterID id)
    : m_ID(id), m_Instance(instance), m_Scope(scope), m_Element(element), m_pSetting(&setting)
{
    m_Info.CopyPropertiesFrom(description);
    m_Info.AttachMetadata(description.GetMetadata(), false);
    m_Value.store(description.GetDefaultValue());
}

CAUParamAdapter::~CAUParamAdapter() = default;

Corvel::Core::IEventProvider& CAUParamAdapter::GetValueChangedEvent() const
{
    return m_ValueChanged;
}

double CAUParamAdapter::GetValue() const // audio thread
{
    return m_Value.load(std::memory_order_acquire);
}

const Corvel::DataModel::IConstObjectInfo& CAUParamAdapter::GetObjectInfo() const
{
    return m_Info;
}

const CAUParamAdapter::IConstParamInfo& CAUParamAdapter::GetInfo() const
{
    return m_Info;
}

char* CAUParamAdapter::GetValueAsText() const
{
    return Corvel::DataModel::FormatValueWithUnit(m_Info, GetValue());
}

bool CAUParamAdapter::SetValueFromText(const char* text)
{
    return Corvel::DataModel::SetValueFromText(*this, text);
}

void CAUParamAdapter::SetValue(double value) // audio thread
{
    if (IsNaN(value))
        return;
    if (m_Value.exchange(value, std::memory_order_acq_rel) == value)
        return;
    // The host's SetParameter comes back to SetFromHost with this very value, which
    // then is no change: no echo towards the core.
    if (m_Instance != nullptr)
        AudioUnitSetParameter(m_Instance, m_ID, m_Scope, m_Element, ToHostValue(value), 0);
    // Setting the unit's parameter tells no listener: within a gesture (an edit in the
    // editor, a recorded output) the host hears each value, or it records nothing
    // between the gesture's begin and end.
    if (IsCaptured())
        SendHostEvent(kAudioUnitEvent_ParameterValueChange);
    m_ValueChanged.Notify();
}

void CAUParamAdapter::SetValueAndNotifyHost(double value) // audio thread
{
    SetValue(value);
}

void CAUParamAdapter::BeginCapture() // audio thread
{
    if (m_Capturing.exchange(true, std::memory_order_acq_rel))
        return;
    SendHostEvent(kAudioUnitEvent_BeginParameterChangeGesture);
    m_CaptureBegun.Notify();
}

void CAUParamAdapter::EndCapture() // audio thread
{
    if (!m_Capturing.exchange(false, std::memory_order_acq_rel))
        return;
    SendHostEvent(kAudioUnitEvent_EndParameterChangeGesture);
    m_CaptureEnded.Notify();
}

bool CAUParamAdapter::IsCaptured() const
{
    return m_Capturing.load(std::memory_order_acquire);
}

Corvel::Core::IEventProvider& CAUParamAdapter::GetCaptureBegunEvent() const
{
    return m_CaptureBegun;
}

Corvel::Core::IEventProvider& CAUParamAdapter::GetCaptureEndedEvent() const
{
    return m_CaptureEnded;
}

void CAUParamAdapter::SetFromHost(AudioUnitParameterValue hostValue) // audio thread
{
    if (IsNaN(hostValue))
        return;
    // Compared on the host's own 32-bit scale, so that the echo of a value the core set
    // is recognised as no change.
    if (hostValue == ToHostValue(GetValue()))
        return;
    const double value = FromHostValue(hostValue);
    if (IsNaN(value) || m_Value.exchange(value, std::memory_order_acq_rel) == value)
        return;
    m_ValueChanged.Notify();
}

AudioUnitParameterValue CAUParamAdapter::ToHostValue(double value) const // audio thread
{
    return static_cast<AudioUnitParameterValue>(
        Corvel::Audio::Plugin::NormalizedFromParamValue(m_Info, *m_pSetting, value));
}

double CAUParamAdapter::FromHostValue(AudioUnitParameterValue hostValue) const // audio thread
{
    return Corvel::Audio::Plugin::ParamValueFromNormalized(m_Info, *m_pSetting,
                                                           static_cast<double>(hostValue));
}

void CAUParamAdapter::SendHostEvent(AudioUnitEventType type) const // audio thread
{
    if (m_Instance == nullptr)
        return;
    AudioUnitEvent event{};
    event.mEventType = type;
    event.mArgument.mParameter.mAudioUnit = m_Instance;
    event.mArgument.mParameter.mParameterID = m_ID;
    event.mArgument.mParameter.mScope = m_Scope;
    event.mArgument.mParameter.mElement = m_Element;
    AUEventListenerNotify(nullptr, nullptr, &event);
}

} // namespace CorvelExt::AUPlugin

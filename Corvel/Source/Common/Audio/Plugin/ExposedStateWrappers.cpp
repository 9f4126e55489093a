/*
 * Turns readings and switches of the engine, transport, load meter, MIDI messages and MIDI
 * settings into parameter objects that carry doubles. Each public function picks member pointers
 * and an event source, then passes them to NewConst or NewWritable, which allocate the wrapper and
 * let WithInfo fill in its descriptor. No state is kept here: a wrapper works through the host
 * pointer and event it was built with. Callers have to expect a null result, either from a failed
 * allocation or from a selector value that no case handles.
 */
#include "Audio/Plugin/ExposedStateWrappers.h"

#include <cstdint>
#include <new>

#include "Audio/MIDI/IConstMIDICCMessage.h"
#include "Audio/MIDI/IMIDICCSetting.h"
#include "Audio/Plugin/IAudioEngineControl.h"
#include "Audio/Plugin/ICpuMeter.h"
#include "Audio/Plugin/ITransportControl.h"

namespace Corvel::Audio::Plugin {

namespace {

using DataModel::Objects::IConstParamInfo;

// Passes its argument straight through, so the allocation, the null check and the descriptor copy
// fit in one return expression. The copy is done before any caller holds the wrapper, so nobody
// can see it half described.
template <class Wrapper>
Wrapper* WithInfo(Wrapper* wrapper, const IConstParamInfo* info)
{
    if (wrapper != nullptr && info != nullptr)
        wrapper->GetInfo().CopyFrom(*info);
    return wrapper;
}

// T appears only inside the nested Getter type, where the compiler cannot deduce it, so callers
// must spell it out. It has to match the getter's return type.
template <class Host, class T>
IConstParamObject* NewConst(Host* host, typename TConstExposedValueWrapper<Host, T>::Getter getter,
                            Core::IEventProvider* event, const IConstParamInfo* info)
{
    // The nothrow form yields null instead of throwing when memory runs out, and WithInfo hands
    // that null on.
    return WithInfo(new (std::nothrow) TConstExposedValueWrapper<Host, T>(host, getter, event), info);
}

template <class Host, class T>
IParamObject* NewWritable(Host* host, typename TExposedValueWrapper<Host, T>::Getter getter,
                          typename TExposedValueWrapper<Host, T>::Setter setter, Core::IEventProvider* event,
                          const IConstParamInfo* info)
{
    return WithInfo(new (std::nothrow) TExposedValueWrapper<Host, T>(host, getter, setter, event), info);
}

} // namespace

IConstParamObject* CreateConstValueWrapper(Core::TIConstValue<double>* value, const IConstParamInfo* info)
{
    using Host = Core::TIConstValue<double>;
    // The host is tested before its event is asked for, because calling a member through a null
    // pointer is undefined. The wrapper itself is still built for a null host.
    return NewConst<Host, double>(value, &Host::GetValue, value != nullptr ? &value->GetValueChangedEvent() : nullptr,
                                  info);
}

IConstParamObject* CreateConstValueWrapper(Core::TIConstValue<int>* value, const IConstParamInfo* info)
{
    using Host = Core::TIConstValue<int>;
    return NewConst<Host, int>(value, &Host::GetValue, value != nullptr ? &value->GetValueChangedEvent() : nullptr,
                               info);
}

IParamObject* CreateValueWrapper(Core::TIValue<int>* value, const IConstParamInfo* info)
{
    using Host = Core::TIValue<int>;
    return NewWritable<Host, int>(value, &Host::GetValue, &Host::SetValue,
                                  value != nullptr ? &value->GetValueChangedEvent() : nullptr, info);
}

IParamObject* CreateEngineRunningWrapper(IAudioEngineControl* engine, const IConstParamInfo* info)
{
    return NewWritable<IAudioEngineControl, bool>(engine, &IAudioEngineControl::IsRunning,
                                                  &IAudioEngineControl::SetRunning,
                                                  engine != nullptr ? &engine->GetRunningEventProvider() : nullptr,
                                                  info);
}

IParamObject* CreateTransportWrapper(ITransportControl* transport, ETransportValue which,
                                     const IConstParamInfo* info)
{
    using Host = ITransportControl;
    const bool hasHost = transport != nullptr;
    switch (which)
    {
    case ETransportValue::kPlaying:
        return NewWritable<Host, bool>(transport, &Host::IsPlaying, &Host::SetPlaying,
                                       hasHost ? &transport->GetPlayingEventProvider() : nullptr, info);
    case ETransportValue::kRecording:
        return NewWritable<Host, bool>(transport, &Host::IsRecording, &Host::SetRecording,
                                       hasHost ? &transport->GetRecordingEventProvider() : nullptr, info);
    // Without a host event, movement during playback is not announced; only writes through this
    // wrapper are, so a display has to poll. As a double the position is exact up to 2^53 samples.
    case ETransportValue::kPosition:
        return NewWritable<Host, long long>(transport, &Host::GetPosition, &Host::SetPosition, nullptr, info);
    case ETransportValue::kTempo:
        return NewWritable<Host, double>(transport, &Host::GetTempo, &Host::SetTempo,
                                         hasHost ? &transport->GetTempoEventProvider() : nullptr, info);
    // Top and bottom share one event, so a change from 4/4 to 3/4 also notifies listeners of the
    // bottom, whose value is still 4.
    case ETransportValue::kTimeSignatureTop:
        return NewWritable<Host, int>(transport, &Host::GetTimeSignatureTop, &Host::SetTimeSignatureTop,
                                      hasHost ? &transport->GetTimeSignatureEventProvider() : nullptr, info);
    case ETransportValue::kTimeSignatureBottom:
        return NewWritable<Host, int>(transport, &Host::GetTimeSignatureBottom, &Host::SetTimeSignatureBottom,
                                      hasHost ? &transport->GetTimeSignatureEventProvider() : nullptr, info);
    }
    // Reached only by a value outside the enumeration. A new enumerator needs its own case above,
    // or it ends here as null.
    return nullptr;
}

IConstParamObject* CreateCpuLoadWrapper(ICpuMeter* meter, bool maximum, const IConstParamInfo* info)
{
    // Both getters have the same type, so the flag simply selects the member pointer. With neither
    // an event nor a setter, nothing announces a new load and readers must poll.
    return NewConst<ICpuMeter, double>(meter, maximum ? &ICpuMeter::GetMaxLoad : &ICpuMeter::GetLoad, nullptr, info);
}

IConstParamObject* CreateLastMessageWrapper(IConstMIDICCMessage* message, bool controllerNumber,
                                            const IConstParamInfo* info)
{
    // Both readings hang on the message's single event, so a listener to the number may be told
    // when only the channel differs.
    return NewConst<IConstMIDICCMessage, int>(
        message, controllerNumber ? &IConstMIDICCMessage::GetNumber : &IConstMIDICCMessage::GetChannel,
        message != nullptr ? &message->GetChangedEvent() : nullptr, info);
}

IParamObject* CreateMIDISettingWrapper(IMIDICCSetting* setting, EMIDISettingValue which, const IConstParamInfo* info)
{
    using Host = IMIDICCSetting;
    // Fetched once for all five cases: whichever field changed, the setting's event reaches the
    // wrappers of the others too.
    Core::IEventProvider* event = setting != nullptr ? &setting->GetChangedEvent() : nullptr;
    switch (which)
    {
    case EMIDISettingValue::kChannel:
        return NewWritable<Host, int>(setting, &Host::GetChannel, &Host::SetChannel, event, info);
    case EMIDISettingValue::kControllerNumber:
        return NewWritable<Host, int>(setting, &Host::GetNumber, &Host::SetNumber, event, info);
    case EMIDISettingValue::kMin:
        return NewWritable<Host, double>(setting, &Host::GetMin, &Host::SetMin, event, info);
    case EMIDISettingValue::kMax:
        return NewWritable<Host, double>(setting, &Host::GetMax, &Host::SetMax, event, info);
    case EMIDISettingValue::kEnabled:
        return NewWritable<Host, bool>(setting, &Host::IsMIDIEnabled, &Host::SetMIDIEnabled, event, info);
    }
    return nullptr;
}

} // namespace Corvel::Audio::Plugin

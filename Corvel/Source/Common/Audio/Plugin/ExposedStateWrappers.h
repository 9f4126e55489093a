#pragma once

#include <new>

#include "DataModel/CParamInfo.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/TCaptureValueWrapper.h"
#include "DataModel/TConstCaptureValueWrapper.h"
#include "DataModel/TIConstValue.h"
#include "DataModel/TIValue.h"

// Parameter model objects over plain state of the plug-in core, the host and the MIDI
// controller, as the skin exposure shows them. Each builder binds one getter, at most
// one setter and one value-changed source, and copies the given descriptor (none
// leaves the wrapper's empty one). Where the host's own event is bound, the wrapper
// never notifies (the host does, when a write changes something); otherwise it owns a
// provider that it notifies after every write. A null host reads as the descriptor's
// default and ignores writes. The caller owns the wrapper; the host must outlive it.

namespace Corvel::Audio::Plugin {

class IAudioEngineControl;
class ICpuMeter;
class IConstMIDICCMessage;
class IMIDICCSetting;
class ITransportControl;

using IConstParamObject = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;
using IParamObject = DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>;

// The wrapper instances: Host's value of type T shown as a double parameter.
template <class Host, class T>
using TConstExposedValueWrapper =
    DataModel::TConstCaptureValueWrapper<Host, DataModel::Objects::IConstParamInfo, DataModel::Objects::CParamInfo, T>;
template <class Host, class T>
using TExposedValueWrapper =
    DataModel::TCaptureValueWrapper<Host, DataModel::Objects::IConstParamInfo, DataModel::Objects::CParamInfo, T, T>;

enum class ETransportValue
{
    kPlaying,             // bool
    kRecording,           // bool
    kPosition,            // samples, 64-bit; no event: the wrapper owns its provider
    kTempo,               // beats per minute
    kTimeSignatureTop,    // int
    kTimeSignatureBottom, // int
};

enum class EMIDISettingValue
{
    kChannel,
    kControllerNumber,
    kMin,
    kMax,
    kEnabled,
};

// "dsp.sample_rate", "dsp.max_block_size": the value's GetValue and its own event.
IConstParamObject* CreateConstValueWrapper(Core::TIConstValue<double>* value,
                                           const DataModel::Objects::IConstParamInfo* info);
// The channel and bus counts.
IConstParamObject* CreateConstValueWrapper(Core::TIConstValue<int>* value,
                                           const DataModel::Objects::IConstParamInfo* info);
// "dsp.audio_io_configuration": GetValue, SetValue and the value's event.
IParamObject* CreateValueWrapper(Core::TIValue<int>* value, const DataModel::Objects::IConstParamInfo* info);
// "dsp.running".
IParamObject* CreateEngineRunningWrapper(IAudioEngineControl* engine,
                                         const DataModel::Objects::IConstParamInfo* info);
// "dsp.transport.*".
IParamObject* CreateTransportWrapper(ITransportControl* transport, ETransportValue which,
                                     const DataModel::Objects::IConstParamInfo* info);
// "dsp.load" (GetLoad) or "dsp.max_load" (GetMaxLoad); no event: the wrapper owns its provider.
IConstParamObject* CreateCpuLoadWrapper(ICpuMeter* meter, bool maximum,
                                        const DataModel::Objects::IConstParamInfo* info);
// "midi.last_message.channel" or ".cc" over the last-message proxy and its change event.
IConstParamObject* CreateLastMessageWrapper(IConstMIDICCMessage* message, bool controllerNumber,
                                            const DataModel::Objects::IConstParamInfo* info);
// "midi.input%d.*", "midi.output%d.*" over a parameter's controller setting and its event.
IParamObject* CreateMIDISettingWrapper(IMIDICCSetting* setting, EMIDISettingValue which,
                                       const DataModel::Objects::IConstParamInfo* info);

// The "paused" switch of a timer proxy (a parameter proxy or a read-only object
// proxy): IsPaused and SetPaused; the wrapper owns its provider.
template <class Proxy>
IParamObject* CreatePausedSwitch(Proxy* proxy, const DataModel::Objects::IConstParamInfo* info)
{
    auto* wrapper = new (std::nothrow) TExposedValueWrapper<Proxy, bool>(proxy, &Proxy::IsPaused, &Proxy::SetPaused);
    if (wrapper != nullptr && info != nullptr)
        wrapper->GetInfo().CopyFrom(*info);
    return wrapper;
}

} // namespace Corvel::Audio::Plugin

#pragma once

#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Containers/IConstVector.h"
#include "Containers/IVector.h"
#include "DataModel/CaptureObjectKinds.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/TICaptureObject.h"
#include "DataModel/TICaptureObjectFactory.h"
#include "DataModel/TIConstCaptureObjectFactory.h"
#include "DataModel/TIConstValue.h"
#include "DataModel/TIValue.h"

namespace Corvel::Core
{
class ICommand;
}

namespace Corvel::DataModel
{
class IConstObjectInfo;
namespace Objects
{
class IConstProductInfo;
class ICustomPropertyInitFactory;
} // namespace Objects
} // namespace Corvel::DataModel

namespace Corvel::Serialization
{
class IHistoryManager;
class ISerializable;
} // namespace Corvel::Serialization

namespace Corvel::Audio::DSP
{
class IProcessInfo;
}

namespace Corvel::Audio::Plugin
{

class IAudioEngineControl;
class IAudioPluginDataPath;
class IAudioPluginDefaultSettings;
class IAudioPluginModel;
class IConnectNotify;
class ICpuMeter;
class ICustomPropertyFactory;
class IMIDIController;
class IPackageInfo;
class IPresetsManager;

// Everything the editor and the skin exposure may know of one plug-in instance: links
// into the plug-in core, which owns every one of them and outlives the readers. Every
// getter returns the stored link, null where the core offers none (a hosted plug-in's
// record holds only the product information, the I/O description and the input
// parameters), and has no side effect. The values are the core's observable,
// thread-safe holders.
class IPluginGUIConnections
{
public:
    using IParam = DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>;
    using IConstParam = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;

    // Writable factories of the filter's inputs, read-only ones of its outputs.
    template <class IConstXInfo>
    using TInputFactory =
        DataModel::TICaptureObjectFactory<typename DataModel::TCaptureObjectKind<IConstXInfo>::Value,
                                          IConstXInfo>;
    template <class IConstXInfo>
    using TOutputFactory =
        DataModel::TIConstCaptureObjectFactory<typename DataModel::TCaptureObjectKind<IConstXInfo>::Value,
                                               IConstXInfo>;

    using InputParams = Containers::IVector<IParam>;
    using OutputParams = Containers::IConstVector<IConstParam>;
    using InputStrings = Containers::IVector<TInputFactory<DataModel::Objects::IConstStringInfo>>;
    using InputCurves = Containers::IVector<TInputFactory<DataModel::Objects::IConstCurveInfo>>;
    using InputSurfaces = Containers::IVector<TInputFactory<DataModel::Objects::IConstSurfaceInfo>>;
    using InputCustomProperties =
        Containers::IVector<TInputFactory<DataModel::Objects::IConstCustomPropertyInfo>>;
    using OutputStrings = Containers::IConstVector<TOutputFactory<DataModel::Objects::IConstStringInfo>>;
    using OutputCurves = Containers::IConstVector<TOutputFactory<DataModel::Objects::IConstCurveInfo>>;
    using OutputSurfaces = Containers::IConstVector<TOutputFactory<DataModel::Objects::IConstSurfaceInfo>>;
    using OutputCustomProperties =
        Containers::IConstVector<TOutputFactory<DataModel::Objects::IConstCustomPropertyInfo>>;

    virtual const DataModel::Objects::IConstProductInfo* GetProductInfo() const = 0;
    virtual const IPackageInfo* GetPackageInfo() const = 0;
    // The main filter's I/O description: itself the default layout, with the layouts it offers.
    virtual const DSP::IProcessInfo* GetIOInfo() const = 0;
    // Never null: empty when none was given; at most 255 characters.
    virtual const char* GetFormatName() const = 0;
    // The chosen I/O configuration, -1 for automatic; only when the configuration can
    // be chosen by index.
    virtual Core::TIValue<int>* GetIOConfigurationIndex() const = 0;
    virtual Core::TIConstValue<int>* GetConnectedInputsCount() const = 0;
    virtual Core::TIConstValue<int>* GetConnectedOutputsCount() const = 0;
    virtual Core::TIConstValue<int>* GetInputBussesCount() const = 0;
    virtual Core::TIConstValue<int>* GetOutputBussesCount() const = 0;
    virtual InputParams* GetInputParams() const = 0;
    virtual InputStrings* GetInputStrings() const = 0;
    virtual InputCurves* GetInputCurves() const = 0;
    virtual InputSurfaces* GetInputSurfaces() const = 0;
    virtual InputCustomProperties* GetInputCustomProperties() const = 0;
    virtual const OutputParams* GetOutputParams() const = 0;
    virtual const OutputParams* GetPrivateOutputParams() const = 0;
    virtual const OutputStrings* GetOutputStrings() const = 0;
    virtual const OutputCurves* GetOutputCurves() const = 0;
    virtual const OutputSurfaces* GetOutputSurfaces() const = 0;
    virtual const OutputCustomProperties* GetOutputCustomProperties() const = 0;
    virtual IAudioPluginModel* GetModel() const = 0;
    // The plug-in core as the writer and reader of the plug-in state.
    virtual Serialization::ISerializable* GetStateSerializable() const = 0;
    virtual Serialization::IHistoryManager* GetHistoryManager() const = 0;
    virtual IMIDIController* GetMIDIController() const = 0;
    // The description of the MIDI settings ("MIDIController"), which carries their metadata.
    virtual const DataModel::IConstObjectInfo* GetMIDIControllerObject() const = 0;
    virtual IAudioPluginDefaultSettings* GetDefaultSettings() const = 0;
    // The state flags "MIDIInputDefault" and "MIDIOutputDefault", and the state value
    // "MIDIProgramChangeChannel".
    virtual Core::TIValue<bool>* GetMIDIInputDefault() const = 0;
    virtual Core::TIValue<bool>* GetMIDIOutputDefault() const = 0;
    virtual Core::TIValue<int>* GetProgramChangeChannel() const = 0;
    virtual IPresetsManager* GetPresetsManager() const = 0;
    virtual IAudioPluginDataPath* GetFilePaths() const = 0;
    // Hz.
    virtual Core::TIConstValue<double>* GetSampleRate() const = 0;
    // Samples.
    virtual Core::TIConstValue<double>* GetMaxBlockSize() const = 0;
    virtual CAudioPluginOptions GetOptions() const = 0;
    // Run by the editor every 100 ms while it is connected.
    virtual Core::ICommand* GetRefreshCommand() const = 0;
    virtual DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() const = 0;
    // Only when the main filter has a DSP state ("dsp.state").
    virtual ICustomPropertyFactory* GetDSPStateFactory() const = 0;
    // The host's run state and, through it, its transport ("dsp.running", "dsp.transport.").
    virtual IAudioEngineControl* GetTransportControl() const = 0;
    // Told when the editor's view connects (true) or disconnects (false).
    virtual IConnectNotify* GetConnectNotify() const = 0;
    // Only when the options enable the CPU meter.
    virtual ICpuMeter* GetCpuMeter() const = 0;
    // Releases nothing.
    virtual ~IPluginGUIConnections() = default;
    // The configuration record's editor context, passed on unchanged.
    virtual void* GetEditorContext() const = 0;
};

} // namespace Corvel::Audio::Plugin

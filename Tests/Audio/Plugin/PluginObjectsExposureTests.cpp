#include "Audio/Plugin/PluginObjectsExposure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "AppEngine/CSkinModelExposure.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/Plugin/ICustomPropertyFactory.h"
#include "Audio/Plugin/IPluginGUIConnections.h"
#include "Audio/Plugin/TMTCaptureObjectFactory.h"
#include "Audio/Plugin/TMTRefCountCaptureObjectFactory.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TNCDynamicVector.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CConstCaptureParamTimerProxy.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/CSurfaceInfo.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "DataModel/TConstCaptureObjectTimerProxy.h"
#include "DataModel/TValue.h"
#include "System/CMTEventProvider.h"
#include "Tests/Audio/Plugin/FakeHostControls.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"
#include "Tests/Support/CFakeSkinModel.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/System/CManualTimerProvider.h"

namespace Corvel::Audio::Plugin
{
namespace
{

namespace IDs = DataModel::ModelInterfaceIDs;
using AppEngine::CSkinModelExposure;
using AppEngine::ISkinModel;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CConstCaptureParamTimerProxy;
using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CCustomPropertyInfo;
using DataModel::Objects::CMTSharedMetadata;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::CSurfaceInfo;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstCustomPropertyInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;
using DataModel::Objects::IConstSurfaceInfo;
using DataModel::Objects::IDynamicPropertyValue;
using DataModel::Objects::kParamBinary;
using DataModel::Objects::kParamBoolean;
using DataModel::Objects::kParamInteger;
using DataModel::Objects::kParamReal;
using Add = Corvel::Test::CFakeSkinModel::Add;
using Connections = IPluginGUIConnections;

constexpr double kUnbounded = 1.7976931348623157e308;

// Fixed-size collections of concrete sources shown through the connections' vectors.
template <class T, class I, class Interface>
using TSources =
    CoreUtilities::TDynamicCollection<T, I, Interface, Core::TNCDynamicVector<T, Core::CStepGrowthStrategy>>;

using CParams = TSources<CCaptureParam, Connections::IParam, Connections::InputParams>;
using COutputParams = TSources<CCaptureParam, Connections::IConstParam, Connections::OutputParams>;

template <class IConstXInfo, class CInfo>
using TInputs =
    TSources<TMTRefCountCaptureObjectFactory<typename DataModel::TCaptureObjectKind<IConstXInfo>::Value,
                                             IConstXInfo, CInfo>,
             Connections::TInputFactory<IConstXInfo>,
             Containers::IVector<Connections::TInputFactory<IConstXInfo>>>;
template <class IConstXInfo, class CInfo>
using TOutputs =
    TSources<TMTCaptureObjectFactory<IConstXInfo, CInfo>, Connections::TOutputFactory<IConstXInfo>,
             Containers::IConstVector<Connections::TOutputFactory<IConstXInfo>>>;

class CFakeConnections : public IPluginGUIConnections
{
public:
    const DataModel::Objects::IConstProductInfo* GetProductInfo() const override { return nullptr; }
    const IPackageInfo* GetPackageInfo() const override { return nullptr; }
    const DSP::IProcessInfo* GetIOInfo() const override { return io; }
    const char* GetFormatName() const override { return ""; }
    Core::TIValue<int>* GetIOConfigurationIndex() const override { return selector; }
    Core::TIConstValue<int>* GetConnectedInputsCount() const override { return connectedInputs; }
    Core::TIConstValue<int>* GetConnectedOutputsCount() const override { return connectedOutputs; }
    Core::TIConstValue<int>* GetInputBussesCount() const override { return inputBusses; }
    Core::TIConstValue<int>* GetOutputBussesCount() const override { return outputBusses; }
    InputParams* GetInputParams() const override { return inputParams; }
    InputStrings* GetInputStrings() const override { return inputStrings; }
    InputCurves* GetInputCurves() const override { return inputCurves; }
    InputSurfaces* GetInputSurfaces() const override { return inputSurfaces; }
    InputCustomProperties* GetInputCustomProperties() const override { return inputProperties; }
    const OutputParams* GetOutputParams() const override { return outputParams; }
    const OutputParams* GetPrivateOutputParams() const override { return privateOutputParams; }
    const OutputStrings* GetOutputStrings() const override { return outputStrings; }
    const OutputCurves* GetOutputCurves() const override { return outputCurves; }
    const OutputSurfaces* GetOutputSurfaces() const override { return outputSurfaces; }
    const OutputCustomProperties* GetOutputCustomProperties() const override { return outputProperties; }
    IAudioPluginModel* GetModel() const override { return nullptr; }
    Serialization::ISerializable* GetStateSerializable() const override { return nullptr; }
    Serialization::IHistoryManager* GetHistoryManager() const override { return nullptr; }
    IMIDIController* GetMIDIController() const override { return nullptr; }
    const DataModel::IConstObjectInfo* GetMIDIControllerObject() const override { return nullptr; }
    IAudioPluginDefaultSettings* GetDefaultSettings() const override { return nullptr; }
    Core::TIValue<bool>* GetMIDIInputDefault() const override { return nullptr; }
    Core::TIValue<bool>* GetMIDIOutputDefault() const override { return nullptr; }
    Core::TIValue<int>* GetProgramChangeChannel() const override { return nullptr; }
    IPresetsManager* GetPresetsManager() const override { return nullptr; }
    IAudioPluginDataPath* GetFilePaths() const override { return nullptr; }
    Core::TIConstValue<double>* GetSampleRate() const override { return sampleRate; }
    Core::TIConstValue<double>* GetMaxBlockSize() const override { return maxBlockSize; }
    CAudioPluginOptions GetOptions() const override { return {}; }
    Core::ICommand* GetRefreshCommand() const override { return nullptr; }
    DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() const override
    {
        return nullptr;
    }
    ICustomPropertyFactory* GetDSPStateFactory() const override { return dspState; }
    IAudioEngineControl* GetTransportControl() const override { return engine; }
    IConnectNotify* GetConnectNotify() const override { return nullptr; }
    ICpuMeter* GetCpuMeter() const override { return meter; }

    const DSP::IProcessInfo* io = nullptr;
    Core::TIValue<int>* selector = nullptr;
    Core::TIConstValue<int>* connectedInputs = nullptr;
    Core::TIConstValue<int>* connectedOutputs = nullptr;
    Core::TIConstValue<int>* inputBusses = nullptr;
    Core::TIConstValue<int>* outputBusses = nullptr;
    InputParams* inputParams = nullptr;
    InputStrings* inputStrings = nullptr;
    InputCurves* inputCurves = nullptr;
    InputSurfaces* inputSurfaces = nullptr;
    InputCustomProperties* inputProperties = nullptr;
    const OutputParams* outputParams = nullptr;
    const OutputParams* privateOutputParams = nullptr;
    const OutputStrings* outputStrings = nullptr;
    const OutputCurves* outputCurves = nullptr;
    const OutputSurfaces* outputSurfaces = nullptr;
    const OutputCustomProperties* outputProperties = nullptr;
    Core::TIConstValue<double>* sampleRate = nullptr;
    Core::TIConstValue<double>* maxBlockSize = nullptr;
    ICustomPropertyFactory* dspState = nullptr;
    IAudioEngineControl* engine = nullptr;
    ICpuMeter* meter = nullptr;
};

class CDSPStateFactory : public ICustomPropertyFactory
{
public:
    ISkinModel::ICaptureCustomProperty* CreateCustomProperty() override
    {
        ++m_Made;
        return new Corvel::Test::CTestCustomProperty;
    }
    int m_Made = 0;
};

class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++m_Calls; }
    std::atomic<int> m_Calls{0};
};

// A plug-in core's worth of sources: every link of the connections offered, the
// vectors with the sizes given.
class CPluginSources
{
public:
    explicit CPluginSources(std::int32_t inputParams = 2)
    {
        // Main layout 2 in / 2 out with one bus each way; "Mono" with three input busses
        // and no output bus, and an unnamed 2 in / 2 out.
        m_IO.configurations.GetVector().SetSize(2);
        DSP::CIOConfiguration& mono = m_IO.configurations.GetVector()[0];
        mono = DSP::CIOConfiguration(1, 1, "Mono");
        mono.inputBuses.GetVector().SetSize(3);
        mono.outputBuses.GetVector().SetSize(0);
        m_IO.configurations.GetVector()[1] = DSP::CIOConfiguration(2, 2);

        m_InputParams.GetVector().SetSize(inputParams);
        for (std::int32_t i = 0; i < inputParams; ++i)
            m_InputParams.GetVector()[i].GetInfo().CopyFrom(CParamInfo(
                kParamReal, ("Input " + std::to_string(i)).c_str(), nullptr, nullptr, nullptr, 0.0, 10.0));
        for (COutputParams* outputs : {&m_OutputParams, &m_PrivateOutputParams})
        {
            outputs->GetVector().SetSize(1);
            outputs->GetVector()[0].GetInfo().CopyFrom(
                CParamInfo(kParamReal, "Meter", nullptr, nullptr, nullptr, 0.0, 10.0));
        }
        m_InputStrings.GetVector().SetSize(1);
        m_InputCurves.GetVector().SetSize(1);
        m_InputSurfaces.GetVector().SetSize(1);
        m_InputProperties.GetVector().SetSize(1);
        m_OutputStrings.GetVector().SetSize(1);
        m_OutputCurves.GetVector().SetSize(1);
        m_OutputSurfaces.GetVector().SetSize(1);
        m_OutputProperties.GetVector().SetSize(1);

        connections.io = &m_IO;
        connections.selector = &m_Selector;
        connections.connectedInputs = &m_ConnectedInputs;
        connections.connectedOutputs = &m_ConnectedOutputs;
        connections.inputBusses = &m_InputBusses;
        connections.outputBusses = &m_OutputBusses;
        connections.inputParams = &m_InputParams;
        connections.inputStrings = &m_InputStrings;
        connections.inputCurves = &m_InputCurves;
        connections.inputSurfaces = &m_InputSurfaces;
        connections.inputProperties = &m_InputProperties;
        connections.outputParams = &m_OutputParams;
        connections.privateOutputParams = &m_PrivateOutputParams;
        connections.outputStrings = &m_OutputStrings;
        connections.outputCurves = &m_OutputCurves;
        connections.outputSurfaces = &m_OutputSurfaces;
        connections.outputProperties = &m_OutputProperties;
        connections.sampleRate = &m_SampleRate;
        connections.maxBlockSize = &m_MaxBlockSize;
        connections.dspState = &m_DSPState;
        connections.engine = &m_Engine;
        connections.meter = &m_Meter;
    }

    CCaptureParam& InputParam(std::int32_t i) { return m_InputParams.GetVector()[i]; }
    CCaptureParam& OutputParam() { return m_OutputParams.GetVector()[0]; }

    CFakeConnections connections;
    DSP::CProcessInfo m_IO{2, 2};
    Core::TValue<int, System::CMTEventProvider> m_Selector{-1};
    Core::TValue<int, System::CMTEventProvider> m_ConnectedInputs{2};
    Core::TValue<int, System::CMTEventProvider> m_ConnectedOutputs{2};
    Core::TValue<int, System::CMTEventProvider> m_InputBusses{1};
    Core::TValue<int, System::CMTEventProvider> m_OutputBusses{1};
    Core::TValue<double, System::CMTEventProvider> m_SampleRate{44100.0};
    Core::TValue<double, System::CMTEventProvider> m_MaxBlockSize{512.0};
    CParams m_InputParams;
    COutputParams m_OutputParams;
    COutputParams m_PrivateOutputParams;
    TInputs<IConstStringInfo, CStringInfo> m_InputStrings;
    TInputs<IConstCurveInfo, CCurveInfo> m_InputCurves;
    TInputs<IConstSurfaceInfo, CSurfaceInfo> m_InputSurfaces;
    TInputs<IConstCustomPropertyInfo, CCustomPropertyInfo> m_InputProperties;
    TOutputs<IConstStringInfo, CStringInfo> m_OutputStrings;
    TOutputs<IConstCurveInfo, CCurveInfo> m_OutputCurves;
    TOutputs<IConstSurfaceInfo, CSurfaceInfo> m_OutputSurfaces;
    TOutputs<IConstCustomPropertyInfo, CCustomPropertyInfo> m_OutputProperties;
    CDSPStateFactory m_DSPState;
    Corvel::Test::CFakeEngine m_Engine;
    Corvel::Test::CFakeMeter m_Meter;
};

template <class T>
T* Find(Corvel::Test::CFakeSkinModel& model, const char* identifier, const char* interfaceID)
{
    Runtime::IDynamicObject* object = model.GetObjects().GetObject(identifier);
    return object != nullptr ? static_cast<T*>(object->GetInterface(interfaceID)) : nullptr;
}

ISkinModel::IConstCaptureParam* FindConstParam(Corvel::Test::CFakeSkinModel& model, const char* identifier)
{
    return Find<ISkinModel::IConstCaptureParam>(model, identifier, IDs::kConstParam);
}

ISkinModel::ICaptureParam* FindParam(Corvel::Test::CFakeSkinModel& model, const char* identifier)
{
    return Find<ISkinModel::ICaptureParam>(model, identifier, IDs::kParam);
}

std::string Text(const IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText()->ValueToText(text, value);
    std::string result = text != nullptr ? text : "(null)";
    delete[] text;
    return result;
}

class PluginObjectsExposureTest : public ::testing::Test
{
protected:
    ~PluginObjectsExposureTest() override
    {
        m_Model.RemoveAll(); // the model goes before its sources
        m_Invoker.Drain();
    }

    void Expose(AppEngine::ISkinModelExposure* filter, bool poll = false)
    {
        ExposePluginObjects(m_Sources.connections, m_Model, filter, &m_Persistent, &m_NonBinary, nullptr,
                            nullptr, poll);
    }

    void Expose(Corvel::Test::CFakeSkinModel& model, CPluginSources& sources,
                AppEngine::ISkinModelExposure* filter, bool poll = false)
    {
        ExposePluginObjects(sources.connections, model, filter, &m_Persistent, &m_NonBinary, nullptr, nullptr,
                            poll);
    }

    template <class T> T* Find(const char* identifier, const char* interfaceID)
    {
        return Plugin::Find<T>(m_Model, identifier, interfaceID);
    }
    ISkinModel::IConstCaptureParam* FindConstParam(const char* identifier)
    {
        return Plugin::FindConstParam(m_Model, identifier);
    }
    ISkinModel::ICaptureParam* FindParam(const char* identifier)
    {
        return Plugin::FindParam(m_Model, identifier);
    }

    CPluginSources m_Sources;
    CCounter m_Persistent;
    CCounter m_NonBinary;
    Corvel::Test::CManualTimerProvider m_Timers;
    Corvel::Test::CManualThreadInvoker m_Invoker;
    Corvel::Test::CFakeSkinModel m_Model{"skin", &m_Invoker, &m_Timers};
};

TEST_F(PluginObjectsExposureTest, WithoutFilterEveryObjectIsCreatedInTableOrderAndGoesWithTheModel)
{
    Expose(nullptr);

    const std::vector<Add> expected = {
        {"ConstParamTimerProxy", "dsp.sample_rate"},
        {"ConstParamTimerProxy", "dsp.max_block_size"},
        {"ParamTimerProxy", "dsp.audio_io_configuration"},
        {"ConstParamTimerProxy", "dsp.connected_inputs_count"},
        {"ConstParamTimerProxy", "dsp.connected_outputs_count"},
        {"ConstParamTimerProxy", "dsp.input_busses_count"},
        {"ConstParamTimerProxy", "dsp.output_busses_count"},
        {"CustomProperty", "dsp.state"},
        {"ConstParamTimerProxy", "dsp.running"},
        {"ParamTimerProxy", "dsp.transport.playing"},
        {"ParamTimerProxy", "dsp.transport.recording"},
        {"ParamTimerProxy", "dsp.transport.position"},
        {"ParamTimerProxy", "dsp.transport.bpm"},
        {"ParamTimerProxy", "dsp.transport.timesig.top"},
        {"ParamTimerProxy", "dsp.transport.timesig.bottom"},
        {"ConstParamTimerProxy", "dsp.load"},
        {"ConstParamTimerProxy", "dsp.max_load"},
        {"ParamTimerProxy", "dsp.input0"},
        {"Param", "dsp.input0.paused"},
        {"ParamTimerProxy", "dsp.input1"},
        {"Param", "dsp.input1.paused"},
        {"ConstParamTimerProxy", "dsp.output0"},
        {"Param", "dsp.output0.paused"},
        {"ConstParamTimerProxy", "dsp.private_output0"},
        {"Param", "dsp.private_output0.paused"},
        {"CurveTimerProxy", "dsp.input_curve0"},
        {"Param", "dsp.input_curve0.paused"},
        {"StringTimerProxy", "dsp.input_string0"},
        {"Param", "dsp.input_string0.paused"},
        {"SurfaceTimerProxy", "dsp.input_surface0"},
        {"Param", "dsp.input_surface0.paused"},
        {"ConstCurveTimerProxy", "dsp.output_curve0"},
        {"Param", "dsp.output_curve0.paused"},
        {"ConstStringTimerProxy", "dsp.output_string0"},
        {"Param", "dsp.output_string0.paused"},
        {"ConstSurfaceTimerProxy", "dsp.output_surface0"},
        {"Param", "dsp.output_surface0.paused"},
        {"CustomPropertyTimerProxy", "dsp.input_property0"},
        {"Param", "dsp.input_property0.paused"},
        {"ConstCustomPropertyTimerProxy", "dsp.output_property0"},
        {"Param", "dsp.output_property0.paused"},
    };
    EXPECT_EQ(m_Model.GetAdds(), expected);
    EXPECT_EQ(m_Sources.m_DSPState.m_Made, 1);
    // The paused switches are named after their full identifier.
    const ISkinModel::ICaptureParam* paused = FindParam("dsp.output_surface0.paused");
    ASSERT_NE(paused, nullptr);
    EXPECT_STREQ(paused->GetInfo().GetName(), "dsp.output_surface0.paused");
    EXPECT_EQ(paused->GetInfo().GetValueType(), kParamBoolean);
    EXPECT_EQ(paused->GetInfo().GetMaxValue(), 1.0);

    // Every proxy ticks on the model's timer provider, until the model goes; the
    // hooks go with it.
    EXPECT_EQ(m_Timers.GetTimerCount(), 28u);
    m_Model.RemoveAll();
    EXPECT_EQ(m_Timers.GetTimerCount(), 0u);
    m_Sources.InputParam(0).SetValue(5.0);
    m_Timers.Tick();
    EXPECT_EQ(m_Persistent.m_Calls.load(), 0);
}

TEST_F(PluginObjectsExposureTest, AFilterAdmittingOneInputAndItsSwitchCreatesExactlyThoseTwo)
{
    CPluginSources sources(5);
    Corvel::Test::CFakeSkinModel model("skin", &m_Invoker, &m_Timers);
    CSkinModelExposure filter(false);
    filter.Require("dsp.input3");
    filter.Require("dsp.input3.paused");
    Expose(model, sources, &filter);

    const std::vector<Add> expected = {{"ParamTimerProxy", "dsp.input3"}, {"Param", "dsp.input3.paused"}};
    EXPECT_EQ(model.GetAdds(), expected);
    const ISkinModel::ICaptureParam* input = Plugin::FindParam(model, "dsp.input3");
    ASSERT_NE(input, nullptr);
    EXPECT_STREQ(input->GetInfo().GetName(), "Input 3");
    EXPECT_EQ(model.GetObjects().GetObject("dsp.input2"), nullptr);
    EXPECT_EQ(sources.m_DSPState.m_Made, 0);
}

// The switch is asked for only after its object; sources that are not offered make
// their objects absent even when the skin refers to them.
TEST_F(PluginObjectsExposureTest, NothingIsBuiltForASwitchWithoutItsObjectOrForAnAbsentSource)
{
    CSkinModelExposure filter(false);
    for (const char* identifier : {"dsp.input0.paused", "dsp.output0.paused", "dsp.input_property0.paused"})
        filter.Require(identifier);
    Expose(&filter);
    EXPECT_TRUE(m_Model.GetAdds().empty());

    CFakeConnections bare;
    bare.inputParams = m_Sources.connections.inputParams;
    for (const char* identifier :
         {"dsp.running", "dsp.transport.playing", "dsp.load", "dsp.max_load", "dsp.audio_io_configuration",
          "dsp.state", "dsp.sample_rate", "dsp.input0"})
        filter.Require(identifier);
    ExposePluginObjects(bare, m_Model, &filter, nullptr, nullptr, nullptr, nullptr, false);
    const std::vector<Add> onlyTheInput = {{"ParamTimerProxy", "dsp.input0"}, {"Param", "dsp.input0.paused"}};
    EXPECT_EQ(m_Model.GetAdds(), onlyTheInput);

    // An engine without transport shows its run state alone.
    Corvel::Test::CFakeEngine engine;
    engine.m_HasTransport = false;
    CFakeConnections engineOnly;
    engineOnly.engine = &engine;
    Corvel::Test::CFakeSkinModel model("skin", &m_Invoker, &m_Timers);
    ExposePluginObjects(engineOnly, model, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    const std::vector<Add> runningOnly = {{"ConstParamTimerProxy", "dsp.running"}};
    EXPECT_EQ(model.GetAdds(), runningOnly);
}

TEST_F(PluginObjectsExposureTest, ValueObjectsCarryTheTablesDescriptorsAndPollWhereTheyHaveNoEvent)
{
    Expose(nullptr);

    const struct
    {
        const char* identifier;
        const char* name;
        const char* unit;
        double minimum, maximum, defaultValue;
        std::int32_t valueType;
        bool polling;
    } rows[] = {
        {"dsp.sample_rate", "Sample Rate", "Hz", 0, kUnbounded, 0, kParamReal, false},
        {"dsp.max_block_size", "Max Block Size", "samples", 0, kUnbounded, 0, kParamReal, false},
        {"dsp.audio_io_configuration", "DSP Audio I/O Config", "", -1, 1, 0, kParamInteger, false},
        {"dsp.connected_inputs_count", "Connected Audio Inputs", "", 0, 2, 0, kParamInteger, false},
        {"dsp.connected_outputs_count", "Connected Audio Outputs", "", 0, 2, 0, kParamInteger, false},
        // Busses: the most over the main layout (1) and the offered ones (3 in, 0 out).
        {"dsp.input_busses_count", "Audio Input Busses", "", 0, 3, 0, kParamInteger, false},
        {"dsp.output_busses_count", "Audio Output Busses", "", 0, 1, 0, kParamInteger, false},
        {"dsp.running", "DSP Running", "", 0, 1, 0, kParamBoolean, false},
        {"dsp.transport.playing", "Play", "", 0, 1, 0, kParamBoolean, false},
        {"dsp.transport.recording", "Record", "", 0, 1, 0, kParamBoolean, false},
        {"dsp.transport.position", "Position", "spl", 0, kUnbounded, 0, kParamInteger, true},
        {"dsp.transport.bpm", "BPM", "bpm", 1, 400, 100, kParamInteger, false},
        // Default 4/4, not 0 (an invalid time signature).
        {"dsp.transport.timesig.top", "Time Signature Top", "", 1, 32, 4, kParamInteger, false},
        {"dsp.transport.timesig.bottom", "Time Signature Bottom", "", 1, 32, 4, kParamInteger, false},
        {"dsp.load", "DSP Load", "", 0, 4, 0, kParamReal, true},
        {"dsp.max_load", "Max DSP Load", "", 0, 4, 0, kParamReal, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.identifier);
        ISkinModel::IConstCaptureParam* object = FindConstParam(row.identifier);
        ASSERT_NE(object, nullptr);
        const IConstParamInfo& info = object->GetInfo();
        EXPECT_STREQ(info.GetName(), row.name);
        EXPECT_STREQ(info.GetUnit() != nullptr ? info.GetUnit() : "", row.unit);
        EXPECT_EQ(info.GetMinValue(), row.minimum);
        EXPECT_EQ(info.GetMaxValue(), row.maximum);
        EXPECT_EQ(info.GetDefaultValue(), row.defaultValue);
        EXPECT_EQ(info.GetValueType(), row.valueType);
        auto* proxy = dynamic_cast<CConstCaptureParamTimerProxy*>(object);
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->IsPolling(), row.polling);
        EXPECT_EQ(proxy->GetRefreshTime(), 50u);
    }
    EXPECT_EQ(FindConstParam("dsp.sample_rate")->GetValue(), 44100.0);
    EXPECT_EQ(FindConstParam("dsp.max_load")->GetValue(), 0.75);
    // The engine's run state is not writable from the skin.
    EXPECT_EQ(FindParam("dsp.running"), nullptr);

    // The model's entry answers the proxy's refresh period.
    auto* refresh = Find<Core::IRefreshTime>("dsp.input0", AppEngine::kRefreshTimeInterfaceID);
    ASSERT_NE(refresh, nullptr);
    refresh->SetRefreshTime(100);
    EXPECT_EQ(dynamic_cast<CConstCaptureParamTimerProxy*>(FindConstParam("dsp.input0"))->GetRefreshTime(),
              100u);

    // Asked by the caller, every parameter proxy polls.
    Corvel::Test::CFakeSkinModel polled("polled", &m_Invoker, &m_Timers);
    ExposePluginObjects(m_Sources.connections, polled, nullptr, nullptr, nullptr, nullptr, nullptr, true);
    for (const char* identifier :
         {"dsp.sample_rate", "dsp.transport.bpm", "dsp.input1", "dsp.private_output0"})
    {
        auto* proxy = dynamic_cast<CConstCaptureParamTimerProxy*>(Plugin::FindConstParam(polled, identifier));
        ASSERT_NE(proxy, nullptr) << identifier;
        EXPECT_TRUE(proxy->IsPolling()) << identifier;
    }
}

TEST_F(PluginObjectsExposureTest, WritesFromTheSkinReachTheirSources)
{
    Expose(nullptr);
    FindParam("dsp.transport.bpm")->SetValue(90.0);
    EXPECT_EQ(m_Sources.m_Engine.m_Tempo, 90.0);
    FindParam("dsp.transport.position")->SetValue(4410.0);
    EXPECT_EQ(m_Sources.m_Engine.m_Position, 4410);
    FindParam("dsp.input1")->SetValue(7.0);
    EXPECT_EQ(m_Sources.InputParam(1).GetValue(), 7.0);

    // A reset to the default hands the host a valid time signature.
    m_Sources.m_Engine.m_Top = 3;
    m_Sources.m_Engine.m_Bottom = 8;
    for (const char* identifier : {"dsp.transport.timesig.top", "dsp.transport.timesig.bottom"})
        ASSERT_TRUE(DataModel::ResetObjectToDefault(*m_Model.GetObjects().GetObject(identifier)))
            << identifier;
    EXPECT_EQ(m_Sources.m_Engine.m_Top, 4);
    EXPECT_EQ(m_Sources.m_Engine.m_Bottom, 4);

    // The I/O configuration runs both hooks when it changes.
    m_Persistent.m_Calls = 0;
    m_NonBinary.m_Calls = 0;
    FindParam("dsp.audio_io_configuration")->SetValue(1.0);
    EXPECT_EQ(m_Sources.m_Selector.GetValue(), 1);
    EXPECT_EQ(m_Persistent.m_Calls.load(), 1);
    EXPECT_EQ(m_NonBinary.m_Calls.load(), 1);
}

TEST_F(PluginObjectsExposureTest, IOConfigurationsAreShownAsAnEnumerationStartingWithAuto)
{
    // The fixture offers "Mono" 1 in / 1 out and an unnamed 2 in / 2 out.
    Expose(nullptr);
    const ISkinModel::IConstCaptureParam* configuration = FindConstParam("dsp.audio_io_configuration");
    ASSERT_NE(configuration, nullptr);
    const IConstParamInfo& info = configuration->GetInfo();
    EXPECT_EQ(Text(info, -1.0), "Auto");
    EXPECT_EQ(Text(info, 0.0), "Mono (1 in-1 out)");
    EXPECT_EQ(Text(info, 1.0), "2 in-2 out");
    EXPECT_EQ(info.GetMinValue(), -1.0);
    EXPECT_EQ(info.GetMaxValue(), 1.0);

    // Nothing offered: "Auto" alone, range -1 to -1.
    DSP::CProcessInfo mainOnly(2, 2);
    CPluginSources sources;
    sources.connections.io = &mainOnly;
    Corvel::Test::CFakeSkinModel model("skin", &m_Invoker, &m_Timers);
    Expose(model, sources, nullptr);
    const ISkinModel::IConstCaptureParam* alone = Plugin::FindConstParam(model, "dsp.audio_io_configuration");
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(Text(alone->GetInfo(), -1.0), "Auto");
    EXPECT_EQ(Text(alone->GetInfo(), 0.0), "Out Of Bounds");
    EXPECT_EQ(alone->GetInfo().GetMinValue(), -1.0);
    EXPECT_EQ(alone->GetInfo().GetMaxValue(), -1.0);
}

// Without an I/O description the counts have no real maximum, and no I/O
// configuration can be shown even with a selector.
TEST_F(PluginObjectsExposureTest, WithoutIODescriptionCountsRangeToTheLargestInt)
{
    m_Sources.connections.io = nullptr;
    Expose(nullptr);
    for (const char* identifier : {"dsp.connected_inputs_count", "dsp.connected_outputs_count",
                                   "dsp.input_busses_count", "dsp.output_busses_count"})
    {
        const ISkinModel::IConstCaptureParam* count = FindConstParam(identifier);
        ASSERT_NE(count, nullptr) << identifier;
        EXPECT_EQ(count->GetInfo().GetMinValue(), 0.0);
        EXPECT_EQ(count->GetInfo().GetMaxValue(), 2147483647.0) << identifier;
    }
    EXPECT_EQ(m_Model.GetObjects().GetObject("dsp.audio_io_configuration"), nullptr);
}

// Inputs whose "persistent" item is 0 or below run no hook when their value changes;
// binary parameters run the persistent hook only; outputs run none.
TEST_F(PluginObjectsExposureTest, ValueHooksFollowPersistenceAndValueType)
{
    CMTSharedMetadata notPersistent;
    notPersistent.AddParamItem(
        "persistent", CParamInfo(kParamInteger, "Persistent", nullptr, nullptr, nullptr, -1.0, 1.0, 0.0));
    CMTSharedMetadata negative;
    negative.AddParamItem(
        "persistent", CParamInfo(kParamInteger, "Persistent", nullptr, nullptr, nullptr, -1.0, 1.0, -1.0));
    CPluginSources sources(4);
    sources.InputParam(1).GetInfo().AttachMetadata(&notPersistent, false);
    sources.InputParam(2).GetInfo().AttachMetadata(&negative, false);
    sources.InputParam(3).GetInfo().SetValueType(kParamBinary);
    Corvel::Test::CFakeSkinModel model("skin", &m_Invoker, &m_Timers);
    Expose(model, sources, nullptr);

    const struct
    {
        const char* what;
        CCaptureParam* source;
        int persistent;
        int nonBinary;
    } cases[] = {
        {"plain input", &sources.InputParam(0), 1, 1},   {"persistent 0", &sources.InputParam(1), 0, 0},
        {"persistent -1", &sources.InputParam(2), 0, 0}, {"binary", &sources.InputParam(3), 1, 0},
        {"output", &sources.OutputParam(), 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Persistent.m_Calls = 0;
        m_NonBinary.m_Calls = 0;
        c.source->SetValue(c.source->GetValue() + 1.0);
        m_Timers.Tick();
        EXPECT_EQ(m_Persistent.m_Calls.load(), c.persistent);
        EXPECT_EQ(m_NonBinary.m_Calls.load(), c.nonBinary);
    }
}

// Whatever its persistence, a change of an input's metadata runs both hooks, on the
// model's thread.
TEST_F(PluginObjectsExposureTest, MetadataChangesOfInputsRunBothHooks)
{
    CMTSharedMetadata metadata;
    metadata.AddParamItem("persistent",
                          CParamInfo(kParamInteger, "Persistent", nullptr, nullptr, nullptr, 0.0, 1.0));
    CMTSharedMetadata::ICaptureParam* locked = metadata.AddLockedParam(false);
    CPluginSources sources;
    sources.InputParam(0).GetInfo().AttachMetadata(&metadata, false);
    {
        Corvel::Test::CFakeSkinModel model("skin", &m_Invoker, &m_Timers);
        Expose(model, sources, nullptr);

        std::thread writer([locked] { locked->SetValue(1.0); });
        writer.join();
        EXPECT_EQ(m_Persistent.m_Calls.load(), 0);
        m_Invoker.Drain();
        EXPECT_EQ(m_Persistent.m_Calls.load(), 1);
        EXPECT_EQ(m_NonBinary.m_Calls.load(), 1);
    }
    m_Invoker.Drain();
}

TEST_F(PluginObjectsExposureTest, AReadOnlyCustomPropertyGetsAWritableTwinThatCarriesHooksAndSwitch)
{
    CMTSharedMetadata readOnly;
    readOnly.AddReadOnlyParam();
    CPluginSources sources;
    sources.m_InputProperties.GetVector().SetSize(2);
    sources.m_InputProperties.GetVector()[0].GetInfo().AttachMetadata(&readOnly, false);
    Corvel::Test::CFakeSkinModel model("skin", &m_Invoker, &m_Timers);
    CSkinModelExposure filter(true);
    for (const char* identifier :
         {"dsp.input_property0.rw", "dsp.input_property0.paused", "dsp.input_property1"})
        filter.Require(identifier);
    Expose(model, sources, &filter);

    const std::vector<Add> expected = {
        {"ConstCustomPropertyTimerProxy", "dsp.input_property0"},
        {"CustomPropertyTimerProxy", "dsp.input_property0.rw"},
        {"Param", "dsp.input_property0.paused"},
        {"CustomPropertyTimerProxy", "dsp.input_property1"},
    };
    EXPECT_EQ(model.GetAdds(), expected);
    EXPECT_EQ(Plugin::Find<void>(model, "dsp.input_property0", IDs::kCustomProperty), nullptr);

    using CConstPropertyProxy =
        DataModel::TConstCaptureObjectTimerProxy<const IDynamicPropertyValue&, IConstCustomPropertyInfo>;
    auto* shown = Plugin::Find<ISkinModel::IConstCaptureCustomProperty>(model, "dsp.input_property0",
                                                                        IDs::kConstCustomProperty);
    auto* writable = Plugin::Find<ISkinModel::ICaptureCustomProperty>(model, "dsp.input_property0.rw",
                                                                      IDs::kCustomProperty);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(writable, nullptr);
    auto* writableProxy = dynamic_cast<CConstPropertyProxy*>(writable);
    ASSERT_NE(writableProxy, nullptr);
    ASSERT_NE(shown, static_cast<ISkinModel::IConstCaptureCustomProperty*>(writable));

    Plugin::FindParam(model, "dsp.input_property0.paused")->SetValue(1.0);
    EXPECT_TRUE(writableProxy->IsPaused());
    EXPECT_FALSE(dynamic_cast<CConstPropertyProxy*>(shown)->IsPaused());

    writable->SetValue(Corvel::Test::CTestPropertyValue(3, 4));
    EXPECT_EQ(m_Persistent.m_Calls.load(), 1);
    EXPECT_EQ(m_NonBinary.m_Calls.load(), 1);
}

TEST_F(PluginObjectsExposureTest, ThePausedSwitchOfAnOutputFreezesItUntilSetBackTo0)
{
    Expose(nullptr);
    const ISkinModel::IConstCaptureParam* meter = FindConstParam("dsp.output0");
    ISkinModel::ICaptureParam* paused = FindParam("dsp.output0.paused");
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(paused, nullptr);

    m_Sources.OutputParam().SetValue(3.0);
    m_Timers.Tick();
    EXPECT_EQ(meter->GetValue(), 3.0);

    paused->SetValue(1.0);
    EXPECT_EQ(paused->GetValue(), 1.0);
    m_Sources.OutputParam().SetValue(5.0);
    m_Timers.Tick(3);
    EXPECT_EQ(meter->GetValue(), 3.0);

    paused->SetValue(0.0);
    EXPECT_EQ(meter->GetValue(), 3.0);
    m_Timers.Tick();
    EXPECT_EQ(meter->GetValue(), 5.0);
}

} // namespace
} // namespace Corvel::Audio::Plugin

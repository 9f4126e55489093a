/*
 * Tests ExposePluginObjects, which turns the links of a plug-in's connections into named objects
 * of a skin model. CFakeConnections carries one settable pointer for each link under test,
 * CPluginSources fills them with concrete sources, and two fixtures expose them into a fake model
 * that records what is added and in which order. Writes through a model object go to its source,
 * while changes at a source show in the model when the manual timer ticks. The command counters
 * stand for the hooks a caller passes in. Models have to be emptied or destroyed before the
 * sources their objects refer to.
 */
#include "Audio/Plugin/PluginObjectsExposure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelExposure.h"
#include "Audio/MIDI/CMIDICCMessage.h"
#include "Audio/Plugin/CAudioPluginModel.h"
#include "Audio/Plugin/CGUIConnections.h"
#include "Audio/Plugin/CMIDIController.h"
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
#include "DataModel/CLogPositionMapper.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CObjectInfo.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/CSurfaceInfo.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "DataModel/TConstCaptureObjectTimerProxy.h"
#include "DataModel/TValue.h"
#include "Runtime/RuntimeIdentifiers.h"
#include "System/CMTEventProvider.h"
#include "Tests/Audio/Plugin/FakeHostControls.h"
#include "Tests/Audio/Plugin/PluginModelTestSupport.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"
#include "Tests/Support/CFakeSkinModel.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/System/CManualTimerProvider.h"
#include "Tests/System/TemporaryFolder.h"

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

// The largest finite double. The descriptors are compared with it exactly, so it must keep all its
// digits.
constexpr double kUnbounded = 1.7976931348623157e308;

// Fixed-size collections of concrete sources shown through the connections' vectors.
template <class T, class I, class Interface>
using TSources =
    CoreUtilities::TDynamicCollection<T, I, Interface, Core::TNCDynamicVector<T, Core::CStepGrowthStrategy>>;

using CParams = TSources<CCaptureParam, Connections::IParam, Connections::InputParams>;
using COutputParams = TSources<CCaptureParam, Connections::IConstParam, Connections::OutputParams>;

// An element of an input vector is itself a factory: it holds the source's descriptor and is seen
// through the connections as TInputFactory. The capture object kind is derived from the descriptor
// interface, so one alias serves strings, curves, surfaces and custom properties.
template <class IConstXInfo, class CInfo>
using TInputs =
    TSources<TMTRefCountCaptureObjectFactory<typename DataModel::TCaptureObjectKind<IConstXInfo>::Value,
                                             IConstXInfo, CInfo>,
             Connections::TInputFactory<IConstXInfo>,
             Containers::IVector<Connections::TInputFactory<IConstXInfo>>>;
// Outputs use the factory without the reference count and are shown through a constant vector, so
// the exposing code cannot reach them through a mutable collection.
template <class IConstXInfo, class CInfo>
using TOutputs =
    TSources<TMTCaptureObjectFactory<IConstXInfo, CInfo>, Connections::TOutputFactory<IConstXInfo>,
             Containers::IConstVector<Connections::TOutputFactory<IConstXInfo>>>;

// Every pointer starts as null, and null means that the plug-in does not offer that link. A test
// sets just the links it needs and can take one away again before exposing. The object owns none
// of its targets, so they must live as long as a model built from it. Getters that return a
// literal null stand for links these tests do not vary.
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
    IAudioPluginModel* GetModel() const override { return model; }
    Serialization::ISerializable* GetStateSerializable() const override { return nullptr; }
    Serialization::IHistoryManager* GetHistoryManager() const override { return nullptr; }
    IMIDIController* GetMIDIController() const override { return midiController; }
    // Kept apart from the controller itself, so that a test can remove the description and keep
    // the controller, or the other way round.
    const DataModel::IConstObjectInfo* GetMIDIControllerObject() const override { return midiDescription; }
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
    void* GetEditorContext() const override { return nullptr; }

    IAudioPluginModel* model = nullptr;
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
    // A second output vector beside the public one; its objects appear under "dsp.private_output"
    // with an index of their own that starts at 0 again.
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
    IMIDIController* midiController = nullptr;
    const DataModel::IConstObjectInfo* midiDescription = nullptr;
};

// Counts how often a state object is asked for. That shows whether the exposing code builds the
// object only when it is admitted: one call without a filter, none when the filter leaves
// "dsp.state" out. A call returns a new object and keeps no pointer to it.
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

// Stands for a hook. The count is atomic, so it may be read on one thread while the command runs
// on another. Tests that look at one change at a time set it back to 0 first.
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
    // Sizes the vectors first, then fills their elements, and links everything at the end. The
    // number of input parameters can be chosen, because some tests need one parameter per case or
    // an index above 1. The other vectors get a single element, so their identifiers end in 0.
    explicit CPluginSources(std::int32_t inputParams = 2)
    {
        // Main layout 2 in / 2 out with one bus each way; "Mono" with three input busses
        // and no output bus, and an unnamed 2 in / 2 out.
        m_IO.configurations.GetVector().SetSize(2);
        DSP::CIOConfiguration& mono = m_IO.configurations.GetVector()[0];
        mono = DSP::CIOConfiguration(1, 1, "Mono");
        // The bus counts are set apart from the channel counts on purpose. Three input busses lift
        // the maximum shown for input busses from the main layout's 1 to 3, while zero output
        // busses leave the output maximum at the main layout's 1.
        mono.inputBuses.GetVector().SetSize(3);
        mono.outputBuses.GetVector().SetSize(0);
        m_IO.configurations.GetVector()[1] = DSP::CIOConfiguration(2, 2);

        m_InputParams.GetVector().SetSize(inputParams);
        for (std::int32_t i = 0; i < inputParams; ++i)
            m_InputParams.GetVector()[i].GetInfo().CopyFrom(CParamInfo(
                kParamReal, ("Input " + std::to_string(i)).c_str(), nullptr, nullptr, nullptr, 0.0, 10.0));
        // Public and private outputs get the same descriptor, so they can be told apart by their
        // identifier but not by their name.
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

        // These are addresses of members of this very object. A copied or moved CPluginSources
        // would still point to the members of the first one, so build it in place and leave it
        // there.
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

    // The index must be below the count given to the constructor. The reference is to the source
    // itself, not to the object in the model, so a value set through it is a change made by the
    // plug-in core.
    CCaptureParam& InputParam(std::int32_t i) { return m_InputParams.GetVector()[i]; }
    CCaptureParam& OutputParam() { return m_OutputParams.GetVector()[0]; }

    CFakeConnections connections;
    DSP::CProcessInfo m_IO{2, 2};
    // -1 is the value shown as "Auto"; 0 and 1 select one of the two configurations offered.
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

// Returns null when the model has no object of that name. The cast is not checked, so T must be
// the type that interfaceID stands for; a wrong pair compiles and yields a pointer of the wrong
// type. Find<void> is enough to ask whether an interface is answered at all.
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

// Null has two meanings here: there is no such object, or the object is read-only and answers
// kConstParam but not kParam. Tests use the second one, after FindConstParam has succeeded, to
// show that an object cannot be written.
ISkinModel::ICaptureParam* FindParam(Corvel::Test::CFakeSkinModel& model, const char* identifier)
{
    return Find<ISkinModel::ICaptureParam>(model, identifier, IDs::kParam);
}

// ValueToText hands back a character array through its reference argument. The text is copied into
// the result before the array is released with delete[]. A missing text becomes "(null)", so a
// comparison fails with a readable message and no null pointer reaches std::string.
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
    // The objects in the model refer to m_Sources and to the counters, so they are removed while
    // those still exist. The drain afterwards runs the calls still queued in the invoker, which
    // may also refer to fixture members.
    ~PluginObjectsExposureTest() override
    {
        m_Model.RemoveAll(); // the model goes before its sources
        m_Invoker.Drain();
    }

    void Expose(AppEngine::ISkinModelExposure* filter, bool poll = false)
    {
        // The two null arguments are the MIDI input and output hooks; these sources have no MIDI
        // controller that could need them.
        ExposePluginObjects(m_Sources.connections, m_Model, filter, &m_Persistent, &m_NonBinary, nullptr,
                            nullptr, poll);
    }

    // For tests that need their own sources or a second model. The counters are still those of the
    // fixture, so hooks run by several models add up in the same place.
    void Expose(Corvel::Test::CFakeSkinModel& model, CPluginSources& sources,
                AppEngine::ISkinModelExposure* filter, bool poll = false)
    {
        ExposePluginObjects(sources.connections, model, filter, &m_Persistent, &m_NonBinary, nullptr, nullptr,
                            poll);
    }

    template <class T> T* Find(const char* identifier, const char* interfaceID)
    {
        // The qualification is needed: inside the class the member template hides the function of
        // the same name in the namespace.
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
    // Declared last because it is given the addresses of the invoker and the timers. It is also
    // destroyed first, before anything its objects refer to.
    Corvel::Test::CFakeSkinModel m_Model{"skin", &m_Invoker, &m_Timers};
};

TEST_F(PluginObjectsExposureTest, WithoutFilterEveryObjectIsCreatedInTableOrderAndGoesWithTheModel)
{
    Expose(nullptr);

    // The order counts, since the whole list is compared. Of these 41 adds, 12 are pause switches
    // and one is "dsp.state"; the other 28 are timer proxies, which is the number of timers
    // expected further down. A new proxy in the table changes both the list and that number.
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
    // The source outlives the model, so it can still change. A hook left connected to it, or a
    // proxy left on the timer, would show up as a call counted here.
    m_Sources.InputParam(0).SetValue(5.0);
    m_Timers.Tick();
    EXPECT_EQ(m_Persistent.m_Calls.load(), 0);
}

TEST_F(PluginObjectsExposureTest, AFilterAdmittingOneInputAndItsSwitchCreatesExactlyThoseTwo)
{
    // Five inputs, so that the one asked for has neighbours on both sides that must stay out.
    CPluginSources sources(5);
    Corvel::Test::CFakeSkinModel model("skin", &m_Invoker, &m_Timers);
    CSkinModelExposure filter(false);
    filter.Require("dsp.input3");
    filter.Require("dsp.input3.paused");
    Expose(model, sources, &filter);

    // The index is that of the source and is not counted anew among the admitted objects: the
    // fourth input stays "dsp.input3" and carries the name "Input 3".
    const std::vector<Add> expected = {{"ParamTimerProxy", "dsp.input3"}, {"Param", "dsp.input3.paused"}};
    EXPECT_EQ(model.GetAdds(), expected);
    const ISkinModel::ICaptureParam* input = Plugin::FindParam(model, "dsp.input3");
    ASSERT_NE(input, nullptr);
    EXPECT_STREQ(input->GetInfo().GetName(), "Input 3");
    EXPECT_EQ(model.GetObjects().GetObject("dsp.input2"), nullptr);
    // Leaving "dsp.state" out must also spare the call to its factory, not just hide the result.
    EXPECT_EQ(sources.m_DSPState.m_Made, 0);
}

// The switch is asked for only after its object; sources that are not offered make
// their objects absent even when the skin refers to them.
TEST_F(PluginObjectsExposureTest, NothingIsBuiltForASwitchWithoutItsObjectOrForAnAbsentSource)
{
    // This filter is used twice. The identifiers required for the first part stay in it when more
    // are added for the second.
    CSkinModelExposure filter(false);
    for (const char* identifier : {"dsp.input0.paused", "dsp.output0.paused", "dsp.input_property0.paused"})
        filter.Require(identifier);
    Expose(&filter);
    EXPECT_TRUE(m_Model.GetAdds().empty());

    CFakeConnections bare;
    // The single link of these connections. The other identifiers required below name sources
    // whose pointers are null.
    bare.inputParams = m_Sources.connections.inputParams;
    for (const char* identifier :
         {"dsp.running", "dsp.transport.playing", "dsp.load", "dsp.max_load", "dsp.audio_io_configuration",
          "dsp.state", "dsp.sample_rate", "dsp.input0"})
        filter.Require(identifier);
    ExposePluginObjects(bare, m_Model, &filter, nullptr, nullptr, nullptr, nullptr, false);
    // The switch comes along because "dsp.input0.paused" was already required above; now that its
    // object is admitted too, it is built. The first part added nothing, so the list holds just
    // these two.
    const std::vector<Add> onlyTheInput = {{"ParamTimerProxy", "dsp.input0"}, {"Param", "dsp.input0.paused"}};
    EXPECT_EQ(m_Model.GetAdds(), onlyTheInput);

    // An engine without transport shows its run state alone.
    Corvel::Test::CFakeEngine engine;
    engine.m_HasTransport = false;
    CFakeConnections engineOnly;
    engineOnly.engine = &engine;
    Corvel::Test::CFakeSkinModel model("skin", &m_Invoker, &m_Timers);
    // Without a filter everything offered is admitted, so what is missing from the list is missing
    // because of its source. The entry "global" also exists in a model filled without a filter,
    // but it is not part of the recorded adds.
    ExposePluginObjects(engineOnly, model, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    const std::vector<Add> runningOnly = {{"ConstParamTimerProxy", "dsp.running"}};
    EXPECT_EQ(model.GetAdds(), runningOnly);
}

TEST_F(PluginObjectsExposureTest, ValueObjectsCarryTheTablesDescriptorsAndPollWhereTheyHaveNoEvent)
{
    Expose(nullptr);

    // One row for each value object with a fixed descriptor. The configuration runs from -1 for
    // "Auto" to 1, the index of the second of two offered layouts. The connected counts end at 2,
    // the largest channel count among the layouts of the fixture. The three polling rows are the
    // position and the two loads.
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
        // A null unit is read as an empty one, because EXPECT_STREQ treats a null pointer and an
        // empty string as different.
        EXPECT_STREQ(info.GetUnit() != nullptr ? info.GetUnit() : "", row.unit);
        EXPECT_EQ(info.GetMinValue(), row.minimum);
        EXPECT_EQ(info.GetMaxValue(), row.maximum);
        EXPECT_EQ(info.GetDefaultValue(), row.defaultValue);
        EXPECT_EQ(info.GetValueType(), row.valueType);
        // The read-only proxy type is a base of the writable one too, so this cast works for both
        // kinds of rows.
        auto* proxy = dynamic_cast<CConstCaptureParamTimerProxy*>(object);
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->IsPolling(), row.polling);
        EXPECT_EQ(proxy->GetRefreshTime(), 50u);
    }
    // Used without a null check: the loop above ends the test if one of these objects is missing.
    EXPECT_EQ(FindConstParam("dsp.sample_rate")->GetValue(), 44100.0);
    EXPECT_EQ(FindConstParam("dsp.max_load")->GetValue(), 0.75);
    // The engine's run state is not writable from the skin.
    EXPECT_EQ(FindParam("dsp.running"), nullptr);

    // The model's entry answers the proxy's refresh period.
    auto* refresh = Find<Core::IRefreshTime>("dsp.input0", AppEngine::kRefreshTimeInterfaceID);
    ASSERT_NE(refresh, nullptr);
    // Set through the entry's interface and read back from the proxy itself, so the entry has to
    // pass the period on and not keep a copy of its own.
    refresh->SetRefreshTime(100);
    EXPECT_EQ(dynamic_cast<CConstCaptureParamTimerProxy*>(FindConstParam("dsp.input0"))->GetRefreshTime(),
              100u);

    // Asked by the caller, every parameter proxy polls.
    Corvel::Test::CFakeSkinModel polled("polled", &m_Invoker, &m_Timers);
    // The last argument asks for polling. "dsp.sample_rate" and "dsp.transport.bpm" do not poll in
    // the first model, so it is the argument that makes the difference. Both models use the same
    // sources at the same time.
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
    // No timer tick stands between the write and the check: a write through the proxy goes to the
    // source at once. Just the way back, from source to skin, waits for the timer.
    FindParam("dsp.transport.bpm")->SetValue(90.0);
    EXPECT_EQ(m_Sources.m_Engine.m_Tempo, 90.0);
    FindParam("dsp.transport.position")->SetValue(4410.0);
    EXPECT_EQ(m_Sources.m_Engine.m_Position, 4410);
    FindParam("dsp.input1")->SetValue(7.0);
    EXPECT_EQ(m_Sources.InputParam(1).GetValue(), 7.0);

    // A reset to the default hands the host a valid time signature.
    m_Sources.m_Engine.m_Top = 3;
    // 3/8 differs from the default in both parts, so a reset that did nothing would leave 3 or 8
    // and be noticed.
    m_Sources.m_Engine.m_Bottom = 8;
    for (const char* identifier : {"dsp.transport.timesig.top", "dsp.transport.timesig.bottom"})
        ASSERT_TRUE(DataModel::ResetObjectToDefault(*m_Model.GetObjects().GetObject(identifier)))
            << identifier;
    EXPECT_EQ(m_Sources.m_Engine.m_Top, 4);
    EXPECT_EQ(m_Sources.m_Engine.m_Bottom, 4);

    // The I/O configuration runs both hooks when it changes.
    m_Persistent.m_Calls = 0;
    // Both counts start again from 0, since the writes made earlier in this test can have run the
    // hooks.
    m_NonBinary.m_Calls = 0;
    FindParam("dsp.audio_io_configuration")->SetValue(1.0);
    EXPECT_EQ(m_Sources.m_Selector.GetValue(), 1);
    // One change gives one call of each hook, again without a tick, because the write came through
    // the model's own object.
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
    // The value is the index of the configuration, with -1 in front of the first. A named layout
    // shows its name followed by the channel counts in brackets; one without a name shows the
    // counts alone.
    EXPECT_EQ(Text(info, -1.0), "Auto");
    EXPECT_EQ(Text(info, 0.0), "Mono (1 in-1 out)");
    EXPECT_EQ(Text(info, 1.0), "2 in-2 out");
    EXPECT_EQ(info.GetMinValue(), -1.0);
    EXPECT_EQ(info.GetMaxValue(), 1.0);

    // Nothing offered: "Auto" alone, range -1 to -1.
    DSP::CProcessInfo mainOnly(2, 2);
    CPluginSources sources;
    // Replaces the description the constructor linked. The local one is declared before the
    // sources and the model, so it outlives both.
    sources.connections.io = &mainOnly;
    Corvel::Test::CFakeSkinModel model("skin", &m_Invoker, &m_Timers);
    Expose(model, sources, nullptr);
    const ISkinModel::IConstCaptureParam* alone = Plugin::FindConstParam(model, "dsp.audio_io_configuration");
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(Text(alone->GetInfo(), -1.0), "Auto");
    // 0 was "Mono" above. With no configuration offered the same value has no entry in the
    // enumeration.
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
        // The largest 32-bit integer fits a double exactly, so the comparison needs no tolerance.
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
    // Differs from the one above just in the last argument, the default: -1 here, 0 there. Both
    // must suppress the hooks, so the rule is "above 0" and not "other than 0".
    negative.AddParamItem(
        "persistent", CParamInfo(kParamInteger, "Persistent", nullptr, nullptr, nullptr, -1.0, 1.0, -1.0));
    // One input for each kind under test. The metadata objects are declared earlier and so outlive
    // the sources they are attached to.
    CPluginSources sources(4);
    sources.InputParam(1).GetInfo().AttachMetadata(&notPersistent, false);
    sources.InputParam(2).GetInfo().AttachMetadata(&negative, false);
    // The type is changed before the model is filled, so the exposing code sees a binary
    // parameter.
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
        // Adding 1 to the current value makes sure that there is a real change, whatever the value
        // was. It is made at the source, so the tick below is needed before the proxy reports it
        // and the hooks run.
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
    // The returned parameter is the handle through which the test changes the metadata later. It
    // belongs to a metadata item, so setting it does not change the value of the input.
    CMTSharedMetadata::ICaptureParam* locked = metadata.AddLockedParam(false);
    CPluginSources sources;
    sources.InputParam(0).GetInfo().AttachMetadata(&metadata, false);
    {
        // The inner block ends the model's life before the sources and the metadata go, and before
        // the last drain.
        Corvel::Test::CFakeSkinModel model("skin", &m_Invoker, &m_Timers);
        Expose(model, sources, nullptr);

        // The join makes sure that the change is complete before the counts are read. They are
        // still 0, because the notification waits in the invoker's queue; the drain on this thread
        // then runs each hook once.
        std::thread writer([locked] { locked->SetValue(1.0); });
        writer.join();
        EXPECT_EQ(m_Persistent.m_Calls.load(), 0);
        m_Invoker.Drain();
        EXPECT_EQ(m_Persistent.m_Calls.load(), 1);
        EXPECT_EQ(m_NonBinary.m_Calls.load(), 1);
    }
    // Runs whatever the model left in the queue when it was destroyed, while the counters still
    // exist.
    m_Invoker.Drain();
}

TEST_F(PluginObjectsExposureTest, AReadOnlyCustomPropertyGetsAWritableTwinThatCarriesHooksAndSwitch)
{
    CMTSharedMetadata readOnly;
    readOnly.AddReadOnlyParam();
    CPluginSources sources;
    // Two properties for contrast: the first gets the read-only metadata, the second stays
    // writable and must not get a twin.
    sources.m_InputProperties.GetVector().SetSize(2);
    sources.m_InputProperties.GetVector()[0].GetInfo().AttachMetadata(&readOnly, false);
    Corvel::Test::CFakeSkinModel model("skin", &m_Invoker, &m_Timers);
    // Built with true, unlike the other filters here. "dsp.input_property0" is expected in the
    // model although just its ".rw" and ".paused" identifiers are required by name.
    CSkinModelExposure filter(true);
    for (const char* identifier :
         {"dsp.input_property0.rw", "dsp.input_property0.paused", "dsp.input_property1"})
        filter.Require(identifier);
    Expose(model, sources, &filter);

    // The read-only property keeps the plain identifier, and the writable object next to it has
    // ".rw" appended. The switch belongs to the pair and comes after both. The second property has
    // no switch, since none was required.
    const std::vector<Add> expected = {
        {"ConstCustomPropertyTimerProxy", "dsp.input_property0"},
        {"CustomPropertyTimerProxy", "dsp.input_property0.rw"},
        {"Param", "dsp.input_property0.paused"},
        {"CustomPropertyTimerProxy", "dsp.input_property1"},
    };
    EXPECT_EQ(model.GetAdds(), expected);
    // The object exists, as the list above shows, so null means that it does not answer the
    // writable interface.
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
    // Two separate objects are expected, not two interfaces of one. The cast brings both pointers
    // to the same base type before they are compared.
    ASSERT_NE(shown, static_cast<ISkinModel::IConstCaptureCustomProperty*>(writable));

    // The switch is named after the read-only object but acts on the writable twin alone.
    Plugin::FindParam(model, "dsp.input_property0.paused")->SetValue(1.0);
    EXPECT_TRUE(writableProxy->IsPaused());
    EXPECT_FALSE(dynamic_cast<CConstPropertyProxy*>(shown)->IsPaused());

    // The twin is still paused at this point. A write through it runs both hooks all the same,
    // once each and without a tick.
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
    // Several ticks go by while the switch is on, so a proxy that merely skipped one update would
    // be caught. The value shown stays at 3 although the source already holds 5.
    m_Sources.OutputParam().SetValue(5.0);
    m_Timers.Tick(3);
    EXPECT_EQ(meter->GetValue(), 3.0);

    paused->SetValue(0.0);
    // Releasing the switch does not fetch the value by itself. The proxy still shows 3 and catches
    // up with 5 at the next tick, without a further change at the source.
    EXPECT_EQ(meter->GetValue(), 3.0);
    m_Timers.Tick();
    EXPECT_EQ(meter->GetValue(), 5.0);
}

// The model's metadata registration, remembering what it was handed.
class CMetadataRecordingModel : public Corvel::Test::CFakeSkinModel
{
public:
    using CFakeSkinModel::CFakeSkinModel;
    // Notes the pointer and then hands the call on, so the registration is still recorded in the
    // list of adds like that of the plain fake.
    bool AddMetadataObjects(const char* id, const Runtime::INamedObjectsFactory* metadata,
                            AppEngine::ISkinModelExposure* filter) override
    {
        m_pMetadata = metadata;
        return CFakeSkinModel::AddMetadataObjects(id, metadata, filter);
    }
    // Null as long as nothing was registered, which is how a test sees that "dsp.controller" was
    // left out.
    const Runtime::INamedObjectsFactory* m_pMetadata = nullptr;
};

// A plug-in with a MIDI controller: inputs "Gain" (dB, its own text format and
// metadata) and "Frequency" (logarithmic travel), output "Meter".
class MIDIControllerExposureTest : public ::testing::Test
{
protected:
    MIDIControllerExposureTest()
    {
        // The same metadata object is attached to the controller's description and to "Gain". One
        // test compares its address with what the model registers, another checks that the copies
        // of the descriptor have metadata as well.
        m_Metadata.AddLockedParam(false);
        m_Description.AttachMetadata(&m_Metadata, false);

        m_Inputs.GetVector().SetSize(2);
        CParamInfo& gain = m_Inputs.GetVector()[0].GetInfo();
        // The number is formatted with a sign and one decimal and then put into the second
        // pattern, so -6 reads "-6.0 dB". A copy that lost this format would give a different
        // text.
        auto* gainText = new DataModel::Objects::CParamValueToText("%+.1f", false, "{value} dB");
        gain.CopyFrom(CParamInfo(kParamReal, "Gain", "dB", "Output gain", gainText, -40.0, 40.0, -6.0));
        gain.AttachMetadata(&m_Metadata, false);
        m_Inputs.GetVector()[1].GetInfo().CopyFrom(
            CParamInfo(kParamReal, "Frequency", "Hz", nullptr, nullptr, 20.0, 20000.0, 1000.0,
                       new DataModel::Objects::CLogPositionMapper(kParamReal, 20.0, 20000.0)));
        m_Outputs.GetVector().SetSize(1);
        m_Outputs.GetVector()[0].GetInfo().CopyFrom(
            CParamInfo(kParamReal, "Meter", nullptr, nullptr, nullptr, 0.0, 10.0));

        // These four links are the only ones set. All others stay null, so the model holds no
        // transport, load or sample rate objects and the lists of adds stay short.
        m_Connections.inputParams = &m_Inputs;
        m_Connections.outputParams = &m_Outputs;
        m_Connections.midiController = &m_Controller;
        m_Connections.midiDescription = &m_Description;
    }

    ~MIDIControllerExposureTest() override
    {
        m_Model.RemoveAll(); // the model goes before its sources
        m_Invoker.Drain();
    }

    void Expose(AppEngine::ISkinModelExposure* filter, bool poll = false)
    {
        // Unlike the other fixture, this one passes all four hooks, so that calls can be told
        // apart by the direction of the setting.
        ExposePluginObjects(m_Connections, m_Model, filter, &m_Persistent, &m_NonBinary, &m_MIDIInput,
                            &m_MIDIOutput, poll);
    }

    ISkinModel::ICaptureParam* FindParam(const char* identifier)
    {
        return Plugin::FindParam(m_Model, identifier);
    }
    ISkinModel::IConstCaptureParam* FindConstParam(const char* identifier)
    {
        return Plugin::FindConstParam(m_Model, identifier);
    }

    CMIDICCSetting& InputSetting(std::int32_t i) { return m_Controller.GetInputSettings()[i]; }
    CMIDICCSetting& OutputSetting(std::int32_t i) { return m_Controller.GetOutputSettings()[i]; }

    // Clears all four counts together, so that a check sees the calls of one change and nothing
    // from the change before.
    void ResetHooks()
    {
        for (CCounter* hook : {&m_Persistent, &m_NonBinary, &m_MIDIInput, &m_MIDIOutput})
            hook->m_Calls = 0;
    }

    // Both metadata objects come before the description and the parameters they are attached to,
    // so they are destroyed after them.
    CMTSharedMetadata m_Metadata;
    CMTSharedMetadata m_NotPersistent;
    DataModel::CObjectInfo m_Description{"MIDIController"};
    CParams m_Inputs;
    COutputParams m_Outputs;
    // Two input settings and one output setting, matching the two input parameters and the single
    // output. Setting and parameter belong together by index.
    CMIDIController m_Controller{2, 1};
    CFakeConnections m_Connections;
    CCounter m_Persistent;
    CCounter m_NonBinary;
    CCounter m_MIDIInput;
    CCounter m_MIDIOutput;
    Corvel::Test::CManualTimerProvider m_Timers;
    Corvel::Test::CManualThreadInvoker m_Invoker;
    // Last member, so it is destroyed before the connections, the controller and the counters. It
    // also takes the addresses of the invoker and the timers, which must exist by then.
    CMetadataRecordingModel m_Model{"skin", &m_Invoker, &m_Timers};
};

TEST_F(MIDIControllerExposureTest, WithoutFilterTheMIDIObjectsFollowTheDSPOnesInTableOrder)
{
    Expose(nullptr);

    std::vector<Add> expected = {
        {"ParamTimerProxy", "dsp.input0"},           {"Param", "dsp.input0.paused"},
        {"ParamTimerProxy", "dsp.input1"},           {"Param", "dsp.input1.paused"},
        {"ConstParamTimerProxy", "dsp.output0"},     {"Param", "dsp.output0.paused"},
        {"MetadataObjects", "dsp.controller"},       {"ConstParam", "midi.last_message.channel"},
        {"ConstParam", "midi.last_message.cc"},
    };
    // Three settings with five objects each add 15 entries to the nine above. A setting's objects
    // stay together, and the inputs come before the outputs.
    for (const char* prefix : {"midi.input0", "midi.input1", "midi.output0"})
        for (const char* suffix : {".channel", ".cc", ".min", ".max", ".enabled"})
            expected.push_back({"ParamTimerProxy", std::string(prefix) + suffix});
    EXPECT_EQ(m_Model.GetAdds(), expected);
    // The description's own metadata is what the model registers.
    EXPECT_EQ(m_Model.m_pMetadata, static_cast<const Runtime::INamedObjectsFactory*>(&m_Metadata));

    // The last message is a dictionary entry answering its proxy's refresh period.
    Runtime::IDynamicObject* lastMessage = m_Model.GetObjects().GetObject("midi.last_message");
    // Found by name although the list of adds above has no line for it: the entry itself is not an
    // object the skin reads a value from.
    ASSERT_NE(lastMessage, nullptr);
    auto* refresh =
        static_cast<Core::IRefreshTime*>(lastMessage->GetInterface(AppEngine::kRefreshTimeInterfaceID));
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->GetRefreshTime(), 50u);
    // Taken before the period changes. A new period must not leave an additional timer behind, so
    // the number has to be the same afterwards.
    const std::size_t timers = m_Timers.GetTimerCount();
    refresh->SetRefreshTime(120);
    EXPECT_EQ(refresh->GetRefreshTime(), 120u);
    EXPECT_EQ(m_Timers.GetTimerCount(), timers);

    // Three DSP parameter proxies, the last-message proxy and fifteen setting proxies
    // tick on the model's timer until the model goes, and the hooks go with it.
    EXPECT_EQ(timers, 3u + 1u + 15u);
    m_Model.RemoveAll();
    EXPECT_EQ(m_Timers.GetTimerCount(), 0u);
    // The controller is still alive and changes both a setting and its last message. With the
    // model emptied, neither may reach a hook.
    InputSetting(0).SetChannel(4);
    m_Controller.GetLastMessage().Set(MIDICCRecord{2, 7, 9}, false);
    m_Timers.Tick();
    EXPECT_EQ(m_MIDIInput.m_Calls.load(), 0);
    EXPECT_EQ(m_Persistent.m_Calls.load(), 0);
}

TEST_F(MIDIControllerExposureTest, SettingObjectsAreNamedAfterTheirParameterWithTheTablesRangesAndTexts)
{
    Expose(nullptr);

    // The last two columns pair a value with the text expected for it. 64.4 shows that a value
    // between two controller numbers reads as a whole one, "64". The enabled object of the first
    // input has two rows, one for each of its texts. Names are the parameter's name followed by
    // the object's own word.
    const struct
    {
        const char* identifier;
        const char* name;
        double minimum, maximum, defaultValue;
        std::int32_t valueType;
        double shown;
        const char* text;
    } rows[] = {
        {"midi.input0.channel", "Gain Channel", 0, 16, 0, kParamInteger, 16, "16"},
        {"midi.input0.cc", "Gain CC", 0, 127, 65, kParamInteger, 64.4, "64"},
        {"midi.input0.enabled", "Gain Enabled", 0, 1, 0, kParamBoolean, 0, "Off"},
        {"midi.input0.enabled", "Gain Enabled", 0, 1, 0, kParamBoolean, 1, "On"},
        {"midi.input1.channel", "Frequency Channel", 0, 16, 0, kParamInteger, 0, "0"},
        {"midi.input1.cc", "Frequency CC", 0, 127, 65, kParamInteger, 127, "127"},
        {"midi.output0.channel", "Meter Channel", 0, 16, 0, kParamInteger, 3, "3"},
        {"midi.output0.cc", "Meter CC", 0, 127, 65, kParamInteger, 65, "65"},
        {"midi.output0.enabled", "Meter Enabled", 0, 1, 0, kParamBoolean, 1, "On"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.identifier);
        const ISkinModel::IConstCaptureParam* object = FindConstParam(row.identifier);
        ASSERT_NE(object, nullptr);
        const IConstParamInfo& info = object->GetInfo();
        EXPECT_STREQ(info.GetName(), row.name);
        EXPECT_EQ(info.GetMinValue(), row.minimum);
        EXPECT_EQ(info.GetMaxValue(), row.maximum);
        EXPECT_EQ(info.GetDefaultValue(), row.defaultValue);
        EXPECT_EQ(info.GetValueType(), row.valueType);
        EXPECT_EQ(Text(info, row.shown), row.text);
        EXPECT_NE(FindParam(row.identifier), nullptr) << "writable";
    }

    // The last message has a channel range of 1 to 16, while the channel of a setting also admits
    // 0. These names stand alone, since the message belongs to no parameter.
    const struct
    {
        const char* identifier;
        const char* name;
        double minimum, maximum, defaultValue;
    } lastMessage[] = {
        {"midi.last_message.channel", "Channel", 1, 16, 1},
        {"midi.last_message.cc", "CC", 0, 127, 0},
    };
    for (const auto& row : lastMessage)
    {
        SCOPED_TRACE(row.identifier);
        const ISkinModel::IConstCaptureParam* object = FindConstParam(row.identifier);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->GetInfo().GetName(), row.name);
        EXPECT_EQ(object->GetInfo().GetMinValue(), row.minimum);
        EXPECT_EQ(object->GetInfo().GetMaxValue(), row.maximum);
        EXPECT_EQ(object->GetInfo().GetDefaultValue(), row.defaultValue);
        EXPECT_EQ(object->GetInfo().GetValueType(), kParamInteger);
        EXPECT_EQ(FindParam(row.identifier), nullptr) << "read-only";
    }
}

// min and max start from a copy of the whole parameter descriptor: range, default,
// unit, comment, text format, travel and metadata; only the name is their own.
TEST_F(MIDIControllerExposureTest, MinAndMaxCopyTheParametersDescriptor)
{
    Expose(nullptr);

    for (const char* suffix : {"min", "max"})
    {
        SCOPED_TRACE(suffix);
        const std::string gainId = std::string("midi.input0.") + suffix;
        const ISkinModel::IConstCaptureParam* object = FindConstParam(gainId.c_str());
        ASSERT_NE(object, nullptr);
        const IConstParamInfo& info = object->GetInfo();
        const IConstParamInfo& gain = m_Inputs.GetVector()[0].GetInfo();
        EXPECT_EQ(std::string(info.GetName()), std::string("Gain ") + suffix);
        // Checked on the parameter itself: the name is changed in the copy, and the source must
        // still be called "Gain".
        EXPECT_STREQ(gain.GetName(), "Gain");
        EXPECT_STREQ(info.GetUnit(), "dB");
        EXPECT_STREQ(info.GetComment(), "Output gain");
        EXPECT_EQ(info.GetMinValue(), -40.0);
        EXPECT_EQ(info.GetMaxValue(), 40.0);
        EXPECT_EQ(info.GetDefaultValue(), -6.0);
        EXPECT_EQ(info.GetValueType(), kParamReal);
        // The text comes from the parameter's own format, so it carries the sign and the unit; a
        // plain number format would not.
        EXPECT_EQ(Text(info, -6.0), "-6.0 dB");
        EXPECT_NE(info.GetMetadata(), nullptr);

        // The logarithmic travel of "Frequency": the middle of the travel is 632.46 Hz.
        const std::string frequencyId = std::string("midi.input1.") + suffix;
        const ISkinModel::IConstCaptureParam* frequency = FindConstParam(frequencyId.c_str());
        ASSERT_NE(frequency, nullptr);
        ASSERT_NE(frequency->GetInfo().GetPositionMapper(), nullptr);
        // Halfway between 20 and 20000 on a logarithmic travel is the square root of 20 * 20000 =
        // 400000. A linear travel would give 10010.
        EXPECT_NEAR(frequency->GetInfo().GetPositionMapper()->PositionToValue(0.5), 632.4555320336759, 1e-9);
        EXPECT_STREQ(frequency->GetInfo().GetUnit(), "Hz");

        const std::string meterId = std::string("midi.output0.") + suffix;
        const ISkinModel::IConstCaptureParam* meter = FindConstParam(meterId.c_str());
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(std::string(meter->GetInfo().GetName()), std::string("Meter ") + suffix);
        // 10 is the maximum of "Meter". Taking the descriptor from the input with the same index
        // would give the 40 of "Gain".
        EXPECT_EQ(meter->GetInfo().GetMaxValue(), 10.0);
    }
}

TEST_F(MIDIControllerExposureTest, WritesFromTheSkinReachTheSettingsAndChangesReachTheSkin)
{
    Expose(nullptr);

    // The writes are checked without a tick in between, since they go straight to the setting.
    // Each of the five objects has to reach its own field, so the values all differ.
    FindParam("midi.input0.channel")->SetValue(5.0);
    FindParam("midi.input0.cc")->SetValue(74.0);
    FindParam("midi.input0.min")->SetValue(-12.5);
    FindParam("midi.input0.max")->SetValue(3.25);
    FindParam("midi.input0.enabled")->SetValue(1.0);
    FindParam("midi.output0.cc")->SetValue(20.0);
    EXPECT_EQ(InputSetting(0).GetChannel(), 5);
    EXPECT_EQ(InputSetting(0).GetNumber(), 74);
    EXPECT_EQ(InputSetting(0).GetMin(), -12.5);
    EXPECT_EQ(InputSetting(0).GetMax(), 3.25);
    EXPECT_TRUE(InputSetting(0).IsMIDIEnabled());
    EXPECT_EQ(OutputSetting(0).GetNumber(), 20);
    // The neighbouring setting is untouched. It also shows that the default of 65 belongs to the
    // descriptor: the setting's own number is still 0.
    EXPECT_EQ(InputSetting(1).GetNumber(), 0);

    // A change made by the plug-in core shows at the next tick.
    InputSetting(1).SetMax(880.0);
    const ISkinModel::IConstCaptureParam* max = FindConstParam("midi.input1.max");
    // The proxy shows the value it took last, not that of the setting, until the timer runs.
    EXPECT_NE(max->GetValue(), 880.0);
    m_Timers.Tick();
    EXPECT_EQ(max->GetValue(), 880.0);

    // The last message: values of the newest message, announced on the model's timer.
    const ISkinModel::IConstCaptureParam* channel = FindConstParam("midi.last_message.channel");
    const ISkinModel::IConstCaptureParam* cc = FindConstParam("midi.last_message.cc");
    CCounter announced;
    channel->GetValueChangedEvent().Connect(&announced);
    // Two messages arrive before one tick. The skin is told once, and what it reads belongs to the
    // second message: channel 9 and controller 11. The first one is never announced on its own.
    m_Controller.GetLastMessage().Set(MIDICCRecord{3, 74, 100}, false);
    m_Controller.GetLastMessage().Set(MIDICCRecord{9, 11, 64}, false);
    EXPECT_EQ(announced.m_Calls.load(), 0);
    m_Timers.Tick();
    EXPECT_EQ(announced.m_Calls.load(), 1);
    EXPECT_EQ(channel->GetValue(), 9.0);
    EXPECT_EQ(cc->GetValue(), 11.0);
    Core::ICommand* listener = &announced;
    // The counter is a local of this test, while the model is emptied later, in the fixture's
    // destructor. Without this line the event would keep a pointer to a counter that is gone.
    channel->GetValueChangedEvent().Disconnect(listener, false);
}

// Every change of a setting runs the persistent-change, non-binary-change and MIDI
// hook of its direction, whatever the parameter's persistence or value type. A
// setting has one change event for all its values, so each of its five objects
// reports the change once.
TEST_F(MIDIControllerExposureTest, SettingChangesRunTheValueHooksAndTheHookOfTheirDirection)
{
    // "Frequency" becomes both not persistent and binary. Either would hold back a hook for the
    // parameter's own value, as the tests of the other fixture show, so the full counts below
    // prove that settings do not follow that rule.
    m_NotPersistent.AddParamItem(
        "persistent", CParamInfo(kParamInteger, "Persistent", nullptr, nullptr, nullptr, 0.0, 1.0, 0.0));
    m_Inputs.GetVector()[1].GetInfo().AttachMetadata(&m_NotPersistent, false);
    m_Inputs.GetVector()[1].GetInfo().SetValueType(kParamBinary);
    Expose(nullptr);
    constexpr int kObjectsPerSetting = 5;

    // The order of the cases counts, since they share the settings: the last-but-one case switches
    // off what the case before it has switched on. A case must also store a value the setting does
    // not hold yet, or nothing would be reported.
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool input;
    } cases[] = {
        {"input channel", [this] { InputSetting(0).SetChannel(2); }, true},
        {"input cc", [this] { InputSetting(0).SetNumber(1); }, true},
        {"input min of a binary, not persistent parameter", [this] { InputSetting(1).SetMin(0.5); }, true},
        {"input enabled of a binary, not persistent parameter",
         [this] { InputSetting(1).SetMIDIEnabled(true); }, true},
        {"output channel", [this] { OutputSetting(0).SetChannel(16); }, false},
        {"output max", [this] { OutputSetting(0).SetMax(9.0); }, false},
        {"output enabled", [this] { OutputSetting(0).SetMIDIEnabled(true); }, false},
        {"output enabled from the skin", [this] { FindParam("midi.output0.enabled")->SetValue(0.0); }, false},
        {"input max from the skin", [this] { FindParam("midi.input0.max")->SetValue(30.0); }, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResetHooks();
        c.change();
        // Changes made at a setting are reported when the timer runs. Writes from the skin go
        // through the same tick here and give the same five calls, so the origin of a change makes
        // no difference to the count.
        m_Timers.Tick();
        EXPECT_EQ(m_Persistent.m_Calls.load(), kObjectsPerSetting);
        EXPECT_EQ(m_NonBinary.m_Calls.load(), kObjectsPerSetting);
        // The hook of the other direction must stay at 0, not merely below five.
        EXPECT_EQ(m_MIDIInput.m_Calls.load(), c.input ? kObjectsPerSetting : 0);
        EXPECT_EQ(m_MIDIOutput.m_Calls.load(), c.input ? 0 : kObjectsPerSetting);
        // Delivered: the next tick runs nothing more.
        ResetHooks();
        m_Timers.Tick();
        EXPECT_EQ(m_Persistent.m_Calls.load(), 0);
    }

    // A value the setting already holds changes nothing and runs nothing.
    ResetHooks();
    // 2 is what the first case stored, and no later case has changed it.
    InputSetting(0).SetChannel(2);
    m_Timers.Tick();
    EXPECT_EQ(m_Persistent.m_Calls.load(), 0);
    EXPECT_EQ(m_MIDIInput.m_Calls.load(), 0);
    // The last message runs no hook.
    m_Controller.GetLastMessage().Set(MIDICCRecord{1, 2, 3}, false);
    // The counts were last cleared before the repeated value, so they are still 0 and a call
    // caused by the message would show.
    m_Timers.Tick();
    EXPECT_EQ(m_Persistent.m_Calls.load(), 0);
    EXPECT_EQ(m_NonBinary.m_Calls.load(), 0);
}

TEST_F(MIDIControllerExposureTest, AFilterAdmitsOnlyWhatTheSkinRefersToButTheLastMessageEntryAlwaysExists)
{
    CSkinModelExposure filter(false);
    filter.Require("midi.last_message.cc");
    filter.Require("midi.input1.max");
    filter.Require("midi.output0.enabled");
    Expose(&filter);

    const std::vector<Add> expected = {
        {"ConstParam", "midi.last_message.cc"},
        {"ParamTimerProxy", "midi.input1.max"},
        {"ParamTimerProxy", "midi.output0.enabled"},
    };
    EXPECT_EQ(m_Model.GetAdds(), expected);
    // Not required by the filter and yet present. Its proxy is therefore one of the three timers
    // counted below, even if no object of the message were asked for.
    EXPECT_NE(m_Model.GetObjects().GetObject("midi.last_message"), nullptr);
    EXPECT_EQ(m_Model.GetObjects().GetObject("midi.last_message.channel"), nullptr);
    EXPECT_EQ(m_Model.GetObjects().GetObject("midi.input1.min"), nullptr);
    // Null shows that the registration was not even attempted, as "dsp.controller" is not required
    // here.
    EXPECT_EQ(m_Model.m_pMetadata, nullptr);
    // The last-message proxy and the two setting proxies.
    EXPECT_EQ(m_Timers.GetTimerCount(), 3u);

    // The description is shown when "dsp.controller" is admitted.
    CSkinModelExposure described(false);
    described.Require("dsp.controller");
    CMetadataRecordingModel model("skin", &m_Invoker, &m_Timers);
    // All four hooks are null, which a caller without interest in changes may pass.
    ExposePluginObjects(m_Connections, model, &described, nullptr, nullptr, nullptr, nullptr, false);
    const std::vector<Add> descriptionOnly = {{"MetadataObjects", "dsp.controller"}};
    EXPECT_EQ(model.GetAdds(), descriptionOnly);
    EXPECT_NE(model.GetObjects().GetObject("midi.last_message"), nullptr);

    // Without a description "dsp.controller" contributes nothing.
    m_Connections.midiDescription = nullptr;
    // A fresh model with the same filter, so the only difference from the one before is the
    // missing description.
    CMetadataRecordingModel undescribed("skin", &m_Invoker, &m_Timers);
    ExposePluginObjects(m_Connections, undescribed, &described, nullptr, nullptr, nullptr, nullptr, false);
    EXPECT_TRUE(undescribed.GetAdds().empty());
}

TEST_F(MIDIControllerExposureTest, WithoutAControllerNoMIDIObjectExists)
{
    // The description stays linked. "dsp.controller" is among the identifiers required below, so
    // this also shows that the description alone is not enough for it to appear.
    m_Connections.midiController = nullptr;
    CSkinModelExposure filter(false);
    for (const char* identifier : {"dsp.controller", "midi.last_message.channel", "midi.last_message.cc",
                                   "midi.input0.cc", "midi.output0.enabled"})
        filter.Require(identifier);
    Expose(&filter);
    EXPECT_TRUE(m_Model.GetAdds().empty());
    // Now without a filter, into the same model: what is absent can no longer be blamed on the
    // filter.
    Expose(nullptr);
    EXPECT_EQ(m_Model.GetObjects().GetObject("midi.last_message"), nullptr);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // path begins with "dsp.".
    for (const Add& add : m_Model.GetAdds())
        EXPECT_EQ(add.path.rfind("dsp.", 0), 0u) << add.path;
}

TEST_F(MIDIControllerExposureTest, SettingProxiesPollOnlyWhenTheCallerAsks)
{
    // Fills the fixture's model with polling proxies, and the second model below with proxies that
    // wait for events, both from the same settings.
    Expose(nullptr, true);
    CMetadataRecordingModel quiet("quiet", &m_Invoker, &m_Timers);
    ExposePluginObjects(m_Connections, quiet, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    for (const char* identifier : {"midi.input0.channel", "midi.input1.min", "midi.output0.enabled"})
    {
        SCOPED_TRACE(identifier);
        auto* polled = dynamic_cast<CConstCaptureParamTimerProxy*>(FindConstParam(identifier));
        auto* notPolled =
            dynamic_cast<CConstCaptureParamTimerProxy*>(Plugin::FindConstParam(quiet, identifier));
        ASSERT_NE(polled, nullptr);
        ASSERT_NE(notPolled, nullptr);
        EXPECT_TRUE(polled->IsPolling());
        EXPECT_FALSE(notPolled->IsPolling());
        EXPECT_EQ(polled->GetRefreshTime(), 50u);
    }
}

// A controller with more settings than the plug-in has parameters: only the settings
// with a parameter to name them are shown, and none is read past the end.
TEST_F(MIDIControllerExposureTest, SettingsWithoutTheirParameterAreNotShown)
{
    // Three input settings for two input parameters, and two output settings for one output. The
    // controller is local to this test, so the models using it have to be emptied before the test
    // ends.
    CMIDIController larger(3, 2);
    m_Connections.midiController = &larger;
    Expose(nullptr);
    for (const char* identifier : {"midi.input0.cc", "midi.input1.cc", "midi.output0.cc"})
        EXPECT_NE(FindParam(identifier), nullptr) << identifier;
    for (const char* identifier : {"midi.input2.channel", "midi.input2.cc", "midi.output1.min"})
        EXPECT_EQ(m_Model.GetObjects().GetObject(identifier), nullptr) << identifier;

    CMetadataRecordingModel noInputs("skin", &m_Invoker, &m_Timers);
    // With no input parameters none of the input settings has a name to borrow. The output
    // settings and the last message do not depend on them and must still appear.
    m_Connections.inputParams = nullptr;
    ExposePluginObjects(m_Connections, noInputs, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(noInputs.GetObjects().GetObject("midi.input0.channel"), nullptr);
    EXPECT_NE(Plugin::FindParam(noInputs, "midi.output0.channel"), nullptr);
    EXPECT_NE(noInputs.GetObjects().GetObject("midi.last_message"), nullptr);
    noInputs.RemoveAll();
    // Must not be left to the fixture: its destructor runs after the local controller is gone,
    // while the objects in this model still refer to it.
    m_Model.RemoveAll();
}

// Settings and the last message change on other threads while the model's timer
// runs; the skin sees the final values.
TEST_F(MIDIControllerExposureTest, ChangesFromAnotherThreadArriveOnTheModelsTimer)
{
    Expose(nullptr);
    const ISkinModel::IConstCaptureParam* cc = FindConstParam("midi.input0.cc");
    const ISkinModel::IConstCaptureParam* lastChannel = FindConstParam("midi.last_message.channel");
    // Atomic, because the writer sets it while this thread reads it in the loop condition.
    std::atomic<bool> done{false};
    std::thread writer(
        [this, &done]
        {
            for (std::int32_t i = 1; i <= 127; ++i)
            {
                InputSetting(0).SetNumber(i);
                // The channel is 1 + i % 16, so it stays in the valid range of 1 to 16 while the
                // controller number runs up to 127.
                m_Controller.GetLastMessage().Set(MIDICCRecord{1 + i % 16, i, i}, false);
            }
            done = true;
        });
    while (!done)
    {
        // Ticks and reads run on this thread while the other one writes. Values in between are not
        // checked, because they depend on how the two threads interleave.
        m_Timers.Tick();
        (void)cc->GetValue();
        (void)lastChannel->GetValue();
    }
    writer.join();
    // The last changes may have come after the last tick of the loop. With the writer joined, one
    // more tick is sure to see the final values.
    m_Timers.Tick();
    EXPECT_EQ(cc->GetValue(), 127.0);
    // 127 % 16 is 15, so the last channel is 16.
    EXPECT_EQ(lastChannel->GetValue(), 1.0 + 127 % 16);
    // No exact number can be expected, since several changes between two ticks may be reported
    // together.
    EXPECT_GE(m_MIDIInput.m_Calls.load(), 1);
}

// The preferences a new slot value searches: what the skin finds under "global".
const Runtime::INamedObjectsFactory* FindGlobalPreferences(Corvel::Test::CFakeSkinModel& model)
{
    return Find<const Runtime::INamedObjectsFactory>(model, "global", Runtime::kNamedObjectsFactoryInterfaceID);
}

// Asks the factory for a constant string by name. The text is copied before the object goes back
// to the factory that made it, under the same interface identifier. An unknown name gives
// "(none)", so it cannot be mistaken for a preference with an empty text.
std::string PreferenceText(const Runtime::INamedObjectsFactory& preferences, const char* name)
{
    void* made = preferences.CreateObject(name, IDs::kConstString, nullptr);
    if (made == nullptr)
        return "(none)";
    const std::string text = static_cast<ISkinModel::IConstCaptureString*>(made)->GetValue();
    preferences.DestroyObject(made, IDs::kConstString);
    return text;
}

TEST_F(PluginObjectsExposureTest, GlobalOffersTheGlobalModelsObjectsAsPreferences)
{
    Corvel::Test::CTemporaryFolder folder;
    TestSupport::CModelFilePaths paths(folder.Path(), folder / "Prefs");
    // The folder has to exist before the file is written, because WriteTextFile does not create
    // it.
    std::filesystem::create_directories(folder / "Model");
    TestSupport::WriteTextFile(paths.GetGlobalModelFilePath(),
                               R"(<MODEL id="prefs"><STRING id="vst_plugins_path" default="/opt/vst" exposed="true"/></MODEL>)");
    CGUIConnections links;
    // The paths are set first, so that the links can already answer for them when the plug-in
    // model receives them below.
    links.SetFilePaths(&paths);
    CAudioPluginModel pluginModel;
    pluginModel.SetConnections(&links);
    ASSERT_NE(pluginModel.GetGlobalModel(), nullptr);
    // Linked before the objects are exposed. With a null model the entry would exist but find
    // nothing, as the next test shows.
    m_Sources.connections.model = &pluginModel;

    Expose(nullptr);
    const Runtime::INamedObjectsFactory* preferences = FindGlobalPreferences(m_Model);
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(PreferenceText(*preferences, "vst_plugins_path"), "/opt/vst");
    // One letter more than the preference that exists: names have to match in full.
    EXPECT_EQ(PreferenceText(*preferences, "vst_plugins_paths"), "(none)");
    // A worker that imports "global" finds the model, as it would the published one.
    EXPECT_EQ(Find<ISkinModel>("global", Runtime::TTypeInfo<ISkinModel>::GetID()),
              pluginModel.GetGlobalModel());

    m_Model.RemoveAll(); // the skin's objects go before the global model
    // The plug-in model is local and goes at the end of the test, while the fixture's connections
    // live on, so they must not keep pointing to it.
    m_Sources.connections.model = nullptr;
}

TEST_F(PluginObjectsExposureTest, WithoutGlobalModelGlobalExistsAndFindsNothingUnlessFilteredOut)
{
    Expose(nullptr);
    const Runtime::INamedObjectsFactory* preferences = FindGlobalPreferences(m_Model);
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(PreferenceText(*preferences, "vst_plugins_path"), "(none)");
    // The entry answers the preferences interface even with no model behind it, but not the model
    // interface.
    EXPECT_EQ(Find<ISkinModel>("global", Runtime::TTypeInfo<ISkinModel>::GetID()), nullptr);

    CSkinModelExposure required(false);
    required.Require("dsp.sample_rate");
    Corvel::Test::CFakeSkinModel filtered{"skin", &m_Invoker, &m_Timers};
    Expose(filtered, m_Sources, &required);
    // A filter that does not require "global" keeps the entry out, unlike "midi.last_message",
    // which ignores the filter.
    EXPECT_EQ(filtered.GetObjects().GetObject("global"), nullptr);
    required.Require("global");
    // The same model is filled again with the extended filter, so the new requirement is what
    // makes the entry appear.
    Expose(filtered, m_Sources, &required);
    EXPECT_NE(FindGlobalPreferences(filtered), nullptr);
    filtered.RemoveAll();
}

} // namespace
} // namespace Corvel::Audio::Plugin

#include "Audio/Plugin/CAudioPluginFromCore.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/Plugin/CAudioPluginCoreWrapper.h"
#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/IPluginGUI.h"
#include "Audio/PluginHost/CBuiltInPluginPropertyValue.h"
#include "Containers/TCollection.h"
#include "Core/CNamedAttributes.h"
#include "Core/CEventProvider.h"
#include "Core/ICommand.h"
#include "DataModel/CMTSharedMetadata.h"
#include "Serialization/CXmlDataObject.h"
#include "System/CMessageLoop.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"

#include <gtest/gtest.h>

namespace Corvel::Audio::Plugin::FromCoreTests
{
namespace
{

using TestSupport::CInternalsTestFilter;
using TestSupport::CTestStaticSettings;

class CCountingCommand : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// An editor with a native face that records what its view asked of it.
class CFakeGUI : public ICustomPluginGUI, public IPluginGUI
{
public:
    explicit CFakeGUI(std::vector<const char*>* calls, bool* destroyed) : m_pCalls(calls), m_pDestroyed(destroyed) {}
    ~CFakeGUI() override { *m_pDestroyed = true; }

    void SetConnections(const IPluginGUIConnections*) override {}
    bool Open(void* parent) override
    {
        m_pCalls->push_back("open");
        return parent != nullptr;
    }
    void Close() override { m_pCalls->push_back("close"); }
    bool SetScaleFactor(double scale) override
    {
        m_pCalls->push_back("scale");
        return scale == 2.0;
    }
    void SetVisible(bool visible) override { m_pCalls->push_back(visible ? "show" : "hide"); }
    Core::C2DSize GetSize() const override { return Core::C2DSize(640, 480); }
    Core::IEventProvider& GetResizeEvent() override { return m_Resized; }

private:
    std::vector<const char*>* m_pCalls;
    bool* m_pDestroyed;
    Core::CEventProvider m_Resized;
};

// An editor the plug-in core owns but that has no native face.
class CPlainGUI : public ICustomPluginGUI
{
public:
    void SetConnections(const IPluginGUIConnections*) override {}
};

// The test filter telling when it goes.
class CTrackedFilter : public CInternalsTestFilter
{
public:
    CTrackedFilter(const COptions& options, bool* destroyed) : CInternalsTestFilter(options), m_pDestroyed(destroyed) {}
    ~CTrackedFilter() override
    {
        if (m_pDestroyed != nullptr)
            *m_pDestroyed = true;
    }

private:
    bool* m_pDestroyed;
};

class CTestInternals : public CAudioPluginInternalsBase
{
public:
    using CAudioPluginInternalsBase::CAudioPluginInternalsBase;
    ~CTestInternals() override { Shutdown(); }
};

// A plug-in from core over the pass-through test filter (inputs Bypass, P0..P2 with
// range 0..10 and default 1; output 0 shows P0), on a message loop that never runs.
class FromCore : public ::testing::Test
{
protected:
    static constexpr std::int32_t kBlock = 256;

    void Build(ICustomPluginGUI* editor = nullptr, bool* filterDestroyed = nullptr)
    {
        CInternalsTestFilter::COptions options;
        filter = new CTrackedFilter(options, filterDestroyed);
        CAudioPluginSetup setup;
        setup.mainFilter = filter;
        setup.customGUI = editor;
        CAudioPluginInternalsServices services;
        services.loop = &m_Loop;
        internals = new CTestInternals(setup, "Builtin", m_Settings, services);
        plugin = std::make_unique<CAudioPluginFromCore>(internals);
    }

    void SetUp() override { Build(); }

    CAudioPluginFromCore::CAudioProcessor& Processor() { return plugin->GetProcessor(); }

    void Prepare(std::int32_t outputCount = -1)
    {
        DSP::CProcessSetup setup;
        setup.maxBlockSize = kBlock;
        setup.outputCount = outputCount;
        Processor().Prepare(setup, 48000.0);
    }

    double Param(std::int32_t index) { return Processor().GetParameters().GetAt(index).GetValue(); }

    CTestStaticSettings m_Settings;
    System::CMessageLoop m_Loop;
    CTrackedFilter* filter = nullptr;
    CAudioPluginInternalsBase* internals = nullptr;
    std::unique_ptr<CAudioPluginFromCore> plugin;
};

TEST_F(FromCore, ParametersCopyThePluginInputsThenOutputsAndShareTheirMetadata)
{
    const auto& params = Processor().GetParameters();
    const auto& inputs = internals->GetInputParamsInfo();
    const auto& outputs = internals->GetOutputParamsInfo();
    ASSERT_EQ(params.GetCount(), inputs.GetCount() + outputs.GetCount());
    ASSERT_EQ(params.GetCount(), 5);
    for (std::int32_t i = 0; i < params.GetCount(); ++i)
    {
        const DataModel::Objects::IConstParamInfo& source =
            i < inputs.GetCount() ? inputs.GetAt(i) : outputs.GetAt(i - inputs.GetCount());
        const DataModel::Objects::IConstParamInfo& copy = params.GetAt(i).GetInfo();
        EXPECT_STREQ(copy.GetName(), source.GetName()) << i;
        EXPECT_EQ(copy.GetMinValue(), source.GetMinValue()) << i;
        EXPECT_EQ(copy.GetMaxValue(), source.GetMaxValue()) << i;
        EXPECT_EQ(copy.GetDefaultValue(), source.GetDefaultValue()) << i;
        EXPECT_EQ(copy.GetMetadata(), source.GetMetadata()) << i;
        EXPECT_EQ(params.GetAt(i).GetValue(), source.GetDefaultValue()) << i;
    }
    EXPECT_STREQ(params.GetAt(0).GetInfo().GetName(), "Bypass");
    EXPECT_NE(params.GetAt(0).GetInfo().GetMetadata(), nullptr);
    EXPECT_EQ(Processor().GetInputParamsCount(), 4);
    EXPECT_EQ(Processor().GetOutputParamsCount(), 1);
}

TEST_F(FromCore, PluginFaceForwardsToItsInternals)
{
    EXPECT_EQ(plugin->GetPresetsManager(), internals);
    EXPECT_EQ(plugin->GetInternals(), internals);
    EXPECT_EQ(plugin->GetPresets(), &internals->GetFactoryPresets());
    EXPECT_EQ(plugin->GetPresetFileLoader(), nullptr);
    EXPECT_EQ(plugin->GetPresetFileSaver(), nullptr);
    EXPECT_EQ(plugin->GetEditor(), nullptr);
    EXPECT_STREQ(plugin->GetProductInfo().GetName(), "Internals Probe");
    EXPECT_STREQ(plugin->GetProductInfo().GetVendor(), "Ferrand Audio");
    EXPECT_EQ(Processor().GetInputStrings(), &internals->GetInputStrings());
    EXPECT_EQ(&Processor().GetIOConfigurations(), &filter->GetIOConfigurations());
    EXPECT_EQ(Processor().GetLatency(), filter->GetLatency());
    EXPECT_EQ(Processor().GetTailLength(), filter->GetTailLength());
}

TEST_F(FromCore, ProcessRunsTheFilterWithTheParametersAndSynchronisesTheOutputs)
{
    Prepare();
    Processor().SetParameterValue(1, 7.0);
    DSP::TestSupport::CTestAudioBuffers inputs(2, kBlock, false, 0.25f);
    DSP::TestSupport::CTestAudioBuffers outputs(2, kBlock);
    DSP::CProcessData data;
    data.inputs = &inputs.Streams();
    data.outputs = &outputs.Streams();
    data.sampleCount = kBlock;
    // 50 Hz output refresh at 48 kHz: due after 960 samples.
    for (int block = 0; block < 5; ++block)
        Processor().Process(data);
    EXPECT_EQ(filter->blocks.load(), 5);
    EXPECT_DOUBLE_EQ(filter->current[0], 7.0);
    // A later change reaches the filter as a ramp over the next block.
    Processor().SetParameterValue(1, 3.0);
    Processor().Process(data);
    EXPECT_TRUE(filter->hadVariations);
    EXPECT_DOUBLE_EQ(filter->startValue0, 7.0);
    EXPECT_DOUBLE_EQ(filter->endValue0, 3.0);
    Processor().SetParameterValue(1, 7.0);
    for (int block = 0; block < 4; ++block)
        Processor().Process(data);
    EXPECT_TRUE(DSP::AreAudioStreamsEqual(inputs.Streams(), outputs.Streams(), kBlock));
    // Output P0 follows input P0 into the plug-in's output parameter.
    EXPECT_DOUBLE_EQ(Param(4), 7.0);
    EXPECT_DOUBLE_EQ(internals->GetOutputParams().GetAt(0).GetValue(), 7.0);
}

TEST_F(FromCore, MissingStreamsBecomeSilenceAndSpareBuffers)
{
    struct CCase
    {
        const char* name;
        std::int32_t inputs;
        std::int32_t outputs;
        std::int32_t requestedOutputs;
    };
    const CCase cases[] = {
        {"one input, both outputs", 1, 2, -1},
        {"both inputs, one output", 2, 1, -1},
        {"one of each", 1, 1, -1},
        {"fewer outputs than asked for", 2, 1, 2},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build();
        Prepare(c.requestedOutputs);
        const std::int32_t spares = c.requestedOutputs < 0 ? 2 : 0;
        EXPECT_EQ(Processor().GetSpareOutputs().GetCount(), spares);
        DSP::TestSupport::CTestAudioBuffers inputs(c.inputs, kBlock, false, 0.5f);
        DSP::TestSupport::CTestAudioBuffers outputs(c.outputs, kBlock);
        DSP::CProcessData data;
        data.inputs = &inputs.Streams();
        data.outputs = &outputs.Streams();
        data.sampleCount = kBlock;
        Processor().Process(data);
        EXPECT_EQ(filter->blocks.load(), 1);
        // The first channel passes; a spare buffer took each output the caller lacked.
        EXPECT_TRUE(DSP::IsAudioStreamEqual(inputs.Streams().GetAt(0), outputs.Streams().GetAt(0), kBlock));
        for (std::int32_t i = 0; i < spares; ++i)
            EXPECT_EQ(Processor().GetSpareOutputs().GetAt(i).GetLength(), kBlock);
    }
}

TEST_F(FromCore, BlocksWithoutStreamsTakeTheSilentPath)
{
    Prepare();
    DSP::TestSupport::CTestAudioBuffers outputs(2, kBlock);
    for (std::int32_t c = 0; c < 2; ++c)
        for (std::int32_t k = 0; k < kBlock; ++k)
            outputs.Streams().GetAt(c).GetData()[k] = 1.0f;
    DSP::CProcessData data;
    data.outputs = &outputs.Streams();
    data.sampleCount = kBlock;
    Processor().Process(data);
    // The filter has no tail: the silent path writes silence without processing.
    EXPECT_EQ(filter->blocks.load(), 0);
    EXPECT_TRUE(DSP::AreAudioStreamsSilent(outputs.Streams(), DSP::kSilenceThreshold));

    DSP::TestSupport::CTestAudioBuffers inputs(2, kBlock, false, 0.5f);
    data.inputs = &inputs.Streams();
    data.outputs = nullptr;
    Processor().Process(data);
    EXPECT_EQ(filter->blocks.load(), 1);
}

TEST_F(FromCore, ControlChangesReachTheLastMessage)
{
    Prepare();
    CCountingCommand received;
    CMIDICCMessage& last = internals->GetMIDIController().GetLastMessage();
    last.GetReceivedEvent().Connect(received);
    const MIDI::CMIDIEvent events[] = {TestSupport::ControlChange(3, 20, 5), TestSupport::ControlChange(4, 21, 64)};
    CoreUtilities::TCollection<MIDI::CMIDIEvent, MIDI::IConstMIDIEvent> midi;
    for (const MIDI::CMIDIEvent& event : events)
        midi.Add(new MIDI::CMIDIEvent(event));
    DSP::TestSupport::CTestAudioBuffers inputs(2, kBlock, false, 0.5f);
    DSP::TestSupport::CTestAudioBuffers outputs(2, kBlock);
    DSP::CProcessData data;
    data.inputs = &inputs.Streams();
    data.outputs = &outputs.Streams();
    data.sampleCount = kBlock;
    data.midiInput = &midi;
    Processor().Process(data);
    EXPECT_EQ(last.GetChannel(), 4);
    EXPECT_EQ(last.GetNumber(), 21);
    EXPECT_EQ(last.GetValue(), 64);
    EXPECT_EQ(received.count, 1);
    last.GetReceivedEvent().DisconnectAll(&received);
}

TEST_F(FromCore, BypassFollowsTheBypassParameterAndAnnouncesChangesOnce)
{
    CCountingCommand changed;
    Processor().GetBypassChangedEvent()->Connect(changed);
    Processor().SetBypass(true);
    EXPECT_TRUE(Processor().IsBypassed());
    EXPECT_EQ(Param(0), 1.0);
    EXPECT_EQ(changed.count, 1);
    Processor().SetBypass(true);
    EXPECT_EQ(changed.count, 1);

    // A change of the parameter itself (the host, a preset) moves the state too.
    Processor().SetParameterValue(0, 0.0);
    EXPECT_FALSE(Processor().IsBypassed());
    EXPECT_EQ(changed.count, 2);

    // The processing follows the parameter: a bypassed block passes its input.
    Prepare();
    Processor().SetBypass(true);
    DSP::TestSupport::CTestAudioBuffers inputs(2, kBlock, false, 0.5f);
    DSP::TestSupport::CTestAudioBuffers outputs(2, kBlock);
    DSP::CProcessData data;
    data.inputs = &inputs.Streams();
    data.outputs = &outputs.Streams();
    data.sampleCount = kBlock;
    Processor().Process(data);
    EXPECT_TRUE(DSP::AreAudioStreamsEqual(inputs.Streams(), outputs.Streams(), kBlock));
    Processor().GetBypassChangedEvent()->DisconnectAll(&changed);
}

TEST_F(FromCore, ParameterIndexAtTheCountIsIgnored)
{
    const std::int32_t count = Processor().GetParameters().GetCount();
    std::vector<double> before;
    for (std::int32_t i = 0; i < count; ++i)
        before.push_back(Param(i));
    Processor().SetParameterValue(count, 3.0);
    Processor().SetParameterValue(-1, 3.0);
    for (std::int32_t i = 0; i < count; ++i)
        EXPECT_EQ(Param(i), before[static_cast<std::size_t>(i)]) << i;
    Processor().SetParameterValue(2, 3.0);
    EXPECT_EQ(Param(2), 3.0);
}

TEST_F(FromCore, ResetCapturesTheFiltersStateAfterwards)
{
    Prepare();
    const int captures = filter->dspCaptures.load();
    Processor().Reset();
    EXPECT_EQ(filter->dspCaptures.load(), captures + 1);
}

TEST_F(FromCore, StartBeforePrepareOnlySynchronisesOutputs)
{
    Processor().SetParameterValue(1, 4.0);
    Processor().Start();
    EXPECT_FALSE(internals->IsPrepared());
    // The filter's output shows its current P0, its default until a block applies 4.
    EXPECT_DOUBLE_EQ(Param(4), 1.0);
    Prepare();
    Processor().Start();
    EXPECT_TRUE(internals->IsPrepared());
    EXPECT_DOUBLE_EQ(filter->current[0], 4.0);
    EXPECT_DOUBLE_EQ(Param(4), 4.0);
}

TEST_F(FromCore, StateRoundTripsThroughTheInternalsDocument)
{
    Processor().SetParameterValue(1, 6.0);
    Processor().SetParameterValue(3, 2.5);
    Serialization::CXmlDataObject document("Root", 0);
    ASSERT_TRUE(plugin->Serialize(document));

    bool destroyed = false;
    Build(nullptr, &destroyed);
    EXPECT_EQ(Param(1), 1.0);
    ASSERT_TRUE(plugin->DeSerialize(document));
    EXPECT_EQ(Param(1), 6.0);
    EXPECT_EQ(Param(3), 2.5);
    plugin.reset();
    EXPECT_TRUE(destroyed);
}

TEST_F(FromCore, EditorForwardsToTheNativeFaceAndGoesWithTheInternals)
{
    std::vector<const char*> calls;
    bool guiDestroyed = false;
    bool filterDestroyed = false;
    Build(new CFakeGUI(&calls, &guiDestroyed), &filterDestroyed);
    IPluginEditor* editor = plugin->GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(640, 480));
    int parent = 0;
    EXPECT_TRUE(editor->Open(&parent));
    EXPECT_FALSE(editor->Open(nullptr));
    EXPECT_TRUE(editor->SetScaleFactor(2.0));
    EXPECT_FALSE(editor->SetScaleFactor(1.5));
    editor->Idle();
    editor->Close();
    const std::vector<const char*> expected = {"open", "show", "open", "show", "scale", "scale", "close"};
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_STREQ(calls[i], expected[i]) << i;

    plugin.reset();
    EXPECT_TRUE(guiDestroyed);
    EXPECT_TRUE(filterDestroyed);

    Build(new CPlainGUI());
    EXPECT_EQ(plugin->GetEditor(), nullptr);
}

TEST_F(FromCore, DestroyingThePluginShutsTheInternalsDown)
{
    bool destroyed = false;
    Build(nullptr, &destroyed);
    Prepare();
    plugin.reset();
    EXPECT_TRUE(destroyed);
}

// ---- the running plug-in's own face ----

class CoreWrapper : public ::testing::Test
{
protected:
    TestSupport::CInternalsHarness harness;
};

TEST_F(CoreWrapper, ParametersAreTheHostAdaptersAndProcessingIsLeftToTheWrapper)
{
    harness.Connect();
    CAudioPluginCoreWrapper wrapper(harness.Internals());
    IAudioProcessor& processor = wrapper.GetAudioProcessor();
    ASSERT_EQ(processor.GetParameters().GetCount(), harness.inputs.GetCount());
    for (std::int32_t i = 0; i < harness.inputs.GetCount(); ++i)
        EXPECT_EQ(&processor.GetParameters().GetAt(i), &harness.inputs.GetAt(i)) << i;

    DSP::CProcessSetup setup;
    setup.maxBlockSize = 64;
    processor.Prepare(setup, 48000.0);
    processor.Start();
    DSP::TestSupport::CTestAudioBuffers inputs(2, 64, false, 0.5f);
    DSP::TestSupport::CTestAudioBuffers outputs(2, 64);
    DSP::CProcessData data;
    data.inputs = &inputs.Streams();
    data.outputs = &outputs.Streams();
    data.sampleCount = 64;
    processor.Process(data);
    processor.Reset();
    processor.Stop();
    EXPECT_FALSE(harness.Internals().IsPrepared());
    EXPECT_EQ(harness.filter->blocks.load(), 0);
    EXPECT_TRUE(DSP::AreAudioStreamsSilent(outputs.Streams(), DSP::kSilenceThreshold));

    EXPECT_EQ(wrapper.GetEditor(), nullptr);
    EXPECT_EQ(wrapper.GetPresetsManager(), &harness.Internals());
    EXPECT_EQ(wrapper.GetPresets(), &harness.Internals().GetFactoryPresets());
    EXPECT_STREQ(wrapper.GetProductInfo().GetName(), "Internals Probe");

    processor.SetParameterValue(2, 5.0);
    EXPECT_EQ(harness.inputs.GetAt(2).GetValue(), 5.0);
    processor.SetParameterValue(harness.inputs.GetCount(), 9.0);
    for (std::int32_t i = 0; i < harness.inputs.GetCount(); ++i)
        EXPECT_NE(harness.inputs.GetAt(i).GetValue(), 9.0) << i;
}

TEST_F(CoreWrapper, BypassGoesThroughTheHostsBypassAdapter)
{
    harness.Connect();
    auto wrapper = std::make_unique<CAudioPluginCoreWrapper>(harness.Internals());
    IAudioProcessor& processor = wrapper->GetAudioProcessor();
    CCountingCommand changed;
    processor.GetBypassChangedEvent()->Connect(changed);
    processor.SetBypass(true);
    EXPECT_EQ(harness.inputs.GetAt(0).GetValue(), 1.0);
    EXPECT_EQ(changed.count, 1);
    processor.SetBypass(true);
    EXPECT_EQ(changed.count, 1);
    harness.SetInput(0, 0.0);
    EXPECT_FALSE(processor.IsBypassed());
    EXPECT_EQ(changed.count, 2);
    processor.GetBypassChangedEvent()->DisconnectAll(&changed);

    // Gone, it no longer listens, and the internals run on.
    wrapper.reset();
    harness.SetInput(0, 1.0);
    harness.Prepare();
    harness.RunBlock(64);
    EXPECT_EQ(harness.filter->blocks.load(), 0);
    harness.SetInput(0, 0.0);
    harness.RunBlock(64);
    EXPECT_GE(harness.filter->blocks.load(), 1);
}

// A test filter whose one input custom property asks to hold the plug-in itself.
class CSelfPluginFilter : public CInternalsTestFilter
{
public:
    CSelfPluginFilter() : CInternalsTestFilter(Options())
    {
        DataModel::Objects::CMTSharedMetadata metadata;
        metadata.AddConstParamItem("self_plugin", DataModel::Objects::CParamInfo(DataModel::Objects::kParamReal,
                                                                                 "Self", "", "", nullptr, 0.0,
                                                                                 1.0, 1.0));
        m_InputCustomPropertiesInfo.GetVector()[0].SetName("Myself");
        m_InputCustomPropertiesInfo.GetVector()[0].SetMetadata(&metadata);
    }

private:
    static COptions Options()
    {
        COptions options;
        options.setupProperty = true;
        return options;
    }
};

class SelfPlugin : public ::testing::Test
{
protected:
    SelfPlugin()
    {
        CAudioPluginSetup setup;
        setup.mainFilter = new CSelfPluginFilter();
        setup.options.selfPluginContext = &m_Context;
        CAudioPluginInternalsServices services;
        services.loop = &m_Loop;
        m_pInternals = std::make_unique<CTestInternals>(setup, "VST3", m_Settings, services);
        for (std::int32_t i = 0; i < m_pInternals->GetInputParamsInfo().GetCount(); ++i)
        {
            auto* adapter = new TestSupport::CHostParamAdapter();
            adapter->GetInfo().CopyFrom(m_pInternals->GetInputParamsInfo().GetAt(i));
            m_Inputs.Add(adapter);
        }
    }

    // The plug-in held by the slot value of the "self_plugin" property, or null; the slot
    // must carry the options' context.
    CAudioPluginCoreWrapper* HeldPlugin()
    {
        auto& factory = m_pInternals->GetInputCustomProperties().GetVector()[0];
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> value(factory.CreateValue());
        if (value == nullptr)
            return nullptr;
        auto* slot = static_cast<PluginHost::CBuiltInPluginPropertyValue*>(
            value->GetInterface(PluginHost::CBuiltInPluginPropertyValue::kClassID));
        if (slot == nullptr)
            return nullptr;
        EXPECT_STREQ(slot->GetPluginID(), "Myself");
        EXPECT_EQ(slot->GetPluginContext(), &m_Context);
        return dynamic_cast<CAudioPluginCoreWrapper*>(
            static_cast<IAudioPlugin*>(value->GetInterface(IAudioPlugin::kInterfaceID)));
    }

    // What the options hand to the slot of the plug-in itself.
    int m_Context = 0;
    CTestStaticSettings m_Settings;
    System::CMessageLoop m_Loop;
    CoreUtilities::TCollection<TestSupport::CHostParamAdapter, IPluginGUIConnections::IParam,
                               Containers::IVector<IPluginGUIConnections::IParam>>
        m_Inputs;
    CoreUtilities::TCollection<TestSupport::CHostParamAdapter, IPluginGUIConnections::IConstParam> m_Outputs;
    std::unique_ptr<CTestInternals> m_pInternals;
};

TEST_F(SelfPlugin, MarkedPropertyHoldsThePluginItselfAfterConnectingAndKeepsItOnReset)
{
    EXPECT_EQ(HeldPlugin(), nullptr);
    m_pInternals->ConnectHostAdapters(&m_Inputs, &m_Outputs, nullptr, nullptr);
    CAudioPluginCoreWrapper* held = HeldPlugin();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetInternals(), m_pInternals.get());
    EXPECT_EQ(&held->GetAudioProcessor().GetParameters(), static_cast<Containers::IVector<IAudioProcessor::Parameter>*>(&m_Inputs));

    m_pInternals->ResetInputsToDefaults();
    held = HeldPlugin();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetInternals(), m_pInternals.get());
    m_pInternals.reset();
}

// The slot's state is the plug-in's own: writing or reading it from within the
// plug-in's document must neither recurse nor carry a second copy back in.
TEST_F(SelfPlugin, StateOfThePluginHoldingItselfRoundTripsWithoutRecursing)
{
    m_pInternals->ConnectHostAdapters(&m_Inputs, &m_Outputs, nullptr, nullptr);
    m_Inputs.GetAt(1).SetValue(4.0);
    Serialization::CXmlDataObject document("Preset", 0);
    ASSERT_TRUE(m_pInternals->Serialize(document));
    m_Inputs.GetAt(1).SetValue(2.0);
    ASSERT_TRUE(m_pInternals->DeSerialize(document));
    EXPECT_EQ(m_Inputs.GetAt(1).GetValue(), 4.0);

    // Asked from outside (a slot copying its plug-in's state), the wrapper carries the
    // whole state once.
    CAudioPluginCoreWrapper wrapper(*m_pInternals);
    Serialization::CXmlDataObject copy("Root", 0);
    ASSERT_TRUE(wrapper.Serialize(copy));
    m_Inputs.GetAt(1).SetValue(9.0);
    ASSERT_TRUE(wrapper.DeSerialize(copy));
    EXPECT_EQ(m_Inputs.GetAt(1).GetValue(), 4.0);
}

// Whatever document the plug-in reads, the marked property goes on holding the plug-in
// itself: the slot's content is the very state being restored.
TEST_F(SelfPlugin, MarkedPropertyStillHoldsThePluginItselfAfterARestore)
{
    struct Case
    {
        const char* name;
        const char* context; // "" for none
        bool ownDocument;    // else a document of only a "version"
        std::int32_t version;
    };
    const Case cases[] = {
        {"own document", "", true, 0},
        {"own document as a preset", "Preset", true, 0},
        {"document without the property", "", false, 4},
        {"old document", "", false, 2},
    };
    m_pInternals->ConnectHostAdapters(&m_Inputs, &m_Outputs, nullptr, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Containers::CNamedAttributes attributes;
        if (c.context[0] != '\0')
            attributes.SetValue("ApplicativeContext", c.context);
        Serialization::CXmlDataObject document("Preset", 0);
        document.SetContext(&attributes);
        if (c.ownDocument)
            ASSERT_TRUE(m_pInternals->Serialize(document));
        else
            document.WriteInt32("version", c.version);

        ASSERT_TRUE(m_pInternals->DeSerialize(document));
        CAudioPluginCoreWrapper* held = HeldPlugin();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->GetInternals(), m_pInternals.get());
    }
}

} // namespace
} // namespace Corvel::Audio::Plugin::FromCoreTests

/*
 * Checks that plug-ins made by a shared factory behave like a plug-in core driven directly, and
 * that plug-ins of one package share a single reference-counted configuration. The fixture names
 * its package after the running test, so the configuration key and the counts read under it belong
 * to that test alone. Plug-ins come from the fixture's Create() and are examined through their
 * processor, their presets manager and the static counts of CSharedAudioPluginConfigHolder.
 * CReferenceCore runs the equaliser without the factory, so the two outputs can be compared block
 * by block. Preset and skin files are written before the plug-in that should pick them up is
 * created.
 */
#include "Audio/Plugin/SharedAudioPluginFactory.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/Filters/CSimpleEQ.h"
#include "Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/CSharedAudioPluginConfigHolder.h"
#include "Audio/Plugin/CSharedAudioPluginFilePathsNoCreate.h"
#include "Audio/Plugin/CSharedExternalAudioPluginFilePaths.h"
#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/IAudioPluginStaticSettings.h"
#include "Audio/Plugin/IPluginGUI.h"
#include "Audio/Plugin/Interfaces/IAudioProcessingOptions.h"
#include "Audio/Plugin/Interfaces/IPreset.h"
#include "Containers/TCollection.h"
#include "Core/CEventProvider.h"
#include "Core/ICommand.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CXmlDataObject.h"
#include "System/CMessageLoop.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/Audio/Plugin/TemporaryHome.h"

#include <gtest/gtest.h>

namespace Corvel::Audio::Plugin::SharedFactoryTests
{
namespace
{

namespace fs = std::filesystem;
using DSP::Filters::CSimpleEQ;
using CEQFactory = SharedAudioPluginFactory<CSimpleEQ, CSimpleEQ::Create>;

constexpr const char* kTestClassID = "{6F0B8F52-3C1D-4E8A-9A57-2B4C1D9E7A10}";
// Serves as the processed block length, the maximum block size given at preparation and the length
// of the test buffers, so these stay in step.
constexpr std::int32_t kBlock = 256;
constexpr double kRate = 48000.0;

// The index of the named parameter among the processor's parameters, or -1.
std::int32_t FindParam(IAudioProcessor& processor, const char* name)
{
    // The whole name has to match, so "Gain" does not find "P2 Gain"; with duplicate names the
    // lowest index wins. The result is the index that SetParameterValue takes, so a caller must
    // rule out -1 before using it.
    const auto& params = processor.GetParameters();
    for (std::int32_t i = 0; i < params.GetCount(); ++i)
        if (std::strcmp(params.GetAt(i).GetInfo().GetName(), name) == 0)
            return i;
    return -1;
}

// Both the made plug-in and the reference core are prepared with this setup; a difference here
// would make their outputs incomparable.
DSP::CProcessSetup StereoSetup()
{
    DSP::CProcessSetup setup;
    setup.maxBlockSize = kBlock;
    setup.inputCount = 2;
    setup.outputCount = 2;
    return setup;
}

// Two channels of a few sines, different per channel.
void FillSignal(DSP::TestSupport::CTestAudioBuffers& buffers, std::int32_t block)
{
    for (std::int32_t c = 0; c < 2; ++c)
        for (std::int32_t k = 0; k < kBlock; ++k)
        {
            // Time runs on across blocks, so the sines have no jump at a block border: block 0
            // ends with sample 255 and block 1 starts at 256 / 48000, about 5.33 ms. Channel 0
            // gets 110 Hz and channel 1 gets 160 Hz, both with 3000 Hz added, and the sum stays
            // within 0.5 either way.
            const double t = (block * kBlock + k) / kRate;
            buffers.Streams().GetAt(c).GetData()[k] = static_cast<float>(
                0.3 * std::sin(2.0 * M_PI * (110.0 + 50.0 * c) * t) + 0.2 * std::sin(2.0 * M_PI * 3000.0 * t));
        }
}

// The count is static because the maker is a plain function with no object to keep it in. It lasts
// as long as the process, so a test sets it to 0 before relying on it.
struct CEditorProbe
{
    static inline int made = 0;
};

// An editor with a native face, as an editor maker makes it.
class CProbeGUI : public ICustomPluginGUI, public IPluginGUI
{
public:
    void SetConnections(const IPluginGUIConnections*) override {}
    bool Open(void*) override { return true; }
    void Close() override {}
    bool SetScaleFactor(double) override { return false; }
    void SetVisible(bool) override {}
    // The editor test compares against this size to recognise the probe behind the plug-in's
    // editor interface.
    Core::C2DSize GetSize() const override { return Core::C2DSize(10, 10); }
    Core::IEventProvider& GetResizeEvent() override { return m_Resized; }

private:
    Core::CEventProvider m_Resized;
};

// Counts the call, then hands over a new object without keeping a pointer to it, so whoever called
// the maker has to dispose of the editor.
ICustomPluginGUI* MakeProbeEditor()
{
    ++CEditorProbe::made;
    return new CProbeGUI();
}

class CCountingCommand : public Core::ICommand
{
public:
    void Execute() override { count.fetch_add(1); }
    // Atomic, so that a notification from another thread would still be counted correctly.
    std::atomic<int> count{0};
};

// A factory of the equaliser under a test class identifier, for a package of its own
// whose component folder in the data folder the test may fill and removes afterwards.
class SharedFactory : public Test::CTemporaryHomeTest
{
protected:
    void SetUp() override
    {
        CTemporaryHomeTest::SetUp();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name makes the key unique within this suite, so a count left over from one
        // test cannot disturb the next. For StateRoundTripsBetweenPlugins the package is
        // "FactoryTest_StateRoundTripsBetweenPlugins".
        m_Package = std::string("FactoryTest_") + info->name();
        m_PackageInfo = CPackageInfo("Ferrand Audio", "Ferrand's Strumfold", m_Package.c_str());
        CSimpleEQ::CSettings settings;
        settings.channels = 2;
        settings.bands = 3;
        factory = std::make_unique<CEQFactory>(kTestClassID, m_PackageInfo, settings, 4);
        CAudioPluginOptions options;
        options.undoHistorySize = 0;
        factory->SetOptions(options);
        const CSharedAudioPluginFilePaths paths(&m_PackageInfo, false);
        // Kept as a string so that TearDown can remove the folder without building the paths
        // object again.
        m_Component = paths.GetComponentFolderPath();
    }

    void TearDown() override
    {
        std::error_code ignored;
        // The path is still empty if SetUp ended early, and then there is nothing to remove. The
        // error code overload keeps a failed removal from throwing, and a folder that was not
        // created counts as nothing removed.
        if (!m_Component.empty())
            fs::remove_all(m_Component, ignored);
        CTemporaryHomeTest::TearDown();
    }

    // The factory returns an untyped pointer, so the cast is right only because the interface
    // asked for is the one cast to. The plug-in is then deleted through IAudioPlugin instead of
    // going back to the factory's Destroy; that also gives up its share of the configuration, as
    // the sharing test checks. A refused request gives an empty pointer, which callers assert
    // against first.
    std::unique_ptr<IAudioPlugin> Create()
    {
        return std::unique_ptr<IAudioPlugin>(static_cast<IAudioPlugin*>(factory->Create(kTestClassID,
                                                                                         IAudioPlugin::kInterfaceID)));
    }

    // Has to equal the key the holder derives from the package, which is checked against the
    // internals' GetKey(). It returns a temporary, so Key().c_str() may be used only within the
    // expression that calls it.
    std::string Key() const { return "Ferrand's Strumfold/" + m_Package; }

    std::string m_Package;
    CPackageInfo m_PackageInfo;
    std::string m_Component;
    // Declared after m_PackageInfo and so destroyed before it, which keeps the package description
    // alive for as long as the factory exists.
    std::unique_ptr<CEQFactory> factory;
};

// Either identifier being wrong or null is enough for a refusal. The count is read while the
// object lives and again after its destruction, so a successful case goes 0, 1, 0 and a refused
// one stays at 0.
TEST_F(SharedFactory, CreatesOnlyItsClassUnderThePluginInterface)
{
    struct CCase
    {
        const char* classID;
        const char* interfaceID;
        bool made;
    };
    const CCase cases[] = {
        {kTestClassID, IAudioPlugin::kInterfaceID, true},
        {kTestClassID, "{E900AD5C-B0A3-480F-A963-328411029EE6}", false},
        {kTestClassID, IAudioProcessingOptions::kInterfaceID, false},
        {"{1EBCA44C-82F3-4B3C-B126-DE74D0FA2BF3}", IAudioPlugin::kInterfaceID, false},
        {nullptr, IAudioPlugin::kInterfaceID, false},
        {kTestClassID, nullptr, false},
        {"", "", false},
    };
    for (const CCase& c : cases)
    {
        void* object = factory->Create(c.classID, c.interfaceID);
        EXPECT_EQ(object != nullptr, c.made) << (c.classID ? c.classID : "null") << " "
                                             << (c.interfaceID ? c.interfaceID : "null");
        // Nothing made means no share of the configuration either.
        EXPECT_EQ(CSharedAudioPluginConfigHolder::GetReferenceCount(Key().c_str()), c.made ? 1 : 0);
        if (object != nullptr)
        {
            // The pointer carries no type, so Destroy is given the same interface identifier that
            // Create was asked for.
            EXPECT_TRUE(factory->Destroy(IAudioPlugin::kInterfaceID, object));
        }
        EXPECT_EQ(CSharedAudioPluginConfigHolder::GetReferenceCount(Key().c_str()), 0);
    }
    EXPECT_FALSE(factory->Destroy("{00000000-0000-0000-0000-000000000000}", nullptr));
}

TEST_F(SharedFactory, MadePluginCarriesTheFactorysPackageOptionsAndFormat)
{
    auto plugin = Create();
    ASSERT_NE(plugin, nullptr);
    // The presets manager is reached as an interface; the cast finds the internals object behind
    // it, and gives null if another class implements the manager.
    auto* internals = dynamic_cast<CSharedAudioPluginInternals*>(plugin->GetPresetsManager());
    ASSERT_NE(internals, nullptr);
    EXPECT_STREQ(internals->GetFormatName(), "Builtin");
    EXPECT_EQ(internals->GetPluginOptions().undoHistorySize, 0);
    EXPECT_STREQ(internals->GetKey(), Key().c_str());
    EXPECT_NE(dynamic_cast<CSimpleEQ*>(internals->GetMainFilter()), nullptr);
    // "Bypass" and the equaliser's 21 parameters.
    IAudioProcessor& processor = plugin->GetAudioProcessor();
    // "Bypass" takes index 0, so the equaliser's own parameters fill indices 1 to 21.
    EXPECT_EQ(internals->GetInputParamsInfo().GetCount(), 22);
    EXPECT_STREQ(processor.GetParameters().GetAt(0).GetInfo().GetName(), "Bypass");
    EXPECT_STREQ(processor.GetParameters().GetAt(1).GetInfo().GetName(), "LC Frequency");
    EXPECT_EQ(processor.GetIOConfigurations().GetInputs().GetCount(), 2);
    // No editor maker is set and no skin file exists here; the editor test shows that both are
    // needed.
    EXPECT_EQ(plugin->GetEditor(), nullptr);
}

TEST_F(SharedFactory, RunsTheRegisteredWayThroughTheRuntimeFactory)
{
    // The runtime gets a plain pointer while the fixture keeps ownership, so the factory has to
    // stay alive until it is unregistered.
    ASSERT_TRUE(Runtime::RegisterObjectFactory(kTestClassID, IAudioPlugin::kInterfaceID, factory.get()));
    // A second registration of the pair inserts nothing.
    CEQFactory other(kTestClassID, m_PackageInfo, CSimpleEQ::CSettings(), 4);
    EXPECT_FALSE(Runtime::RegisterObjectFactory(kTestClassID, IAudioPlugin::kInterfaceID, &other));
    std::unique_ptr<IAudioPlugin> plugin(
        static_cast<IAudioPlugin*>(Runtime::CreateObject(kTestClassID, IAudioPlugin::kInterfaceID)));
    EXPECT_NE(plugin, nullptr);
    EXPECT_EQ(Runtime::CreateObject(kTestClassID, IAudioProcessingOptions::kInterfaceID), nullptr);
    // Looks the pair up again to show that the refused registration did not replace the first
    // factory.
    EXPECT_EQ(Runtime::GetObjectFactory(kTestClassID, IAudioPlugin::kInterfaceID), factory.get());
    plugin.reset();
    // The registration would otherwise outlast the fixture's factory and keep a pointer to a
    // destroyed object. The plug-in was released beforehand, while its factory was still
    // registered.
    Runtime::UnregisterObjectFactory(kTestClassID, IAudioPlugin::kInterfaceID);
    EXPECT_EQ(Runtime::CreateObject(kTestClassID, IAudioPlugin::kInterfaceID), nullptr);
}

// The reference: the same equaliser in a plug-in core driven the way a format wrapper
// drives it, with host adapters of its own.
class CReferenceCore
{
public:
    CReferenceCore()
    {
        // The settings stay at their defaults, while the fixture asks for two channels and three
        // bands. The comparison holds only as long as both give the same parameters in the same
        // order and the same sound.
        CSimpleEQ::CSettings settings;
        CAudioPluginSetup setup;
        setup.mainFilter = CSimpleEQ::Create(settings);
        CAudioPluginInternalsServices services;
        services.loop = &m_Loop;
        m_pInternals = std::make_unique<CTestInternals>(setup, "Builtin", m_Settings, services);
        const auto& infos = m_pInternals->GetInputParamsInfo();
        // Adapters are added in parameter order, so an index found on the made plug-in also
        // selects the matching adapter here. Starting from the default values gives both sides the
        // same initial state.
        for (std::int32_t i = 0; i < infos.GetCount(); ++i)
        {
            auto* adapter = new TestSupport::CHostParamAdapter();
            adapter->GetInfo().CopyFrom(infos.GetAt(i));
            adapter->StoreValue(infos.GetAt(i).GetDefaultValue());
            inputs.Add(adapter);
        }
        // The adapters are complete before they are connected, and connected before processing is
        // prepared, so the core has its inputs from the first block on.
        m_pInternals->ConnectHostAdapters(&inputs, &m_Outputs, nullptr, nullptr);
        m_pInternals->PrepareProcessing(StereoSetup(), kRate);
    }

    void Run(DSP::CProcessData& data) // audio thread
    {
        CAudioPluginInternalsBase& core = *m_pInternals;
        core.BeginAudioBlock();
        core.AdvanceTimers(data.sampleCount);
        // Adapter 0 is "Bypass", a number used as a switch: 0.0 and 0.5 leave the equaliser
        // running, 1.0 bypasses it. It is read before the block is processed, so a change takes
        // effect in that same block.
        core.GetBypassManager().SetBypass(inputs.GetAt(0).GetValue() > 0.5);
        // Turns the values waiting in the adapters into variations for this block. The result may
        // be null, and then there are no changed values to copy after processing.
        const DSP::IConstFilterPropertiesVariations* variations = core.ApplyPendingChanges(data.sampleCount);
        data.variations = variations;
        core.GetBypassManager().ProcessBlockNoSilenceCheck(data);
        core.AdvanceOutputTimers(data.sampleCount);
        // Comes after the block has been processed, since the filter reads the variations during
        // the block.
        if (variations != nullptr)
            core.GetParamsVariations().CopyDirtyValues(true);
        core.PostProcessBlock();
        core.EndAudioBlock(data.sampleCount);
        // The caller reuses this block description for the made plug-in, which must not receive
        // variations that belong to this core.
        data.variations = nullptr;
    }

    // Public so that a test can set values on the adapters as a host would.
    CoreUtilities::TCollection<TestSupport::CHostParamAdapter, IPluginGUIConnections::IParam,
                               Containers::IVector<IPluginGUIConnections::IParam>>
        inputs;

private:
    class CTestInternals : public CAudioPluginInternalsBase
    {
    public:
        using CAudioPluginInternalsBase::CAudioPluginInternalsBase;
        // Shutdown runs here, in the most derived destructor, while the object is still whole and
        // before the base class is torn down.
        ~CTestInternals() override { Shutdown(); }
    };

    TestSupport::CTestStaticSettings m_Settings;
    System::CMessageLoop m_Loop;
    CoreUtilities::TCollection<TestSupport::CHostParamAdapter, IPluginGUIConnections::IConstParam> m_Outputs;
    // Declared last and so destroyed first: the core was given the addresses of the loop and of
    // both adapter collections, and these must outlive it.
    std::unique_ptr<CTestInternals> m_pInternals;
};

TEST_F(SharedFactory, MadePluginProcessesExactlyAsItsCoreDrivenByAWrapper)
{
    auto plugin = Create();
    ASSERT_NE(plugin, nullptr);
    IAudioProcessor& processor = plugin->GetAudioProcessor();
    processor.Prepare(StereoSetup(), kRate);
    CReferenceCore reference;

    const std::int32_t gain = FindParam(processor, "Gain");
    const std::int32_t bell = FindParam(processor, "P2 Gain");
    // Zero is excluded along with -1, because index 0 is "Bypass" and not a parameter of the
    // equaliser.
    ASSERT_GT(gain, 0);
    ASSERT_GT(bell, 0);
    // Set on both sides before the first block, so that the equaliser alters the signal from the
    // start.
    processor.SetParameterValue(bell, 9.0);
    reference.inputs.GetAt(bell).SetValue(9.0);

    DSP::TestSupport::CTestAudioBuffers inputs(2, kBlock);
    DSP::TestSupport::CTestAudioBuffers ours(2, kBlock);
    DSP::TestSupport::CTestAudioBuffers theirs(2, kBlock);
    DSP::CProcessData block;
    block.inputs = &inputs.Streams();
    block.sampleCount = kBlock;
    bool changed = false;
    for (std::int32_t b = 0; b < 8; ++b)
    {
        FillSignal(inputs, b);
        // A change between blocks ramps over the next one.
        if (b == 3)
        {
            processor.SetParameterValue(gain, -6.0);
            reference.inputs.GetAt(gain).SetValue(-6.0);
        }
        // Both sides read the same input but write to outputs of their own, so neither result can
        // overwrite the other. Each side also keeps its own filter state, which is why the same
        // block can be processed twice.
        block.outputs = &ours.Streams();
        processor.Process(block);
        block.outputs = &theirs.Streams();
        reference.Run(block);
        // Stops at the first difference, because the filters carry state and later blocks would
        // probably differ as a mere consequence.
        ASSERT_TRUE(DSP::AreAudioStreamsEqual(ours.Streams(), theirs.Streams(), kBlock)) << "block " << b;
        changed = changed || !DSP::AreAudioStreamsEqual(inputs.Streams(), ours.Streams(), kBlock);
    }
    // The parameters reached the equaliser: it no longer passes the signal unchanged.
    EXPECT_TRUE(changed);
}

TEST_F(SharedFactory, PluginsOfOneFactoryShareOneConfigurationUntilTheLastGoes)
{
    // Declared before the plug-ins so that it is destroyed after them; they still change the
    // reference count when an assertion ends the test early.
    CCountingCommand told;
    auto first = Create();
    ASSERT_NE(first, nullptr);
    // Connected only once the first plug-in has created the entry. From then on the count of calls
    // follows the changes in the number of holders: 1 when the second arrives, 2 when the first
    // goes, 3 when the last goes.
    ASSERT_TRUE(CSharedAudioPluginConfigHolder::ConnectEntryListener(Key().c_str(), told));
    auto second = Create();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CSharedAudioPluginConfigHolder::GetReferenceCount(Key().c_str()), 2);
    EXPECT_EQ(told.count.load(), 1);

    auto* a = dynamic_cast<CSharedAudioPluginInternals*>(first->GetPresetsManager());
    auto* b = dynamic_cast<CSharedAudioPluginInternals*>(second->GetPresetsManager());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a->GetMainFilter(), b->GetMainFilter());
    // Compares addresses, not contents: both plug-ins must refer to the very same settings object.
    EXPECT_EQ(&a->GetStaticSettings(), &b->GetStaticSettings());
    EXPECT_EQ(&a->GetStaticSettings().GetDefaultSettings(), &b->GetStaticSettings().GetDefaultSettings());
    // Flags 4: the shared paths that make no folders.
    EXPECT_EQ(typeid(a->GetStaticSettings().GetFilePaths()), typeid(CSharedAudioPluginFilePathsNoCreate));

    // Each plug-in keeps its own parameters.
    second->GetAudioProcessor().SetParameterValue(1, 500.0);
    EXPECT_NE(first->GetAudioProcessor().GetParameters().GetAt(1).GetValue(), 500.0);

    first.reset();
    EXPECT_EQ(told.count.load(), 2);
    EXPECT_EQ(CSharedAudioPluginConfigHolder::GetReferenceCount(Key().c_str()), 1);
    // The first plug-in is gone, so its pointer a must no longer be used, while b stays valid
    // until second is reset. Reading the paths and preparing show that the configuration survives
    // the plug-in that first created it.
    const std::string preferences = b->GetStaticSettings().GetFilePaths().GetPreferencesFilePath();
    EXPECT_NE(preferences.find(m_Package), std::string::npos);
    second->GetAudioProcessor().Prepare(StereoSetup(), kRate);
    EXPECT_TRUE(b->IsPrepared());

    second.reset();
    EXPECT_EQ(told.count.load(), 3);
    EXPECT_EQ(CSharedAudioPluginConfigHolder::GetReferenceCount(Key().c_str()), 0);
    // The listener went with the entry; the next plug-in builds the configuration anew.
    auto third = Create();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(CSharedAudioPluginConfigHolder::GetReferenceCount(Key().c_str()), 1);
    EXPECT_EQ(told.count.load(), 3);
}

// The two plug-ins come from one factory and have the same parameter layout, so indices found in
// the source also fit the target.
TEST_F(SharedFactory, StateRoundTripsBetweenPlugins)
{
    auto first = Create();
    auto second = Create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    IAudioProcessor& source = first->GetAudioProcessor();
    const std::int32_t gain = FindParam(source, "Gain");
    const std::int32_t frequency = FindParam(source, "P1 Frequency");
    source.SetParameterValue(gain, -12.5);
    source.SetParameterValue(frequency, 333.0);
    Serialization::CXmlDataObject document("Root", 0);
    ASSERT_TRUE(first->Serialize(document));

    IAudioProcessor& target = second->GetAudioProcessor();
    // Makes sure the target does not hold the value already, since the check after loading would
    // then prove nothing.
    EXPECT_NE(target.GetParameters().GetAt(gain).GetValue(), -12.5);
    ASSERT_TRUE(second->DeSerialize(document));
    EXPECT_DOUBLE_EQ(target.GetParameters().GetAt(gain).GetValue(), -12.5);
    EXPECT_DOUBLE_EQ(target.GetParameters().GetAt(frequency).GetValue(), 333.0);
}

TEST_F(SharedFactory, FactoryPresetsAreReachableAndLoad)
{
    auto author = Create();
    ASSERT_NE(author, nullptr);
    // The baseline: with no preset file written yet the list is empty, so the single preset found
    // later must be the saved one.
    EXPECT_EQ(author->GetPresets()->GetCount(), 0);
    IAudioProcessor& source = author->GetAudioProcessor();
    const std::int32_t gain = FindParam(source, "Gain");
    source.SetParameterValue(gain, 4.0);
    const CSharedAudioPluginFilePaths paths(&m_PackageInfo, false);
    const std::string folder = paths.GetFactoryPresetsFolderPath();
    fs::create_directories(folder);
    ASSERT_TRUE(author->GetPresetsManager()->SavePresetFile((folder + "/Warm.preset").c_str()));
    // The author is released first, so the value 4.0 can reach the next plug-in only by way of the
    // file.
    author.reset();

    auto plugin = Create();
    ASSERT_NE(plugin, nullptr);
    Containers::IVector<IPreset>* presets = plugin->GetPresets();
    ASSERT_NE(presets, nullptr);
    ASSERT_EQ(presets->GetCount(), 1);
    EXPECT_STREQ(presets->GetAt(0).GetName(), "Warm");
    // Finding a preset must not apply it: the gain is still 0.0 here and becomes 4.0 only through
    // Load().
    EXPECT_EQ(plugin->GetAudioProcessor().GetParameters().GetAt(gain).GetValue(), 0.0);
    presets->GetAt(0).Load();
    EXPECT_EQ(plugin->GetAudioProcessor().GetParameters().GetAt(gain).GetValue(), 4.0);
    EXPECT_EQ(plugin->GetPresetsManager()->GetCurrentPresetIndex(), 0);
}

TEST_F(SharedFactory, EditorComesOnlyWithTheDefaultSkin)
{
    factory->SetEditorMaker(&MakeProbeEditor);
    CEditorProbe::made = 0;
    // A maker is set but the skin file is missing, and the maker is not even called.
    auto without = Create();
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->GetEditor(), nullptr);
    EXPECT_EQ(CEditorProbe::made, 0);

    const CSharedAudioPluginFilePaths paths(&m_PackageInfo, false);
    const fs::path skin = paths.GetDefaultSkinFilePath();
    fs::create_directories(skin.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the file is fully written
    // before the next plug-in looks for it.
    std::ofstream(skin) << "<SKIN/>";
    auto with = Create();
    ASSERT_NE(with, nullptr);
    // Read before GetEditor() is called, which shows that the editor is made along with the
    // plug-in and not on first request.
    EXPECT_EQ(CEditorProbe::made, 1);
    ASSERT_NE(with->GetEditor(), nullptr);
    EXPECT_EQ(with->GetEditor()->GetSize(), Core::C2DSize(10, 10));

    // Without a maker there is no editor this layer could make.
    factory->SetEditorMaker(nullptr);
    auto plain = Create();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetEditor(), nullptr);
}

TEST_F(SharedFactory, FlagsChooseTheKindOfSharedFilePaths)
{
    struct CCase
    {
        std::int32_t flags;
        // A reference, because type_info objects cannot be copied; those that typeid yields live
        // until the program ends.
        const std::type_info& paths;
    };
    const CCase cases[] = {
        {0, typeid(CSharedAudioPluginFilePaths)},
        {4, typeid(CSharedAudioPluginFilePathsNoCreate)},
        {2, typeid(CSharedExternalAudioPluginFilePaths)},
        {6, typeid(CSharedExternalAudioPluginFilePaths)},
    };
    for (const CCase& c : cases)
    {
        // Both holders end with the pass, which removes the entry. Without that, the kind chosen
        // for flags 0 would stay in place for the rest of the table.
        CSharedAudioPluginConfigHolder holder(&m_PackageInfo, c.flags);
        ASSERT_NE(holder.GetSharedConfig(), nullptr);
        // Applied to a reference to a polymorphic object, typeid gives the class of the actual
        // object and not the declared one.
        EXPECT_EQ(typeid(holder.GetSharedConfig()->GetFilePaths()), c.paths) << c.flags;
        // A second holder shares the first one's kind whatever its flags.
        CSharedAudioPluginConfigHolder later(&m_PackageInfo, c.flags ^ 4);
        EXPECT_EQ(later.GetSharedConfig(), holder.GetSharedConfig()) << c.flags;
    }
    EXPECT_EQ(CSharedAudioPluginConfigHolder::GetReferenceCount(Key().c_str()), 0);
}

TEST_F(SharedFactory, HolderWithoutPackageUsesTheEmptyKey)
{
    // Holders made without a package share one entry, which is not tied to a test's name. The
    // count of 1 below therefore relies on no other such holder being alive in the process.
    CSharedAudioPluginConfigHolder holder(nullptr, 4);
    EXPECT_STREQ(holder.GetKey(), "");
    ASSERT_NE(holder.GetSharedConfig(), nullptr);
    EXPECT_EQ(CSharedAudioPluginConfigHolder::GetReferenceCount(""), 1);
    {
        CSharedAudioPluginConfigHolder second(nullptr, 0);
        EXPECT_EQ(second.GetSharedConfig(), holder.GetSharedConfig());
        EXPECT_EQ(CSharedAudioPluginConfigHolder::GetReferenceCount(""), 2);
    }
    // The inner holder gave up its share at the end of its scope, while the outer one keeps the
    // entry alive.
    EXPECT_EQ(CSharedAudioPluginConfigHolder::GetReferenceCount(""), 1);
}

TEST_F(SharedFactory, ConcurrentHoldersOfOneKeyLeaveNoEntryBehind)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 25;
    // The threads only count failures here, and the main thread checks the total after joining
    // them.
    std::atomic<int> missing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, &missing] {
            for (int r = 0; r < kRounds; ++r)
            {
                // Lives for a single round, so the 4 threads take and release 100 shares in total,
                // and the entry may disappear and be built again many times. While this holder
                // lives its own share counts, so the number read must be at least 1 whatever the
                // other threads do.
                CSharedAudioPluginConfigHolder holder(&m_PackageInfo, 4);
                if (holder.GetSharedConfig() == nullptr ||
                    CSharedAudioPluginConfigHolder::GetReferenceCount(Key().c_str()) < 1)
                    missing.fetch_add(1);
            }
        });
    // Joining comes before the checks, so that the counts are final and no thread still uses the
    // captured local or the fixture.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(CSharedAudioPluginConfigHolder::GetReferenceCount(Key().c_str()), 0);
}

} // namespace
} // namespace Corvel::Audio::Plugin::SharedFactoryTests

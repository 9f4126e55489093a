/*
 * Checks how the plug-in adapter loads, wires, saves and tears down VST3 plug-ins, mostly against
 * small fake modules that keep a journal of the calls they receive. A typical test opens a probe
 * on a fake, notes its counts, creates an adapter for the same bundle and then compares the
 * journal, blobs and counts with what it expects. Flags, blobs and the journal belong to the fake
 * module and are shared by whoever has it open, so the probe clears the journal when it opens and
 * the flags when it closes. Whether a flag or blob is set before or after the adapter is created
 * matters, because creation itself calls into the plug-in. The last tests run the same adapter
 * against the product's bundle, with expectations read from that bundle's own factory.
 */
#include "Audio/VST3Host/CVST3PluginAdapter.h"

#include "Audio/DSP/IProcessInfo.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/VST3Host/CVST3AudioProcessor.h"
#include "Audio/VST3Host/CVST3HostApplication.h"
#include "DataModel/IFileLoader.h"
#include "DataModel/IFileSaver.h"
#include "Platform/VST3/FUnknownHelpers.h"
#include "Platform/VST3/VST3Text.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/Audio/VST3Host/Fakes/FakeProbe.h"
#include "Tests/System/TemporaryFolder.h"
#include "Tests/Support/MemoryStreamHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvel::Audio::VST3Host
{
namespace
{

using FakeVST3::FakeEvent;
using FakeVST3::IFakeProbe;
using Serialization::CMemDataObject;

// ---- Sub-category mapping -------------------------------------------------------------------

TEST(VST3CategoryMapping, SubCategoryTextsGiveTheProductCategory)
{
    struct CCase
    {
        // May be null, which must map like an unknown text.
        const char* text;
        std::int32_t category;
    };
    // A category comes only from an exact match of the whole text. "Fx|Delay" gives 8 and
    // "Fx|Reverb" gives 9, but "Fx|Delay|Reverb" matches neither and falls to 14, as do the empty
    // and null texts.
    const CCase cases[] = {
        {"Fx", 0},
        {"Instrument", 1},
        {"Fx|Analyzer", 3},
        {"Fx|Dynamics", 4},
        {"Fx|Filter", 6},
        {"Fx|Distortion", 7},
        {"Fx|Delay", 8},
        {"Fx|Reverb", 9},
        {"Fx|Modulation", 10},
        {"Fx|Generator", 12},
        {"Fx|EQ", 14},           // not the EQ category
        {"Fx|Delay|Reverb", 14}, // several sub-categories
        {"Instrument|Synth", 14},
        {"fx", 14},  // compared case-sensitively
        {"Fx ", 14}, // and whole
        {"", 14},
        {nullptr, 14},
    };
    // The failure message swaps a null text for "(null)", because streaming a null character
    // pointer is undefined.
    for (const auto& c : cases)
        EXPECT_EQ(VST3CategoryFromSubCategories(c.text), c.category)
            << (c.text != nullptr ? c.text : "(null)");
}

// ---- Host application -------------------------------------------------------------------------

TEST(CVST3HostApplication, NamesTheHost)
{
    CVST3HostApplication host;
    VST3::String128 name;
    // Filled with a non-zero character so that the terminator checked below can only have been
    // written by getName.
    std::fill(std::begin(name), std::end(name), u'x');
    EXPECT_EQ(host.getName(name), VST3::kResultOk);
    EXPECT_EQ(VST3::ToUTF8(name), "Ferrand's VST3 Host");
    // The element just past the last character must be the terminating zero; without it a plug-in
    // would read on into the x's.
    EXPECT_EQ(name[std::char_traits<char16_t>::length(u"Ferrand's VST3 Host")], 0);

    void* answer = nullptr;
    ASSERT_EQ(host.queryInterface(VST3::IHostApplication::iid.bytes, &answer), VST3::kResultOk);
    // The interface pointer must be the host's own base subobject, not a separate object.
    EXPECT_EQ(answer, static_cast<VST3::IHostApplication*>(&host));
    // A successful queryInterface hands out a reference; this gives it back before the host, a
    // local variable, goes out of scope.
    host.release();
}

// ---- Fake modules ---------------------------------------------------------------------------------

#if defined(CORVEL_VST3_FAKE_SINGLE)
#define CORVEL_HAVE_FAKES 1
// Only the first macro is tested above, so a build that defines it has to define the other six as
// well.
constexpr const char* kSingleBundle = CORVEL_VST3_FAKE_SINGLE;
constexpr const char* kScanBundle = CORVEL_VST3_FAKE_SCAN;
constexpr const char* kPlainBundle = CORVEL_VST3_FAKE_PLAIN;
constexpr const char* kEQBundle = CORVEL_VST3_FAKE_EQ;
constexpr const char* kProgramsBundle = CORVEL_VST3_FAKE_PROGRAMS;
constexpr const char* kRefusingBundle = CORVEL_VST3_FAKE_REFUSING;
constexpr const char* kTwinsBundle = CORVEL_VST3_FAKE_TWINS;
#else
// These let the test bodies compile without the fakes; the fixture's SetUp skips them before they
// run.
constexpr const char* kSingleBundle = "";
constexpr const char* kScanBundle = "";
constexpr const char* kPlainBundle = "";
constexpr const char* kEQBundle = "";
constexpr const char* kProgramsBundle = "";
constexpr const char* kRefusingBundle = "";
constexpr const char* kTwinsBundle = "";
#endif

// Copies by range rather than as a C string, so zero bytes inside a state blob are kept.
std::string ToString(const std::vector<char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A test's own hold on a fake module and its journal.
class CAdapterProbe
{
public:
    // Opens the module, takes its factory and asks the factory for the probe interface. If a step
    // fails the probe pointer stays null, so a test must check IsOpen before it uses the arrow
    // operator or the event methods.
    explicit CAdapterProbe(const char* bundle)
    {
        m_pModule = OpenVST3Module(bundle);
        if (m_pModule == nullptr)
            return;
        m_pFactory = GetVST3Factory(m_pModule);
        m_pProbe = VST3::Query<IFakeProbe>(m_pFactory);
        // Drops what opening the module has just recorded, such as its entry call, so the journal
        // starts with the test's own actions.
        if (m_pProbe != nullptr)
            m_pProbe->clearEvents();
    }
    // Puts the fake back to its defaults before letting go. The module can stay loaded after this
    // close, because each successful open leaves one bundle reference behind, and a flag left set
    // would then leak into the next test or the next case of a loop.
    ~CAdapterProbe()
    {
        if (m_pProbe != nullptr)
        {
            m_pProbe->setHook(nullptr, nullptr);
            // Must list each flag that a test sets. Blobs are not reset here, so tests that
            // compare them with fixed text write them first.
            for (const char* flag :
                 {"failComponentGetState", "failControllerGetState", "programOutsideRoot",
                  "failComponentInitialize", "programParameterFirst", "oneProgram", "unterminatedTexts"})
                m_pProbe->setFlag(flag, 0);
        }
        // The probe and factory are objects of the module's code, so both references go back
        // before the module is closed.
        VST3::ReleaseAndClear(m_pProbe);
        VST3::ReleaseAndClear(m_pFactory);
        CloseVST3Module(m_pModule);
    }
    // A copy would release the same two references and close the same module a second time.
    CAdapterProbe(const CAdapterProbe&) = delete;
    CAdapterProbe& operator=(const CAdapterProbe&) = delete;

    bool IsOpen() const { return m_pProbe != nullptr; }
    IFakeProbe* operator->() const { return m_pProbe; }
    VSTHost::CBundle* Module() const { return m_pModule; }

    // Copies the whole journal in the order of the calls. The result is a snapshot: calls made
    // later, or a clearEvents, do not change it. Needs an open probe.
    std::vector<FakeEvent> Events() const
    {
        std::vector<FakeEvent> events(static_cast<std::size_t>(m_pProbe->getEventCount()));
        for (std::size_t i = 0; i < events.size(); ++i)
            m_pProbe->getEvent(static_cast<VST3::int32>(i), &events[i]);
        return events;
    }
    // Keeps journal order, so element 0 is the first call of that name and element 1 the second.
    // Tests rely on this to pair created and destroyed objects.
    std::vector<FakeEvent> Events(const std::string& name) const
    {
        std::vector<FakeEvent> found;
        for (const auto& event : Events())
            if (name == event.name)
                found.push_back(event);
        return found;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& event : Events())
            names.emplace_back(event.name);
        return names;
    }
    // Asks for the size with a null buffer first, then fetches the bytes. A size of zero or less
    // gives an empty string, so an absent and an empty blob look the same to the caller.
    std::string Blob(const char* which) const
    {
        const VST3::int32 size = m_pProbe->getBlob(which, nullptr, 0);
        if (size <= 0)
            return {};
        std::vector<char> bytes(static_cast<std::size_t>(size));
        m_pProbe->getBlob(which, bytes.data(), size);
        return ToString(bytes);
    }
    void SetBlob(const char* which, const std::string& bytes) const
    {
        m_pProbe->setBlob(which, bytes.data(), static_cast<VST3::int32>(bytes.size()));
    }

private:
    // The probe holds one open of the module plus one reference each to the factory and the probe
    // interface; the destructor gives back all three.
    VSTHost::CBundle* m_pModule = nullptr;
    VST3::IPluginFactory* m_pFactory = nullptr;
    IFakeProbe* m_pProbe = nullptr;
};

// Gives the position of the first match, or -1 when the name does not occur. As -1 is smaller than
// each real position, a test that compares two positions should know that the smaller one exists;
// the destruction test asserts that before comparing.
std::ptrdiff_t IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : found - names.begin();
}

class CVST3PluginAdapterFakes : public ::testing::Test
{
protected:
    // A skip raised in SetUp keeps the test body from running, so no test tries to open a fake
    // that was not built.
    void SetUp() override
    {
#if !defined(CORVEL_HAVE_FAKES)
        GTEST_SKIP() << "the fake modules are not built in this configuration";
#endif
    }

    // Create returns a raw pointer that the caller owns, or null on failure; the wrapper makes
    // sure the adapter is destroyed even when an assertion leaves the test early.
    static std::unique_ptr<CVST3PluginAdapter> Make(const char* bundle, const VST3::Iid& classID)
    {
        return std::unique_ptr<CVST3PluginAdapter>(CVST3PluginAdapter::Create(bundle, classID));
    }
};

// One object plays both component and controller here. The adapter still treats the roles
// separately, so the object sees two initialize calls and two connect calls, the latter each with
// its own connection point as the peer.
TEST_F(CVST3PluginAdapterFakes, SingleObjectPluginIsItsOwnControllerInitialisedTwiceAndConnectedToItself)
{
    CAdapterProbe probe(kSingleBundle);
    ASSERT_TRUE(probe.IsOpen());
    auto adapter = Make(kSingleBundle, FakeVST3::kSingleClass);
    ASSERT_NE(adapter, nullptr);
    ASSERT_NE(adapter->GetController(), nullptr);

    const auto initialized = probe.Events("single.initialize");
    ASSERT_EQ(initialized.size(), 2U);
    EXPECT_NE(initialized[0].pointer, nullptr);
    EXPECT_EQ(initialized[0].pointer, initialized[1].pointer) << "the same host application both times";
    EXPECT_EQ(probe.Blob("host.name"), "Ferrand's VST3 Host");

    // Query hands out a reference, released below once the pointer has been compared.
    auto* ownPoint = VST3::Query<VST3::IConnectionPoint>(adapter->GetComponent());
    ASSERT_NE(ownPoint, nullptr);
    const auto connected = probe.Events("single.connect");
    ASSERT_EQ(connected.size(), 2U);
    for (const auto& event : connected)
        EXPECT_EQ(event.pointer, ownPoint);
    ownPoint->release();

    // Its only view embeds in an X11 window: an editor is offered.
    EXPECT_NE(adapter->GetEditor(), nullptr);
    EXPECT_EQ(adapter->GetPresetsManager(), nullptr);
    // The preset collection exists even when it is empty, so callers may ask for its count without
    // a null check.
    EXPECT_EQ(adapter->GetPresets()->GetCount(), 0) << "no program list";
}

TEST_F(CVST3PluginAdapterFakes, ProductInfoComesFromTheClassOrTheFactory)
{
    struct CCase
    {
        const char* bundle;
        VST3::Iid classID;
        const char* name;
        const char* maker;
        const char* version;
        std::int32_t category;
    };
    // The category numbers follow the mapping tested above: 8 is what "Fx|Delay" gives, 6
    // "Fx|Filter" and 1 "Instrument", while 14 is the result for a text that matches none. The
    // twins case asks for the second of two classes, so data taken simply from the first class
    // would fail.
    const CCase cases[] = {
        {kSingleBundle, FakeVST3::kSingleClass, "Fake Single", "Fake Single Vendor", "1.2.3", 8},
        {kScanBundle, FakeVST3::kScanClass, "Fake Scan", "Fake Scan Vendor", "2.0", 6},
        {kEQBundle, FakeVST3::kEQClass, "Fake EQ", "Fake EQ Vendor", "0.3", 14},
        // Without IPluginFactory2: the name of getClassInfo, maker and copyright from the
        // factory's vendor, no version, category unspecified.
        {kPlainBundle, FakeVST3::kPlainClass, "Fake Plain", "Fake Plain Works", "", 13},
        {kTwinsBundle, FakeVST3::kTwinBClass, "Fake Twin B", "Fake Twins Vendor", "1.0", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto adapter = Make(c.bundle, c.classID);
        ASSERT_NE(adapter, nullptr);
        const auto& info = adapter->GetProductInfo();
        EXPECT_STREQ(info.GetName(), c.name);
        EXPECT_STREQ(info.GetVendor(), c.maker);
        EXPECT_STREQ(info.GetCopyright(), c.maker);
        EXPECT_STREQ(info.GetVersion(), c.version);
        EXPECT_EQ(info.GetCategory(), c.category);
    }
}

// Lets the fake fill its fixed-size text fields to the last character, leaving no terminating
// zero. The adapter and the shell iterator must both stop at the field's end, so 64 characters are
// expected, not 64 plus whatever lies behind them.
TEST_F(CVST3PluginAdapterFakes, UnterminatedClassTextsAreReadWithinTheirFields)
{
    const std::string name(64, 'N');
    for (const char* bundle : {kSingleBundle, kPlainBundle})
    {
        SCOPED_TRACE(bundle);
        CAdapterProbe probe(bundle);
        ASSERT_TRUE(probe.IsOpen());
        // Set before the adapter is made, since its product information is expected to show the
        // filled fields.
        probe->setFlag("unterminatedTexts", 1);
        // Comparing the pointers is enough, because the loop takes its values from these same
        // constants.
        const VST3::Iid classID = bundle == kSingleBundle ? FakeVST3::kSingleClass : FakeVST3::kPlainClass;
        auto adapter = Make(bundle, classID);
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(std::string(adapter->GetProductInfo().GetName()), name);
        // The plain module has no IPluginFactory2, so only the single module supplies vendor and
        // version per class.
        if (bundle == kSingleBundle)
        {
            EXPECT_EQ(std::string(adapter->GetProductInfo().GetVendor()), std::string(64, 'V'));
            EXPECT_EQ(std::string(adapter->GetProductInfo().GetVersion()), std::string(64, 'R'));
        }
        CVST3PluginAdapter::CVST3ShellIterator iterator(bundle);
        iterator.First();
        ASSERT_FALSE(iterator.IsDone());
        EXPECT_EQ(std::string(iterator.GetCurrentName()), name);
    }
}

// The fake's component names no controller class, so the adapter tries the controller classes of
// the factory. Both get instantiated, and the ids in the journal show which object survived.
TEST_F(CVST3PluginAdapterFakes, ControllerClassScanKeepsTheLastControllerWhenTheComponentNamesNone)
{
    CAdapterProbe probe(kScanBundle);
    ASSERT_TRUE(probe.IsOpen());
    // Counted before the adapter exists, so that the check further down measures only the
    // adapter's own objects.
    const VST3::int32 liveBefore = probe->getLiveObjects();
    auto adapter = Make(kScanBundle, FakeVST3::kScanClass);
    ASSERT_NE(adapter, nullptr);
    ASSERT_NE(adapter->GetController(), nullptr);

    // Both controller classes were made; the first was given back, the second kept.
    const auto created = probe.Events("controller.created");
    ASSERT_EQ(created.size(), 2U);
    const auto destroyed = probe.Events("controller.destroyed");
    ASSERT_EQ(destroyed.size(), 1U);
    // The destroyed object is the first one created, and only the second is initialized, so the
    // discarded controller needs no terminate call.
    EXPECT_EQ(destroyed[0].id, created[0].id);
    const auto initialized = probe.Events("controller.initialize");
    ASSERT_EQ(initialized.size(), 1U);
    EXPECT_EQ(initialized[0].id, created[1].id);
    // Component and controller must be given the same host context.
    EXPECT_EQ(initialized[0].pointer, probe.Events("component.initialize").at(0).pointer);
    EXPECT_EQ(probe->getLiveObjects(), liveBefore + 2) << "one component, one controller";

    // Connected both ways, each to the other's connection point.
    auto* controllerPoint = VST3::Query<VST3::IConnectionPoint>(adapter->GetController());
    auto* componentPoint = VST3::Query<VST3::IConnectionPoint>(adapter->GetComponent());
    ASSERT_NE(controllerPoint, nullptr);
    ASSERT_NE(componentPoint, nullptr);
    const auto names = probe.Names();
    // The controller is connected first, then the component.
    EXPECT_LT(IndexOf(names, "controller.connect"), IndexOf(names, "component.connect"));
    EXPECT_EQ(probe.Events("controller.connect").at(0).pointer, componentPoint);
    EXPECT_EQ(probe.Events("component.connect").at(0).pointer, controllerPoint);
    // Both points came from Query with a reference of their own; leaving them unreleased would
    // keep the plug-in's objects alive after the adapter is gone.
    controllerPoint->release();
    componentPoint->release();

    // The component's state reached the controller.
    EXPECT_EQ(probe.Blob("controller.componentState"), probe.Blob("component.state"));
    EXPECT_EQ(probe.Events("controller.setComponentHandler").size(), 1U);
}

// Records each call made during destruction together with the module's retain count at that
// moment. The required order is: disconnect controller, disconnect component, terminate
// controller, terminate component, and only then let go of the module, whose code all of these
// calls run.
TEST_F(CVST3PluginAdapterFakes, DestructionDisconnectsThenTerminatesAndClosesTheModuleLast)
{
    CAdapterProbe probe(kScanBundle);
    ASSERT_TRUE(probe.IsOpen());
    const VST3::int32 liveBefore = probe->getLiveObjects();
    auto adapter = Make(kScanBundle, FakeVST3::kScanClass);
    ASSERT_NE(adapter, nullptr);

    // The two vectors grow together, so one index gives a call's name and the retain count seen
    // during it.
    struct CSeen
    {
        VSTHost::CBundle* module;
        std::vector<std::string> names;
        std::vector<std::int32_t> retainCounts;
    } seen{probe.Module(), {}, {}};
    probe->clearEvents();
    // The hook takes a plain function and a context pointer, so the lambda captures nothing and
    // reaches the record through the context. The record must outlive the hook, which is why it is
    // removed right after the adapter is destroyed.
    probe->setHook(
        [](const FakeEvent& event, void* context)
        {
            auto* record = static_cast<CSeen*>(context);
            record->names.emplace_back(event.name);
            record->retainCounts.push_back(VSTHost::GetBundleRetainCount(record->module));
        },
        &seen);
    const std::int32_t retainedWithAdapter = VSTHost::GetBundleRetainCount(probe.Module());
    adapter.reset();
    probe->setHook(nullptr, nullptr);

    const auto& names = seen.names;
    const auto controllerDisconnect = IndexOf(names, "controller.disconnect");
    const auto componentDisconnect = IndexOf(names, "component.disconnect");
    const auto controllerTerminate = IndexOf(names, "controller.terminate");
    const auto componentTerminate = IndexOf(names, "component.terminate");
    const auto controllerGone = IndexOf(names, "controller.destroyed");
    const auto componentGone = IndexOf(names, "component.destroyed");
    // These assertions come first because a missing call would have position -1, which would
    // satisfy the "less than" checks below without having happened.
    ASSERT_GE(controllerDisconnect, 0);
    ASSERT_GE(componentDisconnect, 0);
    ASSERT_GE(controllerTerminate, 0);
    ASSERT_GE(componentTerminate, 0);
    ASSERT_GE(controllerGone, 0) << "a reference to the controller was kept";
    ASSERT_GE(componentGone, 0) << "a reference to the component was kept";
    EXPECT_LT(controllerDisconnect, componentDisconnect);
    EXPECT_LT(componentDisconnect, controllerTerminate);
    EXPECT_LT(controllerTerminate, componentTerminate);
    EXPECT_LT(controllerTerminate, controllerGone);
    EXPECT_LT(componentTerminate, componentGone);

    // The module was still held while the plug-in ran its last code, and given back after.
    EXPECT_EQ(seen.retainCounts[static_cast<std::size_t>(componentTerminate)], retainedWithAdapter);
    EXPECT_EQ(VSTHost::GetBundleRetainCount(probe.Module()), retainedWithAdapter - 1);
    EXPECT_EQ(IndexOf(names, "module.exit"), -1) << "the probe still holds the module";
    EXPECT_EQ(probe->getLiveObjects(), liveBefore);
}

// Takes the counts of live objects, factory references and bundle references before an adapter
// lives, and again after it is gone. The five fakes cover a single object, a scanned controller, a
// rejected view, a program list and a factory without IPluginFactory2.
TEST_F(CVST3PluginAdapterFakes, AdapterGivesBackEveryReferenceItTook)
{
    struct CCase
    {
        const char* bundle;
        VST3::Iid classID;
    };
    const CCase cases[] = {{kSingleBundle, FakeVST3::kSingleClass},
                           {kScanBundle, FakeVST3::kScanClass},
                           {kEQBundle, FakeVST3::kEQClass},
                           {kProgramsBundle, FakeVST3::kProgramsClass},
                           {kPlainBundle, FakeVST3::kPlainClass}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bundle);
        CAdapterProbe probe(c.bundle);
        ASSERT_TRUE(probe.IsOpen());
        const VST3::int32 live = probe->getLiveObjects();
        const VST3::int32 factoryReferences = probe->getFactoryReferences();
        const std::int32_t retained = VSTHost::GetBundleRetainCount(probe.Module());
        {
            auto adapter = Make(c.bundle, c.classID);
            ASSERT_NE(adapter, nullptr);
            // Checked while the adapter is still alive: it keeps the plug-in's objects but not the
            // factory they came from.
            EXPECT_EQ(probe->getFactoryReferences(), factoryReferences)
                << "the factory is released after Create";
        }
        EXPECT_EQ(probe->getLiveObjects(), live);
        // LoadBundle keeps one reference of each successful open: the adapter gives back its own.
        EXPECT_EQ(VSTHost::GetBundleRetainCount(probe.Module()), retained + 1);
        // The probe opened the module first and then cleared its journal, so an entry recorded
        // here would be a second one caused by the adapter.
        EXPECT_TRUE(probe.Events("module.entry").empty())
            << "the module was entered by its first opener only";
        EXPECT_TRUE(probe.Events("module.exit").empty());
    }
}

TEST_F(CVST3PluginAdapterFakes, ViewThatCannotEmbedInX11GivesNoEditorAndIsReleased)
{
    CAdapterProbe probe(kEQBundle);
    ASSERT_TRUE(probe.IsOpen());
    auto adapter = Make(kEQBundle, FakeVST3::kEQClass);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetEditor(), nullptr);
    // Both events are read while the adapter is still alive, so the rejected view is not held
    // until destruction.
    EXPECT_EQ(probe.Events("view.created").size(), 1U);
    EXPECT_EQ(probe.Events("view.destroyed").size(), 1U);
}

// Each case makes Create stop at a different stage: no object at all, an object without the needed
// interface, and a component that refuses to initialize. In each the result is null and the counts
// return to where a successful create and destroy would leave them.
TEST_F(CVST3PluginAdapterFakes, CreateFailsCleanly)
{
    struct CCase
    {
        const char* what;
        const char* bundle;
        VST3::Iid classID;
        const char* flag;
    };
    // The first case asks one module for a class identifier that belongs to another.
    const CCase cases[] = {
        {"class the factory does not make", kSingleBundle, FakeVST3::kTwinAClass, nullptr},
        {"controller class, no audio processor", kScanBundle, FakeVST3::kScanControllerA, nullptr},
        {"component whose initialize fails", kScanBundle, FakeVST3::kScanClass, "failComponentInitialize"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CAdapterProbe probe(c.bundle);
        ASSERT_TRUE(probe.IsOpen());
        const VST3::int32 live = probe->getLiveObjects();
        const VST3::int32 factoryReferences = probe->getFactoryReferences();
        const std::int32_t retained = VSTHost::GetBundleRetainCount(probe.Module());
        // The flag must be in place before Create, because initialize is called during creation.
        if (c.flag != nullptr)
            probe->setFlag(c.flag, 1);
        EXPECT_EQ(CVST3PluginAdapter::Create(c.bundle, c.classID), nullptr);
        EXPECT_EQ(probe->getLiveObjects(), live);
        EXPECT_EQ(probe->getFactoryReferences(), factoryReferences);
        // The module did open, so one bundle reference stays behind here as well, just as after a
        // successful adapter.
        EXPECT_EQ(VSTHost::GetBundleRetainCount(probe.Module()), retained + 1);
        if (c.flag != nullptr)
        {
            const auto names = probe.Names();
            // A component is terminated even when its initialize failed. If terminate were missing
            // its position would be -1 and the comparison would fail.
            EXPECT_LT(IndexOf(names, "component.initialize"), IndexOf(names, "component.terminate"));
            EXPECT_TRUE(probe.Events("controller.created").empty())
                << "no controller after a failed initialize";
        }
    }
}

// Goes through each way in (Create, HasClass, the shell iterator and the open function itself) and
// expects all of them to turn the module away. No probe is used, since opening one needs the same
// call that must fail here.
TEST_F(CVST3PluginAdapterFakes, RefusingModuleIsNeverUsed)
{
    // Opened twice: the second opener finds the code already loaded and must still refuse.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(CVST3PluginAdapter::Create(kRefusingBundle, FakeVST3::kRefusingClass), nullptr);
        EXPECT_FALSE(CVST3PluginAdapter::HasClass(kRefusingBundle, FakeVST3::kRefusingClass));
        CVST3PluginAdapter::CVST3ShellIterator iterator(kRefusingBundle);
        iterator.First();
        EXPECT_TRUE(iterator.IsDone());
        EXPECT_EQ(OpenVST3Module(kRefusingBundle), nullptr);
    }
}

TEST_F(CVST3PluginAdapterFakes, HasClassLooksForTheIdentifierInAnyCategory)
{
    struct CCase
    {
        const char* bundle;
        VST3::Iid classID;
        bool expected;
    };
    // Kept in a named variable because the table stores a pointer into it; a temporary would be
    // gone before the loop runs.
    const std::string missing = std::string(kSingleBundle) + ".missing";
    // Paths that are missing, empty or null must give false, as does a default identifier that no
    // class carries.
    const CCase cases[] = {
        {kSingleBundle, FakeVST3::kSingleClass, true},
        {kScanBundle, FakeVST3::kScanControllerB, true}, // a controller class counts too
        {kPlainBundle, FakeVST3::kPlainClass, true},     // without IPluginFactory2
        {kTwinsBundle, FakeVST3::kTwinBClass, true},
        {kSingleBundle, FakeVST3::kTwinAClass, false},
        {kSingleBundle, VST3::Iid(), false},
        {missing.c_str(), FakeVST3::kSingleClass, false},
        {"", FakeVST3::kSingleClass, false},
        {nullptr, FakeVST3::kSingleClass, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVST3PluginAdapter::HasClass(c.bundle, c.classID), c.expected)
            << (c.bundle != nullptr ? c.bundle : "(null)");
}

// Only audio classes are listed: the scan module also contains two controller classes, yet one
// entry is expected. A module that cannot be opened behaves like an empty list.
TEST_F(CVST3PluginAdapterFakes, ShellIteratorListsTheAudioClassesOnly)
{
    struct CCase
    {
        const char* bundle;
        std::vector<std::pair<VST3::Iid, std::string>> expected;
    };
    const std::string missing = std::string(kTwinsBundle) + ".missing";
    const CCase cases[] = {
        {kTwinsBundle, {{FakeVST3::kTwinAClass, "Fake Twin A"}, {FakeVST3::kTwinBClass, "Fake Twin B"}}},
        {kScanBundle, {{FakeVST3::kScanClass, "Fake Scan"}}},
        {kPlainBundle, {{FakeVST3::kPlainClass, "Fake Plain"}}},
        {missing.c_str(), {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bundle);
        CVST3PluginAdapter::CVST3ShellIterator iterator(c.bundle);
        // A new iterator counts as done until First is called, so reading the current entry before
        // that is not allowed.
        EXPECT_TRUE(iterator.IsDone()) << "nothing before First";
        for (int pass = 0; pass < 2; ++pass) // First starts over
        {
            std::vector<std::pair<VST3::Iid, std::string>> seen;
            // The limit of 10 is well above the two entries expected at most, and ends the loop if
            // the iterator never reports that it is done.
            for (iterator.First(); !iterator.IsDone() && seen.size() < 10; iterator.Next())
                seen.emplace_back(iterator.GetCurrentClassID(), iterator.GetCurrentName());
            EXPECT_EQ(seen, c.expected);
        }
        iterator.Finish();
        // After Finish the iterator is done, even if entries could still be listed by another
        // First.
        EXPECT_TRUE(iterator.IsDone());
    }
}

// The iterator holds the module and one factory reference from First until Finish or its
// destructor. The inner scope ends without Finish to show that the destructor alone gives both
// back.
TEST_F(CVST3PluginAdapterFakes, ShellIteratorGivesBackTheModuleAndFactory)
{
    CAdapterProbe probe(kTwinsBundle);
    ASSERT_TRUE(probe.IsOpen());
    const VST3::int32 factoryReferences = probe->getFactoryReferences();
    const std::int32_t retained = VSTHost::GetBundleRetainCount(probe.Module());
    {
        CVST3PluginAdapter::CVST3ShellIterator iterator(kTwinsBundle);
        iterator.First();
        ASSERT_FALSE(iterator.IsDone());
        EXPECT_EQ(probe->getFactoryReferences(), factoryReferences + 1);
    } // destroyed without Finish
    EXPECT_EQ(probe->getFactoryReferences(), factoryReferences);
    EXPECT_EQ(VSTHost::GetBundleRetainCount(probe.Module()), retained + 1);
}

// ---- Programs -----------------------------------------------------------------------------------

TEST_F(CVST3PluginAdapterFakes, ProgramListBecomesPresetsOfTheProgramParameter)
{
    CAdapterProbe probe(kProgramsBundle);
    ASSERT_TRUE(probe.IsOpen());
    auto adapter = Make(kProgramsBundle, FakeVST3::kProgramsClass);
    ASSERT_NE(adapter, nullptr);
    // Found through getControllerClassId: a controller object of its own.
    EXPECT_EQ(probe.Events("controller.created").size(), 1U);
    const auto knob = probe.Events("controller.setKnobMode");
    ASSERT_EQ(knob.size(), 1U);
    EXPECT_EQ(knob[0].id, VST3::kLinearMode);

    struct CCase
    {
        const char* name;
        double value;
    };
    const CCase expected[] = {{"Clean", 0.0}, {"Crunch", 0.5}, {"Preset 2", 1.0}};
    auto* presets = adapter->GetPresets();
    ASSERT_NE(presets, nullptr);
    ASSERT_EQ(presets->GetCount(), 3);

    auto& params = adapter->GetVST3AudioProcessor().GetParameters();
    // The processor addresses parameters by index, not by identifier, so the index is looked up
    // once for the cached value read below.
    const std::int32_t programIndex = params.FindIndex(FakeVST3::kProgramParamID);
    ASSERT_GE(programIndex, 0);
    // Loaded from the last to the first, so that every value is a change.
    for (std::int32_t p = 2; p >= 0; --p)
    {
        SCOPED_TRACE(p);
        const auto& c = expected[p];
        Plugin::IPreset& preset = presets->GetAt(p);
        EXPECT_STREQ(preset.GetName(), c.name);
        // Leaves only the calls of this one Load in the journal, so that a single
        // setParamNormalized can be required.
        probe->clearEvents();
        preset.Load();
        const auto set = probe.Events("controller.setParamNormalized");
        ASSERT_EQ(set.size(), 1U);
        EXPECT_EQ(set[0].id, static_cast<std::int32_t>(FakeVST3::kProgramParamID));
        EXPECT_DOUBLE_EQ(set[0].value, c.value);
        // The edit went through the host's handler into the value the processor sends next.
        EXPECT_DOUBLE_EQ(params.GetCachedValue(programIndex), c.value);
    }
}

// Varies one property of the fake at a time. A single program must give 0.0, although position
// over last position would be 0/0; a program parameter outside the root unit gives no presets; and
// where the parameter stands in the list makes no difference.
TEST_F(CVST3PluginAdapterFakes, ProgramListNeedsAProgramParameterOfTheRootUnit)
{
    struct CCase
    {
        const char* flag;
        std::vector<std::pair<std::string, double>> presets;
    };
    const CCase cases[] = {
        {nullptr, {{"Clean", 0.0}, {"Crunch", 0.5}, {"Preset 2", 1.0}}},
        {"oneProgram", {{"Clean", 0.0}}},
        {"programOutsideRoot", {}},
        {"programParameterFirst", {{"Clean", 0.0}, {"Crunch", 0.5}, {"Preset 2", 1.0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flag != nullptr ? c.flag : "(none)");
        // One probe per case, so its destructor clears the flag before the next case begins.
        CAdapterProbe probe(kProgramsBundle);
        ASSERT_TRUE(probe.IsOpen());
        // Set before the adapter is made, so that the fake already behaves differently while the
        // adapter looks at its parameters and programs.
        if (c.flag != nullptr)
            probe->setFlag(c.flag, 1);
        auto adapter = Make(kProgramsBundle, FakeVST3::kProgramsClass);
        ASSERT_NE(adapter, nullptr);
        std::vector<std::pair<std::string, double>> seen;
        auto* presets = adapter->GetPresets();
        for (std::int32_t p = 0; p < presets->GetCount(); ++p)
        {
            probe->clearEvents();
            presets->GetAt(p).Load();
            const auto set = probe.Events("controller.setParamNormalized");
            ASSERT_EQ(set.size(), 1U);
            EXPECT_EQ(set[0].id, static_cast<std::int32_t>(FakeVST3::kProgramParamID));
            // The value comes from the call the controller received, not from the preset, so the
            // pair shows what loading it really sends.
            seen.emplace_back(presets->GetAt(p).GetName(), set[0].value);
        }
        EXPECT_EQ(seen, c.presets);
    }
}

// A default preset has an empty name, parameter identifier -1 and value 0.0, and can be loaded
// without effect.
TEST(CVST3Preset, LoadSendsNothingWithoutParameter)
{
    CVST3Preset preset;
    EXPECT_STREQ(preset.GetName(), "");
    preset.Load(); // no controller, no handler, no parameter: must simply do nothing
    EXPECT_EQ(preset.GetParamID(), -1);
    EXPECT_EQ(preset.GetNormalizedValue(), 0.0);
}

// ---- State ----------------------------------------------------------------------------------------

using CPartialData = Corvel::Test::CPartialMemStream;

// Returns nothing when the entry is absent, which is different from an entry that is present but
// empty; the state tests depend on that difference.
std::optional<std::string> ReadBlob(const CMemDataObject& data, const char* name)
{
    void* bytes = nullptr;
    std::int32_t size = 0;
    if (!data.ReadData(name, bytes, size))
        return std::nullopt;
    std::string text(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
    // ReadData leaves the buffer to its caller. The cast back to char is required, because
    // deleting an array through a void pointer is undefined.
    delete[] static_cast<char*>(bytes);
    return text;
}

// The component's state decides the result, while the controller's is optional. When the component
// fails, Serialize returns false but still writes the version, the bypass setting and the
// controller's state, so a caller has to look at the result and not merely at whether entries
// exist.
TEST_F(CVST3PluginAdapterFakes, SerializeWritesVersionBypassAndBothStates)
{
    struct CCase
    {
        const char* what;
        const char* flag;
        bool result;
        bool hasChunk;
        bool hasControllerChunk;
    };
    const CCase cases[] = {
        {"both states", nullptr, true, true, true},
        {"the controller gives no state", "failControllerGetState", true, true, false},
        {"the component gives no state", "failComponentGetState", false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CAdapterProbe probe(kProgramsBundle);
        ASSERT_TRUE(probe.IsOpen());
        probe.SetBlob("component.state", "component bytes");
        probe.SetBlob("controller.state", "controller bytes");
        auto adapter = Make(kProgramsBundle, FakeVST3::kProgramsClass);
        ASSERT_NE(adapter, nullptr);
        // Set only after the adapter is made, so that creation runs undisturbed and the failure
        // hits Serialize alone.
        if (c.flag != nullptr)
            probe->setFlag(c.flag, 1);

        CMemDataObject data;
        EXPECT_EQ(adapter->Serialize(data), c.result);
        // This and the bypass variable start with the value that is not expected, so a read that
        // leaves them untouched fails the check.
        std::int32_t version = 0;
        EXPECT_TRUE(data.ReadInt32("version", version));
        EXPECT_EQ(version, 1);
        bool bypassed = true;
        EXPECT_TRUE(data.ReadBool("bypassed", bypassed));
        EXPECT_FALSE(bypassed);
        EXPECT_EQ(ReadBlob(data, "chunk"),
                  c.hasChunk ? std::optional<std::string>("component bytes") : std::nullopt);
        EXPECT_EQ(ReadBlob(data, "controllerChunk"),
                  c.hasControllerChunk ? std::optional<std::string>("controller bytes") : std::nullopt);
    }
}

// The one object is asked for its state in both roles, so the same bytes are stored under both
// names.
TEST_F(CVST3PluginAdapterFakes, SingleObjectStateIsWrittenForBothRoles)
{
    CAdapterProbe probe(kSingleBundle);
    ASSERT_TRUE(probe.IsOpen());
    probe.SetBlob("component.state", "single state");
    auto adapter = Make(kSingleBundle, FakeVST3::kSingleClass);
    ASSERT_NE(adapter, nullptr);
    CMemDataObject data;
    EXPECT_TRUE(adapter->Serialize(data));
    EXPECT_EQ(ReadBlob(data, "chunk"), std::optional<std::string>("single state"));
    EXPECT_EQ(ReadBlob(data, "controllerChunk"), std::optional<std::string>("single state"));
}

// Covers which entries are needed and which are optional. Component bytes go to the component and
// are also shown to the controller, while the controller's own bytes reach only the controller. A
// missing entry in a complete stream makes the result false but does not stop the remaining ones
// from being applied; a partial stream may lack entries.
TEST_F(CVST3PluginAdapterFakes, DeSerializeRestoresWhatTheStateHolds)
{
    struct CCase
    {
        const char* what;
        bool partial;
        bool version;
        // Without a value the entry is not written at all, which is not the same as writing false
        // or an empty blob.
        std::optional<bool> bypassed;
        std::optional<std::string> chunk;
        std::optional<std::string> controllerChunk;
        bool result;
        // What the plug-in holds afterwards.
        std::string componentState;
        // The component state as the controller last received it, kept apart from the controller's
        // own state below.
        std::string controllerComponentState;
        std::string controllerState;
    };
    const std::string oldComponent = "old component";
    const std::string oldController = "old controller";
    const std::string oldSeen = "old seen";
    // For example, "no chunk in a complete stream" returns false, yet the controller still ends up
    // with "new controller". The component keeps "old component", and the controller's view of it
    // stays "old seen".
    const CCase cases[] = {
        {"everything", false, true, false, "new component", "new controller", true, "new component",
         "new component", "new controller"},
        {"no controllerChunk: the controller gets the component state only", false, true, false,
         "new component", std::nullopt, true, "new component", "new component", oldController},
        {"empty chunk leaves the component as it is", false, true, false, std::string(), std::nullopt, true,
         oldComponent, oldSeen, oldController},
        {"empty controllerChunk leaves the controller state", false, true, false, "new component",
         std::string(), true, "new component", "new component", oldController},
        {"no chunk in a complete stream", false, true, false, std::nullopt, "new controller", false,
         oldComponent, oldSeen, "new controller"},
        {"no chunk in a partial stream", true, true, false, std::nullopt, std::nullopt, true, oldComponent,
         oldSeen, oldController},
        {"no version in a complete stream", false, false, false, "new component", std::nullopt, false,
         "new component", "new component", oldController},
        {"no bypassed in a complete stream", false, true, std::nullopt, "new component", std::nullopt, false,
         "new component", "new component", oldController},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CAdapterProbe probe(kProgramsBundle);
        ASSERT_TRUE(probe.IsOpen());
        auto adapter = Make(kProgramsBundle, FakeVST3::kProgramsClass);
        ASSERT_NE(adapter, nullptr);
        // Written after the adapter is made, because creation passes the component's state on to
        // the controller and would overwrite "old seen".
        probe.SetBlob("component.state", oldComponent);
        probe.SetBlob("controller.state", oldController);
        probe.SetBlob("controller.componentState", oldSeen);
        probe->clearEvents();

        // The partial stream differs from the complete one in type only; both are filled by the
        // same lines below.
        std::unique_ptr<CMemDataObject> data =
            c.partial ? std::make_unique<CPartialData>() : std::make_unique<CMemDataObject>();
        if (c.version)
            data->WriteInt32("version", 1);
        // Tests whether a value is present, not whether it is true, so false is written too.
        if (c.bypassed)
            data->WriteBool("bypassed", *c.bypassed);
        if (c.chunk)
            data->WriteData("chunk", c.chunk->data(), c.chunk->size());
        if (c.controllerChunk)
            data->WriteData("controllerChunk", c.controllerChunk->data(), c.controllerChunk->size());

        EXPECT_EQ(adapter->DeSerialize(*data), c.result);
        EXPECT_EQ(probe.Blob("component.state"), c.componentState);
        EXPECT_EQ(probe.Blob("controller.componentState"), c.controllerComponentState);
        EXPECT_EQ(probe.Blob("controller.state"), c.controllerState);
        const auto names = probe.Names();
        // An empty chunk must not reach the plug-in as a setState call with no data, so it counts
        // as zero calls just like an absent one.
        EXPECT_EQ(std::count(names.begin(), names.end(), "component.setState"),
                  c.chunk && !c.chunk->empty() ? 1 : 0);
        EXPECT_EQ(std::count(names.begin(), names.end(), "controller.setState"),
                  c.controllerChunk && !c.controllerChunk->empty() ? 1 : 0);
    }
}

TEST_F(CVST3PluginAdapterFakes, BypassTravelsWithTheState)
{
    CAdapterProbe probe(kProgramsBundle);
    ASSERT_TRUE(probe.IsOpen());
    auto adapter = Make(kProgramsBundle, FakeVST3::kProgramsClass);
    ASSERT_NE(adapter, nullptr);
    ASSERT_FALSE(adapter->GetAudioProcessor().IsBypassed());

    CMemDataObject bypassedState;
    bypassedState.WriteInt32("version", 1);
    bypassedState.WriteBool("bypassed", true);
    // A complete stream without a chunk makes DeSerialize return false, so one byte is enough to
    // keep this test about the bypass setting.
    bypassedState.WriteData("chunk", "x", 1);
    EXPECT_TRUE(adapter->DeSerialize(bypassedState));
    EXPECT_TRUE(adapter->GetAudioProcessor().IsBypassed());

    CMemDataObject saved;
    EXPECT_TRUE(adapter->Serialize(saved));
    bool bypassed = false;
    EXPECT_TRUE(saved.ReadBool("bypassed", bypassed));
    EXPECT_TRUE(bypassed);

    // A partial state without "bypassed" keeps the current setting.
    CPartialData partial;
    partial.WriteData("chunk", "y", 1);
    EXPECT_TRUE(adapter->DeSerialize(partial));
    EXPECT_TRUE(adapter->GetAudioProcessor().IsBypassed());
}

TEST_F(CVST3PluginAdapterFakes, PresetFileOfAnotherClassIsRefused)
{
    Corvel::Test::CTemporaryFolder folder;
    const std::string path = folder / "single.vstpreset";
    auto single = Make(kSingleBundle, FakeVST3::kSingleClass);
    auto programs = Make(kProgramsBundle, FakeVST3::kProgramsClass);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(programs, nullptr);
    ASSERT_NE(single->GetPresetFileSaver(), nullptr);
    ASSERT_TRUE(single->GetPresetFileSaver()->Save(path.c_str()));
    // Loading into the class that saved it shows that the file itself is good, so the refusal on
    // the next line comes from the differing class.
    EXPECT_TRUE(single->GetPresetFileLoader()->Load(path.c_str()));
    EXPECT_FALSE(programs->GetPresetFileLoader()->Load(path.c_str()));
}

// ---- The product's own bundle -------------------------------------------------------------------

#if defined(CORVEL_VST3_PRODUCT_BUNDLE)
constexpr const char* kProductBundle = CORVEL_VST3_PRODUCT_BUNDLE;
#else
constexpr const char* kProductBundle = "";
#endif

// What the product's module declares about its audio class, read from its own factory.
struct CDeclaredClass
{
    VST3::Iid classID;
    VST3::PClassInfo2 info{};
    // Channels summed over all audio buses of one direction, not the number of buses; stays 0 if
    // no component can be created.
    std::int32_t inputChannels = 0;
    std::int32_t outputChannels = 0;
};

// Works straight on the factory, without the adapter, so that the tests compare the adapter with
// an independent reading. Takes the first audio class; gives nothing if the module does not open,
// has no IPluginFactory2 or declares no such class.
std::optional<CDeclaredClass> ReadDeclaredClass(const char* bundle)
{
    VSTHost::CBundle* module = OpenVST3Module(bundle);
    if (module == nullptr)
        return std::nullopt;
    std::optional<CDeclaredClass> declared;
    VST3::IPluginFactory* factory = GetVST3Factory(module);
    if (auto* factory2 = VST3::Query<VST3::IPluginFactory2>(factory))
    {
        for (VST3::int32 i = 0; i < factory2->countClasses() && !declared; ++i)
        {
            CDeclaredClass found;
            if (factory2->getClassInfo2(i, &found.info) == VST3::kResultOk &&
                std::strncmp(found.info.category, "Audio Module Class", sizeof(found.info.category)) == 0)
            {
                found.classID = VST3::Iid::FromBytes(found.info.cid);
                declared = found;
            }
        }
        factory2->release();
    }
    if (declared)
    {
        void* object = nullptr;
        if (factory->createInstance(declared->classID.bytes, VST3::IComponent::iid.bytes, &object) ==
                VST3::kResultOk &&
            object != nullptr)
        {
            auto* component = static_cast<VST3::IComponent*>(object);
            for (VST3::BusDirection direction : {VST3::kInput, VST3::kOutput})
            {
                // A reference, so the loop below adds directly to the total of the current
                // direction.
                std::int32_t& total =
                    direction == VST3::kInput ? declared->inputChannels : declared->outputChannels;
                // A stereo bus and a mono bus in the same direction add up to 2 + 1 = 3. A bus
                // whose information cannot be read adds nothing.
                for (VST3::int32 b = 0; b < component->getBusCount(VST3::kAudio, direction); ++b)
                {
                    VST3::BusInfo bus{};
                    if (component->getBusInfo(VST3::kAudio, direction, b, bus) == VST3::kResultOk)
                        total += bus.channelCount;
                }
            }
            component->release();
        }
    }
    // Component and second factory interface were released above; the factory follows and the
    // module closes last, since releasing an object runs the module's code. The result holds its
    // class data by value and stays valid afterwards.
    VST3::ReleaseAndClear(factory);
    CloseVST3Module(module);
    return declared;
}

class CVST3PluginAdapterProduct : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, so the bundle is not opened. A failed assertion
        // below likewise keeps the test body from running.
        if (*kProductBundle == '\0')
            GTEST_SKIP() << "the product's bundle is not built in this configuration";
        m_Declared = ReadDeclaredClass(kProductBundle);
        ASSERT_TRUE(m_Declared.has_value()) << "no audio class in " << kProductBundle;
    }

    // Uses the identifier found by SetUp, so each adapter is made for the class that the bundle
    // declares first.
    std::unique_ptr<CVST3PluginAdapter> Make() const
    {
        return std::unique_ptr<CVST3PluginAdapter>(
            CVST3PluginAdapter::Create(kProductBundle, m_Declared->classID));
    }

    // Reports a missing entry with EXPECT rather than ASSERT, because ASSERT returns without a
    // value and cannot be used in a function that returns a string. The test then goes on with an
    // empty one.
    static std::string Chunk(const CMemDataObject& data, const char* name)
    {
        auto blob = ReadBlob(data, name);
        EXPECT_TRUE(blob.has_value()) << name;
        return blob.value_or(std::string());
    }

    std::optional<CDeclaredClass> m_Declared;
};

TEST_F(CVST3PluginAdapterProduct, DescribesTheClassTheBundleDeclares)
{
    ASSERT_TRUE(CVST3PluginAdapter::HasClass(kProductBundle, m_Declared->classID));
    auto adapter = Make();
    ASSERT_NE(adapter, nullptr);
    const auto& declared = m_Declared->info;
    const auto& info = adapter->GetProductInfo();
    // The declared texts are fixed-size fields, so their length is limited by strnlen in case one
    // is not terminated.
    EXPECT_EQ(std::string(info.GetName()),
              std::string(declared.name, strnlen(declared.name, sizeof(declared.name))));
    EXPECT_EQ(std::string(info.GetVendor()),
              std::string(declared.vendor, strnlen(declared.vendor, sizeof(declared.vendor))));
    EXPECT_EQ(std::string(info.GetCopyright()), std::string(info.GetVendor()));
    EXPECT_EQ(std::string(info.GetVersion()),
              std::string(declared.version, strnlen(declared.version, sizeof(declared.version))));
    const std::string subCategories(declared.subCategories,
                                    strnlen(declared.subCategories, sizeof(declared.subCategories)));
    // Expects what the mapping function makes of the declared text instead of a fixed number, so a
    // change of the product's sub-categories does not break this test.
    EXPECT_EQ(info.GetCategory(), VST3CategoryFromSubCategories(subCategories.c_str())) << subCategories;

    const auto& layout = adapter->GetAudioProcessor().GetIOConfigurations();
    EXPECT_GT(layout.GetIOConfigurations().GetCount(), 0);
    // The layout counts single channels, which is why it is compared with the channel totals and
    // not with the number of buses.
    EXPECT_EQ(layout.GetInputs().GetCount(), m_Declared->inputChannels);
    EXPECT_EQ(layout.GetOutputs().GetCount(), m_Declared->outputChannels);
    EXPECT_NE(adapter->GetController(), nullptr);
}

// Saves from one instance, restores into a second and saves again. The two component chunks must
// be identical.
TEST_F(CVST3PluginAdapterProduct, StateSurvivesAFreshInstanceByteForByte)
{
    auto first = Make();
    ASSERT_NE(first, nullptr);
    CMemDataObject saved;
    ASSERT_TRUE(first->Serialize(saved));

    auto second = Make();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->DeSerialize(saved));
    CMemDataObject again;
    ASSERT_TRUE(second->Serialize(again));

    const std::string chunk = Chunk(saved, "chunk");
    // Two empty chunks would also compare equal, so there has to be some data first.
    EXPECT_FALSE(chunk.empty());
    EXPECT_EQ(Chunk(again, "chunk"), chunk);
    // Compared as optionals: the controller may give no state, but then it must be missing from
    // both saves.
    EXPECT_EQ(ReadBlob(again, "controllerChunk"), ReadBlob(saved, "controllerChunk"));
}

TEST_F(CVST3PluginAdapterProduct, PresetFileRestoresTheStateAndRefusesAnotherClass)
{
    Corvel::Test::CTemporaryFolder folder;
    const std::string path = folder / "product.vstpreset";
    auto first = Make();
    ASSERT_NE(first, nullptr);
    CMemDataObject saved;
    ASSERT_TRUE(first->Serialize(saved));
    ASSERT_TRUE(first->GetPresetFileSaver()->Save(path.c_str()));

    auto second = Make();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->GetPresetFileLoader()->Load(path.c_str()));
    CMemDataObject restored;
    ASSERT_TRUE(second->Serialize(restored));
    // Compares states rather than files, so this shows that loading the preset changed the second
    // instance to match the first.
    EXPECT_EQ(Chunk(restored, "chunk"), Chunk(saved, "chunk"));

    // The same file under another class identifier (its text starts at byte 8).
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Guards the direct access to byte 8 below.
    ASSERT_GT(bytes.size(), 48U);
    // Always changes the character: '0' becomes '1' and anything else becomes '0'. The identifier
    // keeps its length and remains readable text, so only its value differs.
    bytes[8] = bytes[8] == '0' ? '1' : '0';
    const std::string foreign = folder / "foreign.vstpreset";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(foreign, std::ios::binary) << bytes;
    EXPECT_FALSE(second->GetPresetFileLoader()->Load(foreign.c_str()));
}

} // namespace
} // namespace Corvel::Audio::VST3Host

#undef CORVEL_HAVE_FAKES

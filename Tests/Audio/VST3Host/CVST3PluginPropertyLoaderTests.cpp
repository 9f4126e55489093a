/*
 * Checks the path from a VST3 module file to a loaded plug-in slot: an iterator lists the audio
 * classes of a module as factories, a factory creates a slot holding its class, and the loader
 * picks one class and returns that slot or null. The loader tests run with and without scripted
 * dialogs, because the choice among several classes and the load error go to the dialogs when
 * these exist and to the message log otherwise. The last tests cover the checker that decides
 * whether a similarly named file can stand in for a missing module, first its threshold and then
 * its answers on installed bundles.
 */
#include "Audio/VST3Host/CVST3PluginPropertyLoader.h"

#include "Audio/VST3Host/CVST3PluginFileChecker.h"
#include "Audio/VST3Host/CVST3PluginIterator.h"
#include "Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Audio/VST3Host/CVST3PluginPropertyValueFactory.h"
#include "Core/CMemMessageLog.h"
#include "Runtime/CObjectsFactory.h"
#include "Tests/Audio/PluginHost/ScriptedLoadDialogs.h"
#include "Tests/Audio/VST3Host/VST3SlotTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::Audio::VST3Host {
namespace {

namespace fs = std::filesystem;
using DataModel::Objects::IDynamicPropertyValue;
using DataModel::Objects::IDynamicPropertyValueLoader;
using TestSupport::CVST3HomeTest;

// The fake modules are not built for every configuration (the ThreadSanitizer build).
#if defined(CORVEL_VST3_FAKE_SINGLE) && defined(CORVEL_VST3_FAKE_EQ) && defined(CORVEL_VST3_FAKE_TWINS) && \
    defined(CORVEL_VST3_FAKE_REFUSING)
#define CORVEL_SLOT_TESTS_HAVE_FAKES 1

using TestSupport::kEQ;
using TestSupport::kSingle;
const std::string kTwins = CORVEL_VST3_FAKE_TWINS;
const std::string kRefusing = CORVEL_VST3_FAKE_REFUSING;

// The load error names a module by its file name without folder and extension:
// "/nonexistent/Amp.vst3" gives "Amp".
std::string Stem(const std::string& path)
{
    return fs::path(path).stem().string();
}

TEST(CVST3PluginIterator, ListsTheAudioClassesOfAModuleInOrder)
{
    CVST3PluginIterator classes(kTwins.c_str());
    std::vector<std::pair<std::string, std::string>> listed;
    for (classes.First(); !classes.IsEnd(); classes.Next())
    {
        // The cast to a reference throws std::bad_cast when the iterator yields another factory
        // type, so the test fails here instead of reading through a null pointer.
        const auto& factory = dynamic_cast<const CVST3PluginPropertyValueFactory&>(classes.Get());
        EXPECT_STREQ(factory.GetModulePath(), kTwins.c_str());
        listed.emplace_back(factory.GetName(), VST3::ToText(factory.GetClassID()));
    }
    // Comparing vectors also compares the order. Twin A has to come first, since the loader takes
    // the first class when nobody is asked.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Fake Twin A", VST3::ToText(FakeVST3::kTwinAClass)}, {"Fake Twin B", VST3::ToText(FakeVST3::kTwinBClass)}};
    EXPECT_EQ(listed, expected);

    // Modules that offer nothing to list.
    for (const std::string& path : {kRefusing, std::string("/nonexistent/Amp.vst3"), std::string()})
    {
        // First() has to leave the iterator at its end when there is no class, because the usual
        // loop tests IsEnd() before it calls Get().
        CVST3PluginIterator none(path.c_str());
        none.First();
        EXPECT_TRUE(none.IsEnd()) << path;
    }
}

TEST(CVST3PluginPropertyValueFactory, MakesASlotHoldingItsClassOrNothing)
{
    CVST3PluginPropertyValueFactory factory("Fake Twin B", kTwins.c_str(), FakeVST3::kTwinBClass);
    // The slot below is made through the clone, so the clone has to carry the name, the path and
    // the class of the original. Clone and CreatePropertyValue both hand over a raw pointer that
    // the caller owns.
    std::unique_ptr<PluginHost::IAudioPluginPropertyValueFactory> copy(factory.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Fake Twin B");

    std::unique_ptr<PluginHost::CAudioPluginPropertyValue> made(copy->CreatePropertyValue());
    auto* value = dynamic_cast<CVST3PluginPropertyValue*>(made.get());
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->HasPlugin());
    EXPECT_TRUE(value->GetClassID() == FakeVST3::kTwinBClass);
    EXPECT_STREQ(value->GetPath(), kTwins.c_str());

    // A class the module does not hold, and a module that refuses to load.
    CVST3PluginPropertyValueFactory absent("Absent", kTwins.c_str(), FakeVST3::kEQClass);
    // The module itself loads here, and the twins are its two audio classes, so it is the lookup
    // of the EQ class that gives null.
    EXPECT_EQ(absent.Create(), nullptr);
    CVST3PluginPropertyValueFactory refusing("Refusing", kRefusing.c_str(), FakeVST3::kRefusingClass);
    EXPECT_EQ(refusing.Create(), nullptr);
}

TEST(CVST3PluginPropertyLoader, LoadsTheFirstAudioClassAndLogsTheChoice)
{
    // The loader is given the address of the log. Declaring the log first makes it outlive the
    // loader.
    CoreUtilities::CMemMessageLog log;
    CVST3PluginPropertyLoader loader;
    loader.SetMessageLog(&log);

    std::unique_ptr<IDynamicPropertyValue> single(loader.Load(kSingle.c_str()));
    auto* value = dynamic_cast<CVST3PluginPropertyValue*>(single.get());
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->GetClassID() == FakeVST3::kSingleClass);
    EXPECT_EQ(log.Count(), 0u);

    // No dialogs object exists in this test, so nobody can be asked. The loader takes the first of
    // the two classes and leaves one message of type 2 that names it, while the module with a
    // single class above logs nothing.
    std::unique_ptr<IDynamicPropertyValue> twin(loader.Load(kTwins.c_str()));
    value = dynamic_cast<CVST3PluginPropertyValue*>(twin.get());
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->GetClassID() == FakeVST3::kTwinAClass);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.GetMessageType(0), 2);
    EXPECT_NE(std::string(log.GetMessageText(0)).find("Fake Twin A"), std::string::npos);
}

TEST(CVST3PluginPropertyLoader, OffersTheAudioClassesOfAModuleAndLoadsTheChosenOne)
{
    // The cancelled case still answers with index 1, a valid class, so it shows that the refusal
    // decides and the index is then ignored.
    const struct
    {
        const char* name;
        bool accept;
        int index;
        const char* loaded; // null: nothing
    } cases[] = {
        {"the second", true, 1, "Fake Twin B"},
        {"the first", true, 0, "Fake Twin A"},
        {"cancelled", false, 1, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CoreUtilities::CMemMessageLog log;
        CVST3PluginPropertyLoader loader;
        loader.SetMessageLog(&log);
        // Nothing passes this object to the loader. It has to exist before Load is called, and its
        // presence alone turns the choice and the alert away from the log.
        PluginHost::TestSupport::CScriptedLoadDialogs dialogs;
        dialogs.accept = c.accept;
        dialogs.answerIndex = c.index;
        std::unique_ptr<IDynamicPropertyValue> loaded(loader.Load(kTwins.c_str()));
        EXPECT_EQ(dialogs.selections, 1);
        EXPECT_EQ(dialogs.shownTitle, "VST3 Plug-In Shell - Select");
        EXPECT_EQ(dialogs.offered, (std::vector<std::string>{"Fake Twin A", "Fake Twin B"}));
        EXPECT_EQ(dialogs.parent, nullptr);
        auto* value = dynamic_cast<CVST3PluginPropertyValue*>(loaded.get());
        // Null stands as "(nothing)" on both sides, so one comparison covers the loaded and the
        // cancelled cases and a failure prints a readable name.
        EXPECT_EQ(value != nullptr ? value->GetPluginName().GetString() : "(nothing)",
                  std::string(c.loaded != nullptr ? c.loaded : "(nothing)"));
        // A cancelled choice is no failure.
        EXPECT_TRUE(dialogs.alerts.empty());
        EXPECT_EQ(log.Count(), 0u);
    }

    // A module of one class asks nothing; one that cannot load shows the alert, not the log.
    CoreUtilities::CMemMessageLog log;
    CVST3PluginPropertyLoader loader;
    loader.SetMessageLog(&log);
    PluginHost::TestSupport::CScriptedLoadDialogs dialogs;
    std::unique_ptr<IDynamicPropertyValue> single(loader.Load(kSingle.c_str()));
    EXPECT_NE(single, nullptr);
    EXPECT_EQ(loader.Load(kRefusing.c_str()), nullptr);
    EXPECT_EQ(dialogs.selections, 0);
    using Alert = std::pair<std::string, std::string>;
    // The list holds exactly one alert, so the successful load of the single-class module before
    // it raised none.
    EXPECT_EQ(dialogs.alerts,
              (std::vector<Alert>{{"Error Loading the Plug-In",
                                   "Could not load \"" + Stem(kRefusing) +
                                       "\"\n\nPlease check that this is a compatible 64-bit Intel VST3 plug-in."}}));
    EXPECT_EQ(log.Count(), 0u);
}

TEST(CVST3PluginPropertyLoader, ModulesWithoutAUsablePluginGiveTheLoadError)
{
    const std::string notAModule = (fs::temp_directory_path() / "Nothing Here.vst3").string();
    // Three ways to fail with the same message: a module that refuses to load, an absolute path
    // where this test puts nothing, and a relative path.
    for (const std::string& path : {kRefusing, notAModule, std::string("relative/Amp.vst3")})
    {
        CoreUtilities::CMemMessageLog log;
        CVST3PluginPropertyLoader loader;
        loader.SetMessageLog(&log);
        EXPECT_EQ(loader.Load(path.c_str()), nullptr) << path;
        // Without dialogs the error that would be an alert becomes one log message of type 0 with
        // the same text. The assertion stops the test before index 0 of an empty log is read.
        ASSERT_EQ(log.Count(), 1u) << path;
        EXPECT_EQ(log.GetMessageType(0), 0);
        const std::string expected = "Could not load \"" + Stem(path) +
                                     "\"\n\nPlease check that this is a compatible 64-bit Intel VST3 plug-in.";
        EXPECT_EQ(std::string(log.GetMessageText(0)), expected);
    }
}

TEST(CVST3PluginPropertyLoader, IsMadeByItsClassIdentifierForTheLoaderInterface)
{
    void* made = Runtime::CreateObject(CVST3PluginPropertyLoader::kClassID, IDynamicPropertyValueLoader::kInterfaceID);
    ASSERT_NE(made, nullptr);
    // The void pointer refers to the interface that was asked for, so it has to be cast to exactly
    // that type first. Only from there can dynamic_cast find the concrete class.
    auto* loader = static_cast<IDynamicPropertyValueLoader*>(made);
    EXPECT_NE(dynamic_cast<CVST3PluginPropertyLoader*>(loader), nullptr);
    delete loader;
    EXPECT_EQ(Runtime::CreateObject(CVST3PluginPropertyLoader::kClassID, IDynamicPropertyValue::kInterfaceID), nullptr);
}

#endif

// The length without extension is halved and rounded down, and results below 3 become 2:
// "Amplifier" gives 9 / 2 = 4, "Amp" gives 2. The dot in the folder "Sub.d" must not count as an
// extension. This test needs no module, so it stands outside the condition on the fakes.
TEST(CVST3PluginFileChecker, ThresholdIsHalfTheNameWithoutExtensionAndAtLeastThree)
{
    struct
    {
        const char* missing;
        const char* name;
        const char* extension;
        std::int32_t threshold;
    } const cases[] = {
        {"/x/Amp.vst3", "Amp.vst3", ".vst3", 2},           // 3 / 2 = 1: below 3
        {"/x/Amplifier.vst3", "Amplifier.vst3", ".vst3", 4}, // 9 / 2
        {"/x/Amplif.vst3", "Amplif.vst3", ".vst3", 3},       // 6 / 2
        {"/x/Sub.d/LongPluginName.vst3", "LongPluginName.vst3", ".vst3", 7},
        {"Amp", "Amp", "", 2},
    };
    for (const auto& c : cases)
    {
        CVST3PluginFileChecker checker(c.missing, FakeVST3::kSingleClass);
        EXPECT_STREQ(checker.GetMissingFileName(), c.name) << c.missing;
        EXPECT_STREQ(checker.GetMissingExtension(), c.extension) << c.missing;
        EXPECT_EQ(checker.GetThreshold(), c.threshold) << c.missing;
    }
}

#if defined(CORVEL_SLOT_TESTS_HAVE_FAKES)

// googletest wants all tests of one suite to use the same fixture class, so these cannot share the
// suite name of the plain TEST above.
class CVST3PluginFileCheckerTest : public CVST3HomeTest
{
};

TEST_F(CVST3PluginFileCheckerTest, AcceptsALikeNamedModuleOnlyWhenItListsTheClass)
{
    Install(kSingle, "Checked/AmpX");
    Install(kSingle, "Checked/Ampli");
    Install(kEQ, "Checked/AmpEQ");
    // This bundle holds the wanted class, so its letter case alone makes the checker refuse it.
    Install(kSingle, "Checked/aMPX");
    const fs::path folder = PluginsFolder() / "Checked";
    fs::create_directories(folder / "AmpY.vst");

    // The missing name "Amp" gives threshold 2, and a common prefix has to be longer than that, so
    // three equal letters are needed. The missing file lies in the parent of the folder searched,
    // which does not matter to the check.
    CVST3PluginFileChecker checker((PluginsFolder() / "Amp.vst3").c_str(), FakeVST3::kSingleClass);
    struct
    {
        const char* entry;
        bool accepted;
    } const cases[] = {
        {"AmpX.vst3", true},
        {"Ampli.vst3", true},
        {"AmpEQ.vst3", false},  // another class
        {"AmpY.vst", false},    // another extension
        {"AmpZ.vst3", false},   // no module there
        {"Bmp.vst3", false},    // no common prefix
        {"Am.vst3", false},     // prefix 2 is not above 2
        {"aMPX.vst3", false},   // the prefix is case-sensitive
    };
    for (const auto& c : cases)
        EXPECT_EQ(checker.Check(folder.c_str(), c.entry), c.accepted) << c.entry;
}

#endif

} // namespace
} // namespace Corvel::Audio::VST3Host

#undef CORVEL_SLOT_TESTS_HAVE_FAKES

/*
 * Writes small component bundles into a temporary folder, registers fake Audio Units to match some
 * of them, and checks what scanning, iterating and loading make of each bundle. Text helpers build
 * the property list, the bundle fixture puts it on disk, and a scan is flattened to pairs of
 * identifier and name so that order counts too. The loader fixture builds on the bundle fixture
 * and adds a recording log and a scripted chooser. A test there sets the answer, calls the loader,
 * then reads what was offered and logged.
 */
#include "Audio/AUHost/CAUPluginIterator.h"

#include "Audio/AUHost/CAUPluginPropertyLoader.h"
#include "Audio/AUHost/CAUPluginPropertyValue.h"
#include "Core/IMessageLog.h"
#include "DataModel/IDynamicPropertyValueLoader.h"
#include "Runtime/CObjectsFactory.h"
#include "Tests/Audio/AUHost/AUAdapterTestSupport.h"
#include "Tests/Audio/PluginHost/ScriptedLoadDialogs.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Corvel::Audio::AUHost {
namespace {

using namespace AdapterTest;
using DataModel::Objects::IDynamicPropertyValue;

struct CLogged
{
    int type;
    std::string text;
};

// Entries pile up across calls, so a test that counts messages has to clear the list first. A null
// text is stored as an empty string, and the third argument is dropped.
class CTestLog : public Core::IMessageLog
{
public:
    void Log(int type, const char* text, unsigned int) override { entries.push_back({type, text != nullptr ? text : ""}); }
    std::vector<CLogged> entries;
};

// The name is fixed to "x" on purpose: when a scan yields "Big Reverb", that name can only have
// come from the registered component, not from the property list.
std::string Entry(const char* type, const char* subType, const char* manufacturer)
{
    return std::string("<dict><key>type</key><string>") + type + "</string><key>subtype</key><string>" + subType +
           "</string><key>manufacturer</key><string>" + manufacturer + "</string><key>name</key><string>x</string></dict>";
}

// The components text goes in unchecked and must bring its own key, which lets a test pass a value
// of the wrong kind.
std::string InfoPlist(const std::string& components)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>com.acme.test</string>" +
           components + "</dict></plist>\n";
}

// Entries are joined as they are, in the given order, so a test can also slip in elements that are
// no dictionaries.
std::string ComponentList(const std::vector<std::string>& entries)
{
    std::string list = "<key>AudioComponents</key><array>";
    for (const std::string& entry : entries)
        list += entry;
    return list + "</array>";
}

// Fake components the bundles below declare; each test binary registers them once.
struct CFakes
{
    CFakes()
    {
        // The names cover both forms: "Acme Audio:   Big Reverb" is expected back as "Big Reverb",
        // without the maker and the run of spaces, while "Plain Synth" has no colon and stays
        // whole.
        for (const auto& [type, subType, name] : {std::tuple{"aufx", "Sl10", "Acme Audio:   Big Reverb"},
                                                  std::tuple{"aumu", "Sl11", "Plain Synth"},
                                                  std::tuple{"aufc", "Sl12", "Acme Audio: Converter"},
                                                  std::tuple{"aufx", "ab", "Acme Audio: Short"}})
        {
            FakeAU::CFakeAudioUnitConfig config = MakeConfig(subType, name);
            // The type is not among the arguments of MakeConfig, so it has to be set before the
            // component is registered.
            config.description.componentType = CAUComponentID::Code(type);
            FakeAU::RegisterFakeAudioUnit(config);
        }
    }
};

class CAUBundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A function-local static is built on the first call only, so later tests in the same
        // process reuse the registrations.
        static CFakes fakes;
        ASSERT_FALSE(m_Folder.Path().empty());
    }

    // A <name>.component folder with that Info.plist text (none when null).
    std::string Bundle(const std::string& name, const std::string* infoPlist)
    {
        // The Contents folder is made even without a property list, which keeps "no information
        // file" a different case from "no such folder".
        const std::string relative = name + ".component/Contents";
        m_Folder.MakeFolder(relative);
        if (infoPlist != nullptr)
            m_Folder.MakeFile(relative + "/Info.plist", *infoPlist);
        return m_Folder / (name + ".component");
    }
    std::string Bundle(const std::string& name, const std::vector<std::string>& entries)
    {
        const std::string info = InfoPlist(ComponentList(entries));
        return Bundle(name, &info);
    }

    // Each test gets a fixture object of its own and with it a fresh folder, so bundle names may
    // repeat between tests.
    Corvel::Test::CTemporaryFolder m_Folder;
};

const CAUComponentID kReverb{CAUComponentID::Code("aufx"), CAUComponentID::Code("Sl10"), CAUComponentID::Code("Acme")};
const CAUComponentID kSynth{CAUComponentID::Code("aumu"), CAUComponentID::Code("Sl11"), CAUComponentID::Code("Acme")};

using Found = std::vector<std::pair<CAUComponentID, std::string>>;

// Names are copied into std::string, so the result does not depend on the scanned entries after
// the loop.
Found Scan(const std::string& path)
{
    Found found;
    for (const CAUComponentEntry& entry : ScanAUComponentBundle(path.c_str()))
        found.emplace_back(entry.id, entry.name.GetString());
    return found;
}

TEST_F(CAUBundleTest, ScanListsTheDeclaredRegisteredComponentsOfAcceptedTypes)
{
    const std::string garbage = "<plist><dict><key>AudioComponents</key>";
    const std::string notAnArray = InfoPlist("<key>AudioComponents</key><dict><key>type</key><string>aufx</string></dict>");
    struct Case
    {
        const char* what;
        std::string path;
        Found found;
    };
    // The bundles are made while this array is initialised, from top to bottom, and the "a file"
    // case relies on that: its path is the property list the "Broken" case has just written. In
    // the second case "aufxtra", "Sl10..." and "Acme Audio" shrink to "aufx", "Sl10" and "Acme",
    // which is the registered reverb. "Acm" is not padded to "Acme", so that entry is skipped. The
    // integer 1635083896 equals the code of "aufx" but is still skipped, because it is not a
    // string.
    const Case cases[] = {
        {"two components, in the bundle's order",
         Bundle("Two", {Entry("aumu", "Sl11", "Acme"), Entry("aufx", "Sl10", "Acme")}),
         {{kSynth, "Plain Synth"}, {kReverb, "Big Reverb"}}},
        {"codes are the first four characters; short ones end in zero bytes",
         Bundle("Codes", {Entry("aufxtra", "Sl10...", "Acme Audio"), Entry("aufx", "ab", "Acme")}),
         {{kReverb, "Big Reverb"}, {{CAUComponentID::Code("aufx"), CAUComponentID::Code("ab"), CAUComponentID::Code("Acme")}, "Short"}}},
        {"skipped: other types, unknown components, non-strings and non-dictionaries",
         Bundle("Skipped", {Entry("aufc", "Sl12", "Acme"), Entry("aufx", "None", "Acme"), Entry("aufx", "Sl10", "Acm"),
                            "<string>aufx</string>",
                            "<dict><key>type</key><integer>1635083896</integer><key>subtype</key><string>Sl10</string>"
                            "<key>manufacturer</key><string>Acme</string></dict>"}),
         {}},
        {"the list is no array", Bundle("NotAnArray", &notAnArray), {}},
        {"no information file", Bundle("NoInfo", nullptr), {}},
        {"a broken information file", Bundle("Broken", &garbage), {}},
        {"no such folder", m_Folder / std::string("Missing.component"), {}},
        {"a file", m_Folder / std::string("Broken.component/Contents/Info.plist"), {}},
        {"empty path", "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Scan(c.path), c.found);
    }
    // Scan goes through std::string and can never pass a null pointer, so null is tried directly.
    EXPECT_TRUE(ScanAUComponentBundle(nullptr).empty());
}

TEST_F(CAUBundleTest, IteratorListsAFactoryPerComponentAndScansAgainWhileNothingWasFound)
{
    const std::string path = m_Folder / std::string("Later.component");
    // The bundle does not exist yet, so both the new iterator and the first call of First must
    // stand at the end.
    CAUPluginIterator components(path.c_str());
    EXPECT_TRUE(components.IsEnd());
    components.First();
    EXPECT_TRUE(components.IsEnd());

    Bundle("Later", {Entry("aufx", "Sl10", "Acme"), Entry("aumu", "Sl11", "Acme")});
    Found listed;
    // The same iterator now finds the bundle: First looks at the disk again because the earlier
    // scans came back empty.
    for (components.First(); !components.IsEnd(); components.Next())
        listed.emplace_back(components.GetFactory().GetComponentID(), components.Get().GetName());
    EXPECT_EQ(listed, (Found{{kReverb, "Big Reverb"}, {kSynth, "Plain Synth"}}));

    // The factory makes a slot holding its component; the iterator's own is only lent.
    components.First();
    std::unique_ptr<PluginHost::IAudioPluginPropertyValueFactory> kept(components.Get().Clone());
    // Moving the iterator to its end before the clone is used shows that the clone does not depend
    // on the iterator's position.
    components.SetEnd();
    ASSERT_NE(kept, nullptr);
    std::unique_ptr<PluginHost::CAudioPluginPropertyValue> value(kept->CreatePropertyValue());
    ASSERT_NE(value, nullptr);
    // The slot is only borrowed here; value still owns the object and must outlive it.
    auto* slot = static_cast<CAUPluginPropertyValue*>(value->GetInterface(CAUPluginPropertyValue::kClassID));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetComponentID(), kReverb);
    EXPECT_TRUE(slot->HasPlugin());
}

class CAULoaderTest : public CAUBundleTest
{
protected:
    // The component the loader's value holds; zero for none.
    static CAUComponentID Loaded(IDynamicPropertyValue* value)
    {
        // Takes ownership at once, so the loaded value is freed on every return; the identifier is
        // copied out before that happens.
        std::unique_ptr<IDynamicPropertyValue> owned(value);
        if (owned == nullptr)
            return {};
        auto* slot = static_cast<CAUPluginPropertyValue*>(owned->GetInterface(CAUPluginPropertyValue::kClassID));
        // ASSERT macros need a void function, so these checks let the function run on, and the
        // null test is repeated before each use of slot.
        EXPECT_NE(slot, nullptr);
        EXPECT_TRUE(slot != nullptr && slot->HasPlugin());
        return slot != nullptr ? slot->GetComponentID() : CAUComponentID{};
    }

    CAUPluginPropertyLoader loader;
    CTestLog log;
    // The names each choice was offered; the answer picks the index (-1: cancel).
    std::vector<std::vector<std::string>> offered;
    int answer = 0;

    void SetUp() override
    {
        CAUBundleTest::SetUp();
        loader.SetMessageLog(&log);
        loader.SetChooser([this](PluginHost::PluginFactoryIterator& components, const char* formatName)
                          -> PluginHost::IAudioPluginPropertyValueFactory* {
            EXPECT_STREQ(formatName, "Audio Unit");
            // The row is added before the loop, so even an empty offer would leave a trace in the
            // list.
            offered.emplace_back();
            PluginHost::IAudioPluginPropertyValueFactory* chosen = nullptr;
            int index = 0;
            for (components.First(); !components.IsEnd(); components.Next(), ++index)
            {
                offered.back().emplace_back(components.Get().GetName());
                // The loop goes on after a match so that the whole offer is recorded. The iterator
                // only lends its factory, hence the clone for the caller; with -1 no index matches
                // and null is returned.
                if (index == answer)
                    chosen = components.Get().Clone();
            }
            return chosen;
        });
    }
};

TEST_F(CAULoaderTest, OneComponentLoadsWithoutAChoiceAndSeveralAreOffered)
{
    const std::string one = Bundle("One", {Entry("aumu", "Sl11", "Acme")});
    EXPECT_EQ(Loaded(loader.Load(one.c_str())), kSynth);
    // With a single component there is nothing to choose, so the chooser must not have been called
    // at all.
    EXPECT_TRUE(offered.empty());

    const std::string two = Bundle("Two", {Entry("aumu", "Sl11", "Acme"), Entry("aufx", "Sl10", "Acme")});
    answer = 1;
    EXPECT_EQ(Loaded(loader.Load(two.c_str())), kReverb);
    EXPECT_EQ(offered, (std::vector<std::vector<std::string>>{{"Plain Synth", "Big Reverb"}}));

    // Cancelling loads nothing and reports nothing.
    answer = -1;
    EXPECT_EQ(loader.Load(two.c_str()), nullptr);
    // The cancelled load was offered too: one row from the accepted choice and one from this one.
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_TRUE(log.entries.empty());

    // Without a chooser the first is taken.
    CAUPluginPropertyLoader plain;
    plain.SetMessageLog(&log);
    EXPECT_EQ(Loaded(plain.Load(two.c_str())), kSynth);
}

// The scripted dialogs make the difference here: while such an object is in scope, a loader
// without a chooser asks through the dialog instead of taking the first component.
TEST_F(CAULoaderTest, WithoutAChooserSeveralComponentsAreOfferedInTheShellDialog)
{
    const std::string two = Bundle("Two", {Entry("aumu", "Sl11", "Acme"), Entry("aufx", "Sl10", "Acme")});
    CAUPluginPropertyLoader plain;
    plain.SetMessageLog(&log);
    for (const bool accept : {true, false})
    {
        SCOPED_TRACE(accept ? "chosen" : "cancelled");
        // Made anew in each pass, so the title, offers and alerts of the accepted round cannot
        // satisfy the checks of the cancelled one.
        PluginHost::TestSupport::CScriptedLoadDialogs dialogs;
        dialogs.accept = accept;
        dialogs.answerIndex = 1;
        // Index 1 is the second entry, the reverb. Cancelling gives a null value, which Loaded
        // turns into the zero identifier.
        EXPECT_EQ(Loaded(plain.Load(two.c_str())), accept ? kReverb : CAUComponentID{});
        EXPECT_EQ(dialogs.shownTitle, "Audio Unit Plug-In Shell - Select");
        EXPECT_EQ(dialogs.offered, (std::vector<std::string>{"Plain Synth", "Big Reverb"}));
        EXPECT_TRUE(dialogs.alerts.empty());
    }
    EXPECT_TRUE(log.entries.empty());

    // A bundle without a usable component shows the load error in the alert.
    const std::string none = Bundle("Big Verb", {Entry("aufc", "Sl12", "Acme")});
    PluginHost::TestSupport::CScriptedLoadDialogs dialogs;
    EXPECT_EQ(plain.Load(none.c_str()), nullptr);
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].first, "Error Loading the Plug-In");
    // A position of 0 means the message starts with this text; what follows is left open. The name
    // appears without the ".component" ending.
    EXPECT_EQ(dialogs.alerts[0].second.find("Could not load \"Big Verb\""), 0u);
    // The alert takes the place of the log entry, although a log is set.
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(CAULoaderTest, BundleWithoutUsableComponentsReportsTheLoadError)
{
    const std::string none = Bundle("Big Verb", {Entry("aufc", "Sl12", "Acme"), Entry("aufx", "None", "Acme")});
    // A bundle with only unusable entries, a missing folder and an empty path must all end in a
    // null value and exactly one message of type 0.
    for (const std::string& path : {none, m_Folder / std::string("Gone.component"), std::string()})
    {
        SCOPED_TRACE(path);
        log.entries.clear();
        EXPECT_EQ(loader.Load(path.c_str()), nullptr);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].type, 0);
        EXPECT_NE(log.entries[0].text.find("Audio Unit"), std::string::npos) << log.entries[0].text;
    }
    log.entries.clear();
    loader.Load(none.c_str());
    // Using at(0) throws when nothing was logged, where plain indexing would read past the end of
    // an empty list.
    EXPECT_EQ(log.entries.at(0).text.find("Could not load \"Big Verb\""), 0u) << log.entries[0].text;
    EXPECT_TRUE(offered.empty());

    // Made by class identifier for the slots' metadata.
    void* made = Runtime::CreateObject(CAUPluginPropertyLoader::kClassID,
                                       DataModel::Objects::IDynamicPropertyValueLoader::kInterfaceID);
    ASSERT_NE(made, nullptr);
    // The pointer stands for the interface that was asked for, so it has to be cast to that same
    // interface before it is deleted.
    delete static_cast<DataModel::Objects::IDynamicPropertyValueLoader*>(made);
}

} // namespace
} // namespace Corvel::Audio::AUHost

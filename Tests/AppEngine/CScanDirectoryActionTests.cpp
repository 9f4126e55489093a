/*
 * Scans real temporary folders with the ScanDirectory action and checks which items and fields
 * arrive in the collections of a skin model. The fixture parses a model with two strings and two
 * collections, and MakeConnected creates an action from attributes and links it to that model.
 * Strings are set before Execute, since the directory and wildcards are read at each run, and
 * Field then reads the results back in item order. For threaded scans the test plays the model's
 * thread: results wait in the manual invoker until Drain runs them. Later tests cover cancelling,
 * destroying an action during a scan, and building one through the skin parser.
 */
#include "AppEngine/CScanDirectoryAction.h"

#include "AppEngine/CCustomActionConnect.h"
#include "AppEngine/CLinkAppModel.h"
#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/ICollection.h"
#include "DataModel/ICollectionItem.h"
#include "DataModel/IConstAction.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using namespace Corvel;
using AppEngine::ModelActions::CScanDirectoryAction;
using AppEngine::ModelActions::CScanDirectoryActionFactory;
using AttributeList = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;
namespace IDs = DataModel::ModelInterfaceIDs;

// $item_id$ is replaced per item, which gives ids such as "files[0].name". Field looks the same
// strings up by their last part alone.
const char kFields[] = R"(<STRING id="$item_id$.name"/><STRING id="$item_id$.relative_path"/>)"
                       R"(<STRING id="$item_id$.path"/><STRING id="$item_id$.absolute_path"/>)";

// A skin model holding the strings "dir" and "wild" and the collections "files" and
// "dirs" with the four item fields, whose thread is the test's own.
class CScanDirectoryActionTest : public ::testing::Test
{
protected:
    CScanDirectoryActionTest()
    {
        modelFactory.RequireObjects("*");
        const std::string collections = std::string(R"(<COLLECTION id="files">)") + kFields +
                                        R"(</COLLECTION><COLLECTION id="dirs">)" + kFields + "</COLLECTION>";
        EXPECT_TRUE(Parse(R"(<STRING id="dir"/><STRING id="wild"/>)" + collections)) << ::testing::PrintToString(log.messages);
        // Tests scan the fixture's own folder unless they set "dir" to something else.
        SetString("dir", folder.Path());
        // Messages from building the model are dropped, so that a test comparing the log sees only
        // what its actions report.
        log.messages.clear();
        factory.SetMessageLog(&log);
    }

    bool Parse(const std::string& body) { return parser.ParseString(("<MODEL>" + body + "</MODEL>").c_str()); }

    // A failed ASSERT here leaves this helper but not the calling test.
    void SetString(const char* id, const std::string& value)
    {
        Runtime::IDynamicObject* object = model.GetObjects().GetObject(id);
        ASSERT_NE(object, nullptr) << id;
        // The interface id and the type of the cast must belong together, since static_cast does
        // not check the object at run time.
        static_cast<AppEngine::LookupKinds::IString*>(object->GetInterface(IDs::kString))->SetValue(value.c_str());
    }

    // Gives null for an unknown id. Field accepts that and returns an empty list, while tests that
    // use the result directly need an existing collection.
    DataModel::ICollection* Collection(const char* id)
    {
        Runtime::IDynamicObject* object = model.GetObjects().GetObject(id);
        return object == nullptr ? nullptr : static_cast<DataModel::ICollection*>(object->GetInterface(IDs::kCollection));
    }

    // One field of every item, in item order.
    Names Field(const char* collectionId, const char* field)
    {
        Names values;
        DataModel::ICollection* collection = Collection(collectionId);
        for (int i = 0; collection != nullptr && i < collection->GetCount(); ++i)
        {
            Runtime::IDynamicObject* object = collection->GetItem(i)->FindObject(field);
            auto* text = object == nullptr ? nullptr
                                           : static_cast<AppEngine::LookupKinds::IConstString*>(
                                                 object->GetInterface(IDs::kConstString));
            // A missing field becomes "(none)" instead of being skipped, so the list keeps one
            // entry per item and a mismatch shows up at the right place.
            values.push_back(text == nullptr ? "(none)" : text->GetValue());
        }
        return values;
    }

    // An action made from the attributes and connected in a link step that logs here.
    std::unique_ptr<CScanDirectoryAction> MakeConnected(const AttributeList& attributes,
                                                        bool* connected = nullptr)
    {
        Containers::CNamedAttributes named;
        for (const auto& [name, value] : attributes)
            named.SetValue(name.c_str(), value.c_str());
        // The cast gives access to the concrete type, whose Disconnect and Execute the tests call.
        // If the factory refuses, the test is marked failed, null is returned and connected stays
        // as the caller set it.
        std::unique_ptr<CScanDirectoryAction> action(
            dynamic_cast<CScanDirectoryAction*>(factory.Create(named)));
        EXPECT_NE(action, nullptr);
        if (action == nullptr)
            return action;
        // The action is returned even when linking fails, so that tests can look at the result
        // through connected and still run the action.
        const bool result = AppEngine::CCustomActionConnect(&log, link, *action).Execute();
        if (connected != nullptr)
            *connected = result;
        return action;
    }

    // Drains the test's thread until the files collection holds the expected names;
    // the number of commands that ran, or -1 when it never did.
    int DrainUntilFiles(const Names& expected)
    {
        int ran = 0;
        // The time limit turns a delivery that does not come into a failed test instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // Commands run on this thread, inside Drain. The count is summed over all passes, so
            // callers can tell a single delivery from several.
            ran += static_cast<int>(invoker.Drain());
            if (Field("files", "relative_path") == expected)
                return ran;
            // The pause gives the scanning thread time to finish and post its result.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }

    // The order of these members matters. Members are built from top to bottom and destroyed in
    // reverse, so the invoker, log and parser exist before the model that is given them and
    // outlast it, and the model outlasts the link.
    Corvel::Test::CTemporaryFolder folder;
    Corvel::Test::CManualThreadInvoker invoker;
    AppEngine::Test::CRecordingLog log;
    AppEngine::CSkinParser parser{&log};
    AppEngine::CSkinModel model{&log, nullptr, &invoker};
    AppEngine::CSkinModelFactory modelFactory{&log, &parser, &model};
    AppEngine::CLinkAppModel link{model};
    CScanDirectoryActionFactory factory;
};

// One scan and its expected result. The attributes are added to a directory and a files collection
// that the test supplies itself. When dirs_collection_id is "files", folders appear in listedFiles
// among the files and listedDirs stays empty.
struct SListingCase
{
    const char* what;
    Names files;   // made under the scanned folder; a trailing '/' makes a folder
    AttributeList attributes;
    Names listedFiles; // "relative_path" of the files collection's items
    Names listedDirs;  // the same for the folders collection
};

TEST_F(CScanDirectoryActionTest, ListsEntriesInNameOrderFilteredByWildcardsAndTypes)
{
    const Names drum = {"Bass.wav", "Kits/Snare.wav"};
    // Sorting compares names without extension first: "a" comes before "a b", although as whole
    // strings "a b.wav" would precede "a.wav" because a space sorts before a dot. Wildcards ignore
    // case, so "*snare*" finds "Kits/Snare.wav", whereas file types do not: "*.WAV" takes "b.WAV"
    // and leaves "a.wav".
    const SListingCase cases[] = {
        {"names before extensions, upper case first", {"a b.wav", "a.wav", "B.wav"}, {}, {"B.wav", "a.wav", "a b.wav"}, {}},
        {"one collection for both, depth first",
         drum,
         {{"dirs_collection_id", "files"}, {"recursive", "true"}},
         {"Bass.wav", "Kits", "Kits/Snare.wav"},
         {}},
        {"not recursive: the folder only", drum, {{"dirs_collection_id", "dirs"}}, {"Bass.wav"}, {"Kits"}},
        {"wildcards match the relative path; unmatched folders are still walked",
         drum,
         {{"dirs_collection_id", "dirs"}, {"recursive", "1"}, {"wildcards", "*snare*"}},
         {"Kits/Snare.wav"},
         {}},
        {"an empty pattern matches nothing", drum, {{"wildcards", ";Bass*;"}}, {"Bass.wav"}, {}},
        {"file types compare exactly", {"a.wav", "b.WAV", "c.aif"}, {{"file_types", "*.WAV;*.aif"}}, {"b.WAV", "c.aif"}, {}},
        {"*.* takes every file", {"a.wav", "b", "c.aif"}, {{"file_types", "*.*"}}, {"a.wav", "b", "c.aif"}, {}},
        {"a file without extension has the type *", {"a.wav", "b"}, {{"file_types", "*"}}, {"b"}, {}},
    };
    for (const SListingCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the files of earlier cases out of the listing.
        Corvel::Test::CTemporaryFolder scanned;
        for (const std::string& name : c.files)
            name.back() == '/' ? (void)scanned.MakeFolder(name) : (void)scanned.MakeFile(name);
        SetString("dir", scanned.Path());
        AttributeList attributes = {{"directory_string_id", "dir"}, {"files_collection_id", "files"}};
        attributes.insert(attributes.end(), c.attributes.begin(), c.attributes.end());
        auto action = MakeConnected(attributes);
        // Cases without dirs_collection_id do not touch this collection, so folders listed by an
        // earlier case would still be in it.
        Collection("dirs")->SetCount(0);
        action->Execute();
        EXPECT_EQ(Field("files", "relative_path"), c.listedFiles);
        EXPECT_EQ(Field("dirs", "relative_path"), c.listedDirs);
    }
    EXPECT_TRUE(log.messages.empty()) << ::testing::PrintToString(log.messages);
}

TEST_F(CScanDirectoryActionTest, ItemsGetTheirNamePathsAndAbsolutePath)
{
    folder.MakeFile("Loops.old/Beat.wav");
    folder.MakeFile("Top.aif");
    // The order of the roots decides the "path" field. "Beat.wav" lies under the first root and is
    // given relative to it. The folder "Loops.old" is that root itself and not inside it, so it is
    // given relative to the second, as is "Top.aif".
    auto action = MakeConnected({{"directory_string_id", "dir"},
                                 {"root_path", folder.Path() + "/Loops.old;" + folder.Path()},
                                 {"files_collection_id", "files"},
                                 {"dirs_collection_id", "files"},
                                 {"recursive", "true"}});
    action->Execute();
    const std::string root = folder.Path();
    // The extension is cut from folder names too, so "Loops.old" becomes "Loops" unless
    // file_extensions is set, as in the second half.
    EXPECT_EQ(Field("files", "name"), (Names{"Loops", "Beat", "Top"}));
    EXPECT_EQ(Field("files", "relative_path"), (Names{"Loops.old", "Loops.old/Beat.wav", "Top.aif"}));
    EXPECT_EQ(Field("files", "absolute_path"),
              (Names{root + "/Loops.old", root + "/Loops.old/Beat.wav", root + "/Top.aif"}));
    EXPECT_EQ(Field("files", "path"), (Names{"Loops.old", "Beat.wav", "Top.aif"}))
        << "relative to the first root that holds it";

    auto keeping = MakeConnected({{"directory_string_id", "dir"},
                                  {"files_collection_id", "files"},
                                  {"dirs_collection_id", "files"},
                                  {"file_extensions", "true"}});
    keeping->Execute();
    // Three items become two because a run replaces the collection's contents, and this action is
    // not recursive.
    EXPECT_EQ(Field("files", "name"), (Names{"Loops.old", "Top.aif"}));
    EXPECT_EQ(Field("files", "path"), (Names{root + "/Loops.old", root + "/Top.aif"})) << "no roots: absolute";
}

TEST_F(CScanDirectoryActionTest, WithoutADirectoryEveryRootIsScannedInListOrder)
{
    Corvel::Test::CTemporaryFolder second;
    folder.MakeFile("x.wav");
    second.MakeFile("a.wav");
    // An empty directory string means that the roots themselves are scanned.
    SetString("dir", "");
    auto action = MakeConnected({{"directory_string_id", "dir"},
                                 {"root_path", folder.Path() + ";" + second.Path()},
                                 {"files_collection_id", "files"}});
    action->Execute();
    // "x.wav" comes before "a.wav" because names are sorted within a root, not across roots.
    EXPECT_EQ(Field("files", "absolute_path"), (Names{folder / "x.wav", second / "a.wav"}));

    // A relative directory resolves against the roots.
    folder.MakeFile("Sub/s.wav");
    // Only the first root has a "Sub" folder. The second adds no item, and the results of the
    // previous run are gone.
    SetString("dir", "Sub");
    action->Execute();
    EXPECT_EQ(Field("files", "absolute_path"), (Names{folder / "Sub/s.wav"}));
}

TEST_F(CScanDirectoryActionTest, TheWildcardsStringReplacesThePatternsAtEachRun)
{
    folder.MakeFile("kick.wav");
    folder.MakeFile("snare.wav");
    // Both sources of patterns are given on purpose: once the string is connected, its value
    // counts and "kick*" does not.
    auto action = MakeConnected({{"directory_string_id", "dir"},
                                 {"wildcards_string_id", "wild"},
                                 {"wildcards", "kick*"},
                                 {"files_collection_id", "files"}});
    SetString("wild", "sn*");
    action->Execute();
    EXPECT_EQ(Field("files", "name"), (Names{"snare"}));
    // An empty string means no filter. It does not bring back "kick*", or "snare" would be missing
    // from the list.
    SetString("wild", "");
    action->Execute();
    EXPECT_EQ(Field("files", "name"), (Names{"kick", "snare"}));
}

TEST_F(CScanDirectoryActionTest, ConnectNeedsTheFilesCollectionAndReportsWhatItCannotFind)
{
    folder.MakeFile("a.wav");
    folder.MakeFile("Kits/b.wav");
    // The third case also fixes the order of the messages, with the directory string looked up
    // before the files collection. The second fails to connect without any message, and in the
    // last an unusable dirs collection is reported but the action still connects.
    struct
    {
        AttributeList attributes;
        bool connected;
        Names messages;
    } cases[] = {
        {{{"files_collection_id", "files"}}, true, {}},
        {{{"dirs_collection_id", "dirs"}}, false, {}},
        {{{"files_collection_id", "nope"}, {"directory_string_id", "files"}},
         false,
         {"0:files: Unknown string identifier (wrong object type).",
          "0:nope: Unknown identifier (object does not exist)."}},
        {{{"files_collection_id", "files"}, {"dirs_collection_id", "dir"}},
         true,
         {"0:dir: Unknown collection identifier (wrong object type)."}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.attributes));
        log.messages.clear();
        // Starting from the opposite of the expected result makes the check fail if MakeConnected
        // does not write the flag.
        bool connected = !c.connected;
        MakeConnected(c.attributes, &connected);
        EXPECT_EQ(connected, c.connected);
        EXPECT_EQ(log.messages, c.messages);
    }

    // Only folders: files are never listed, folders are.
    auto folders = MakeConnected({{"directory_string_id", "dir"}, {"dirs_collection_id", "dirs"}, {"recursive", "1"}});
    // Linking with a dirs collection alone counts as failed, as the second case above shows, yet
    // the action still runs with what it found.
    folders->Execute();
    EXPECT_EQ(Field("dirs", "relative_path"), (Names{"Kits"}));
    EXPECT_EQ(Field("files", "relative_path"), Names{});
}

TEST_F(CScanDirectoryActionTest, AMissingFolderEmptiesTheCollections)
{
    folder.MakeFile("a.wav");
    auto action = MakeConnected({{"directory_string_id", "dir"}, {"files_collection_id", "files"}});
    action->Execute();
    // The collection must be filled first; otherwise the zero count at the end would also hold for
    // an action that does nothing.
    ASSERT_EQ(Field("files", "name"), (Names{"a"}));
    SetString("dir", folder / "gone");
    action->Execute();
    EXPECT_EQ(Collection("files")->GetCount(), 0);
}

TEST_F(CScanDirectoryActionTest, LinkedFoldersAreNotFollowedAndDepthIsCapped)
{
    folder.MakeFolder("Loop");
    // "back" leads to the scanned folder and "self" to "Loop" itself, so following either would go
    // round in circles. Both are listed as files and not entered.
    std::filesystem::create_directory_symlink("..", folder / "Loop/back");
    std::filesystem::create_directory_symlink(".", folder / "Loop/self");
    auto action = MakeConnected({{"directory_string_id", "dir"},
                                 {"files_collection_id", "files"},
                                 {"dirs_collection_id", "dirs"},
                                 {"recursive", "true"}});
    action->Execute();
    EXPECT_EQ(Field("dirs", "relative_path"), (Names{"Loop"}));
    EXPECT_EQ(Field("files", "relative_path"), (Names{"Loop/back", "Loop/self"}));

    Corvel::Test::CTemporaryFolder deep;
    std::string chain;
    // The chain is six levels deeper than the cap, so the scan has to stop by itself before the
    // end.
    for (int level = 0; level < CScanDirectoryAction::kMaxDepth + 6; ++level)
        chain += "d/";
    deep.MakeFolder(chain);
    SetString("dir", deep.Path());
    action->Execute();
    const Names listed = Field("dirs", "relative_path");
    // This has to be an ASSERT, since back() on an empty list is undefined.
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(CScanDirectoryAction::kMaxDepth));
    // A path n levels deep has n letters and n - 1 slashes, so 2n - 1 characters. At three levels,
    // "d/d/d" has 5.
    EXPECT_EQ(listed.back().size(), 2u * CScanDirectoryAction::kMaxDepth - 1);
}

TEST_F(CScanDirectoryActionTest, AThreadedScanDeliversOnTheModelsThreadOnlyWhenItRuns)
{
    folder.MakeFile("a.wav");
    auto action = MakeConnected({{"directory_string_id", "dir"}, {"files_collection_id", "files"}, {"threaded", "true"}});
    action->Execute();
    EXPECT_EQ(Collection("files")->GetCount(), 0) << "nothing changes before the model's thread runs the delivery";
    // The count of 1 shows that the whole result arrives as a single command and not item by item.
    EXPECT_EQ(DrainUntilFiles({"a.wav"}), 1);
}

TEST_F(CScanDirectoryActionTest, ASecondThreadedExecuteStopsTheFirstScanWhichDeliversNothing)
{
    Corvel::Test::CTemporaryFolder big;
    // The many files are there to keep the first scan busy until the second Execute.
    for (int i = 0; i < 5000; ++i)
        std::ofstream(big / ("f" + std::to_string(i) + ".wav"));
    folder.MakeFile("only.wav");
    auto action = MakeConnected({{"directory_string_id", "dir"}, {"files_collection_id", "files"}, {"threaded", "1"}});
    SetString("dir", big.Path());
    action->Execute();
    // "dir" changes while the first scan may still be running. The second Execute reads the new
    // value, and the first scan's result must not show up.
    SetString("dir", folder.Path());
    action->Execute();
    int ran = DrainUntilFiles({"only.wav"});
    // Every scan is over once Disconnect returns; a late one would still reach the thread.
    action->Disconnect();
    // Commands posted after the expected names appeared are counted as well. A delivery from the
    // first scan would make the total 2, and a timeout would leave it below 1.
    ran += static_cast<int>(invoker.Drain());
    EXPECT_EQ(ran, 1) << "one delivery, the second scan's";
}

TEST_F(CScanDirectoryActionTest, DisconnectCancelsADeliveryThatHasNotRun)
{
    folder.MakeFile("a.wav");
    auto action = MakeConnected({{"directory_string_id", "dir"}, {"files_collection_id", "files"}, {"threaded", "1"}});
    action->Execute();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits for the result to be posted without running it. Calling Drain here would deliver it
    // before it can be cancelled.
    while (invoker.GetPendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(invoker.GetPendingCount(), 1u);
    action->Disconnect();
    action->Execute(); // disconnected: no collections, nothing to do
    // The action is destroyed while its command is still queued, so the command must be able to
    // run without it and change nothing.
    action.reset();
    EXPECT_EQ(invoker.Drain(), 1u) << "the cancelled delivery still reaches the thread";
    EXPECT_EQ(Collection("files")->GetCount(), 0);

    // Destroying an action in the middle of a scan waits for it; nothing arrives later.
    auto destroyed = MakeConnected({{"directory_string_id", "dir"}, {"files_collection_id", "files"}, {"threaded", "1"}});
    destroyed->Execute();
    destroyed.reset();
    // The number of commands is not checked here, because the scan may or may not have posted its
    // result before the action was destroyed. What counts is that the collection stays empty.
    invoker.Drain();
    EXPECT_EQ(Collection("files")->GetCount(), 0);
}

TEST_F(CScanDirectoryActionTest, TheSkinModelFactoryBuildsScanDirectoryActions)
{
    folder.MakeFile("a.wav");
    // This test uses its own log, parser and model, because here the action is created by parsing
    // a skin instead of by MakeConnected. Only the folder and the invoker are shared with the
    // fixture.
    AppEngine::Test::CRecordingLog skinLog;
    AppEngine::CSkinParser skinParser{&skinLog};
    AppEngine::CSkinModel skinModel{&skinLog, nullptr, &invoker};
    AppEngine::CSkinModelFactory skinFactory{&skinLog, &skinParser, &skinModel};
    skinFactory.RequireObjects("*");
    // The folder's path goes in as the string's default value, so the directory is set as soon as
    // the skin is parsed.
    const std::string skin = "<MODEL><STRING id=\"dir\" default=\"" + folder.Path() +
                             "\"/><COLLECTION id=\"files\">" + kFields +
                             "</COLLECTION><ACTION id=\"scan\" type=\"ScanDirectory\" "
                             "directory_string_id=\"dir\" files_collection_id=\"files\"/></MODEL>";
    ASSERT_TRUE(skinParser.ParseString(skin.c_str())) << ::testing::PrintToString(skinLog.messages);
    Runtime::IDynamicObject* object = skinModel.GetObjects().GetObject("scan");
    ASSERT_NE(object, nullptr);
    // The action is run through the interface of the model object, not through the scan action's
    // own class.
    auto* scan = static_cast<DataModel::Objects::IConstAction*>(object->GetInterface(IDs::kConstAction));
    ASSERT_NE(scan, nullptr);
    scan->Execute();
    Runtime::IDynamicObject* name = skinModel.GetObjects().GetObject("files[0].name");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(static_cast<AppEngine::LookupKinds::IConstString*>(name->GetInterface(IDs::kConstString))->GetValue(),
                 "a");
}

} // namespace

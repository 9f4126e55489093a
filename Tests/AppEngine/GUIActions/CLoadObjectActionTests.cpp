/*
 * Saves and loads model objects through real files, and checks both the resulting values and the
 * message boxes shown for refused files. SObjectFiles builds a source parameter with its save
 * action, target objects, and whichever loader a test passes in. Running save and then load
 * carries a value from "p" through the file to the target. Other tests write the file by hand to
 * control its tags, or watch the model's "alive" parameter during the load.
 */
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"
#include "Tests/Support/FontLibrarySuppressions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The suite's message boxes measure their text. Fontconfig links its patterns by encoded
// offsets, which the leak checker cannot follow: its caches, made once per process, would
// count as leaks.
extern "C" const char* __lsan_default_suppressions()
{
    // The leak checker finds this function by its exact C name, so it must keep extern "C" and its
    // spelling. The entry matches by substring on the library name in a leak's stack.
    return "leak:libfontconfig.so\n";
}

// The boxes draw text: see the font libraries' note.
extern "C" const char* __tsan_default_suppressions()
{
    return Corvel::Test::kFontLibraryRaceSuppressions;
}

namespace Corvel::AppEngine::GUIActions
{
namespace
{

using Test::CMessageBoxAnswers;
using Test::CScriptedDialogs;
using Test::AliveValuesWhileRunning;
using Test::SGUIActionModel;

// A parameter and a string saved by one action each, and loaders of either tag.
struct SObjectFiles : SGUIActionModel
{
    bool BuildLoader(const std::string& loader)
    {
        // Must be set before the markup is put together, because the save action's file_path is
        // taken from it.
        paramFile = Path("param.preset");
        // "q" has no default and starts at 0, the value the tests expect after a refused load.
        return Build(R"(<PARAM id="p" min="0" max="1" default="0.25"/><PARAM id="q" min="0" max="1"/>)"
                     R"(<STRING id="s" default="text"/>)"
                     R"(<ACTION id="save" type="SaveObject" object_id="p" applicative_type="Preset" file_path=")" +
                     paramFile + R"("/>)" + loader);
    }
    std::string paramFile;
};

// The file is written from "p" as "Preset". Loading needs the same kind of object and, when the
// loader names an applicative type, the same type too. A refusal leaves the target as it was and
// shows one critical box.
TEST(CLoadObjectAction, AFileLoadsOnlyWhereItsTagsMatch)
{
    const struct
    {
        const char* target;
        const char* type;
        bool loads;
    } cases[] = {
        {"q", "Preset", true},  // another parameter of the same applicative type
        {"q", "Sound", false},  // the applicative type differs, though the kinds match
        {"s", "Preset", false}, // a string is another kind
        {"q", "", true},        // a loader without a type checks none
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.target) + " " + c.type);
        SObjectFiles skin;
        // The path is made again here, because this argument is evaluated before BuildLoader
        // assigns paramFile.
        ASSERT_TRUE(skin.BuildLoader(std::string(R"(<ACTION id="load" type="LoadObject" object_id=")") + c.target +
                                     R"(" applicative_type=")" + c.type + R"(" file_path=")" +
                                     skin.Path("param.preset") + R"("/>)"))
            << skin.Log();
        // Moves "p" away from its default of 0.25, so 0.75 in "q" can only have come through the
        // saved file.
        skin.Param("p")->SetValue(0.75);
        // In place before the save, so a box raised by a failed save would also show up in the
        // comparison below.
        CMessageBoxAnswers boxes;
        skin.Run("save");
        skin.Run("load");
        const double q = skin.Value("q");
        const std::string s = skin.Text("s");
        EXPECT_EQ(q, c.loads ? 0.75 : 0.0);
        EXPECT_EQ(s, "text");
        const std::vector<std::string> refused{"Load File Error: Could not load data from file. (critical)"};
        EXPECT_EQ(boxes.Shown(), c.loads ? std::vector<std::string>{} : refused);
    }
}

// The file carries no type tags, so the loader's "Sound" has nothing to be compared with and does
// not block the load. The root element's name does not matter either.
TEST(CLoadObjectAction, AFileWithOnlyContentLoadsIntoAnyObject)
{
    SObjectFiles skin;
    const std::string file = skin.MakeFile("bare.xml", R"(<Anything content="0.5"/>)");
    ASSERT_TRUE(skin.BuildLoader(R"(<ACTION id="load" type="LoadObject" object_id="q" applicative_type="Sound" )"
                                 R"(file_path=")" + file + R"("/>)"))
        << skin.Log();
    CMessageBoxAnswers boxes;
    skin.Run("load");
    EXPECT_EQ(skin.Value("q"), 0.5);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(CLoadObjectAction, UnreadableFilesAreRefusedAndShown)
{
    // The cases fail at different stages: no content, text that is not XML, an unclosed tag, and a
    // well-formed document whose data_type does not match the target.
    const char* contents[] = {"",
                              "not xml",
                              "<Root content=\"0.5\"",
                              "<Root data_type=\"{wrong}\" content=\"0.5\"/>",
                              "\xff\xfe<\x00R\x00",
                              nullptr}; // a folder
    for (const char* content : contents)
    {
        SCOPED_TRACE(content != nullptr ? content : "(folder)");
        SObjectFiles skin;
        const std::string file = content != nullptr ? skin.MakeFile("bad.xml", content) : skin.Path("bad.xml/x");
        // Creating "bad.xml/x" makes bad.xml itself a directory, so the case covers a path that
        // exists but is a folder.
        if (content == nullptr)
            std::filesystem::create_directories(file);
        ASSERT_TRUE(skin.BuildLoader(R"(<ACTION id="load" type="LoadObject" object_id="q" file_path=")" + file +
                                     R"("/>)"))
            << skin.Log();
        CMessageBoxAnswers boxes;
        skin.Run("load");
        EXPECT_EQ(skin.Value("q"), 0.0);
        // Exactly one box per failure: the load is neither silent nor reported twice.
        EXPECT_EQ(boxes.boxes.size(), 1u);
    }
}

// For this type the path itself is the value. The file does not exist, yet the string receives the
// path and no error box appears.
TEST(CLoadObjectAction, TheFilePathTypeStoresThePathWithoutOpeningIt)
{
    SObjectFiles skin;
    ASSERT_TRUE(skin.BuildLoader(R"(<ACTION id="load" type="LoadObject" object_id="s" )"
                                 R"(applicative_type="system::filepath" file_path="/no/such/file.wav"/>)"))
        << skin.Log();
    CMessageBoxAnswers boxes;
    skin.Run("load");
    EXPECT_EQ(skin.Text("s"), "/no/such/file.wav");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(CLoadObjectAction, ARelativePathIsLoadedFromTheRootWhereItExists)
{
    SObjectFiles skin;
    // The file is put under B alone, so the load succeeds only if the search goes on past A, the
    // first root.
    const std::string file = skin.MakeFile("B/bare.xml", R"(<Root content="0.5"/>)");
    ASSERT_TRUE(skin.BuildLoader(R"(<ACTION id="load" type="LoadObject" object_id="q" file_path="bare.xml" )"
                                 R"(root_path=")" + skin.folder + "/A;" + skin.folder + R"(/B"/>)"))
        << skin.Log();
    CMessageBoxAnswers boxes;
    skin.Run("load");
    EXPECT_EQ(skin.Value("q"), 0.5);
}

// The expected lists hold the changes of "alive" during the run. 0 then 1 means asleep for the
// load and awake afterwards, and the missing file gives the same pair. A model already asleep sees
// no change, so the load does not wake it.
TEST(CLoadObjectAction, TheModelSleepsWhileLoadingAndWakesAgainAlsoAfterAFailure)
{
    const struct
    {
        const char* file;
        double aliveBefore;
        std::vector<double> aliveSeen;
    } cases[] = {
        {"good.xml", 1, {0, 1}},
        {"missing.xml", 1, {0, 1}},
        {"good.xml", 0, {}}, // asleep stays asleep
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.aliveBefore));
        SObjectFiles skin;
        skin.MakeFile("good.xml", R"(<Root content="0.5"/>)");
        ASSERT_TRUE(skin.BuildLoader(R"(<ACTION id="load" type="LoadObject" object_id="q" file_path=")" +
                                     skin.folder + "/" + c.file + R"("/>)"))
            << skin.Log();
        // The markup declares no "alive" parameter; the model provides it.
        ISkinModel::ICaptureParam* alive = skin.Param("alive");
        ASSERT_NE(alive, nullptr);
        alive->SetValue(c.aliveBefore);
        EXPECT_EQ(AliveValuesWhileRunning(skin, "load"), c.aliveSeen);
        EXPECT_EQ(alive->GetValue(), c.aliveBefore);
    }
}

TEST(CLoadObjectAction, APreParsedSkinBuildsTheObjectAndTheModelsAliveStateTheLoadUses)
{
    SGUIActionModel skin("");
    const std::string file = skin.MakeFile("good.xml", R"(<Root content="0.5"/>)");
    // "q" is named by the load action's object_id, while no other element refers to "lonely". The
    // pre-parsed model therefore contains "q" and leaves "lonely" out, which the null check below
    // confirms.
    const std::string document =
        skin.MakeFile("skin.model", R"(<MODEL><PARAM id="q" min="0" max="1"/><PARAM id="lonely"/>)"
                                    R"(<ACTION id="load" type="LoadObject" object_id="q" exposed="1" file_path=")" +
                                        file + R"("/></MODEL>)");
    ASSERT_TRUE(skin.factory.Parse(document.c_str(), true)) << skin.Log();
    EXPECT_TRUE(skin.Errors().empty()) << skin.Log();
    EXPECT_EQ(skin.model.GetObjects().GetObject("lonely"), nullptr);
    ISkinModel::ICaptureParam* alive = skin.Param("alive");
    ASSERT_NE(alive, nullptr);
    skin.model.SetEnabled(true);
    EXPECT_EQ(AliveValuesWhileRunning(skin, "load"), (std::vector<double>{0, 1}));
    EXPECT_EQ(skin.Value("q"), 0.5);
}

TEST(CLaunchObjectLoadDialogAction, LoadsTheChosenFileAndReportsWhetherTheDialogWasAccepted)
{
    SObjectFiles skin;
    const std::string file = skin.MakeFile("good.xml", R"(<Root content="0.5"/>)");
    ASSERT_TRUE(skin.BuildLoader(R"(<PARAM id="ok" min="0" max="1" default="0.5"/>)"
                                 R"(<ACTION id="load" type="DisplayObjectLoadDialog" object_id="q" )"
                                 R"(result_param_id="ok" open_bundles="0"/>)"))
        << skin.Log();
    CMessageBoxAnswers boxes;
    {
        // The block ends the first script before the second is installed, so the two never
        // overlap.
        CScriptedDialogs dialogs({"cancel"});
        skin.Run("load");
        EXPECT_EQ(skin.Value("ok"), 0.0);
        // Pins the setup calls and their order. open_bundles="0" arrives as 0, the absent title is
        // passed as empty text, and absent file types become "*".
        EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"open", "SetTreatPackagesAsDirectories 0", "SetTitle ",
                                                           "SetFileTypes *", "Show"}));
    }
    CScriptedDialogs dialogs({"accept " + file});
    skin.Run("load");
    EXPECT_EQ(skin.Value("ok"), 1.0);
    EXPECT_EQ(skin.Value("q"), 0.5);
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
} // namespace Corvel::AppEngine::GUIActions

#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Corvel::AppEngine::GUIActions
{
namespace
{

using Test::CMessageBoxAnswers;
using Test::CScriptedDialogs;
using Test::SGUIActionModel;

// Both the direct save and the dialog's save show this text when the file cannot be written.
constexpr char kSaveError[] = "Could not save data to file.";

TEST(CSaveObjectAction, WritesAnObjectFileWithTheApplicativeTypeAndTheObjectsKind)
{
    SGUIActionModel skin;
    // `Path` also makes the parent folder, which the save needs to be there.
    const std::string file = skin.Path("Lead.preset");
    ASSERT_TRUE(skin.Build(R"(<PARAM id="Volume" min="-60" max="12" default="0"/>)"
                           R"(<ACTION id="save" type="SaveObject" object_id="Volume" applicative_type="Preset" )"
                           R"(file_path=")" + file + R"("/>)"))
        << skin.Log();
    // Differs from the default 0, so the file must hold the current value.
    skin.Param("Volume")->SetValue(-6.5);
    CMessageBoxAnswers boxes;
    skin.Run("save");
    // The root element's name, then its `applicative_type` and `data_type`, joined by spaces.
    EXPECT_EQ(GUIActions::Test::ObjectFileTags(file), std::string("Export Preset ") + DataModel::ModelInterfaceIDs::kConstParam);
    EXPECT_NE(SGUIActionModel::Read(file).find("content=\"-6.5\""), std::string::npos);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(CSaveObjectAction, ARelativePathGoesUnderThePreferredRootElseTheFirst)
{
    // An index counts from 0 into the roots A and B: 1 gives B, while 5 is past the end and falls
    // back to A, as does having no index parameter.
    const struct
    {
        const char* indexParam;
        double index;
        const char* folder;
    } cases[] = {{"", 0, "A"}, {R"(root_path_index_param_id="root")", 1, "B"},
                 {R"(root_path_index_param_id="root")", 5, "A"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        SGUIActionModel skin;
        // Called for the folders A and B, which the save would not make itself; no file x is
        // written.
        const std::string a = skin.Path("A/x"), b = skin.Path("B/x");
        ASSERT_TRUE(skin.Build(R"(<PARAM id="p" default="0.25"/><PARAM id="root" min="0" max="9"/>)"
                               R"(<ACTION id="save" type="SaveObject" object_id="p" file_path="Lead.preset" )" +
                               std::string(c.indexParam) + R"( root_path=")" + skin.folder + "/A;" + skin.folder +
                               R"(/B"/>)"))
            << skin.Log();
        // The parameter's range of 0 to 9 lets 5 through unclamped, so it is the action that meets
        // an index out of range.
        skin.Param("root")->SetValue(c.index);
        CMessageBoxAnswers boxes;
        skin.Run("save");
        // Looks in both folders, so a file saved twice or under the wrong root fails too.
        for (const char* folder : {"A", "B"})
            EXPECT_EQ(std::filesystem::exists(skin.folder + "/" + folder + "/Lead.preset"),
                      std::string(folder) == c.folder)
                << folder;
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST(CSaveObjectAction, AFailedSaveIsShownAndMakesNoFolder)
{
    SGUIActionModel skin;
    ASSERT_TRUE(skin.Build(R"(<PARAM id="p"/><STRING id="where"/>)"
                           R"(<ACTION id="save" type="SaveObject" object_id="p" file_path_string_id="where" )"
                           R"(root_path=")" + skin.folder + R"(/missing"/>)"))
        << skin.Log();
    // Set after the build, so the action has to read the path when it runs.
    skin.String("where")->SetValue("Lead.preset");
    CMessageBoxAnswers boxes;
    skin.Run("save");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, kSaveError);
    EXPECT_EQ(boxes.boxes[0].title, "Save File Error");
    EXPECT_EQ(boxes.boxes[0].style, GUI::Private::kAlertStyleCritical);
    // The root is named only in the markup and never made by the test, so its absence shows that
    // the save did not create it.
    EXPECT_FALSE(std::filesystem::exists(skin.folder + "/missing"));
}

TEST(CSaveObjectAction, WithoutAnObjectIdTheLinkFailsWithAnEmptyIdentifierReported)
{
    SGUIActionModel skin;
    EXPECT_FALSE(skin.Build(R"(<ACTION id="save" type="SaveObject" file_path="/x"/>)"));
    // The identifier between the two colons is empty; with an id such as "gone" it would read
    // "0:gone:".
    EXPECT_EQ(skin.Errors(), std::vector<std::string>{"0:: Unknown identifier (object does not exist)."});
}

TEST(CLaunchObjectSaveDialogAction, AnAcceptedSaveThatCannotBeWrittenIsShownAndReportsZero)
{
    SGUIActionModel skin;
    // The default 0.5 is neither 0 nor 1, so the 0 below must have been written by the action.
    ASSERT_TRUE(skin.Build(R"(<PARAM id="p"/><PARAM id="ok" min="0" max="1" default="0.5"/>)"
                           R"(<ACTION id="save" type="DisplayObjectSaveDialog" object_id="p" result_param_id="ok"/>)"))
        << skin.Log();
    // Built by hand rather than with `Path`, so the folders are missing and the write fails after
    // the dialog was accepted.
    CScriptedDialogs dialogs({"accept " + skin.folder + "/no/such/folder/Lead.preset"});
    CMessageBoxAnswers boxes;
    skin.Run("save");
    EXPECT_EQ(skin.Value("ok"), 0.0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, kSaveError);
    EXPECT_EQ(boxes.boxes[0].title, "Save File Error");
}

TEST(CLaunchObjectSaveDialogAction, ACancelledDialogWritesNothingAndReportsZero)
{
    SGUIActionModel skin;
    // Starts at 1, so a cancel that left the parameter alone would be noticed.
    ASSERT_TRUE(skin.Build(R"(<PARAM id="p"/><PARAM id="ok" min="0" max="1" default="1"/>)"
                           R"(<ACTION id="save" type="DisplayObjectSaveDialog" object_id="p" result_param_id="ok" )"
                           R"(file_types="*.preset" title="Save Sound" default_path=")" +
                           skin.folder + R"(/presets"/>)"))
        << skin.Log();
    CScriptedDialogs dialogs({"cancel"});
    CMessageBoxAnswers boxes;
    skin.Run("save");
    EXPECT_EQ(skin.Value("ok"), 0.0);
    EXPECT_TRUE(boxes.boxes.empty());
    // The whole conversation in order: the settings come before `Show`, and the default extension
    // is the pattern "*.preset" without its "*.".
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"save", "SetDefaultExtension preset",
                                                       "SetTreatPackagesAsDirectories 1",
                                                       "SetInitialFolder " + skin.folder + "/presets",
                                                       "SetTitle Save Sound", "SetFileTypes *.preset", "Show"}));
    // `is_empty` throws for a missing path, so this also requires that the default folder was
    // made, which the test does not do itself.
    EXPECT_TRUE(std::filesystem::is_empty(skin.folder + "/presets"));
}

} // namespace
} // namespace Corvel::AppEngine::GUIActions

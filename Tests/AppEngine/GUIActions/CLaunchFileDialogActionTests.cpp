/*
 * Drives the file and folder dialog actions against scripted dialogs that answer "cancel" or
 * "accept <path>" and log the calls made on them. A test builds an action from markup, sets the
 * model objects it reads, runs it, then compares the logged calls for the opening state and the
 * model objects for the stored result. SFileDialogSkin supplies the objects and two root folders
 * on disk, so paths can be resolved against the roots on opening and made relative to them on
 * accepting.
 */
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvel::AppEngine::GUIActions
{
namespace
{

using Test::CScriptedDialogs;
using Test::SGUIActionModel;
using Calls = std::vector<std::string>;

// The objects a file dialog action writes, and two root folders A and B of the test.
struct SFileDialogSkin : SGUIActionModel
{
    // Path belongs to the base class, which is constructed before these members, so it can already
    // be used in the initialisers.
    SFileDialogSkin() : a(Path("A/", true)), b(Path("B/", true))
    {
        // Drops the trailing slash, so tests can append "/x.txt" and compare with the folder names
        // the dialog receives, which have none.
        a.pop_back();
        b.pop_back();
    }
    // One action "dialog" of the type with the attributes, over the path, name, result
    // and root index objects.
    bool BuildDialog(const char* type, const std::string& attributes)
    {
        // The defaults and ranges serve the checks. "ok" starts at 0.5, so both 0 and 1 show that
        // it was written. "root" spans -10 to 10, which leaves room for indexes outside the
        // two-item list, such as 2 and -1.
        return Build(R"(<STRING id="path"/><STRING id="name"/><PARAM id="ok" min="0" max="1" default="0.5"/>)"
                     R"(<PARAM id="root" min="-10" max="10" default="0"/>)"
                     R"(<ACTION id="dialog" type=")" +
                     std::string(type) +
                     R"(" file_path_string_id="path" file_name_string_id="name" result_param_id="ok" )"
                     R"(root_path_index_param_id="root" )" +
                     attributes + "/>");
    }
    std::string Roots() const { return "root_path=\"" + a + ";" + b + "\""; }

    std::string a;
    std::string b;
};

// The first item alone decides: "*.preset;*.xml" gives "preset", while "*.*;*.xml" sets no
// extension although a specific type follows. An empty expected list means the setter was not
// called at all.
TEST(CLaunchFileDialogAction, TheSaveDialogsExtensionIsTheFirstFileTypeUnlessThatAllowsEverything)
{
    const struct
    {
        const char* attribute;
        Calls extension;
        const char* types;
    } cases[] = {
        {R"(file_types="*.preset;*.xml")", {"SetDefaultExtension preset"}, "SetFileTypes *.preset;*.xml"},
        {R"(file_types="*.*;*.xml")", {}, "SetFileTypes *.*;*.xml"},
        {R"(file_types="*")", {}, "SetFileTypes *"},
        {R"(file_types=";*.xml")", {}, "SetFileTypes ;*.xml"}, // an empty first item counts
        {R"(file_types="")", {}, "SetFileTypes "},             // passed on unchanged
        {"", {}, "SetFileTypes *"},                            // absent: every file
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        SFileDialogSkin skin;
        CScriptedDialogs dialogs({"cancel"});
        ASSERT_TRUE(skin.BuildDialog("DisplayFileSaveDialog", c.attribute)) << skin.Log();
        skin.Run("dialog");
        EXPECT_EQ(dialogs.CallsStartingWith("SetDefaultExtension"), c.extension);
        EXPECT_EQ(dialogs.CallsStartingWith("SetFileTypes"), Calls{c.types});
    }
}

// With two roots, 1.7 becomes 1 and picks B, while -0.5 becomes 0 and picks A. 2.0 and -1.0 lie
// outside the list and fall back to A, not to the nearest root.
TEST(CLaunchFileDialogAction, TheRootIndexIsTruncatedTowardZeroAndAnIndexOutsideTheListMeansTheFirstRoot)
{
    const struct
    {
        double index;
        bool second;
    } cases[] = {{1.7, true}, {1.0, true}, {-0.5, false}, {0.9, false}, {2.0, false}, {-1.0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        SFileDialogSkin skin;
        CScriptedDialogs dialogs({"cancel"});
        ASSERT_TRUE(skin.BuildDialog("DisplayFileOpenDialog", skin.Roots())) << skin.Log();
        skin.Param("root")->SetValue(c.index);
        skin.Run("dialog");
        // The path string is empty here, so the log must hold the folder call alone, with no
        // proposed file.
        EXPECT_EQ(dialogs.CallsStartingWith("SetInitial"), Calls{"SetInitialFolder " + (c.second ? skin.b : skin.a)});
    }
}

TEST(CLaunchFileDialogAction, ARelativePathOpensUnderTheRootWhereItsFolderExists)
{
    // Index 0 prefers A, 1 prefers B and -1 names no root. The outcome is B in all three, because
    // "sub" exists only there: an existing folder outweighs the preferred index.
    for (double preferred : {0.0, 1.0, -1.0})
    {
        SCOPED_TRACE(preferred);
        SFileDialogSkin skin;
        // Called for the folder it leaves on disk; the result is not needed. file.txt is never
        // created, so the folder's existence is what counts.
        skin.Path("B/sub/");
        CScriptedDialogs dialogs({"cancel"});
        ASSERT_TRUE(skin.BuildDialog("DisplayFileOpenDialog", skin.Roots())) << skin.Log();
        skin.String("path")->SetValue("sub/file.txt");
        skin.Param("root")->SetValue(preferred);
        skin.Run("dialog");
        EXPECT_EQ(dialogs.CallsStartingWith("SetInitial"), Calls{"SetInitialFile " + skin.b + "/sub/file.txt"});
    }
}

TEST(CLaunchFileDialogAction, AnAbsolutePathOpensOnItselfOnlyWhenItsFolderExists)
{
    SFileDialogSkin skin;
    // Two answers, because the dialog is run twice in this test.
    CScriptedDialogs dialogs({"cancel", "cancel"});
    ASSERT_TRUE(skin.BuildDialog("DisplayFileSaveDialog", skin.Roots())) << skin.Log();
    skin.String("path")->SetValue((skin.b + "/Lead.preset").c_str());
    skin.Run("dialog");
    EXPECT_EQ(dialogs.CallsStartingWith("SetInitial"), Calls{"SetInitialFile " + skin.b + "/Lead.preset"});

    // Gone folder: the first root, with the path's name proposed there.
    dialogs.calls.clear();
    skin.String("path")->SetValue((skin.folder + "/gone/Lead.preset").c_str());
    skin.Run("dialog");
    // The folder is set first and the file second, and the comparison fixes that order.
    EXPECT_EQ(dialogs.CallsStartingWith("SetInitial"),
              (Calls{"SetInitialFolder " + skin.a, "SetInitialFile " + skin.a + "/Lead.preset"}));
}

// Without roots, a default folder or a path, the save dialog gets the bare name "Take 1" with no
// folder in front. The open dialog gets no initial call, even though the name string is filled.
TEST(CLaunchFileDialogAction, WithNothingToGoOnOnlyTheSaveDialogProposesTheName)
{
    const struct
    {
        const char* type;
        Calls initial;
    } cases[] = {{"DisplayFileSaveDialog", {"SetInitialFile Take 1"}}, {"DisplayFileOpenDialog", {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        SFileDialogSkin skin;
        CScriptedDialogs dialogs({"cancel"});
        ASSERT_TRUE(skin.BuildDialog(c.type, "")) << skin.Log();
        skin.String("name")->SetValue("Take 1");
        skin.Run("dialog");
        EXPECT_EQ(dialogs.CallsStartingWith("SetInitial"), c.initial);
    }
}

TEST(CLaunchFileDialogAction, AMissingDefaultFolderIsMadeAndOffered)
{
    SFileDialogSkin skin;
    // The false argument leaves the folder uncreated, so its existence at the end is the action's
    // doing, even though the dialog is cancelled.
    const std::string folder = skin.Path("made/deep/", false);
    CScriptedDialogs dialogs({"cancel"});
    ASSERT_TRUE(skin.BuildDialog("DisplayFileOpenDialog", "default_path=\"" + folder + "\" " + skin.Roots()))
        << skin.Log();
    skin.Run("dialog");
    // The default folder wins over the roots and is offered without its trailing slash.
    EXPECT_EQ(dialogs.CallsStartingWith("SetInitial"), Calls{"SetInitialFolder " + folder.substr(0, folder.size() - 1)});
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(CLaunchFileDialogAction, TheChoiceIsStoredRelativeToTheRootThatHoldsItComparedWithCase)
{
    SFileDialogSkin skin;
    std::string lowerCaseA = skin.a;
    // Changes only the last letter of the root, from "A" to "a". The choice then matches neither
    // root, so the full path is stored with index -1.
    lowerCaseA.back() = 'a';
    const struct
    {
        std::string chosen;
        std::string path;
        double index;
        std::string name;
    } cases[] = {
        {skin.a + "/x/y.txt", "x/y.txt", 0, "y"},
        {skin.b + "/Lead.preset", "Lead.preset", 1, "Lead"},
        {lowerCaseA + "/x/y.txt", lowerCaseA + "/x/y.txt", -1, "y"}, // another folder on this system
        {skin.folder + "/C/y.txt", skin.folder + "/C/y.txt", -1, "y"},
    };
    // One model serves the whole table, so a run must overwrite what the previous one stored: the
    // index goes 0, 1, -1, -1. The name is the file name without its extension, as in
    // "Lead.preset" giving "Lead".
    ASSERT_TRUE(skin.BuildDialog("DisplayFileOpenDialog", skin.Roots())) << skin.Log();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        CScriptedDialogs dialogs({"accept " + c.chosen});
        skin.Run("dialog");
        EXPECT_EQ(skin.Text("path"), c.path);
        EXPECT_EQ(skin.Value("root"), c.index);
        EXPECT_EQ(skin.Text("name"), c.name);
        EXPECT_EQ(skin.Value("ok"), 1.0);
    }
}

// The list reads "A/", an empty item, "B". The empty item is dropped before counting, so B has
// index 1 rather than 2, and the slash after A does not add a root.
TEST(CLaunchFileDialogAction, ARootListWithTrailingSeparatorsAndEmptyItemsKeepsTwoRoots)
{
    SFileDialogSkin skin;
    CScriptedDialogs dialogs({"accept " + skin.b + "/x.txt"});
    ASSERT_TRUE(skin.BuildDialog("DisplayFileOpenDialog", "root_path=\"" + skin.a + "/;;" + skin.b + "\""))
        << skin.Log();
    skin.Run("dialog");
    EXPECT_EQ(skin.Text("path"), "x.txt");
    EXPECT_EQ(skin.Value("root"), 1.0);
}

TEST(CLaunchFileDialogAction, ACancelledDialogWritesOnlyTheResult)
{
    SFileDialogSkin skin;
    CScriptedDialogs dialogs({"cancel"});
    ASSERT_TRUE(skin.BuildDialog("DisplayFileSaveDialog", skin.Roots())) << skin.Log();
    // These values are set after the build and must survive the run. The result parameter moves
    // from 0.5 to 0, so the cancellation is still reported.
    skin.String("path")->SetValue("kept");
    skin.String("name")->SetValue("kept name");
    skin.Param("root")->SetValue(1);
    skin.Run("dialog");
    EXPECT_EQ(skin.Text("path"), "kept");
    EXPECT_EQ(skin.Text("name"), "kept name");
    EXPECT_EQ(skin.Value("root"), 1.0);
    EXPECT_EQ(skin.Value("ok"), 0.0);
}

TEST(CLaunchFileDialogAction, TheResultAndTheRootIndexAreEachWrittenAsOneEditGesture)
{
    // Made before the model, so that they outlive its objects.
    std::vector<std::string> seen;
    std::vector<std::unique_ptr<Corvel::Test::CLambdaCommand>> recorders;
    SFileDialogSkin skin;
    CScriptedDialogs dialogs({"accept " + skin.b + "/Lead.preset"});
    ASSERT_TRUE(skin.BuildDialog("DisplayFileSaveDialog", skin.Roots())) << skin.Log();
    for (const char* id : {"ok", "root"})
    {
        ISkinModel::ICaptureParam* param = skin.Param(id);
        auto record = [&](const std::string& what) {
            // The events receive a raw pointer while the vector owns the command. Growing the
            // vector moves the owning pointers but not the commands, so pointers already connected
            // stay valid. id and what are captured by value because the command runs after this
            // call has returned.
            recorders.push_back(std::make_unique<Corvel::Test::CLambdaCommand>([&seen, id, what] {
                seen.push_back(std::string(id) + " " + what);
            }));
            return recorders.back().get();
        };
        param->GetCaptureBegunEvent().Connect(record("begin"));
        param->GetValueChangedEvent().Connect(record("value"));
        param->GetCaptureEndedEvent().Connect(record("end"));
    }
    skin.Run("dialog");
    // The result comes last: a listener on "ok" finds the root index already written. Begin and
    // end enclose a single value change for either parameter.
    EXPECT_EQ(seen, (Calls{"root begin", "root value", "root end", "ok begin", "ok value", "ok end"}));
}

TEST(CLaunchFileDialogAction, IdentifiersOfMissingOrOtherObjectsAreReportedAndTheDialogStillRuns)
{
    SGUIActionModel skin;
    CScriptedDialogs dialogs({"accept /x/Lead.preset"});
    // Three of the four identifiers are unusable, and Build returns false. The fourth, "ok", is
    // valid and is still written when the dialog is accepted.
    EXPECT_FALSE(skin.Build(R"(<PARAM id="p"/><STRING id="s"/><PARAM id="ok" min="0" max="1"/>)"
                            R"(<ACTION id="dialog" type="DisplayFileOpenDialog" file_path_string_id="p" )"
                            R"(file_name_string_id="nothing" root_path_index_param_id="s" result_param_id="ok"/>)"));
    EXPECT_EQ(skin.Errors(), (Calls{"0:p: Unknown writable string identifier (wrong object type).",
                                    "0:nothing: Unknown identifier (object does not exist).",
                                    "0:s: Unknown writable parameter identifier (wrong object type)."}));
    skin.Run("dialog");
    EXPECT_EQ(dialogs.calls.front(), "open");
    EXPECT_EQ(skin.Value("ok"), 1.0);
}

// The default "sub" exists only under B, so the dialog opens there, while the accepted folder lies
// under A and is stored as "z". Opening and storing therefore search the roots independently. The
// full call list also shows that no title or file types are set on a folder dialog.
TEST(CLaunchFolderSelectDialogAction, OpensOnTheResolvedFolderAndStoresTheChoiceRelativeToTheRoots)
{
    SFileDialogSkin skin;
    skin.Path("B/sub/");
    CScriptedDialogs dialogs({"accept " + skin.a + "/z"});
    ASSERT_TRUE(skin.Build(R"(<STRING id="path" default="sub"/>)"
                           R"(<ACTION id="folder" type="DisplayFolderSelectDialog" file_path_string_id="path" )" +
                           skin.Roots() + "/>"))
        << skin.Log();
    skin.Run("folder");
    EXPECT_EQ(dialogs.calls, (Calls{"folder", "SetInitialFolder " + skin.b + "/sub", "Show"}));
    EXPECT_EQ(skin.Text("path"), "z");
}

TEST(CLaunchFolderSelectDialogAction, WithoutAPathStringTheDialogOpensAndTheChoiceIsDropped)
{
    SGUIActionModel skin;
    CScriptedDialogs dialogs({"accept /somewhere"});
    ASSERT_TRUE(skin.Build(R"(<ACTION id="folder" type="DisplayFolderSelectDialog"/>)")) << skin.Log();
    skin.Run("folder");
    // No initial folder is set, since there is no string to read one from. The missing identifier
    // is not an error, unlike one that names an unknown object.
    EXPECT_EQ(dialogs.calls, (Calls{"folder", "Show"}));
    EXPECT_TRUE(skin.Errors().empty()) << skin.Log();
}

} // namespace
} // namespace Corvel::AppEngine::GUIActions

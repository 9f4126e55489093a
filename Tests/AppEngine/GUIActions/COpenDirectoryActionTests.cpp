/*
 * Runs OpenDirectory actions with a recording process runner in place and compares the commands
 * they would start. A file location is reduced to the folder that holds it, and relative locations
 * are resolved against the roots.
 */
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvel::AppEngine::GUIActions
{
namespace
{

using Test::CRecordingProcessRunner;
using Test::InFolder;
using Test::SGUIActionModel;
using Test::kRoots;
using Runs = Test::CRecordingProcessRunner::Runs;

TEST(COpenDirectoryAction, ShowsTheFolderOrTheFolderThatHoldsTheFile)
{
    const struct
    {
        std::string attributes;
        bool opens;
    } cases[] = {
        {R"(url="{F}/B/sub/take.wav")", true},
        {R"(url="{F}/B/sub/")", true},
        {R"(url="sub")" + std::string(kRoots), true},
        {R"(url="sub/take.wav")" + std::string(kRoots), true},
        {"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        SGUIActionModel skin;
        // Only B gets "sub"; A exists but is empty. The relative cases must therefore pass over A
        // to reach B/sub.
        skin.MakeFile("B/sub/take.wav");
        skin.Path("A/");
        ASSERT_TRUE(
            skin.Build(InFolder(R"(<ACTION id="open" type="OpenDirectory" )" + c.attributes + "/>", skin.folder)))
            << skin.Log();
        CRecordingProcessRunner runner;
        skin.Run("open");
        EXPECT_EQ(runner.runs, (c.opens ? Runs{{"xdg-open", skin.folder + "/B/sub"}} : Runs{}));
    }
}

TEST(COpenDirectoryAction, TheModelStringReplacesTheFolderAtEachRun)
{
    SGUIActionModel skin;
    const std::string file = skin.MakeFile("C/take.wav");
    ASSERT_TRUE(skin.Build(R"(<STRING id="where"/><ACTION id="open" type="OpenDirectory" url="/" url_string_id="where"/>)"))
        << skin.Log();
    // Set after the build, so the string is read when the action runs. It replaces the literal "/"
    // and is likewise reduced from the file to its folder.
    skin.String("where")->SetValue(file.c_str());
    CRecordingProcessRunner runner;
    skin.Run("open");
    EXPECT_EQ(runner.runs, (Runs{{"xdg-open", skin.folder + "/C"}}));
}

} // namespace
} // namespace Corvel::AppEngine::GUIActions

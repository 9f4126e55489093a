/*
 * Runs OpenUrl actions against a recording process runner and compares the command lines they
 * would start. Literal addresses from the markup are resolved against the roots and may name an
 * application. Addresses from a model string pass a narrower filter that decides whether anything
 * is started.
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
using Test::kRoots;
using Test::SGUIActionModel;
using Runs = Test::CRecordingProcessRunner::Runs;

// "Finder" as application opens the folder that holds the file instead of the file, while another
// name such as "Viewer" is launched with the file as its argument. An empty or absent address
// starts nothing.
TEST(COpenURLAction, OpensTheLiteralAddressResolvedAgainstTheRoots)
{
    const struct
    {
        std::string attributes;
        std::vector<std::vector<const char*>> runs;
    } cases[] = {
        {R"(url="https://example.org/a?b=c")", {{"xdg-open", "https://example.org/a?b=c"}}},
        {R"(url="Manual.pdf")" + std::string(kRoots), {{"xdg-open", "{F}/B/Manual.pdf"}}},
        {R"(url="Manual.pdf" application="Finder")" + std::string(kRoots), {{"xdg-open", "{F}/B"}}},
        {R"(url="Manual.pdf" application="Viewer")" + std::string(kRoots),
         {{"gtk-launch", "Viewer", "{F}/B/Manual.pdf"}}},
        {R"(url="" application="")", {}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        SGUIActionModel skin;
        skin.MakeFile("B/Manual.pdf");
        skin.Path("A/");
        ASSERT_TRUE(skin.Build(InFolder(R"(<ACTION id="open" type="OpenUrl" )" + c.attributes + "/>", skin.folder)))
            << skin.Log();
        CRecordingProcessRunner runner;
        skin.Run("open");
        // The test folder differs from model to model, so the table uses the placeholder {F},
        // which is replaced here before comparing.
        Runs expected;
        for (const auto& run : c.runs)
        {
            expected.emplace_back();
            for (const char* argument : run)
                expected.back().push_back(InFolder(argument, skin.folder));
        }
        EXPECT_EQ(runner.runs, expected);
    }
}

// Schemes match regardless of case, as "HTTPS" shows, and a plain path must exist. A refused
// string starts nothing: the action does not fall back to the literal address in its markup.
TEST(COpenURLAction, AnAddressFromAModelStringOpensOnlyAsAWebMailOrFileLocationOrAnExistingPath)
{
    SGUIActionModel skin;
    const std::string existing = skin.MakeFile("Manual.pdf");
    ASSERT_TRUE(skin.Build(R"(<STRING id="url"/><STRING id="app"/>)"
                           R"(<ACTION id="open" type="OpenUrl" url="https://fallback.example" url_string_id="url"/>)"))
        << skin.Log();
    const struct
    {
        std::string url;
        bool opens;
    } cases[] = {
        {"http://example.org", true},    {"HTTPS://example.org/x", true}, {"mailto:someone@example.org", true},
        {"file:///tmp/x.txt", true},     {existing, true},                {"/no/such/file", false},
        {"ftp://example.org/run", false}, {"javascript:alert(1)", false}, {"-evil --option", false},
        {"ssh://host", false},           {"x-scheme-handler:run", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        skin.String("url")->SetValue(c.url.c_str());
        CRecordingProcessRunner runner;
        skin.Run("open");
        EXPECT_EQ(runner.runs, (c.opens ? Runs{{"xdg-open", c.url}} : Runs{}));
    }
}

// Build succeeds here despite the two reported identifiers, whereas the file dialog action makes
// it fail. With no usable string, the literal address is opened by the default command.
TEST(COpenURLAction, ConnectReportsUnknownStringsButSucceeds)
{
    SGUIActionModel skin;
    EXPECT_TRUE(skin.Build(R"(<PARAM id="p"/><ACTION id="open" type="OpenUrl" url="https://x.example" )"
                           R"(url_string_id="p" application_string_id="nothing"/>)"));
    EXPECT_EQ(skin.Errors(), (std::vector<std::string>{"0:p: Unknown string identifier (wrong object type).",
                                                       "0:nothing: Unknown identifier (object does not exist)."}));
    CRecordingProcessRunner runner;
    skin.Run("open");
    EXPECT_EQ(runner.runs, (Runs{{"xdg-open", "https://x.example"}}));
}

} // namespace
} // namespace Corvel::AppEngine::GUIActions

/*
 * Checks which object paths an exposure set admits after paths and patterns were required, and
 * what it reports when asked to list them. One table drives the admission rules in both modes,
 * exact and prefix; further tests cover listing with a replaced prefix and clearing.
 */
#include "AppEngine/CSkinModelExposure.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::AppEngine
{
namespace
{

struct RequireCase
{
    // Handed to the constructor: when true, a required path also admits the paths above it.
    bool prefixMode;
    std::vector<const char*> required;
    std::vector<const char*> admitted;
    std::vector<const char*> refused;
};

TEST(CSkinModelExposure, AdmitsWhatWasRequiredTheirPrefixesAndPatterns)
{
    // In prefix mode "a.b[*].c" also admits "a", "a.b" and "a.b[]"; [*] and [] both stand for any
    // index, so "a.b[3].c" passes. Prefixes end at whole pieces, so "windows" is refused where
    // "window" passes. A trailing * takes everything after the dot, further dots included, while ?
    // takes exactly one character: "gain1" passes, "gain" and "gain12" do not. Letter case counts.
    const RequireCase cases[] = {
        // A member's property brings in the member, the collection and the object above.
        {true,
         {"a.b[*].c"},
         {"a", "a.b", "a.b[]", "a.b[].c", "a.b[3].c", "a.b[12]"},
         {"a.c", "a.b.c", "b", "a.b[3].d"}},
        {true, {"a.b[].c"}, {"a.b", "a.b[7].c"}, {"a.b[7].d"}},
        {false, {"a.b.c"}, {"a.b.c"}, {"a.b", "a", "a.b.c.d"}},
        // A stored index is not "any index".
        {false, {"list[2].x"}, {"list[2].x"}, {"list[3].x", "list[].x", "list"}},
        {false,
         {"window.loaded.*"},
         {"window.loaded.x", "window.loaded.x.y", "window.loaded.[1]"},
         {"window.loaded", "window"}},
        {false, {"window.loaded.*", "window.loaded"}, {"window.loaded", "window.loaded.x"}, {"window"}},
        {true, {"window.loaded.*"}, {"window", "window.loaded", "window.loaded.x"}, {"windows"}},
        {false, {"*"}, {"anything", "a.b[3].c", ""}, {}},
        {false, {"gain?"}, {"gain1", "gainX"}, {"gain", "gain12", "Gain1"}},
        {false, {"Gain"}, {"Gain"}, {"gain", "GAIN"}},
        // Doubled dots: empty pieces count, so a prefix may end in ".".
        {true, {"a..b"}, {"a", "a.", "a..b"}, {"a.b", ""}},
        {true, {".a"}, {".a"}, {"", "a"}},
        // A path that begins with a bracket stores no empty prefix.
        {true, {"[2].x"}, {"[2]", "[2].x"}, {"", "[5].x"}},
        // An unclosed bracket is looked up as written.
        {false, {"a[1"}, {"a[1"}, {"a[", "a[2", "a"}},
        {true, {"a[1"}, {"a", "a[1"}, {"a[2"}},
        {false, {"", nullptr}, {}, {"", "a"}},
        {true, {}, {}, {"", "a", "*"}},
    };
    for (const RequireCase& c : cases)
    {
        CSkinModelExposure exposure(c.prefixMode);
        std::string label = c.prefixMode ? "prefix mode:" : "exact:";
        for (const char* path : c.required)
        {
            // Null is among the inputs and must add nothing.
            exposure.Require(path);
            label += std::string(" ") + (path ? path : "(null)");
        }
        for (const char* path : c.admitted)
            EXPECT_TRUE(exposure.IsRequired(path)) << label << " / " << path;
        for (const char* path : c.refused)
            EXPECT_FALSE(exposure.IsRequired(path)) << label << " / " << path;
        // Null is refused in every row, even under "*".
        EXPECT_FALSE(exposure.IsRequired(nullptr));
    }
}

class CCollect : public Core::TIArgCommand<const char*>
{
public:
    // Copies the text, so the pointer need not stay valid after the call.
    void Execute(const char* path) override { paths.emplace_back(path); }
    // Sorting takes the order of the visit out of the comparison.
    std::vector<std::string> Sorted()
    {
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    std::vector<std::string> paths;
};

TEST(CSkinModelExposure, VisitsStoredPathsWithThePrefixReplaced)
{
    CSkinModelExposure exposure(false);
    for (const char* path : {"sub.gain", "main.gain", "sub", "sub.*", "subway.x"})
        exposure.Require(path);
    exposure.Require("sub.gain"); // stored once

    CCollect dropped;
    // The prefix counts only when a dot follows it: "sub.gain" becomes "gain" and "sub.*" becomes
    // "*", while "sub" and "subway.x" stay as they are. A null replacement drops the dot too.
    exposure.ForEachRequired(dropped, "sub", nullptr);
    EXPECT_EQ(dropped.Sorted(), (std::vector<std::string>{"*", "gain", "main.gain", "sub", "subway.x"}));

    CCollect replaced;
    exposure.ForEachRequired(replaced, "sub", "top");
    EXPECT_EQ(replaced.Sorted(),
              (std::vector<std::string>{"main.gain", "sub", "subway.x", "top.*", "top.gain"}));

    CCollect unchanged;
    exposure.ForEachRequired(unchanged, "", "top");
    EXPECT_EQ(unchanged.Sorted(),
              (std::vector<std::string>{"main.gain", "sub", "sub.*", "sub.gain", "subway.x"}));
}

TEST(CSkinModelExposure, ClearForgetsEveryPath)
{
    CSkinModelExposure exposure(true);
    exposure.Require("a.b[*].c");
    // A pattern beside a plain path, so that Clear is checked for both kinds.
    exposure.Require("x.*");
    exposure.Clear();
    for (const char* path : {"a", "a.b", "a.b[].c", "x", "x.y"})
        EXPECT_FALSE(exposure.IsRequired(path)) << path;
    CCollect none;
    exposure.ForEachRequired(none, nullptr, nullptr);
    EXPECT_TRUE(none.paths.empty());
    // Clearing leaves the object usable; new paths are admitted again.
    exposure.Require("a");
    EXPECT_TRUE(exposure.IsRequired("a"));
}

} // namespace
} // namespace Corvel::AppEngine

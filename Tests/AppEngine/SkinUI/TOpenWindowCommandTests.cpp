/*
 * Runs the window-opening command over the three container kinds with a fake target that either
 * accepts or refuses its creation. The expected journal holds creation entries alone, so a
 * restacking call would add an entry and break the comparison.
 */
#include "AppEngine/SkinUI/TOpenWindowCommand.h"

#include "Tests/AppEngine/SkinUI/OpenCommandFakes.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/GUI/TestWindow.h"

#include <gtest/gtest.h>

namespace Corvel::AppEngine
{
namespace
{

using Journal = std::vector<std::string>;
using Corvel::Test::CJournalWidget;

struct SWindowCase
{
    const char* name;
    bool creates;
    Journal expected;
};

TEST(TOpenWindowCommand, CreatesTheChildInEachKindOfContainerAndNeverRestacks)
{
    for (const SWindowCase& c : {SWindowCase{"created", true, {"t in light", "t in widget", "t in window"}},
                                 SWindowCase{"refused", false, {"t in light", "t in widget", "t in window"}}})
    {
        SCOPED_TRACE(c.name);
        Journal journal;
        Corvel::Test::CTestLightWidget light;
        Corvel::Test::CTestWindow window;
        CJournalWidget parent(journal, "p");
        CJournalWidget target(journal, "t", c.creates);
        // One target serves all three commands, and the journal is compared once at the end. A
        // refusal changes the result of Execute but not the entries, and it does not stop the next
        // command from trying.
        EXPECT_EQ(TOpenWindowCommand<GUI::ILightWidget>(&target, &light).Execute(), c.creates);
        EXPECT_EQ(TOpenWindowCommand<GUI::IWidget>(&target, &parent).Execute(), c.creates);
        EXPECT_EQ(TOpenWindowCommand<GUI::IWindow>(&target, &window).Execute(), c.creates);
        EXPECT_EQ(journal, c.expected);
    }
}

TEST(TOpenWindowCommand, WithoutATargetCreatesNothing)
{
    Corvel::Test::CTestWindow window;
    // With no target there is nothing to create, which counts as a failure even though the
    // container is valid.
    EXPECT_FALSE(TOpenWindowCommand<GUI::IWindow>(nullptr, &window).Execute());
}

} // namespace
} // namespace Corvel::AppEngine

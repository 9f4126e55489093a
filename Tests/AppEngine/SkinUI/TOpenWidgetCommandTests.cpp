/*
 * Runs the widget-opening command for light, native and window containers against fake widgets
 * that write each call into a shared journal, so the calls and their order are compared together.
 * A table covers the container kinds, the stacking and a refused creation. Separate tests check
 * the exact container pointer, a second run of the same command and a missing widget.
 */
#include "AppEngine/SkinUI/TOpenWidgetCommand.h"

#include "Tests/AppEngine/SkinUI/OpenCommandFakes.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/GUI/TestWindow.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace Corvel::AppEngine
{
namespace
{

using Journal = std::vector<std::string>;
using Corvel::Test::CJournalWidget;

struct SContainers
{
    Corvel::Test::CTestLightWidget light;
    Corvel::Test::CTestWindow window;
};

// One row of the table. The flag creates is both the answer the fake widget gives to its creation
// and the result expected from Execute.
struct SWidgetCase
{
    const char* name;
    // Makes the command for the widget, the container kind of the case and the reference.
    std::function<Core::TIReturnCommand<bool>*(CJournalWidget&, SContainers&, CJournalWidget&, GUI::IWidget*)> make;
    bool withReference;
    bool creates;
    Journal expected;
};

TEST(TOpenWidgetCommand, CreatesInItsKindOfContainerThenStacksAboveTheReferenceOrAtTheBack)
{
    // The three makers share one signature so that the table can hold them. Each picks the
    // container of its kind and leaves the other parameters unused.
    const auto inLight = [](CJournalWidget& w, SContainers& c, CJournalWidget&, GUI::IWidget* ref)
        -> Core::TIReturnCommand<bool>* { return new TOpenWidgetCommand<GUI::ILightWidget>(&w, &c.light, ref); };
    const auto inWidget = [](CJournalWidget& w, SContainers&, CJournalWidget& parent, GUI::IWidget* ref)
        -> Core::TIReturnCommand<bool>* { return new TOpenWidgetCommand<GUI::IWidget>(&w, &parent, ref); };
    const auto inWindow = [](CJournalWidget& w, SContainers& c, CJournalWidget&, GUI::IWidget* ref)
        -> Core::TIReturnCommand<bool>* { return new TOpenWidgetCommand<GUI::IWindow>(&w, &c.window, ref); };
    const SWidgetCase cases[] = {
        {"light widget, first", inLight, false, true, {"w in light", "w to back"}},
        {"light widget, after r", inLight, true, true, {"w in light", "w above r"}},
        {"native widget, after r", inWidget, true, true, {"w in widget", "w above r"}},
        {"window, first", inWindow, false, true, {"w in window", "w to back"}},
        {"failed creation still restacks", inWidget, true, false, {"w in widget", "w above r"}},
    };
    for (const SWidgetCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Journal journal;
        SContainers containers;
        // The journal is declared before the widgets that write to it, so it is destroyed after
        // them.
        CJournalWidget parent(journal, "p");
        CJournalWidget reference(journal, "r");
        CJournalWidget widget(journal, "w", c.creates);
        std::unique_ptr<Core::TIReturnCommand<bool>> command(
            c.make(widget, containers, parent, c.withReference ? &reference : nullptr));
        // The result reports the creation alone: in the failed row it is false, although the
        // journal still ends with the restacking.
        EXPECT_EQ(command->Execute(), c.creates);
        EXPECT_EQ(journal, c.expected);
    }
}

TEST(TOpenWidgetCommand, HandsTheContainerItselfToTheCreation)
{
    Journal journal;
    SContainers containers;
    CJournalWidget widget(journal, "w");
    TOpenWidgetCommand<GUI::ILightWidget> inLight(&widget, &containers.light, nullptr);
    inLight.Execute();
    // An object with several bases can have a different address for each, so the container is cast
    // to the base whose address the creation receives before the pointers are compared.
    EXPECT_EQ(widget.parent, static_cast<const void*>(static_cast<GUI::IObject*>(&containers.light)));
    TOpenWidgetCommand<GUI::IWindow> inWindow(&widget, &containers.window, nullptr);
    inWindow.Execute();
    EXPECT_EQ(widget.parent, static_cast<const void*>(static_cast<GUI::IWindow*>(&containers.window)));
}

TEST(TOpenWidgetCommand, AFailedCreationSucceedsWhenRunAgainAndTheWidgetOutlivesTheCommand)
{
    Journal journal;
    CJournalWidget parent(journal, "p");
    CJournalWidget widget(journal, "w", false);
    {
        // The inner scope destroys the command before the journal is read, so a call its
        // destructor made on the widget would show up as an extra entry.
        TOpenWidgetCommand<GUI::IWidget> command(&widget, &parent, nullptr);
        EXPECT_FALSE(command.Execute());
        // The fake now accepts its creation. The second Execute repeats both steps instead of
        // reusing the first answer, which gives four entries.
        widget.creates = true;
        EXPECT_TRUE(command.Execute());
    }
    EXPECT_EQ(journal, (Journal{"w in widget", "w to back", "w in widget", "w to back"}));
}

TEST(TOpenWidgetCommand, WithoutAWidgetCreatesNothing)
{
    Journal journal;
    CJournalWidget parent(journal, "p");
    TOpenWidgetCommand<GUI::IWidget> command(nullptr, &parent, nullptr);
    EXPECT_FALSE(command.Execute());
    // The parent writes to the same journal, so this also shows that nothing was called on it.
    EXPECT_TRUE(journal.empty());
}

} // namespace
} // namespace Corvel::AppEngine

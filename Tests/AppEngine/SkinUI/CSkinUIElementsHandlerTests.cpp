/*
 * Drives the skin elements handler through the calls that start and end tags make during a build,
 * and checks the context, container and open-list stacks it keeps between them. Most tests start
 * from a fixture that has already run Init on a handler with a test skin UI, a log and a real
 * parser. Calls that open a level are paired with calls that close it: AddLayoutCell with
 * PopElementState, attaching a widget with EndWidget, pushing a context with popping it.
 * ReadSkinRootAttributes comes before the content and FinishSkin after the last pop. Journal
 * widgets write down when they are opened and stacked, so the order can be compared as text.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/TConnectCommand.h"
#include "AppEngine/SkinUI/CCustomWidgetParser.h"
#include "AppEngine/SkinUI/CGUISkinData.h"
#include "AppEngine/SkinUI/CWidgetOpenList.h"
#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/CLightWidgetLayoutCell.h"
#include "Layout/ELayoutType.h"
#include "Tests/AppEngine/SkinUI/CTestSkinUI.h"
#include "Tests/AppEngine/SkinUI/OpenCommandFakes.h"
#include "Tests/AppEngine/SkinUI/ParserLambdaCommands.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/GUI/TestWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::AppEngine
{
namespace
{

using ConstAttributes = Containers::IConstNamedAttributes;
using Context = CSkinUIElementsHandler::CWidgetContext;
using Journal = std::vector<std::string>;
using Corvel::Test::CJournalWidget;
using Corvel::Test::CTestLightWidget;
using Corvel::Test::CTestOpenList;
using Corvel::Test::CTestSkinUI;
using Corvel::Test::CTestWindow;

using CLambdaStart = Corvel::Test::CParserStart;
using CLambdaEnd = Corvel::Test::CParserEnd;

// Lets a test queue a lambda as a post-open command, where the returned bool decides whether
// FinishSkin reports success. Locals captured by reference must still exist when FinishSkin runs
// the command.
class CLambdaResult : public Core::TIReturnCommand<bool>
{
public:
    explicit CLambdaResult(std::function<bool()> body) : m_Body(std::move(body)) {}
    bool Execute() override { return m_Body(); }

private:
    std::function<bool()> m_Body;
};

// A group that lists its children in order.
class COrderedGroup : public Layout::CGroupLayoutCell
{
public:
    COrderedGroup() : Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutColumn) {}
    std::vector<Layout::ILayoutCell*> Children()
    {
        // The result is a snapshot, so a caller can take children out of the group while looping
        // over it, as the nested-build test does with RemoveFromParent.
        std::vector<Layout::ILayoutCell*> children;
        ForEachChild([&](CLayoutElement& element) { children.push_back(element.cell); });
        return children;
    }
};

// A group that counts the times it is told its build is over.
class CBuiltCountingGroup : public Layout::CGroupLayoutCell
{
public:
    // The counter belongs to the test and is held by reference, so it must still exist whenever
    // NotifyBuilt can run.
    explicit CBuiltCountingGroup(int& built) : Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutColumn), m_Built(built)
    {
    }
    void NotifyBuilt() override
    {
        ++m_Built;
        // The base call keeps the normal end-of-build handling, so counting adds to the
        // notification instead of replacing it.
        Layout::CGroupLayoutCell::NotifyBuilt();
    }

private:
    int& m_Built;
};

// The caller gets a raw pointer and decides who owns it: most tests pass it straight to
// AddLayoutCell, while the base-cell test wraps it in a unique_ptr.
Layout::CGroupLayoutCell* NewGroup()
{
    return new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutColumn);
}

// Keeps the log's order, so positions in the result can be compared to tell which message came
// first. The tests read type 0 for lookup errors and type 2 for the progress messages of
// FinishSkin.
std::vector<std::string> MessagesOfType(const CoreUtilities::CMemMessageLog& log, int type)
{
    std::vector<std::string> texts;
    for (unsigned int i = 0; i < log.Count(); ++i)
        if (log.GetMessageType(i) == type)
            texts.emplace_back(log.GetMessageText(i));
    return texts;
}

// A handler over a test skin UI and a real parser, as a loader sets it up.
class HandlerTest : public ::testing::Test
{
protected:
    // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test runs on a handler
    // whose Init failed.
    void SetUp() override { ASSERT_TRUE(handler.Init(&log, &parser, &skinUI, nullptr, nullptr)); }

    // Registers both halves of one element under the same name. The callbacks are stored and run
    // later, during ParseString, so whatever they capture by reference has to outlive the parse.
    void Element(const char* name, std::function<bool(const ConstAttributes&)> start,
                 std::function<bool()> end)
    {
        parser.RegisterElementStart(name, new CLambdaStart(std::move(start)));
        parser.RegisterElementEnd(name, new CLambdaEnd(std::move(end)));
    }

    // Widgets whose life the test keeps.
    CJournalWidget& Widget(const char* name)
    {
        // Each widget is allocated on its own, so references handed out earlier stay valid when a
        // later call makes the vector grow. The merge test holds four of them at once.
        widgets.push_back(std::make_unique<CJournalWidget>(journal, name));
        return *widgets.back();
    }

    // Members are destroyed in reverse order. The handler therefore goes before the parser, the
    // log and the skin UI it was given pointers to, and the journal goes last, after the widgets
    // that were built on it.
    Journal journal;
    std::vector<std::unique_ptr<CJournalWidget>> widgets;
    CTestSkinUI skinUI;
    // This is the log given to the handler and the parser. The skin UI has a separate one,
    // skinUI.log, and failed identifier lookups are reported there, so a test must read the right
    // one of the two.
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser{&log};
    CSkinUIElementsHandler handler;
    Containers::CNamedAttributes none;
};

// ---------------------------------------------------------------- lookups

struct SLookupCase
{
    const char* identifier;
    const char* kind;
    bool report;
    bool found;
    // Null means the type 0 log must stay empty, either because the lookup succeeds or because
    // report is false.
    const char* message;
};

TEST_F(HandlerTest, LookupsFindTheirKindOrReportTheUnknownAndTheMistypedIdentifier)
{
    skinUI.model.AddString("s", new DataModel::Objects::CCaptureString("text"), nullptr, 1);
    skinUI.model.AddAction("go", new DataModel::Objects::CAction(nullptr), nullptr, 1);
    skinUI.model.AddParam("p", new DataModel::Objects::CCaptureParam, nullptr, 1);
    // A failed lookup has two distinct messages. "nope" is not in the model at all, so it gives
    // "object does not exist"; "go" exists but is an action, so asking for a read only parameter
    // gives "wrong object type" and names the wanted kind. The last two rows repeat both failures
    // with report off and expect null without a message.
    const SLookupCase cases[] = {
        {"nope", "action", true, false, "nope: Unknown identifier (object does not exist)."},
        {"s", "action", true, false, "s: Unknown action identifier (wrong object type)."},
        {"go", "action", true, true, nullptr},
        {"p", "read only parameter", true, true, nullptr},
        {"go", "read only parameter", true, false, "go: Unknown read only parameter identifier (wrong object type)."},
        {"s", "string", true, true, nullptr},
        {"p", "string", true, false, "p: Unknown string identifier (wrong object type)."},
        {"nope", "string", false, false, nullptr},
        {"s", "action", false, false, nullptr},
    };
    for (const SLookupCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.identifier) + " as " + c.kind);
        // All rows share one skin UI, so a message left from the row before would break the exact
        // comparison below.
        skinUI.log.Clear();
        const IConstAppObjectsDictionary& model = skinUI.Dictionary();
        // The three finders return different pointer types and the check only needs null or not
        // null, so a plain const void* takes them all.
        const void* found = nullptr;
        if (std::string(c.kind) == "action")
            found = CSkinUIElementsHandler::FindConstAction(model, c.identifier, c.report);
        else if (std::string(c.kind) == "string")
            found = CSkinUIElementsHandler::FindString(model, c.identifier, c.report);
        else
            found = CSkinUIElementsHandler::FindReadOnlyParam(model, c.identifier, c.report);
        // Kinds other than "action" and "string" end in the read only parameter branch, so a row
        // with a new kind also needs a branch of its own.
        EXPECT_EQ(found != nullptr, c.found);
        EXPECT_EQ(MessagesOfType(skinUI.log, 0),
                  c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

// ---------------------------------------------------------------- widget contexts

struct SMergeCase
{
    const char* name;
    // Parent level: explicit P and effective G; closing child: explicit E and effective F.
    Context P, G, E, F;
    // The parent level's effective context as it should be after the pop. An empty field in the
    // child must leave the parent's value alone, so these are written as G with changes applied.
    Context expectedG;
    // False puts the parent level into the handler's base state through RestoreState instead of
    // onto the stack, which is the case where a tooltip must not be passed up.
    bool parentOnStack;
    // Tooltips go to the parent's explicit context, not its effective one, so they are checked
    // apart from expectedG.
    GUI::Widgets::CTooltipBase* expectedParentTooltip;
};

// The rows pin one rule for windows and native widgets: if the child's explicit one differs from
// the parent's, it becomes the level's last; if it is the same, the child's effective one is taken
// when there is one. A light widget is taken only if it is new and the child also has a native
// widget. A tooltip moves up only when child and parent share the native widget and the parent is
// on the stack.
TEST_F(HandlerTest, PopWidgetContextMergesWhatTheClosedElementCreatedIntoItsParentsLevel)
{
    CJournalWidget& w0 = Widget("w0");
    CJournalWidget& w1 = Widget("w1");
    CJournalWidget& w2 = Widget("w2");
    CJournalWidget& w3 = Widget("w3");
    CTestLightWidget l0, l1, l2;
    CTestWindow win0, win1, win2, win3;
    // Tooltips only travel as identities here; nothing reaches through them.
    alignas(8) static char tips[2];
    auto* t1 = reinterpret_cast<GUI::Widgets::CTooltipBase*>(&tips[0]);
    auto* t2 = reinterpret_cast<GUI::Widgets::CTooltipBase*>(&tips[1]);

    // P and G use different objects in every pointer field, so a failure shows which of the two a
    // wrong value came from.
    const Context P{&win1, &w1, &l1, nullptr, false};
    // The tooltip t2 and the OpenGL mark are set here so that a merge that overwrote or reset them
    // would be noticed. No row expects either to change.
    const Context G{&win0, &w0, &l0, t2, true};
    // Takes the context by value, so each row changes its own copy and G stays the same for the
    // rows after it.
    const auto with = [](Context c, std::function<void(Context&)> change) {
        change(c);
        return c;
    };
    const SMergeCase cases[] = {
        {"a new native widget becomes the level's last", P, G, {nullptr, &w2, nullptr, nullptr, false}, {},
         with(G, [&](Context& c) { c.widget = &w2; }), true, nullptr},
        {"inside the same native widget the child's last one counts", P, G, {nullptr, &w1, nullptr, nullptr, false},
         {nullptr, &w3, nullptr, nullptr, false}, with(G, [&](Context& c) { c.widget = &w3; }), true, nullptr},
        {"the same native widget with no child leaves it", P, G, {nullptr, &w1, nullptr, nullptr, false}, {}, G,
         true, nullptr},
        {"no native widget in the child changes nothing", P, G, {}, {nullptr, &w3, nullptr, nullptr, false}, G, true,
         nullptr},
        {"a new light widget becomes the level's last", P, G, {nullptr, &w1, &l2, nullptr, false}, {},
         with(G, [&](Context& c) { c.lightWidget = &l2; }), true, nullptr},
        {"the parent's own light widget is not taken", P, G, {nullptr, &w1, &l1, nullptr, false}, {}, G, true,
         nullptr},
        {"a light widget without a native widget is not taken", P, G, {nullptr, nullptr, &l2, nullptr, false}, {}, G,
         true, nullptr},
        {"a tooltip of the same native widget goes to the parent", P, G, {nullptr, &w1, &l2, t1, false}, {},
         with(G, [&](Context& c) { c.lightWidget = &l2; }), true, t1},
        {"a tooltip of another native widget stays", P, G, {nullptr, &w2, &l2, t1, false}, {},
         with(G, [&](Context& c) {
             // Both fields change in this row: w2 is a new native widget and l2 a new light widget
             // beside it. Only the tooltip t1 is held back, because w2 is not the parent's w1.
             c.widget = &w2;
             c.lightWidget = &l2;
         }),
         true, nullptr},
        {"no tooltip goes into the base state", P, G, {nullptr, &w1, &l2, t1, false}, {},
         with(G, [&](Context& c) { c.lightWidget = &l2; }), false, nullptr},
        {"a new window becomes the level's last", P, G, {&win2, nullptr, nullptr, nullptr, false}, {},
         with(G, [&](Context& c) { c.window = &win2; }), true, nullptr},
        {"inside the same window the child's last one counts", P, G, {&win1, nullptr, nullptr, nullptr, false},
         {&win3, nullptr, nullptr, nullptr, false}, with(G, [&](Context& c) { c.window = &win3; }), true, nullptr},
        {"the same window with no child leaves it", P, G, {&win1, nullptr, nullptr, nullptr, false}, {}, G, true,
         nullptr},
    };
    for (const SMergeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new handler per row keeps levels and base state from one row out of the next; after
        // the pop, the parent level is still on the stack.
        CSkinUIElementsHandler h;
        ASSERT_TRUE(h.Init(&log, &parser, &skinUI, nullptr, nullptr));
        if (c.parentOnStack)
        {
            h.PushWidgetContext(c.P, c.G);
        }
        else
        {
            // With nothing on the stack, the getters answer from the base state, so the same
            // checks below work for both set-ups.
            CSkinUIElementsHandler::CHandlerState state;
            state.explicitContext = c.P;
            state.effectiveContext = c.G;
            h.RestoreState(state);
        }
        h.PushWidgetContext(c.E, c.F);
        h.PopWidgetContext();
        const Context& merged = h.GetEffectiveContext();
        EXPECT_EQ(merged.window, c.expectedG.window);
        EXPECT_EQ(merged.widget, c.expectedG.widget);
        EXPECT_EQ(merged.lightWidget, c.expectedG.lightWidget);
        EXPECT_EQ(merged.tooltip, c.expectedG.tooltip) << "the parent level keeps its tooltip";
        EXPECT_EQ(merged.openGL, c.expectedG.openGL) << "the parent level keeps its OpenGL mark";
        EXPECT_EQ(h.GetExplicitContext().tooltip, c.expectedParentTooltip);
    }
}

// The pushed level names w in both contexts, yet no widget shows up in the base state afterwards.
// The second pop finds an empty stack and has to leave it empty rather than run below it.
TEST_F(HandlerTest, PopWidgetContextWithNothingBelowMergesNothing)
{
    CJournalWidget& w = Widget("w");
    handler.PushWidgetContext({nullptr, &w, nullptr, nullptr, false}, {nullptr, &w, nullptr, nullptr, false});
    handler.PopWidgetContext();
    handler.PopWidgetContext();
    EXPECT_EQ(handler.GetEffectiveContext().widget, nullptr);
    EXPECT_EQ(handler.GetExplicitContext().widget, nullptr);
    EXPECT_TRUE(handler.GetStackDepths().AllEmpty());
}

// ---------------------------------------------------------------- layout cells

TEST_F(HandlerTest, ACellWithoutContainerIsARootCellScaledByTheSkin)
{
    // A factor other than 1.0 is needed, otherwise a cell that took the skin's scale would look
    // the same as one that kept its own.
    skinUI.scaleFactor = 2.0;
    Layout::CGroupLayoutCell* root = NewGroup();
    // AddLayoutCell makes the new cell the current container until the matching PopElementState,
    // which is why the next group ends up inside it without being told its parent.
    ASSERT_TRUE(handler.AddLayoutCell(root, none));
    EXPECT_EQ(skinUI.rootCells, std::vector<Layout::ILayoutCell*>{root});
    EXPECT_DOUBLE_EQ(root->GetScaling(), 2.0);
    EXPECT_EQ(handler.GetCurrentContainer(), root);

    // A cell inside it belongs to its group, unregistered and unscaled.
    Layout::CGroupLayoutCell* child = NewGroup();
    ASSERT_TRUE(handler.AddLayoutCell(child, none));
    EXPECT_EQ(child->GetParent(), root);
    // A nested cell must not be registered again: the count stays at 1, since the root cell
    // already stands for everything below it.
    EXPECT_EQ(skinUI.rootCells.size(), 1u);
    EXPECT_DOUBLE_EQ(child->GetScaling(), 1.0);
    handler.PopElementState();
    EXPECT_EQ(handler.GetCurrentContainer(), root);
    handler.PopElementState();
    EXPECT_EQ(handler.GetCurrentContainer(), nullptr);
}

TEST_F(HandlerTest, ACellInTheBaseStatesCellIsAddedThereAndRegisteredAsARootCell)
{
    std::unique_ptr<Layout::CGroupLayoutCell> base(NewGroup());
    CSkinUIElementsHandler::CHandlerState state;
    state.cell = base.get();
    handler.RestoreState(state);
    Layout::CGroupLayoutCell* cell = NewGroup();
    ASSERT_TRUE(handler.AddLayoutCell(cell, none));
    EXPECT_EQ(cell->GetParent(), base.get());
    EXPECT_EQ(skinUI.rootCells, std::vector<Layout::ILayoutCell*>{cell});
    EXPECT_DOUBLE_EQ(cell->GetScaling(), 1.0) << "only a cell with no container at all takes the skin's scale";
    handler.PopElementState();
    // The skin UI destroys the cell, which leaves the base cell first.
}

// Checks that insertAfter travels through SaveState and RestoreState. Starting from first and
// last, item 0 goes behind first and becomes the saved insertion point, and item 1 then goes
// behind item 0. If the state were not carried over, both items would be put directly behind first
// and come out in reverse.
TEST_F(HandlerTest, ItemsBuiltOneAfterTheOtherFollowEachOtherInTheSameContainer)
{
    COrderedGroup container;
    Layout::CGroupLayoutCell* first = NewGroup();
    Layout::CGroupLayoutCell* last = NewGroup();
    container.InsertCell(first, Layout::CLayoutOptions(), 1);
    container.InsertCell(last, Layout::CLayoutOptions(), 1);
    CSkinUIElementsHandler::CHandlerState state;
    state.cell = &container;
    state.insertAfter = first;

    std::vector<Layout::ILayoutCell*> items;
    for (int item = 0; item < 2; ++item)
    {
        // Each item builds with a fresh handler from the state the one before saved.
        CSkinUIElementsHandler itemHandler;
        ASSERT_TRUE(itemHandler.Init(&log, &parser, &skinUI, nullptr, nullptr));
        itemHandler.RestoreState(state);
        Layout::CGroupLayoutCell* cell = NewGroup();
        ASSERT_TRUE(itemHandler.AddLayoutCell(cell, none));
        itemHandler.PopElementState();
        items.push_back(cell);
        // Saved after PopElementState, when the item's own cell is closed again, so the state
        // describes the container and not the inside of the item.
        state = itemHandler.SaveState();
        EXPECT_EQ(state.insertAfter, cell);
    }
    EXPECT_EQ(container.Children(), (std::vector<Layout::ILayoutCell*>{first, items[0], items[1], last}));
    // The items are the skin UI's root cells: it takes them out before the container goes.
    for (Layout::ILayoutCell* cell : items)
        cell->RemoveFromParent();
}

TEST_F(HandlerTest, AWidgetCellExposesItsVisibilityOnlyWhenTheSkinRefersToIt)
{
    // The requirement has to be in place before the cells are created in the loop, because
    // creation is where the handler decides whether to expose a parameter. The name is the
    // widget's id followed by ".visible".
    skinUI.model.GetRequiredObjects()->Require("shown.visible");
    struct SCase
    {
        const char* id;
        bool exposed;
    };
    for (const SCase c : {SCase{"shown", true}, SCase{"unused", false}, SCase{"", false}})
    {
        SCOPED_TRACE(c.id);
        CTestLightWidget widget;
        Containers::CNamedAttributes attributes;
        attributes.SetValue("id", c.id);
        Layout::ILayoutCell* cell = handler.CreateLightWidgetLayoutCell(&widget, attributes, false, false, false);
        ASSERT_NE(cell, nullptr);
        handler.PopElementState();
        // Looked up without reporting, since a missing parameter is the expected result for two of
        // the three rows.
        auto* visible = FindTypedObject<LookupKinds::IParam>(skinUI.Dictionary(),
                                                             (std::string(c.id) + ".visible").c_str(), false);
        ASSERT_EQ(visible != nullptr, c.exposed);
        if (visible != nullptr)
        {
            auto* widgetCell = dynamic_cast<GUI::CLightWidgetLayoutCell*>(cell);
            EXPECT_DOUBLE_EQ(visible->GetValue(), 1.0);
            // Writing to the exposed parameter must reach the cell itself: 1.0 means shown, and
            // 0.0 hides the widget and changes the text form to "Hide".
            visible->SetValue(0.0);
            EXPECT_FALSE(widgetCell->GetWidgetVisible());
            // The text comes back as a newly allocated array that the caller has to free, hence
            // the array form of unique_ptr.
            std::unique_ptr<char[]> shown(visible->GetValueAsText());
            EXPECT_STREQ(shown.get(), "Hide");
        }
        // The skin UI keeps the root cell, which must not outlive its widget.
        skinUI.rootCells.pop_back();
        // The cell was removed from the skin UI's list first, so it is destroyed once, here, while
        // the widget local to this turn of the loop still exists.
        delete cell;
    }
}

TEST_F(HandlerTest, FittingTakesTheWidgetsSizeBackToSkinUnitsAtTheElementScale)
{
    skinUI.scaleFactor = 2.0;
    CTestLightWidget widget(Core::C2DSize(101, 40));
    // With an element scale of 1.0 just the skin's factor 2.0 is divided out. The width 101
    // becomes 50.5 and then 51, while the height 40 becomes exactly 20, so one axis tests the
    // rounding and the other the plain division.
    handler.SetScaling(1.0);
    auto* cell = dynamic_cast<GUI::CLightWidgetLayoutCell*>(
        handler.CreateLightWidgetLayoutCell(&widget, none, false, true, true));
    ASSERT_NE(cell, nullptr);
    handler.PopElementState();
    // 101 / 2 rounds half away from zero.
    EXPECT_EQ(cell->GetPreferredSize(), Core::C2DSize(51, 20));
    skinUI.rootCells.pop_back();
    delete cell;
}

// ---------------------------------------------------------------- queued openings

struct SQueueCase
{
    const char* name;
    bool light, widget, window, nested;
    // The journal after the list has run. An empty one also means that no command may have been
    // queued at all.
    Journal expected;
};

// One level offers up to three containers at once, and the rows remove them one by one: the light
// widget wins over the native widget, which wins over the window. In a nested build nothing is
// queued even with all three present.
TEST_F(HandlerTest, AQueuedOpeningGoesIntoTheInnermostOpenContainer)
{
    const SQueueCase cases[] = {
        {"light widget first", true, true, true, false, {"q in light", "q to back"}},
        {"then the native widget", false, true, true, false, {"q in widget", "q to back"}},
        {"then the window", false, false, true, false, {"q in window", "q to back"}},
        {"no container, no command", false, false, false, false, {}},
        {"a nested build queues nothing", true, true, true, true, {}},
    };
    for (const SQueueCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The journal belongs to the fixture and would otherwise still hold the lines of the row
        // before.
        journal.clear();
        CTestSkinUI ui;
        CSkinUIElementsHandler h;
        ASSERT_TRUE(h.Init(&log, &parser, &ui, nullptr, nullptr));
        h.SetNestedBuild(c.nested);
        CTestLightWidget light;
        CTestWindow window;
        CJournalWidget parent(journal, "p");
        CJournalWidget queued(journal, "q");
        // The containers go into the explicit context and the effective one stays empty. No
        // earlier native widget is known on this level, so the expected stacking step is "to back"
        // and not "above" something.
        h.PushWidgetContext({c.window ? &window : nullptr, c.widget ? &parent : nullptr, c.light ? &light : nullptr,
                             nullptr, false},
                            {});
        h.QueueOpenWidget(&queued);
        EXPECT_EQ(ui.openList.Size(), c.expected.empty() ? 0u : 1u);
        ui.openList.Execute();
        EXPECT_EQ(journal, c.expected);
    }
}

// Follows the level's last widget. Nothing comes before "a", so it goes to the back; EndWidget
// then merges it into the level, and "d" is placed above it. The group adds a container but no
// widget context, so "d" is recorded on the same level and "b" lands above "d", not above "a".
TEST_F(HandlerTest, QueuedNativeWidgetsStackInSkinOrderAlsoAcrossALayoutGroup)
{
    CTestLightWidget root;
    handler.PushWidgetContext({nullptr, nullptr, &root, nullptr, false}, {});
    const auto attach = [&](const char* name) {
        auto* widget = new CJournalWidget(journal, name);
        EXPECT_TRUE(handler.AttachNativeWidget(widget, none, true, false, false, true, false));
        // Closes the level that AttachNativeWidget opened. Without it the next widget would be
        // treated as lying inside this one instead of beside it.
        handler.EndWidget();
    };
    attach("a");
    ASSERT_TRUE(handler.AddLayoutCell(NewGroup(), none));
    attach("d");
    handler.PopElementState();
    attach("b");
    handler.PopWidgetContext();
    EXPECT_EQ(skinUI.nativeWidgets.size(), 3u) << "the skin UI owns the widgets it opens";
    // The contexts are already popped at this point, so each queued opening must have kept its own
    // container and the widget below it from the time it was queued.
    EXPECT_TRUE(skinUI.openList.Execute());
    EXPECT_EQ(journal, (Journal{"a in light", "a to back", "d in light", "d above a", "b in light", "b above d"}));
}

// ---------------------------------------------------------------- root and finish

TEST_F(HandlerTest, TheRootAttributesDeactivateAndPushTheRootOpenListAndFinishOpensIt)
{
    CTestSkinUI parent;
    // Set to something recognisable on the parent skin UI, which goes to Init as the last
    // argument, so that the value can be found again on the sub-skin.
    parent.refreshPriority = 2;
    CSkinUIElementsHandler h;
    ASSERT_TRUE(h.Init(&log, &parser, &skinUI, nullptr, &parent));
    ASSERT_TRUE(h.ReadSkinRootAttributes(none));
    EXPECT_FALSE(skinUI.openList.IsActive());
    // The root list is pushed but inactive: openings can be queued into it during the build
    // without taking effect yet.
    EXPECT_EQ(h.GetCurrentOpenList(), &skinUI.openList);
    EXPECT_EQ(skinUI.refreshPriority, 2) << "a sub-skin takes its parent's refresh priority";

    std::vector<int> ran;
    // The commands run in the order they were added, and the second one returns false. FinishSkin
    // must report that failure, yet still open the widgets once and empty its stacks.
    h.AddPostOpenCommand(new CLambdaResult([&] { ran.push_back(1); return true; }));
    h.AddPostOpenCommand(new CLambdaResult([&] { ran.push_back(2); return false; }));
    log.Clear();
    EXPECT_FALSE(h.FinishSkin()) << "a failed post-open command fails the build";
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(skinUI.openWidgetsCalls, 1);
    EXPECT_EQ(skinUI.openedInto, nullptr) << "a top-level base state has no open list";
    EXPECT_TRUE(h.GetStackDepths().AllEmpty());
    const std::vector<std::string> info = MessagesOfType(log, 2);
    // Gives the position of a message, or info.size() if it is absent. The two assertions against
    // the size come first for that reason: a missing "Building widgets..." would otherwise count
    // as the last entry and let the order check pass.
    const auto at = [&](const char* text) { return std::find(info.begin(), info.end(), text) - info.begin(); };
    ASSERT_LT(at("Executing Post Open Commands"), static_cast<long>(info.size()));
    ASSERT_LT(at("Building widgets..."), static_cast<long>(info.size()));
    EXPECT_LT(at("Executing Post Open Commands"), at("Building widgets..."));

    // Nothing runs twice.
    EXPECT_TRUE(h.FinishSkin());
    // The second call succeeds because the commands, including the one that failed, were used up
    // by the first.
    EXPECT_EQ(ran.size(), 2u);
}

// Receives the action a deferred connection finds.
struct SActionTarget
{
    // Passed to the connect command as a member function pointer. If the lookup finds no action,
    // the pointer stays null, which is how the test sees that nothing was connected.
    void SetAction(DataModel::Objects::IConstAction* found) { action = found; }
    DataModel::Objects::IConstAction* action = nullptr;
};

TEST_F(HandlerTest, ADeferredConnectionToAStringWhereAnActionIsExpectedFailsTheBuild)
{
    skinUI.model.AddString("s", new DataModel::Objects::CCaptureString("text"), nullptr, 1);
    skinUI.model.AddAction("go", new DataModel::Objects::CAction(nullptr), nullptr, 1);
    struct SCase
    {
        const char* identifier;
        bool built;
        const char* message;
    };
    for (const SCase& c : {SCase{"go", true, nullptr},
                           SCase{"s", false, "s: Unknown action identifier (wrong object type)."}})
    {
        SCOPED_TRACE(c.identifier);
        skinUI.log.Clear();
        SActionTarget target;
        CSkinModelFactory& factory = handler.GetModelFactory();
        // The command is only queued here and is run by FinishSkin. It holds the address of
        // target, so target has to live until that call has returned.
        factory.GetLinkCommands().emplace_back(new TConnectCommand<SActionTarget, DataModel::Objects::IConstAction>(
            factory.GetLookupDictionary(), &target, &SActionTarget::SetAction, c.identifier, true));
        ASSERT_TRUE(handler.ReadSkinRootAttributes(none));
        EXPECT_EQ(handler.FinishSkin(), c.built);
        EXPECT_EQ(target.action != nullptr, c.built);
        // The lookup goes through the skin UI's dictionary, so its error is read from skinUI.log
        // and not from the fixture's log.
        EXPECT_EQ(MessagesOfType(skinUI.log, 0),
                  c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST_F(HandlerTest, ANestedBuildNeitherPushesNorOpensTheRootOpenList)
{
    // Has to be set before ReadSkinRootAttributes, which otherwise pushes the root open list.
    handler.SetNestedBuild(true);
    ASSERT_TRUE(handler.ReadSkinRootAttributes(none));
    EXPECT_EQ(handler.GetStackDepths().openLists, 0u);
    handler.FinishSkin();
    EXPECT_EQ(skinUI.openWidgetsCalls, 0);
}

// The end of a build tells the cells it built into, and what they hold, once; a nested
// build leaves that to the build it is nested in.
TEST_F(HandlerTest, FinishingABuildTellsItsCellsOnceUnlessTheBuildIsNested)
{
    struct SCase
    {
        const char* name;
        bool baseCell;
        bool nested;
        int told;
    };
    for (const SCase& c : {SCase{"a child of the base cell", true, false, 1},
                           SCase{"a root cell", false, false, 1}, SCase{"a nested build", true, true, 0}})
    {
        SCOPED_TRACE(c.name);
        // Declared before base and therefore destroyed after it. The cells registered with this
        // skin must leave base before the end of the turn, which the loop at the bottom takes care
        // of.
        CTestSkinUI skin;
        CSkinUIElementsHandler h;
        ASSERT_TRUE(h.Init(&log, &parser, &skin, nullptr, nullptr));
        int told = 0;
        COrderedGroup base;
        if (c.baseCell)
        {
            CSkinUIElementsHandler::CHandlerState state;
            state.cell = &base;
            h.RestoreState(state);
        }
        h.SetNestedBuild(c.nested);
        ASSERT_TRUE(h.ReadSkinRootAttributes(none));
        // The group is closed again before FinishSkin, so the handler has to remember which cells
        // it built and cannot rely on its container stack to find them.
        ASSERT_TRUE(h.AddLayoutCell(new CBuiltCountingGroup(told), none));
        h.PopElementState();
        h.FinishSkin();
        EXPECT_EQ(told, c.told);
        // The skin destroys the cell, after the base it lies in.
        for (Layout::ILayoutCell* child : base.Children())
            child->RemoveFromParent();
    }
}

// ---------------------------------------------------------------- registration

TEST_F(HandlerTest, InitRegistersTheGUIActionTypes)
{
    // Nothing but the Init call in SetUp has run, so these types must be available before any
    // element is registered or parsed.
    for (const char* name : {"DisplayFileOpenDialog", "DisplayFileSaveDialog", "DisplayFolderSelectDialog",
                             "DisplayMessageBox", "OpenUrl", "OpenDirectory", "DisplayObjectLoadDialog",
                             "DisplayObjectSaveDialog", "CopyObject", "PasteObject", "LoadObject", "SaveObject"})
    {
        SCOPED_TRACE(name);
        EXPECT_NE(handler.GetModelFactory().FindActionType(name), nullptr);
    }
}

// Counts the Parse calls that reach it, which shows whether a dispatched element went to this
// custom parser or to a built-in one.
class CCountingWidgetParser : public CCustomWidgetParser
{
public:
    CCountingWidgetParser(CSkinUIElementsHandler* handler, const char* name)
        : CCustomWidgetParser(handler, name, nullptr, false)
    {
    }
    bool Parse(const ConstAttributes&) override
    {
        ++parsed;
        return true;
    }
    bool PreParse(const ConstAttributes&) override { return true; }
    int parsed = 0;
};

TEST_F(HandlerTest, ACustomWidgetNeverReplacesAnElementThatIsAlreadyRegistered)
{
    struct SCase
    {
        const char* name;
        bool custom;
    };
    const SCase cases[] = {{"MODEL", false}, {"INCLUDE", false}, {"MY_KNOB", true}};
    std::vector<CCountingWidgetParser*> parsers;
    for (const SCase& c : cases)
    {
        // The plain pointers are kept beside the handler's so that the counters can be read after
        // dispatching.
        parsers.push_back(new CCountingWidgetParser(&handler, c.name));
        handler.AddCustomWidgetParser(parsers.back());
    }
    // The custom parsers were added before this call, and still the built-in MODEL and INCLUDE
    // must win. MY_KNOB has no built-in counterpart, so it reaches its custom parser.
    ASSERT_TRUE(handler.RegisterElements());
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        bool handled = false;
        parser.DispatchStart(cases[i].name, none, handled);
        // True is expected in all three rows: for MODEL and INCLUDE, handled together with a count
        // of 0 shows that another parser took the element.
        EXPECT_TRUE(handled);
        EXPECT_EQ(parsers[i]->parsed, cases[i].custom ? 1 : 0);
    }
}

// ---------------------------------------------------------------- a whole build

TEST_F(HandlerTest, EveryStackIsEmptyAfterTheLastEndTagOfAFiveHundredElementSkin)
{
    CTestLightWidget rootLight;
    // Queued openings and cells refer to these lists, windows and widgets by address, so they are
    // kept here until the end of the test instead of inside the callbacks that create them.
    std::vector<std::unique_ptr<CTestOpenList>> windowLists;
    std::vector<std::unique_ptr<CTestWindow>> windows;
    std::vector<std::unique_ptr<CTestLightWidget>> hosted;
    int elements = 0;
    const auto count = [&] { ++elements; };

    Element(
        "SKIN",
        [&](const ConstAttributes& a) {
            count();
            const bool ok = handler.ReadSkinRootAttributes(a);
            handler.PushWidgetContext({nullptr, nullptr, &rootLight, nullptr, false}, {});
            // AddLayoutCell stands to the left of the && so that it always runs. If ok came first,
            // a failed root read would skip the cell and leave the end tag with one level too many
            // to pop.
            return handler.AddLayoutCell(NewGroup(), a) && ok;
        },
        [&] {
            // Undoes what the start tag pushed before FinishSkin is called, which itself takes the
            // root open list off its stack.
            handler.PopWidgetContext();
            handler.PopElementState();
            return handler.FinishSkin();
        });
    Element(
        "GROUP", [&](const ConstAttributes& a) { count(); return handler.AddLayoutCell(NewGroup(), a); },
        [&] {
            handler.PopElementState();
            return true;
        });
    Element(
        "NATIVE",
        [&](const ConstAttributes& a) {
            count();
            return handler.AttachNativeWidget(new CJournalWidget(journal, "n"), a, true, false, false, true, false);
        },
        [&] { return handler.EndWidget(); });
    Element(
        "ADAPTER",
        [&](const ConstAttributes& a) {
            count();
            hosted.push_back(std::make_unique<CTestLightWidget>());
            auto* adapter = new CJournalWidget(journal, "a");
            // The adapter is registered with the skin UI by hand, whereas NATIVE leaves that to
            // AttachNativeWidget.
            skinUI.AddNativeWidget(adapter);
            return handler.AttachWidgetAdapter(adapter, hosted.back().get(), a, true, false, false, true, true);
        },
        [&] { return handler.EndWidget(); });
    Element(
        "WINDOW",
        [&](const ConstAttributes& a) {
            count();
            windowLists.push_back(std::make_unique<CTestOpenList>());
            windows.push_back(std::make_unique<CTestWindow>());
            // One WINDOW tag pushes an open list, two contexts and two nested groups. The end tag
            // makes a single EndWindow call, which must remove all of them for the stacks to come
            // out empty.
            handler.PushOpenList(windowLists.back().get());
            handler.PushWidgetContext({windows.back().get(), nullptr, nullptr, nullptr, false}, {});
            bool ok = handler.AddLayoutCell(NewGroup(), a);
            handler.PushWidgetContext({windows.back().get(), nullptr, nullptr, nullptr, false}, {});
            return handler.AddLayoutCell(NewGroup(), a) && ok;
        },
        [&] { return handler.EndWindow(); });

    std::string skin = "<SKIN>";
    // Each repetition has four elements, so the skin holds 1 SKIN, 100 times 4, 25 times 4 and 3
    // empty groups: 1 + 400 + 100 + 3 = 504.
    for (int i = 0; i < 100; ++i)
        skin += "<GROUP><NATIVE/><ADAPTER><NATIVE/></ADAPTER></GROUP>";
    for (int i = 0; i < 25; ++i)
        skin += "<WINDOW><NATIVE/><GROUP><NATIVE/></GROUP></WINDOW>";
    skin += "<GROUP/><GROUP/><GROUP/></SKIN>";

    // The streamed text is evaluated only if the assertion fails, so the type 0 messages are
    // gathered just when they help to explain a failed parse.
    ASSERT_TRUE(parser.ParseString(skin.c_str())) << [&] {
        std::string all;
        for (const std::string& m : MessagesOfType(log, 0))
            all += m + "\n";
        return all;
    }();
    EXPECT_EQ(elements, 504);
    const CSkinUIElementsHandler::CStackDepths depths = handler.GetStackDepths();
    EXPECT_TRUE(depths.AllEmpty()) << "containers " << depths.containers << ", explicit " << depths.explicitContexts
                                   << ", effective " << depths.effectiveContexts << ", open lists "
                                   << depths.openLists;
    // The skin's own natives and adapters open in the root list, a window's in its own.
    EXPECT_EQ(skinUI.openList.Size(), 300u);
    for (const std::unique_ptr<CTestOpenList>& list : windowLists)
        EXPECT_EQ(list->Size(), 2u);
    EXPECT_EQ(skinUI.openWidgetsCalls, 1);
    // The cells must go now, while the hosted widgets and windows still exist; those are locals of
    // this test and are destroyed before the fixture's skin UI.
    skinUI.DeleteRootCells();
}

// Runs a small skin against the real skin data class instead of the test skin UI, covering the
// stretch from queuing, through activation, to clearing.
TEST(CSkinUIElementsHandlerOverSkinData, ABuiltSkinOpensItsNativeWidgetsOnceInSkinOrderWhenStartedAndClearsCleanly)
{
    // Declared first so that it is destroyed last, after the skin data whose widgets write to it.
    Journal journal;
    CoreUtilities::CMemMessageLog log;
    CGUISkinData data(nullptr, nullptr, nullptr, nullptr, &log);
    CSkinParser parser(&log);
    CTestLightWidget rootLight;
    {
        // The handler lives only for the build, and the openings queued in the skin data must work
        // without it. The parser outlives it but its callbacks refer to it, so nothing may be
        // parsed after this block.
        CSkinUIElementsHandler handler;
        ASSERT_TRUE(handler.Init(&log, &parser, &data, nullptr, nullptr));
        parser.RegisterElementStart("SKIN", new CLambdaStart([&](const ConstAttributes& a) {
                                        const bool ok = handler.ReadSkinRootAttributes(a);
                                        handler.PushWidgetContext({nullptr, nullptr, &rootLight, nullptr, false}, {});
                                        return handler.AddLayoutCell(NewGroup(), a) && ok;
                                    }));
        parser.RegisterElementEnd("SKIN", new CLambdaEnd([&] {
                                      handler.PopWidgetContext();
                                      handler.PopElementState();
                                      return handler.FinishSkin();
                                  }));
        parser.RegisterElementStart("NATIVE", new CLambdaStart([&](const ConstAttributes& a) {
                                        // The name attribute becomes the widget's label in the
                                        // journal, so each NATIVE in the skin text below has to
                                        // carry one.
                                        auto* widget = new CJournalWidget(journal, a.GetValue("name"));
                                        return handler.AttachNativeWidget(widget, a, true, false, false, true, false);
                                    }));
        parser.RegisterElementEnd("NATIVE", new CLambdaEnd([&] { return handler.EndWidget(); }));
        parser.RegisterElementStart("GROUP", new CLambdaStart([&](const ConstAttributes& a) {
                                        return handler.AddLayoutCell(NewGroup(), a);
                                    }));
        parser.RegisterElementEnd("GROUP", new CLambdaEnd([&] {
                                      handler.PopElementState();
                                      return true;
                                  }));
        ASSERT_TRUE(parser.ParseString(
            R"(<SKIN><NATIVE name="a"/><GROUP><NATIVE name="b"/></GROUP><NATIVE name="c"/></SKIN>)"));
        EXPECT_TRUE(handler.GetStackDepths().AllEmpty());
    }
    CWidgetOpenList& openings = data.GetOpenList();
    // One entry for each NATIVE, including the one inside the group. The group itself queues
    // nothing.
    EXPECT_EQ(openings.GetEntryCount(), 3);
    EXPECT_FALSE(openings.Execute()) << "nothing opens before the skin starts";
    EXPECT_TRUE(journal.empty());
    openings.SetActive(true);
    EXPECT_TRUE(openings.Execute());
    // Succeeds again but opens nothing: the journal checked next holds each widget's two lines
    // once, with "b" above "a" and "c" above "b" across the group's borders.
    EXPECT_TRUE(openings.Execute());
    EXPECT_EQ(journal, (Journal{"a in light", "a to back", "b in light", "b above a", "c in light", "c above b"}));
    // The root cell holds the widgets' cells; clearing takes cells, then widgets.
    data.Clear();
}

} // namespace
} // namespace Corvel::AppEngine

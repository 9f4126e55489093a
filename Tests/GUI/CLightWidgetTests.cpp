/*
 * Checks a single light widget and small trees of them below the level of real input: how
 * invalidations climb from child to parent to host, how children are ordered and owned, how state,
 * opacity and geometry are worked out, and how drawing picks between direct painting and an
 * offscreen bitmap. The LightTree tests hang a root on a recording native widget and a fake input
 * manager, and then read the invalidated rectangles, the focus, the capture and the drag and drop
 * counts from these two. The drawing tests count calls to the widget's graphics or read pixels.
 * Locals are unlinked by hand at the end of a test, since widgets, events and targets hold plain
 * pointers to each other.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "GUI/ILightWidgetIterator.h"
#include "GUI/LightWidgetGeometry.h"
#include "Graphics/CairoGlue.h"
#include "LightWidgetFakes.h"
#include "TestPictures.h"
#include "FakeInputEvents.h"
#include "TestWidget.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CLambdaCommand.h"

using namespace Corvel;
namespace CT = Corvel::Test;
using Corvel::Test::PicturePath;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using CT::CCountingGraphics;
using CT::CFakeInputManager;
using CT::CTestLightWidget;

namespace {

// Lists the children in the order the tree keeps them, the frontmost last. The iterator belongs to
// the caller and has to be set with First() before it is read.
std::vector<GUI::ILightWidget*> Children(GUI::ILightWidget& widget)
{
    std::vector<GUI::ILightWidget*> children;
    std::unique_ptr<GUI::ILightWidgetIterator> it(widget.CreateChildIterator());
    for (it->First(); !it->IsDone(); it->Next())
        children.push_back(it->Current());
    return children;
}

// Collects the rectangles of a widget's invalidated event.
struct CRectRecorder : Core::TIArgCommand<const C2DRectangle&>
{
    void Execute(const C2DRectangle& rect) override { rects.push_back(rect); }
    std::vector<C2DRectangle> rects;
};

// A root of 100 × 100 at (10, 10) held by a recording native widget, with an input manager.
class LightTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.SetPosition(C2DPoint(10, 10));
        root.SetHost(&host, &manager);
        // Forgets what hosting the root may have recorded, so that a test compares only the
        // rectangles it causes itself.
        host.invalidated.clear();
    }
    // Takes the root off the host and the manager while both still exist.
    void TearDown() override { root.SetHost(nullptr, nullptr); }

    CT::CTestWidget host;
    CFakeInputManager manager;
    CTestLightWidget root{C2DSize(100, 100)};
};

} // namespace

TEST(CLightWidget, AnInvalidationWithoutWidthOrHeightFiresNothing)
{
    // One case lacks only the width, the other only the height. Either alone makes the rectangle
    // empty and stops the own events as well as the way to the host.
    const C2DRectangle cases[] = {{5, 5, 0, 10}, {5, 5, 10, 0}};
    for (const C2DRectangle& rect : cases) {
        CT::CTestWidget host;
        CTestLightWidget widget;
        widget.SetHost(&host, nullptr);
        CRectRecorder recorder;
        widget.GetInvalidatedEvent().Connect(recorder);
        CT::CEventCounter redraws(widget.GetRedrawRequestedEvent());
        widget.Invalidate(rect);
        EXPECT_EQ(redraws.Count(), 0) << rect.width << "x" << rect.height;
        EXPECT_TRUE(recorder.rects.empty());
        EXPECT_TRUE(host.invalidated.empty());
        // The recorder is declared after the widget and so dies before it. The event must not keep
        // a link to it.
        widget.GetInvalidatedEvent().DisconnectAll(&recorder);
        widget.SetHost(nullptr, nullptr);
    }
}

TEST_F(LightTree, AnInvisibleWidgetsInvalidationFiresItsOwnEventsButReachesNeitherParentNorHost)
{
    CTestLightWidget child(C2DSize(20, 20));
    root.AddChild(&child, 0, nullptr);
    child.SetVisible(false);
    root.SetVisible(false);
    // Cleared again after the hiding, because a change of visibility may itself invalidate an
    // area.
    host.invalidated.clear();
    CRectRecorder childRects, rootRects;
    child.GetInvalidatedEvent().Connect(childRects);
    root.GetInvalidatedEvent().Connect(rootRects);
    CT::CEventCounter redraws(child.GetRedrawRequestedEvent());

    // If the child passed this on, the root's recorder would hold two rectangles below instead of
    // one.
    child.Invalidate(C2DRectangle(1, 2, 3, 4));
    root.Invalidate(C2DRectangle(1, 2, 3, 4));

    EXPECT_EQ(redraws.Count(), 1);
    EXPECT_EQ(childRects.rects, std::vector<C2DRectangle>{C2DRectangle(1, 2, 3, 4)});
    EXPECT_EQ(rootRects.rects.size(), 1u) << "only the root's own call";
    EXPECT_TRUE(host.invalidated.empty());
    child.GetInvalidatedEvent().DisconnectAll(&childRects);
    root.GetInvalidatedEvent().DisconnectAll(&rootRects);
    root.RemoveChild(&child);
}

TEST_F(LightTree, AChildsInvalidationReachesTheHostShiftedByItsPositionAndClippedToTheParent)
{
    CTestLightWidget child(C2DSize(50, 20));
    child.SetPosition(C2DPoint(90, 5));
    root.AddChild(&child, 0, nullptr);
    host.invalidated.clear();
    child.InvalidateAll();
    // The child's (0, 0, 50, 20) becomes (90, 5, 50, 20) in the root and is cut at the root's
    // width: 100 - 90 leaves 10. The root's own position (10, 10) is not added, so the host is
    // told in the root's coordinates.
    EXPECT_EQ(host.invalidated, std::vector<C2DRectangle>{C2DRectangle(90, 5, 10, 20)});
    root.RemoveChild(&child);
}

TEST_F(LightTree, ReAddingAChildChangesOnlyItsOwnershipFlag)
{
    CTestLightWidget a, b, c;
    root.AddChild(&a, 1, nullptr);
    root.AddChild(&b, 0, nullptr);
    root.AddChild(&c, 0, nullptr);
    // A is already a child, so the wish to stand after C is ignored and only the flag goes from 1
    // to 0.
    root.AddChild(&a, 0, &c);
    EXPECT_EQ(Children(root), (std::vector<GUI::ILightWidget*>{&a, &b, &c}));
    // RemoveChild answers with the ownership flag. It also gives 0 for a widget that is no child,
    // so 0 alone does not tell a borrowed child from a stranger.
    EXPECT_EQ(root.RemoveChild(&a), 0) << "the flag of the second call";
    EXPECT_EQ(root.RemoveChild(&a), 0) << "no longer a child";
    root.RemoveAllChildren();
}

TEST_F(LightTree, AddingAfterAWidgetThatIsNoChildAppendsAtTheEnd)
{
    CTestLightWidget a, b, stranger;
    root.AddChild(&a, 0, nullptr);
    root.AddChild(&b, 0, &stranger);
    CTestLightWidget c;
    // A known sibling is honoured: C lands directly behind A and pushes B back, whereas B above,
    // given a stranger, went to the end.
    root.AddChild(&c, 0, &a);
    EXPECT_EQ(Children(root), (std::vector<GUI::ILightWidget*>{&a, &c, &b}));
    EXPECT_EQ(a.GetLightParent(), &root);
    root.RemoveAllChildren();
}

TEST_F(LightTree, BringingTheFocusedWidgetToFrontLeavesItUnfocusedOnTop)
{
    CTestLightWidget a, b;
    root.AddChild(&a, 0, nullptr);
    root.AddChild(&b, 0, nullptr);
    a.SetFocus(true);
    ASSERT_TRUE(a.HasFocus());
    // Raising a widget costs it the focus, so code that wants to keep the focus has to set it
    // again afterwards.
    a.BringToFront();
    EXPECT_FALSE(a.HasFocus());
    EXPECT_EQ(Children(root), (std::vector<GUI::ILightWidget*>{&b, &a}));
    root.RemoveAllChildren();
}

TEST(CLightWidget, SetOpacityClampsAndFiresOnlyOnAChange)
{
    struct Case
    {
        float given;
        float stored;
        int events;
    };
    // 1.7 is clamped to 1, which a new widget already has, so no event fires. -2 is clamped to 0
    // and counts as one change.
    const Case cases[] = {{1.7f, 1.0f, 0}, {-2.0f, 0.0f, 1}, {0.1f, 0.1f, 1}, {0.5f, 0.5f, 1}};
    for (const Case& c : cases) {
        CTestLightWidget widget;
        CT::CEventCounter changes(widget.GetOpacityChangedEvent());
        widget.SetOpacity(c.given);
        // The same value a second time must stay silent. For -2 this only works if the clamped
        // value is compared, not the given one: 0 against 0 is no change.
        widget.SetOpacity(c.given);
        EXPECT_EQ(widget.GetOpacity(), c.stored) << c.given;
        EXPECT_EQ(changes.Count(), c.events) << c.given;
    }
}

TEST(CLightWidget, HitTestAnswersOutsideTheSizeWithoutAskingTheGraphics)
{
    struct Case
    {
        C2DPoint point;
        bool hit;
        int asked;
    };
    // The size is exclusive: for 20 x 10 the last point inside is (19, 9), and x = 20 or y = 10 is
    // already out. The last number is how often the graphics was asked, which happens only for
    // points inside.
    const Case cases[] = {{{20, 5}, false, 0}, {{5, -1}, false, 0}, {{-1, 5}, false, 0}, {{5, 10}, false, 0},
                          {{0, 0}, true, 1}, {{19, 9}, true, 1}};
    for (const Case& c : cases) {
        CTestLightWidget widget(C2DSize(20, 10));
        EXPECT_EQ(widget.HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;
        EXPECT_EQ(widget.graphics.hitTests, c.asked);
    }
}

TEST(LightWidgetGeometry, TheVisibleRectIsClippedByTheAncestorsAndEmptyUnderAHiddenOne)
{
    CTestLightWidget root(C2DSize(100, 100));
    root.SetPosition(C2DPoint(10, 10));
    CTestLightWidget child(C2DSize(50, 20));
    child.SetPosition(C2DPoint(90, 5));
    root.AddChild(&child, 0, nullptr);
    // The position adds up to (10 + 90, 10 + 5) = (100, 15). The root ends 100 to the right of its
    // own origin and the child starts at 90, so 10 of its 50 columns remain.
    EXPECT_EQ(GUI::GetLightWidgetVisibleRect(&child), C2DRectangle(100, 15, 10, 20));
    root.SetVisible(false);
    // A hidden ancestor gives the all-zero rectangle, not an empty one at the widget's place.
    EXPECT_EQ(GUI::GetLightWidgetVisibleRect(&child), C2DRectangle(0, 0, 0, 0));
    root.SetVisible(true);
    child.SetVisible(false);
    EXPECT_EQ(GUI::GetLightWidgetVisibleRect(&child), C2DRectangle(0, 0, 0, 0));
    root.RemoveChild(&child);
}

TEST(LightWidgetGeometry, WithoutAHostTheScreenPositionIsTheOriginAndPointsStay)
{
    CTestLightWidget widget;
    widget.SetPosition(C2DPoint(4, 7));
    // The widget's own position (4, 7) does not count while no host ties the tree to the screen.
    EXPECT_EQ(widget.GetScreenPosition(), C2DPoint(0, 0));
    C2DPoint point(3, 3);
    GUI::LightWidgetToScreen(&widget, point);
    EXPECT_EQ(point, C2DPoint(3, 3));
}

TEST_F(LightTree, SettingTheStateFollowsEnabledMouseOverAndFocus)
{
    CTestLightWidget child;
    root.AddChild(&child, 0, nullptr);
    CT::CEventCounter changes(child.GetState()->GetValueChangedEvent());
    CT::CFakePlainEvent plain;
    child.SetFocus(true);
    // SetFocus and the focus event are separate steps here: the test delivers the event to the
    // keyboard target by hand.
    child.GetKeyboardTarget()->OnFocusGained(plain);
    EXPECT_EQ(child.GetState()->GetValue(), GUI::kWidgetStateFocused);
    CT::CFakeMouseEvent mouse;
    child.GetMouseTarget()->OnMouseEnter(mouse);
    // Mouse over wins against focus, and disabled wins against both. The weaker conditions are
    // remembered, not cleared.
    EXPECT_EQ(child.GetState()->GetValue(), GUI::kWidgetStateMouseOver);
    child.SetEnabled(false);
    EXPECT_EQ(child.GetState()->GetValue(), GUI::kWidgetStateDisabled);
    // The pointer never left, so enabling brings back mouse over, and the exit below then uncovers
    // the focus. That makes five changes: focused, mouse over, disabled, mouse over, focused.
    child.SetEnabled(true);
    child.GetMouseTarget()->OnMouseExit(mouse);
    EXPECT_EQ(child.GetState()->GetValue(), GUI::kWidgetStateFocused);
    EXPECT_EQ(changes.Count(), 5);
    root.RemoveAllChildren();
}

// The widgets that RemoveAllChildren and destruction take out of a tree are unlinked and
// forgotten, so that the next event does not reach freed memory.
TEST_F(LightTree, RemovingAllChildrenForgetsThemAndUnlinksTheBorrowedOnes)
{
    CTestLightWidget borrowed;
    auto* owned = new CTestLightWidget;
    auto* grandchild = new CTestLightWidget;
    root.AddChild(&borrowed, 0, nullptr);
    root.AddChild(owned, 1, nullptr);
    owned->AddChild(grandchild, 1, nullptr);
    // The focus sits two levels below the root and the capture one level, so forgetting only the
    // direct children would leave the focus on a deleted widget.
    grandchild->SetFocus(true);
    manager.SetCaptureWidget(owned);
    ASSERT_EQ(manager.focus, grandchild);

    root.RemoveAllChildren();

    EXPECT_EQ(manager.focus, nullptr);
    EXPECT_EQ(manager.capture, nullptr);
    // Only the borrowed child can still be asked. The owned one and its grandchild must not be
    // touched after RemoveAllChildren.
    EXPECT_EQ(borrowed.GetLightParent(), nullptr);
    EXPECT_EQ(borrowed.GetInputManager(), nullptr);
    EXPECT_TRUE(Children(root).empty());
}

TEST_F(LightTree, AWidgetDeletedInATreeIsForgottenAndLeavesItsParent)
{
    CTestLightWidget sibling;
    auto* doomed = new CTestLightWidget(C2DSize(30, 30));
    doomed->SetPosition(C2DPoint(5, 5));
    // Added as borrowed, so the test may delete it itself. Its destruction then has to take it out
    // of the root, or the root would keep a dangling child.
    root.AddChild(doomed, 0, nullptr);
    root.AddChild(&sibling, 0, nullptr);
    doomed->SetFocus(true);
    manager.SetCaptureWidget(doomed);
    host.invalidated.clear();

    delete doomed;

    EXPECT_EQ(manager.focus, nullptr);
    EXPECT_EQ(manager.capture, nullptr);
    EXPECT_EQ(Children(root), std::vector<GUI::ILightWidget*>{&sibling});
    // Exactly one rectangle, in the root's coordinates: the widget's position (5, 5) with its size
    // 30 x 30.
    EXPECT_EQ(host.invalidated, std::vector<C2DRectangle>{C2DRectangle(5, 5, 30, 30)}) << "its area is repainted";
    root.RemoveAllChildren();
}

TEST_F(LightTree, DragAndDropLinksAreCountedWhenTheWidgetJoinsTheTreeAndWhenTheyGo)
{
    CT::CFakeDropTarget target({"a", "b"});
    CTestLightWidget child;
    child.AddDropTarget(&target);
    // A null source counts like a real one. Adding and removing only has to balance, and the
    // second removal below reports false.
    child.AddDragSource(nullptr);
    root.AddChild(&child, 0, nullptr);
    // Both links were made before the child had a manager. Joining the tree is what reports them,
    // one count for each type of the target.
    EXPECT_EQ(manager.dropTypes, (std::map<std::string, int>{{"a", 1}, {"b", 1}}));
    EXPECT_EQ(manager.dragSources, 1);
    EXPECT_EQ(child.GetDropTargetAt(C2DPoint(1, 1)), &target);
    EXPECT_EQ(child.GetDropTargetAt(C2DPoint(10, 1)), nullptr) << "outside the widget";
    child.RemoveDropTarget(&target);
    EXPECT_TRUE(child.RemoveDragSource(nullptr));
    EXPECT_FALSE(child.RemoveDragSource(nullptr)) << "only one was added";
    // The entries stay in the fake manager's map with a count of 0, so the comparison needs both
    // keys.
    EXPECT_EQ(manager.dropTypes, (std::map<std::string, int>{{"a", 0}, {"b", 0}}));
    EXPECT_EQ(manager.dragSources, 0);
    root.RemoveChild(&child);
}

// Sources and targets registered while the tree had no host count once the tree is hosted
// (or a built subtree joins a hosted one), and go again when the host goes.
TEST(CLightWidget, DragAndDropLinksOfAWholeSubtreeAreCountedWhenItIsHostedLater)
{
    struct Case {
        const char* name;
        bool attachSubtreeToHostedRoot;
    };
    for (const Case& c : {Case{"root hosted after", false}, Case{"subtree added to a hosted root", true}}) {
        SCOPED_TRACE(c.name);
        CT::CTestWidget host;
        CFakeInputManager manager;
        CTestLightWidget root{C2DSize(100, 100)};
        CTestLightWidget child{C2DSize(50, 50)};
        CTestLightWidget grandChild{C2DSize(20, 20)};
        CT::CFakeDropTarget target({"a"});
        grandChild.AddDropTarget(&target);
        grandChild.AddDragSource(nullptr);
        child.AddChild(&grandChild, 0, nullptr);
        // The links sit on the grandchild, so in both orders the counting has to walk the whole
        // subtree, not just the widget that gets the host or the parent.
        if (c.attachSubtreeToHostedRoot) {
            root.SetHost(&host, &manager);
            root.AddChild(&child, 0, nullptr);
        } else {
            root.AddChild(&child, 0, nullptr);
            root.SetHost(&host, &manager);
        }
        EXPECT_EQ(manager.dragSources, 1);
        EXPECT_EQ(manager.dropTypes, (std::map<std::string, int>{{"a", 1}}));
        // Taking the host away has to subtract what hosting added, while the widgets stay linked
        // to each other.
        root.SetHost(nullptr, nullptr);
        EXPECT_EQ(manager.dragSources, 0);
        EXPECT_EQ(manager.dropTypes, (std::map<std::string, int>{{"a", 0}}));
        child.RemoveChild(&grandChild);
        root.RemoveChild(&child);
        grandChild.RemoveDropTarget(&target);
    }
}

// However a subtree leaves the tree, its sources and targets leave the tree's manager
// with it; moving it inside the tree keeps them counted once.
TEST_F(LightTree, DragAndDropLinksLeaveWithASubtreeHoweverItLeaves)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture anything and get the three
        // widgets as arguments.
        void (*leave)(CTestLightWidget& root, CTestLightWidget& other, CTestLightWidget& child);
        int links; // counted after the move
    };
    const Case cases[] = {
        {"removed by its parent",
         [](CTestLightWidget& root, CTestLightWidget&, CTestLightWidget& child) { root.RemoveChild(&child); },
         0},
        {"light parent set to none",
         [](CTestLightWidget&, CTestLightWidget&, CTestLightWidget& child)
         { child.SetLightParent(nullptr, 0, nullptr); },
         0},
        {"moved under a parent outside the tree",
         [](CTestLightWidget&, CTestLightWidget& other, CTestLightWidget& child)
         { child.SetLightParent(&other, 0, nullptr); },
         0},
        {"moved under a parent inside the tree",
         [](CTestLightWidget& root, CTestLightWidget& other, CTestLightWidget& child) {
             // Puts the other parent into the hosted tree first, which makes the next step a move
             // within the same manager. The count has to end at 1, neither 0 nor 2.
             root.AddChild(&other, 0, nullptr);
             child.SetLightParent(&other, 0, nullptr);
         },
         1},
        {"brought to the front",
         [](CTestLightWidget&, CTestLightWidget&, CTestLightWidget& child) { child.BringToFront(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CT::CFakeDropTarget target({"a"});
        CTestLightWidget other;
        CTestLightWidget child;
        CTestLightWidget grandChild;
        grandChild.AddDropTarget(&target);
        grandChild.AddDragSource(nullptr);
        child.AddChild(&grandChild, 0, nullptr);
        root.AddChild(&child, 0, nullptr);
        ASSERT_EQ(manager.dragSources, 1);
        c.leave(root, other, child);
        EXPECT_EQ(manager.dragSources, c.links);
        EXPECT_EQ(manager.dropTypes, (std::map<std::string, int>{{"a", c.links}}));
        // Root and manager outlive each round while the other widgets are locals, so the child is
        // taken out whichever parent it ended up with. After the cases that already removed it
        // this changes nothing.
        child.SetLightParent(nullptr, 0, nullptr);
        // Needed only where the case hung this widget under the root. In the other cases it is no
        // child and the call has no effect.
        root.RemoveChild(&other);
        EXPECT_EQ(manager.dragSources, 0) << "and once out, nothing is left";
        EXPECT_EQ(manager.dropTypes, (std::map<std::string, int>{{"a", 0}}));
        child.RemoveChild(&grandChild);
        grandChild.RemoveDropTarget(&target);
    }
}

TEST(CLightWidget, AGraphicsSizeChangeBecomesTheWidgetsSizeChangeAndRedrawsOldAndNewArea)
{
    CT::CTestWidget host;
    CTestLightWidget widget(C2DSize(10, 10));
    // A host without an input manager is enough to receive invalidations.
    widget.SetHost(&host, nullptr);
    CT::CEventCounter sizes(widget.GetSizeChangedEvent());
    widget.SetSize(C2DSize(30, 5));
    EXPECT_EQ(sizes.Count(), 1);
    EXPECT_EQ(widget.GetSize(), C2DSize(30, 5));
    // Only the last rectangle is compared, the one for the new size.
    EXPECT_EQ(host.invalidated.back(), C2DRectangle(0, 0, 30, 5));
    // A redraw request from the graphics names no area, so the whole widget is invalidated.
    widget.graphics.RequestRedraw();
    EXPECT_EQ(host.invalidated.back(), C2DRectangle(0, 0, 30, 5));
    widget.SetHost(nullptr, nullptr);
}

// Drawing

TEST(CLightWidgetDrawing, AnOpaqueLeafDrawsDirectlyWithoutABitmap)
{
    CTestLightWidget widget(C2DSize(20, 10));
    CT::CScaledRecordingSurface surface(1, 1);
    // The recursive graphics is the entry point for drawing a widget with its children. At full
    // opacity and without caching it goes straight to the widget's own graphics.
    widget.GetRecursiveGraphics()->Draw(surface);
    EXPECT_EQ(widget.graphics.draws, 1);
    EXPECT_EQ(widget.GetCacheBitmap(), nullptr);
}

TEST(CLightWidgetDrawing, HalfOpacityOnGraphicsThatCannotApplyItPaintsTheBitmapAtHalfAlpha)
{
    CTestLightWidget widget(C2DSize(20, 10), 1, 0, 0);
    widget.SetOpacity(0.5f);
    // The picture is larger than the widget, so that a pixel outside it, at x = 25, can be checked
    // too.
    std::unique_ptr<Graphics::CDIBBitmap> picture(CT::DrawIntoBitmap(*widget.GetRecursiveGraphics(), C2DSize(30, 20)));
    Graphics::SaveBitmapAsPNG(*picture, PicturePath("CLightWidget_half_opacity.png").c_str());
    ASSERT_NE(widget.GetCacheBitmap(), nullptr);
    EXPECT_EQ(widget.GetCacheBitmap()->GetSize(), C2DSize(20, 10));
    const std::uint32_t inside = CT::PixelAt(*picture, 10, 5);
    EXPECT_NEAR(CT::Alpha(inside), 128, 1);
    // Half of 255 is 127.5, hence 128 with a tolerance of 1. Red has the same value as alpha
    // because the colour is premultiplied; without that it would be 255.
    EXPECT_NEAR(static_cast<int>((inside >> 16) & 0xFF), 128, 1) << "premultiplied red";
    EXPECT_EQ(CT::PixelAt(*picture, 25, 5), 0u) << "outside the widget";
}

TEST(CLightWidgetDrawing, AGraphicsThatAppliesTheOpacityIsDrawnDirectly)
{
    CTestLightWidget widget(C2DSize(20, 10));
    // The graphics says it handles the opacity itself, so going through a bitmap as well would
    // apply the 0.5 twice.
    widget.graphics.appliesOpacity = true;
    widget.SetOpacity(0.5f);
    CT::CScaledRecordingSurface surface(1, 1);
    widget.GetRecursiveGraphics()->Draw(surface);
    EXPECT_EQ(widget.graphics.draws, 1);
    EXPECT_EQ(widget.GetCacheBitmap(), nullptr);
}

TEST(CLightWidgetDrawing, ZeroOpacityOnGraphicsThatCannotApplyItDrawsNothing)
{
    CTestLightWidget widget(C2DSize(20, 10));
    // Stored as 0 after clamping. Nothing could be seen, so even the rendering into a bitmap is
    // skipped.
    widget.SetOpacity(-2.0f);
    CT::CScaledRecordingSurface surface(1, 1);
    widget.GetRecursiveGraphics()->Draw(surface);
    EXPECT_EQ(widget.graphics.draws, 0);
}

TEST(CLightWidgetDrawing, TheOffscreenBitmapFollowsTheDeviceScale)
{
    struct Case
    {
        double sx, sy;
        C2DSize bitmap;
    };
    // Each axis is scaled on its own: 100 x 30 at 1.5 and 1 gives 150 x 30. A scale of 0 is taken
    // as 1, since it would otherwise give a bitmap without any pixels.
    const Case cases[] = {{2, 2, {200, 60}}, {0, 0, {100, 30}}, {1.5, 1, {150, 30}}};
    for (const Case& c : cases) {
        CTestLightWidget widget(C2DSize(100, 30));
        widget.SetOpacity(0.5f);
        CT::CScaledRecordingSurface surface(c.sx, c.sy);
        widget.GetRecursiveGraphics()->Draw(surface);
        ASSERT_NE(widget.GetCacheBitmap(), nullptr);
        EXPECT_EQ(widget.GetCacheBitmap()->GetSize(), c.bitmap) << c.sx << "," << c.sy;
    }
}

TEST(CLightWidgetDrawing, AnOpaqueChildsAreaIsNotDrawnByItsParent)
{
    CTestLightWidget parent(C2DSize(40, 20), 1, 0, 0);
    CTestLightWidget child(C2DSize(20, 20));
    child.graphics.paints = false; // claims to be opaque: what shows there is nobody's
    parent.AddChild(&child, 0, nullptr);
    std::unique_ptr<Graphics::CDIBBitmap> picture(CT::DrawIntoBitmap(*parent.GetRecursiveGraphics(), C2DSize(40, 20)));
    Graphics::SaveBitmapAsPNG(*picture, PicturePath("CLightWidget_occlusion.png").c_str());
    // The child paints nothing, so an empty pixel here proves that the parent left the area out. A
    // red one would mean it was painted needlessly.
    EXPECT_EQ(CT::PixelAt(*picture, 10, 10), 0u) << "under the child";
    EXPECT_EQ(CT::PixelAt(*picture, 30, 10), 0xFFFF0000u) << "beside it";

    // Now the child covers the parent completely. The parent's graphics must not be called at all,
    // not even with an empty clip.
    child.SetSize(C2DSize(40, 20));
    parent.graphics.draws = 0;
    picture.reset(CT::DrawIntoBitmap(*parent.GetRecursiveGraphics(), C2DSize(40, 20)));
    EXPECT_EQ(parent.graphics.draws, 0) << "nothing left to draw";
    parent.RemoveChild(&child);
}

TEST(CLightWidgetDrawing, ATranslucentChildDoesNotHideItsParent)
{
    CTestLightWidget parent(C2DSize(40, 20), 1, 0, 0);
    CTestLightWidget child(C2DSize(20, 20));
    child.graphics.paints = false;
    // At half opacity the parent shows through, so the child must not be cut out of the parent's
    // area. As it paints nothing, the pixel keeps the parent's full red.
    child.SetOpacity(0.5f);
    parent.AddChild(&child, 0, nullptr);
    std::unique_ptr<Graphics::CDIBBitmap> picture(CT::DrawIntoBitmap(*parent.GetRecursiveGraphics(), C2DSize(40, 20)));
    EXPECT_EQ(CT::PixelAt(*picture, 10, 10), 0xFFFF0000u);
    parent.RemoveChild(&child);
}

TEST(CLightWidgetDrawing, ACachedSubtreeRendersAgainOnlyAfterAnInvalidation)
{
    CTestLightWidget parent(C2DSize(40, 20), 1, 0, 0);
    CTestLightWidget child(C2DSize(10, 10), 0, 0, 1);
    parent.AddChild(&child, 0, nullptr);
    parent.SetCached(true);
    Graphics::CDIBBitmap target(C2DSize(40, 20), 32);
    std::unique_ptr<Graphics::IDrawSurface> surface(target.CreateDrawSurface());
    ASSERT_NE(surface, nullptr);
    parent.GetRecursiveGraphics()->Draw(*surface);
    // The first draw renders the subtree into the cache bitmap and the second one only copies it,
    // so both counters stay at 1.
    parent.GetRecursiveGraphics()->Draw(*surface);
    EXPECT_EQ(child.graphics.draws, 1);
    EXPECT_EQ(parent.graphics.draws, 1);
    // The request comes from the child, but the bitmap belongs to the parent. The invalidation has
    // to climb to each cached ancestor, or the old picture would stay.
    child.graphics.RequestRedraw();
    parent.GetRecursiveGraphics()->Draw(*surface);
    EXPECT_EQ(child.graphics.draws, 2);
    EXPECT_EQ(CT::PixelAt(target, 5, 5), 0xFF0000FFu) << "the child from the bitmap";
    EXPECT_EQ(CT::PixelAt(target, 20, 5), 0xFFFF0000u);
    // Switching the cache off also gives the bitmap back, rather than keeping it for later.
    parent.SetCached(false);
    EXPECT_EQ(parent.GetCacheBitmap(), nullptr);
    parent.RemoveChild(&child);
}

TEST(CLightWidgetDrawing, TheRecursiveHitTestReachesChildrenAndAHiddenChildIsNotDrawn)
{
    CTestLightWidget parent(C2DSize(40, 20));
    // The parent's own graphics now misses, so a hit can only come from the child, which sees (6,
    // 6) as (6 - 5, 6 - 5) = (1, 1).
    parent.graphics.solid = false;
    CTestLightWidget child(C2DSize(10, 10));
    child.SetPosition(C2DPoint(5, 5));
    parent.AddChild(&child, 0, nullptr);
    EXPECT_TRUE(parent.GetRecursiveGraphics()->HitTest(C2DPoint(6, 6)));
    child.SetVisible(false);
    CT::CScaledRecordingSurface surface(1, 1);
    parent.GetRecursiveGraphics()->Draw(surface);
    EXPECT_EQ(child.graphics.draws, 0);
    parent.RemoveChild(&child);
}

TEST(CLightWidgetDrawing, OnlyChildrenThatMeetTheClipAreDrawn)
{
    CTestLightWidget parent(C2DSize(300, 100));
    CTestLightWidget inside(C2DSize(20, 20)), outside(C2DSize(20, 20));
    inside.SetPosition(C2DPoint(90, 10));
    outside.SetPosition(C2DPoint(150, 10));
    parent.AddChild(&inside, 0, nullptr);
    parent.AddChild(&outside, 0, nullptr);
    CT::CScaledRecordingSurface surface(1, 1);
    // The first child covers x from 90 to 110 and is drawn although only half of it lies in the
    // clip. The second starts at 150, past the edge at 100, and is skipped.
    surface.clipExtents = {0, 0, 100, 100}; // a redraw of the left part only
    parent.GetRecursiveGraphics()->Draw(surface);
    EXPECT_EQ(inside.graphics.draws, 1);
    EXPECT_EQ(outside.graphics.draws, 0);
    parent.RemoveAllChildren();
}

TEST_F(LightTree, RemovingAChildForgetsTheFocusOfItsWholeSubtree)
{
    CTestLightWidget child;
    auto* grandchild = new CTestLightWidget;
    root.AddChild(&child, 0, nullptr);
    child.AddChild(grandchild, 1, nullptr);
    grandchild->SetFocus(true);
    manager.SetCaptureWidget(grandchild);
    // The child is removed but not destroyed, and the focused widget is its child, not the root's.
    // The manager still has to forget it, as it would otherwise point into a tree it no longer
    // serves.
    root.RemoveChild(&child);
    EXPECT_EQ(manager.focus, nullptr) << "the detached subtree keeps no focus in the tree";
    EXPECT_EQ(manager.capture, nullptr);
    // The grandchild belongs to the child through flag 1, so it is released here and not by the
    // fixture's root.
    child.RemoveAllChildren();
}

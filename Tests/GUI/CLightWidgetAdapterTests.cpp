/*
 * Drives an adapter that hosts a small tree of light widgets and checks what gets through to them.
 * Fake pointer events go into the adapter's mouse target, and the recording widgets log the calls
 * that come out, with positions in their own coordinates. The adapter's input manager holds the
 * capture and the focus that steer this delivery, and hands out the drop target through which
 * drags arrive. A flag of 1 or 0, given with a root or a child, says whether it is owned or
 * borrowed, which decides who deletes it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GUI/CLightWidgetAdapter.h"
#include "GUI/CLightWidgetAdapterDropTarget.h"
#include "GUI/LightWidgetLookup.h"
#include "FakeInputEvents.h"
#include "LightWidgetFakes.h"

using namespace Corvel;
using Core::C2DPoint;
using Core::C2DSize;
using GUI::CLightWidgetAdapter;
namespace CT = Corvel::Test;
using Names = std::vector<std::string>;

namespace {

// Shows the native hit query.
class CTestAdapter : public CLightWidgetAdapter
{
public:
    using CLightWidgetAdapter::AcceptsHit;
    using CLightWidgetAdapter::CLightWidgetAdapter;
};

// A null target gives an empty list, so a caller can pass on GetDropTarget() unchecked. The caller
// of BuildSupportedTypesIterator owns the iterator, and First() has to come before the first read
// because a new iterator stands at the end.
std::vector<std::string> SupportedTypes(GUI::CLightWidgetAdapterDropTarget* target)
{
    std::vector<std::string> types;
    if (target == nullptr)
        return types;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> it(target->BuildSupportedTypesIterator());
    EXPECT_TRUE(it->IsEnd()) << "a new iterator stands at the end";
    for (it->First(); !it->IsEnd(); it->Next())
        types.push_back(it->GetCurrent());
    return types;
}

// A 200 × 100 root with A at (10, 10) and B at (100, 10), both 50 × 30, in an adapter.
class AdapterTree : public ::testing::Test
{
protected:
    // Both children are added with flag 0 because they are members of the fixture and must not be
    // deleted by the root.
    AdapterTree()
    {
        a.SetPosition(C2DPoint(10, 10));
        b.SetPosition(C2DPoint(100, 10));
        root.AddChild(&a, 0, nullptr);
        root.AddChild(&b, 0, nullptr);
    }
    // Unlinks the children while the whole fixture is still alive. The members go after this body,
    // in reverse order of declaration.
    ~AdapterTree() override { root.RemoveAllChildren(); }

    GUI::IMouseTarget& Mouse() { return *adapter->GetMouseTarget(); }
    void Move(C2DPoint point) { Mouse().OnMouseMove(CT::CPointerEvent(point)); }
    bool Drag(C2DPoint point) { return Mouse().OnMouseDrag(CT::CPointerEvent(point, true)); }

    CT::CRecordingLightWidget root{C2DSize(200, 100)};
    CT::CRecordingLightWidget a{C2DSize(50, 30)};
    CT::CRecordingLightWidget b{C2DSize(50, 30)};
    // Declared last so that it is destroyed first, while the borrowed root it points to still
    // exists.
    std::unique_ptr<CTestAdapter> adapter = std::make_unique<CTestAdapter>(&root, 0);
};

} // namespace

TEST_F(AdapterTree, TheAdapterTakesTheRootsSizeAndFollowsIt)
{
    EXPECT_EQ(adapter->GetSize(), C2DSize(200, 100));
    root.SetSize(C2DSize(300, 120));
    EXPECT_EQ(adapter->GetSize(), C2DSize(300, 120));
    // Disabling the root shows on the adapter as well, without a call to the adapter itself.
    root.SetEnabled(false);
    EXPECT_FALSE(adapter->IsEnabled());
    EXPECT_EQ(root.GetNativeParent(), adapter.get());
}

TEST_F(AdapterTree, PressingOnADraggingOutAndReleasingOverBGivesEverythingToA)
{
    Move(C2DPoint(20, 20));
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(20, 20), true));
    EXPECT_TRUE(Drag(C2DPoint(40, 20)));
    // x = 80 lies past A's right edge at 60 and before B's left edge at 100. A still gets this
    // drag because it holds the capture, and its exit comes after the drag, not before it.
    Drag(C2DPoint(80, 20));
    // The release is over B, yet A gets both the button up and the click: the capture decides
    // here, not the widget under the pointer.
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(120, 20)));

    EXPECT_EQ(a.Names(), (Names{"OnMouseEnter", "OnLeftButtonDown", "OnMouseDrag", "OnMouseDrag", "OnMouseExit",
                                "OnLeftButtonUp", "OnLeftClick"}));
    EXPECT_EQ(a.calls[3].position, C2DPoint(70, 10)) << "in A's coordinates, outside it";
    EXPECT_TRUE(b.calls.empty());
    EXPECT_EQ(adapter->GetInputManager().GetCaptureWidget(), nullptr) << "no button held";
}

TEST_F(AdapterTree, TheFirstMoveOverAWidgetEntersItAndTheNextMovesInIt)
{
    Move(C2DPoint(20, 20));
    EXPECT_EQ(a.Names(), Names{"OnMouseEnter"});
    // The first move gave only an enter. A move is reported once the pointer is already inside,
    // here at (21 - 10, 20 - 10) = (11, 10).
    Move(C2DPoint(21, 20));
    EXPECT_EQ(a.Names(), (Names{"OnMouseEnter", "OnMouseMove"}));
    EXPECT_EQ(a.calls[1].position, C2DPoint(11, 10));
    Move(C2DPoint(120, 20));
    EXPECT_EQ(a.Names().back(), "OnMouseExit");
    EXPECT_EQ(b.Names(), Names{"OnMouseEnter"});
    EXPECT_TRUE(b.IsMouseOver());
    EXPECT_FALSE(a.IsMouseOver());
}

TEST_F(AdapterTree, TheWheelGoesToTheFocusedWidgetAndIsDroppedWithoutOne)
{
    Move(C2DPoint(20, 20));
    Mouse().OnMouseWheel(CT::CFakeWheelEvent());
    // A is hovered, but its one call is the enter from the move above, so hovering alone does not
    // earn a widget the wheel.
    EXPECT_TRUE(a.calls.size() == 1 && b.calls.empty()) << "nobody has the focus";
    b.SetFocus(true);
    Mouse().OnMouseWheel(CT::CFakeWheelEvent());
    EXPECT_EQ(b.Names(), Names{"OnMouseWheel"});
    EXPECT_EQ(a.Names(), Names{"OnMouseEnter"});
}

TEST_F(AdapterTree, AChildTakesItsFirstRowAndColumnAndThePixelPastItsLastGoesOn)
{
    struct Case
    {
        C2DPoint point;
        GUI::ILightWidget* expected;
    };
    // A covers [10, 60) x [10, 40); B, moved to touch it, [60, 110) x [40, 70).
    b.SetPosition(C2DPoint(60, 40));
    // Left and top edges belong to a widget, right and bottom edges do not. So (59, 39) is A's
    // last pixel and (60, 40) B's first, while (59, 40) and (60, 39), which lie diagonally between
    // the two, fall through to the root.
    const Case cases[] = {{{10, 20}, &a},   {{20, 10}, &a},   {{10, 10}, &a},    {{59, 39}, &a},
                          {{9, 20}, &root}, {{20, 9}, &root}, {{60, 20}, &root}, {{20, 40}, &root},
                          {{60, 40}, &b},   {{59, 40}, &root}, {{60, 39}, &root}, {{109, 69}, &b},
                          {{110, 50}, &root}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(GUI::FindMouseTarget(&root, c.point), c.expected) << c.point.x << "," << c.point.y;
        EXPECT_EQ(GUI::FindFocusTarget(&root, c.point), c.expected) << c.point.x << "," << c.point.y;
    }
}

TEST_F(AdapterTree, AMoveOntoAChildsTopLeftPixelEntersIt)
{
    Move(C2DPoint(9, 9));
    EXPECT_TRUE(a.calls.empty());
    Move(C2DPoint(10, 10));
    ASSERT_EQ(a.Names(), Names{"OnMouseEnter"});
    EXPECT_EQ(a.calls[0].position, C2DPoint(0, 0));
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(10, 10), true));
    EXPECT_EQ(adapter->GetInputManager().GetCaptureWidget(), &a);
}

TEST_F(AdapterTree, WhereNothingIsMouseSensitiveTheNativeHitQueryIsFalse)
{
    EXPECT_TRUE(adapter->AcceptsHit(C2DPoint(20, 20)));
    // Both have to be switched off for (20, 20) to miss: with only A insensitive, the root behind
    // it could still take the point.
    root.SetMouseSensitive(false);
    a.SetMouseSensitive(false);
    EXPECT_FALSE(adapter->AcceptsHit(C2DPoint(20, 20)));
    EXPECT_TRUE(adapter->AcceptsHit(C2DPoint(120, 20))) << "B still takes the mouse";
    // A disabled widget counts as no target either. With the root already insensitive nothing is
    // left at (120, 20), so the press below captures nobody.
    b.SetEnabled(false);
    EXPECT_FALSE(adapter->AcceptsHit(C2DPoint(120, 20)));
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(120, 20), true));
    EXPECT_EQ(adapter->GetInputManager().GetCaptureWidget(), nullptr);
    EXPECT_TRUE(b.calls.empty());
    adapter->SetMouseSensitive(false);
    EXPECT_FALSE(adapter->IsMouseSensitive());
}

TEST_F(AdapterTree, ADropTypeOfTwoWidgetsStaysUntilBothGoAndTypesComeOnceAscending)
{
    CT::CFakeDropTarget first({"text", "file"}), second({"text", "colour"});
    a.AddDropTarget(&first);
    b.AddDropTarget(&second);
    GUI::CLightWidgetAdapter::CInputManager& manager = adapter->GetInputManager();
    EXPECT_EQ(SupportedTypes(manager.GetDropTarget()), (Names{"colour", "file", "text"}));
    // "file" goes with its only user, but "text" stays because the second target still supports
    // it. Types are counted per target, not just noted as present.
    a.RemoveDropTarget(&first);
    EXPECT_EQ(SupportedTypes(manager.GetDropTarget()), (Names{"colour", "text"}));
    b.RemoveDropTarget(&second);
    EXPECT_EQ(manager.GetDropTarget(), nullptr);
}

TEST_F(AdapterTree, ADropReachesTheWidgetUnderThePointerInItsCoordinates)
{
    CT::CFakeDropTarget target({"text"});
    b.AddDropTarget(&target);
    GUI::CLightWidgetAdapterDropTarget* drop = adapter->GetInputManager().GetDropTarget();
    ASSERT_NE(drop, nullptr);
    EXPECT_FALSE(drop->AcceptsDropAt(C2DPoint(20, 20)));
    EXPECT_TRUE(drop->AcceptsDropAt(C2DPoint(120, 20)));
    CT::CPointerEvent over(C2DPoint(120, 20)), away(C2DPoint(20, 20));
    drop->OnDragEnter(nullptr, over, GUI::kDragDropCopy);
    drop->OnDragUpdate(nullptr, over, GUI::kDragDropCopy);
    // Leaving B turns this update into an exit, so the target sees no update with a position
    // outside its widget. The recorded enter was at (120 - 100, 20 - 10) = (20, 10).
    drop->OnDragUpdate(nullptr, away, GUI::kDragDropCopy);
    EXPECT_EQ(target.calls, (Names{"enter", "update", "exit"}));
    EXPECT_EQ(target.positions.front(), C2DPoint(20, 10));
    // The target is a local and dies before the fixture's B, so B has to let go of it here.
    b.RemoveDropTarget(&target);
}

TEST(CLightWidgetAdapter, AFailedConstructionKeepsABorrowedRoot)
{
    CT::CTestLightWidget root(C2DSize(40, 20));
    auto first = std::make_unique<CLightWidgetAdapter>(&root, 0);
    ASSERT_TRUE(first->IsConstructed());
    // The root already has a native parent, so this adapter must neither take it over nor unlink
    // it when it goes.
    CLightWidgetAdapter second(&root, 0);
    EXPECT_FALSE(second.IsConstructed());
    EXPECT_EQ(second.GetHostedWidget(), nullptr);
    EXPECT_EQ(root.GetNativeParent(), first.get()) << "still the first one's root";
    EXPECT_EQ(root.GetSize(), C2DSize(40, 20));
    CLightWidgetAdapter none(nullptr, 1);
    EXPECT_FALSE(none.IsConstructed());
    // An adapter without a root still has a mouse target, and a press on it has to pass without a
    // widget to go to.
    none.GetMouseTarget()->OnLeftButtonDown(CT::CPointerEvent(C2DPoint(1, 1), true));
    first.reset();
    EXPECT_EQ(root.GetNativeParent(), nullptr) << "let go by its adapter";
}

TEST(CLightWidgetAdapter, AnOwnedRootGoesWithItsAdapter)
{
    bool gone = false;
    struct CDying : CT::CTestLightWidget
    {
        explicit CDying(bool& flag) : m_Flag(flag) {}
        ~CDying() override { m_Flag = true; }
        bool& m_Flag;
    };
    // Flag 1 hands the root to the adapter. The result is written through a reference to a local,
    // as the widget itself can no longer be asked.
    delete new CLightWidgetAdapter(new CDying(gone), 1);
    EXPECT_TRUE(gone);
}

// A release whose handler deletes its widget (a click that closes a sub-skin) ends the
// delivery there: the click does not reach freed memory.
TEST_F(AdapterTree, AButtonUpThatDeletesItsWidgetGetsNoClick)
{
    struct Case
    {
        bool left;
        const char* up;
    };
    for (const Case& c : {Case{true, "OnLeftButtonUp"}, Case{false, "OnRightButtonUp"}}) {
        // The log lives outside the widget, since it is read after the widget has deleted itself.
        std::vector<CT::CRecordingLightWidget::CCall> log;
        auto* doomed = new CT::CRecordingLightWidget(C2DSize(20, 20), &log);
        doomed->SetPosition(C2DPoint(10, 50));
        root.AddChild(doomed, 1, nullptr);
        doomed->SetHook([this, doomed, &c](const std::string& name) {
            if (name != c.up)
                return true;
            // RemoveChild does not delete, even for a child added as owned, so the hook does both.
            // It returns false only on this path, after the widget is gone, and must not touch it
            // again.
            root.RemoveChild(doomed);
            delete doomed;
            return false;
        });
        CT::CPointerEvent press(C2DPoint(15, 55), true), release(C2DPoint(15, 55));
        if (c.left) {
            Mouse().OnLeftButtonDown(press);
            Mouse().OnLeftButtonUp(release);
        } else {
            Mouse().OnRightButtonDown(press);
            Mouse().OnRightButtonUp(release);
        }
        // Two entries are the press and the release. A third would be the click, delivered to a
        // deleted widget.
        ASSERT_EQ(log.size(), 2u) << c.up;
        EXPECT_EQ(log.back().name, c.up);
        EXPECT_EQ(adapter->GetInputManager().GetCaptureWidget(), nullptr);
    }
}

TEST_F(AdapterTree, AnExitThatDeletesTheCapturedWidgetEndsTheMoveThere)
{
    std::vector<CT::CRecordingLightWidget::CCall> log;
    auto* doomed = new CT::CRecordingLightWidget(C2DSize(20, 20), &log);
    doomed->SetPosition(C2DPoint(10, 50));
    root.AddChild(doomed, 1, nullptr);
    doomed->SetHook([this, doomed](const std::string& name) {
        if (name != "OnMouseExit")
            return true;
        root.RemoveChild(doomed);
        delete doomed;
        return false;
    });
    Move(C2DPoint(15, 55));
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(15, 55), true));
    // x = 60 is outside the widget, which covers [10, 30), so this move makes the captured widget
    // exit and thereby delete itself. The manager has to drop both capture and hover on the way.
    Move(C2DPoint(60, 55));
    EXPECT_EQ(log.back().name, "OnMouseExit") << "nothing after the exit that deleted it";
    // A leftover capture or hover would send this move to the deleted widget. A getting a plain
    // enter shows that neither is left.
    Move(C2DPoint(20, 20));
    EXPECT_EQ(a.Names(), Names{"OnMouseEnter"});
}

TEST_F(AdapterTree, ClearDropsFocusAndHoverAndEmptiesTheRoot)
{
    Move(C2DPoint(20, 20));
    a.SetFocus(true);
    // A is hovered and focused at this point, so both links have to be dropped along with the
    // child. A is borrowed and can still be read afterwards.
    adapter->Clear();
    EXPECT_EQ(adapter->GetInputManager().GetFocusWidget(), nullptr);
    EXPECT_EQ(adapter->GetCursor(), nullptr) << "nobody hovered";
    EXPECT_EQ(a.GetLightParent(), nullptr);
}

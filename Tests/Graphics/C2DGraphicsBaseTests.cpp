/*
 * Checks what a drawer inherits from C2DGraphicsBase, using a probe with a single value, and then
 * how C2DEmptyGraphics behaves. Changes of size or value raise events, which the tests observe
 * through commands connected to the drawer. Drawing and clipping go to a surface that records its
 * calls as text, so their exact order can be compared.
 */
#include "Graphics/C2DEmptyGraphics.h"
#include "Graphics/C2DGraphicsBase.h"

#include "RecordingDrawSurface.h"
#include "CountingCommands.h"

#include "Core/ICommand.h"
#include "Core/TIArgCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using Corvel::Core::C2DPoint;
using Corvel::Core::C2DRectangle;
using Corvel::Core::C2DSize;
using Corvel::Graphics::C2DEmptyGraphics;
using Corvel::Graphics::C2DGraphicsBase;
using Corvel::Graphics::IDrawSurface;
using CorvelTest::CCounter;

namespace
{

// A drawer with one setter, the way real drawers are written.
class CProbeDrawer : public C2DGraphicsBase
{
public:
    void Draw(IDrawSurface&) override {}
    bool HitTest(const C2DPoint&) override { return false; }
    bool IsTransparent() override { return transparent; }
    // Setting the value it already has raises no redraw, so a test must pass a different number to
    // get one.
    void SetValue(int value) { SetAndRedraw(m_Value, value); }

    bool transparent = false;

private:
    int m_Value = 0;
};

// Turns a lambda into a command that can be connected. The lambdas here capture local variables by
// reference, so those must still exist when an event is raised.
class CRedrawListener : public Corvel::Core::TIArgCommand<const C2DRectangle&>
{
public:
    explicit CRedrawListener(std::function<void(const C2DRectangle&)> onRedraw) : m_OnRedraw(std::move(onRedraw)) {}
    void Execute(const C2DRectangle& rectangle) override { m_OnRedraw(rectangle); }

private:
    std::function<void(const C2DRectangle&)> m_OnRedraw;
};

} // namespace

TEST(C2DGraphicsBase, SetSizeStoresNegativesAsZeroAndNotifiesOnlyOnAChangeAsPassed)
{
    struct Case
    {
        C2DSize start;
        C2DSize set;
        C2DSize stored;
        int notifications;
    };
    const std::vector<Case> cases = {
        {{0, 5}, {-3, 5}, {0, 5}, 1}, // compared as passed: stores (0, 5) and still notifies
        {{0, 5}, {0, 5}, {0, 5}, 0},
        {{4, 4}, {-1, -2}, {0, 0}, 1},
        {{4, 4}, {7, 9}, {7, 9}, 1},
    };
    for (const Case& c : cases)
    {
        CProbeDrawer drawer;
        // Set before the counter is connected, so the change to the starting size is not counted.
        drawer.SetSize(c.start);
        CCounter counter;
        drawer.GetSizeChangedEvent().Connect(counter);
        drawer.SetSize(c.set);
        EXPECT_EQ(drawer.GetSize(), c.stored) << c.set.width << "," << c.set.height;
        EXPECT_EQ(counter.count, c.notifications) << c.set.width << "," << c.set.height;
    }
}

TEST(C2DGraphicsBase, BaseAnswersLeaveOpacityToTheCallerAndRedrawTheWholeSizeOncePerChange)
{
    CProbeDrawer drawer;
    EXPECT_FALSE(drawer.SetOpacity(0.5));
    drawer.SetSize({30, 20});
    std::vector<C2DRectangle> seen;
    // Connected after SetSize, so only redraws caused by the value are seen.
    CRedrawListener listener([&](const C2DRectangle& r) { seen.push_back(r); });
    drawer.GetRedrawEvent().Connect(listener);
    drawer.SetValue(3);
    // The same value again: no second redraw may follow.
    drawer.SetValue(3);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], C2DRectangle(0, 0, 30, 20));
}

TEST(C2DGraphicsBase, ARedrawListenerIsNotReenteredAndOneConnectedDuringTheWalkIsCalledInIt)
{
    CProbeDrawer drawer;
    int outer = 0;
    int late = 0;
    CRedrawListener lateListener([&](const C2DRectangle&) { ++late; });
    CRedrawListener first([&](const C2DRectangle&) {
        ++outer;
        // Only the first call connects and nests. The second listener is thus connected once, even
        // if this one were entered again.
        if (outer == 1)
        {
            drawer.GetRedrawEvent().Connect(lateListener);
            // Passes 101, which differs from the 1 being set outside. An equal value would raise
            // no redraw, and nothing would be nested.
            drawer.SetValue(outer + 100); // a nested redraw while this listener runs
        }
    });
    drawer.GetRedrawEvent().Connect(first);
    drawer.SetValue(1);
    EXPECT_EQ(outer, 1);
    // The nested walk skips the busy listener and calls the new one; the outer walk calls it again.
    EXPECT_EQ(late, 2);
}

TEST(C2DGraphicsBase, ExcludeFromClipRemovesOnlyTheCoveredOverlapOfAnOpaqueDrawer)
{
    struct Case
    {
        bool transparent;
        C2DRectangle area;
        bool excludes;
        const char* excluded; // the rectangle wound backwards
    };
    // The drawer covers x 10 to 20 and y 10 to 15. An area starting at x 12 leaves an overlap 8
    // wide, which is written from its right edge 20 with the width -8, so that it winds the other
    // way.
    const std::vector<Case> cases = {
        {false, {0, 0, 100, 100}, true, "Rectangle(20, 10, -10, 5)"},
        {false, {12, 0, 100, 100}, true, "Rectangle(20, 10, -8, 5)"},
        {true, {0, 0, 100, 100}, false, ""},
        {false, {50, 50, 10, 10}, false, ""}, // no overlap
    };
    for (const Case& c : cases)
    {
        CProbeDrawer drawer;
        drawer.transparent = c.transparent;
        drawer.SetSize({10, 5});
        CorvelTest::RecordingDrawSurface surface;
        drawer.ExcludeFromClip(surface, C2DPoint(10, 10), c.area);
        if (!c.excludes)
        {
            // With nothing to exclude the surface must not be touched at all, not even its fill
            // rule or path.
            EXPECT_TRUE(surface.calls.empty());
            continue;
        }
        // The backward rectangle cancels the outer one where they overlap, so the clip keeps all
        // but that part. The outer rectangle stays the same when the area starts at 12, so it is
        // not taken from the area.
        const std::vector<std::string> expected = {"SetFillRule(0)", "Clear", "Rectangle(0, 0, 100, 100)",
                                                   c.excluded, "ClipWithPath"};
        EXPECT_EQ(surface.calls, expected);
    }
}

TEST(C2DEmptyGraphics, IsHitOnlyWithItsOptionOnAndOnlyInsideItsSize)
{
    C2DEmptyGraphics empty;
    empty.SetSize({4, 3});
    EXPECT_FALSE(empty.IsTransparent());
    // Unlike the base, which returns false, this drawer reports the opacity as dealt with.
    EXPECT_TRUE(empty.SetOpacity(0.3));
    // The right and bottom edges do not belong to the drawer: at a size of 4 x 3 the last point
    // inside is (3, 2), while x 4 and y 3 are outside.
    const std::vector<C2DPoint> inside = {{0, 0}, {3, 2}};
    const std::vector<C2DPoint> outside = {{4, 0}, {0, 3}, {-1, 1}};
    // Until the option is set, points inside miss as well.
    for (const C2DPoint& p : inside)
        EXPECT_FALSE(empty.HitTest(p));
    empty.SetHitInside(true);
    for (const C2DPoint& p : inside)
        EXPECT_TRUE(empty.HitTest(p)) << p.x << "," << p.y;
    for (const C2DPoint& p : outside)
        EXPECT_FALSE(empty.HitTest(p)) << p.x << "," << p.y;
    empty.SetTransparent(true);
    EXPECT_TRUE(empty.IsTransparent());

    CorvelTest::RecordingDrawSurface surface;
    // Drawing leaves no trace on the surface, although the drawer has a size.
    empty.Draw(surface);
    EXPECT_TRUE(surface.calls.empty());
}

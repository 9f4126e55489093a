/*
 * Checks a wrapper that stands in for a drawable which can be replaced or absent. Calls on the
 * wrapper go down to the wrapped drawable, and its redraw and size events come back up through the
 * wrapper's own events. Size and scale belong to the wrapper: they are remembered while nothing is
 * wrapped and applied to the next drawable in SetWrapped. The fake drawable records the calls, and
 * the listeners record the events.
 */
#include "AppEngine/SkinUI/GraphicsWrapper.h"

#include "Graphics/C2DGraphicsBase.h"
#include "Tests/Graphics/RecordingDrawSurface.h"
#include "Tests/Support/CEventCounter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Corvel;
namespace CT = Corvel::Test;
using Corvel::AppEngine::GraphicsWrapper;

namespace {

// A drawable that answers as told and writes down what it was asked.
class CFakeDrawable : public Graphics::C2DGraphicsBase
{
public:
    void Draw(Graphics::IDrawSurface&) override { ++draws; }
    bool HitTest(const Core::C2DPoint& point) override
    {
        hitPoints.push_back(point);
        return hits;
    }
    bool SetOpacity(double opacity) override
    {
        opacities.push_back(opacity);
        return acceptsOpacity;
    }
    bool IsTransparent() override { return transparent; }
    void ExcludeFromClip(Graphics::IDrawSurface&, const Core::C2DPoint&, const Core::C2DRectangle&) override
    {
        ++exclusions;
    }
    void SetScaleFactor(double scale) override { scales.push_back(scale); }

    // Lets a test raise the redraw notice from outside, as a drawable does when its picture
    // changes.
    void Redraw(const Core::C2DRectangle& rect) { NotifyRedraw(rect); }

    int draws = 0;
    int exclusions = 0;
    bool hits = false;
    bool acceptsOpacity = false;
    bool transparent = false;
    std::vector<Core::C2DPoint> hitPoints;
    std::vector<double> opacities;
    std::vector<double> scales;
};

// Collects the rectangles a redraw event hands out.
class CRedrawLog : public Core::TIArgCommand<const Core::C2DRectangle&>
{
public:
    // Connects itself at once, so events raised before the log is built are not in it. The event
    // must outlive the log, which is why tests declare the wrapper first.
    explicit CRedrawLog(Graphics::CRedrawEvent& event) : m_Event(event) { event.Connect(*this); }
    // Without this the event would keep a pointer to a destroyed listener.
    ~CRedrawLog() override { m_Event.DisconnectAll(this); }
    void Execute(const Core::C2DRectangle& rect) override { rects.push_back(rect); }

    std::vector<Core::C2DRectangle> rects;

private:
    Graphics::CRedrawEvent& m_Event;
};

} // namespace

TEST(GraphicsWrapper, WithNothingWrappedItDrawsNothingHasNoSizeAndAnswersTrue)
{
    GraphicsWrapper wrapper;
    CorvelTest::RecordingDrawSurface surface;
    wrapper.Draw(surface);
    wrapper.ExcludeFromClip(surface, Core::C2DPoint(0, 0), Core::C2DRectangle(0, 0, 10, 10));
    EXPECT_TRUE(surface.calls.empty());
    wrapper.SetSize(Core::C2DSize(40, 30));
    // The size given above is remembered but not reported: with nothing to show, the wrapper stays
    // at 0 x 0.
    EXPECT_EQ(wrapper.GetSize(), Core::C2DSize(0, 0));
    EXPECT_TRUE(wrapper.HitTest(Core::C2DPoint(3, 4)));
    EXPECT_TRUE(wrapper.IsTransparent());
    EXPECT_TRUE(wrapper.SetOpacity(0.5));
    EXPECT_EQ(wrapper.GetWrapped(), nullptr);
}

TEST(GraphicsWrapper, EveryOperationReachesTheWrappedDrawableWithItsAnswer)
{
    // An empty wrapper answers true to these questions, so it is the pass with false that proves
    // the answers come from the drawable.
    for (bool answer : {false, true})
    {
        CFakeDrawable drawable;
        drawable.hits = drawable.acceptsOpacity = drawable.transparent = answer;
        // Declared after the drawable and so destroyed before it. The drawable is a local, and the
        // wrapper holds it without owning it.
        GraphicsWrapper wrapper;
        wrapper.SetWrapped(&drawable);
        CorvelTest::RecordingDrawSurface surface;
        wrapper.Draw(surface);
        wrapper.ExcludeFromClip(surface, Core::C2DPoint(1, 2), Core::C2DRectangle(0, 0, 5, 5));
        wrapper.SetScaleFactor(2.0);
        wrapper.SetSize(Core::C2DSize(12, 7));
        EXPECT_EQ(wrapper.HitTest(Core::C2DPoint(3, 4)), answer);
        EXPECT_EQ(wrapper.SetOpacity(0.25), answer);
        EXPECT_EQ(wrapper.IsTransparent(), answer);
        EXPECT_EQ(drawable.draws, 1);
        EXPECT_EQ(drawable.exclusions, 1);
        EXPECT_EQ(drawable.scales, std::vector<double>{2.0});
        EXPECT_EQ(drawable.GetSize(), Core::C2DSize(12, 7));
        EXPECT_EQ(wrapper.GetSize(), Core::C2DSize(12, 7));
        ASSERT_EQ(drawable.hitPoints.size(), 1u);
        EXPECT_EQ(drawable.hitPoints[0].x, 3);
        EXPECT_EQ(drawable.opacities, std::vector<double>{0.25});
    }
}

TEST(GraphicsWrapper, ListenersHearTheDrawableWrappedNowAndNotTheOneBefore)
{
    CFakeDrawable first;
    CFakeDrawable second;
    GraphicsWrapper wrapper;
    CRedrawLog redraws(wrapper.GetRedrawEvent());
    CT::CEventCounter sizes(wrapper.GetSizeChangedEvent());
    wrapper.SetWrapped(&first);
    wrapper.SetWrapped(&second);
    // Wrapping a drawable asks for a redraw itself, so the log is emptied and the size count noted
    // before the part under test.
    redraws.rects.clear();
    const int sizesBefore = sizes.Count();

    first.Redraw(Core::C2DRectangle(1, 1, 2, 2));
    first.SetSize(Core::C2DSize(50, 50));
    EXPECT_TRUE(redraws.rects.empty());
    EXPECT_EQ(sizes.Count(), sizesBefore);

    second.Redraw(Core::C2DRectangle(3, 4, 5, 6));
    ASSERT_EQ(redraws.rects.size(), 1u);
    EXPECT_EQ(redraws.rects[0].x, 3);
    EXPECT_EQ(redraws.rects[0].height, 6);
    second.SetSize(Core::C2DSize(9, 9));
    // Exactly one more event. A drawable connected twice would give two.
    EXPECT_EQ(sizes.Count(), sizesBefore + 1);

    // Unwrapped, the last drawable is heard no more either.
    wrapper.SetWrapped(nullptr);
    redraws.rects.clear();
    second.Redraw(Core::C2DRectangle(0, 0, 1, 1));
    EXPECT_TRUE(redraws.rects.empty());
}

TEST(GraphicsWrapper, ANewDrawableTakesTheSizeTheWrapperHad)
{
    CFakeDrawable first;
    CFakeDrawable second;
    GraphicsWrapper wrapper;
    CT::CEventCounter sizes(wrapper.GetSizeChangedEvent());
    wrapper.SetSize(Core::C2DSize(80, 60)); // before any background: kept for the first
    wrapper.SetWrapped(&first);
    EXPECT_EQ(first.GetSize(), Core::C2DSize(80, 60));
    // One event for both calls: the reported size moves from 0 x 0 to 80 x 60 only once there is a
    // drawable.
    EXPECT_EQ(sizes.Count(), 1);
    wrapper.SetSize(Core::C2DSize(100, 70));
    EXPECT_EQ(sizes.Count(), 2);
    wrapper.SetWrapped(&second);
    EXPECT_EQ(second.GetSize(), Core::C2DSize(100, 70));
    EXPECT_EQ(wrapper.GetSize(), Core::C2DSize(100, 70));
    // Same size: the size did not change, but what is shown did.
    EXPECT_EQ(sizes.Count(), 2);
    wrapper.SetWrapped(nullptr);
    EXPECT_EQ(wrapper.GetSize(), Core::C2DSize(0, 0));
    // Unwrapping counts as a size change, since the reported size falls from 100 x 70 to 0 x 0.
    EXPECT_EQ(sizes.Count(), 3);
    wrapper.SetWrapped(&first);
    EXPECT_EQ(first.GetSize(), Core::C2DSize(100, 70));
}

TEST(GraphicsWrapper, ANewDrawableTakesTheScaleOfTheScreen)
{
    CFakeDrawable first;
    CFakeDrawable second;
    GraphicsWrapper wrapper;
    wrapper.SetWrapped(&first);
    EXPECT_TRUE(first.scales.empty()); // no scale given yet: the drawable keeps its own
    wrapper.SetWrapped(nullptr);
    // No drawable is there to receive the scale, so the wrapper has to hold it until the next
    // SetWrapped.
    wrapper.SetScaleFactor(2.0); // the widget moved to a high-resolution screen meanwhile
    wrapper.SetWrapped(&second);
    EXPECT_EQ(second.scales, std::vector<double>{2.0});
}

TEST(GraphicsWrapper, ReplacingTheDrawableAsksForARedrawOfTheWhole)
{
    CFakeDrawable first;
    CFakeDrawable second;
    GraphicsWrapper wrapper;
    wrapper.SetSize(Core::C2DSize(20, 10));
    wrapper.SetWrapped(&first);
    // Connected after the first drawable is in place, so the log holds only what the replacement
    // causes. The size stays 20 x 10 throughout, so the redraw cannot depend on a size change.
    CRedrawLog redraws(wrapper.GetRedrawEvent());
    wrapper.SetWrapped(&second);
    ASSERT_EQ(redraws.rects.size(), 1u);
    EXPECT_EQ(redraws.rects[0].width, 20);
    EXPECT_EQ(redraws.rects[0].height, 10);
}

TEST(GraphicsWrapper, AListenerThatRedrawsItselfIsNotEnteredAgain)
{
    CFakeDrawable drawable;
    GraphicsWrapper wrapper;
    wrapper.SetWrapped(&drawable);
    struct CSelfRedraw : Core::TIArgCommand<const Core::C2DRectangle&>
    {
        CFakeDrawable* drawable = nullptr;
        int calls = 0;
        void Execute(const Core::C2DRectangle& rect) override
        {
            ++calls;
            // Raises the same event from within its own delivery. Unless the nested call is
            // dropped, this would recurse without end.
            drawable->Redraw(rect);
        }
    } listener;
    listener.drawable = &drawable;
    wrapper.GetRedrawEvent().Connect(listener);
    drawable.Redraw(Core::C2DRectangle(0, 0, 4, 4));
    EXPECT_EQ(listener.calls, 1);
    // The listener is destroyed before the wrapper, so it has to leave the event first.
    wrapper.GetRedrawEvent().DisconnectAll(&listener);
}

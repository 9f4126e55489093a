/*
 * Wraps a fake mouse event and checks that the translation is added to its position while the
 * other queries give the wrapped event's own answers.
 */
#include <gtest/gtest.h>

#include "GUI/CTranslatedMouseEvent.h"
#include "Tests/GUI/FakeInputEvents.h"

using namespace Corvel;
using namespace Corvel::GUI;
using Corvel::Test::CFakeMouseEvent;

TEST(CTranslatedMouseEvent, ReportsTheWrappedPositionPlusTheTranslation)
{
    struct Case
    {
        Core::C2DPoint position, translation, expected;
    };
    // Each coordinate is added separately and may become negative: -4 + -6 gives -10, and 2 + -2
    // gives 0.
    const Case cases[] = {
        {{10, 10}, {5, -3}, {15, 7}},
        {{10, 10}, {0, 0}, {10, 10}},
        {{-4, 2}, {-6, -2}, {-10, 0}},
    };
    for (const Case& c : cases) {
        CFakeMouseEvent wrapped(c.position);
        Private::CTranslatedMouseEvent event(wrapped);
        event.SetTranslation(c.translation);
        EXPECT_EQ(event.GetPosition(), c.expected) << c.translation.x << "," << c.translation.y;
    }
}

TEST(CTranslatedMouseEvent, EverythingButThePositionIsTheWrappedEvents)
{
    CFakeMouseEvent wrapped({3, 4});
    Private::CTranslatedMouseEvent event(wrapped);
    EXPECT_EQ(event.GetPosition(), Core::C2DPoint(3, 4));  // no translation at first
    EXPECT_EQ(event.GetNativeEvent(), wrapped.GetNativeEvent());
    // Expected values come from the wrapped event and not from constants, so the comparison holds
    // whatever state the fake reports.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(event.IsModifierDown(i), wrapped.IsModifierDown(i)) << i;
        EXPECT_EQ(event.IsButtonDown(i), wrapped.IsButtonDown(i)) << i;
    }
    EXPECT_EQ(event.IsAnyButtonDown(), wrapped.IsAnyButtonDown());
}

/*
 * Runs the colour panel modally against an X display and checks the colour it answers and the
 * number of change notifications it posts. The fixture owns one panel at a time;
 * RunCountingChanges hangs a temporary observer on it, runs the modal session while the given
 * steps work the panel through a driver, and returns the observer's count. The observer also stops
 * the modal session when the panel says it closes, so a list of steps has to end with a key that
 * closes the panel. Bytes then reads the colour that was left.
 */
#include "Platform/NativeUI/NativeColorPanel.h"

#include <cstdint>
#include <vector>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/NativeUI/NativeColor.h"
#include "Platform/NativeUI/NativeNotification.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Tests/Platform/NativeUI/ColorPanelDriver.h"
#include "X11/CLayerInputTest.h"

using namespace NativeUI;
using Corvel::Test::CColorPanelDriver;

namespace {

// Counts the notifications it is told about in a variable of its own, and ends the modal
// session when told that the window closes.
Class CountingObserverClass()
{
    // Built on the first call and kept in a static, because the runtime refuses a second class
    // pair under the same name.
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIRootClass(), "NativeColorPanelTestsObserver", 0);
        // The variable holds a pointer to the caller's int, not the count itself. The alignment is
        // given as a power of two: 3 means 8 bytes. Variables have to be added before the class is
        // registered.
        class_addIvar(c, "count", sizeof(void*), 3, "^v");
        class_addMethod(c, sel_registerName("notified:"), reinterpret_cast<IMP>(+[](id self, SEL, id) {
                            void* count = nullptr;
                            object_getInstanceVariable(self, "count", &count);
                            ++*static_cast<int*>(count);
                        }),
                        "v@:@");
        class_addMethod(c, sel_registerName("closed:"), reinterpret_cast<IMP>(+[](id, SEL, id) {
                            objc_msgSend(NativeUIApplication(), sel_registerName("stopModal"));
                        }),
                        "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

class NativeColorPanelX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        // A skip or a fatal failure in the base only returns from the base's SetUp, so it has to
        // be asked for here before a panel is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        NewPanel();
    }
    // A closed panel is closed for good.
    void NewPanel()
    {
        // On the first call m_Panel is null and the message does nothing; later it drops the panel
        // of the case before.
        objc_msgSend(m_Panel, sel_registerName("release"));
        m_Panel = objc_msgSend<id>(objc_alloc(NativeUIColorPanelClass()), sel_registerName("init"));
        ASSERT_NE(m_Panel, nullptr);
    }
    void TearDown() override
    {
        objc_msgSend(m_Panel, sel_registerName("release"));
        CLayerInputTest::TearDown();
    }
    // Runs the panel modally with the steps; how many colour changes it posted meanwhile.
    int RunCountingChanges(const Corvel::Test::ColorPanelSteps& steps)
    {
        // The observer writes straight into this local, so it must be unregistered before the
        // function returns.
        int changes = 0;
        id observer = objc_msgSend<id>(objc_alloc(CountingObserverClass()), sel_registerName("init"));
        object_setInstanceVariable(observer, "count", &changes);
        id centre = NativeUIDefaultNotificationCenter();
        // Both registrations name m_Panel as the object, which keeps posts by other panels and
        // windows out of the count.
        objc_msgSend<void, id, SEL, const char*, id>(centre, sel_registerName("addObserver:selector:name:object:"),
                                                     observer, sel_registerName("notified:"),
                                                     NSColorPanelColorDidChangeNotification, m_Panel);
        objc_msgSend<void, id, SEL, const char*, id>(centre, sel_registerName("addObserver:selector:name:object:"),
                                                     observer, sel_registerName("closed:"),
                                                     NSWindowWillCloseNotification, m_Panel);
        Corvel::Test::WithColorPanelSteps(m_Input, steps, [this] {
            return objc_msgSend<long, id>(NativeUIApplication(), sel_registerName("runModalForWindow:"), m_Panel);
        });
        objc_msgSend<void, id>(centre, sel_registerName("removeObserver:"), observer);
        objc_msgSend(observer, sel_registerName("release"));
        return changes;
    }
    std::uint32_t Bytes() const
    {
        id colour = objc_msgSend<id>(m_Panel, sel_registerName("color"));
        auto byte = [&](const char* component) {
            // Adding a half rounds to the nearest byte: 0.2 * 255 is about 51, and a product a
            // hair below it still gives 0x33 instead of 0x32.
            return static_cast<std::uint32_t>(objc_msgSend<double>(colour, sel_registerName(component)) * 255 + 0.5);
        };
        return (byte("redComponent") << 16) | (byte("greenComponent") << 8) | byte("blueComponent");
    }

    id m_Panel = nullptr;
};

} // namespace

TEST_F(NativeColorPanelX11, AColourSetIsTheColourAnsweredWithoutAChangeBeingPosted)
{
    EXPECT_EQ(Bytes(), 0xFFFFFFu);
    EXPECT_EQ(objc_msgSend<BOOL>(m_Panel, sel_registerName("isContinuous")), NO);
    // In bytes this is 0x33, 0x66, 0xFF. The alpha of 0.5 does not show in Bytes, which packs red,
    // green and blue.
    id colour = NativeUICreateColor(0.2, 0.4, 1.0, 0.5);
    const int posted = RunCountingChanges([&](id, CColorPanelDriver& driver) {
        objc_msgSend<void, id>(m_Panel, sel_registerName("setColor:"), colour);
        // The swatch is read before Escape, while the panel is still on screen to be probed.
        ASSERT_TRUE(Corvel::Test::PumpLayerUntil([&] {
            return driver.Probe(NativeUIColorPanelPartRect(m_Panel, kColorPanelSwatch), 10, 10) == 0x3366FF;
        }));
        ASSERT_TRUE(driver.Type(XK_Escape));
    });
    objc_msgSend(colour, sel_registerName("release"));
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(Bytes(), 0x3366FFu);
}

TEST_F(NativeColorPanelX11, AContinuousPanelPostsEveryStepOfADragAnotherOnlyTheRelease)
{
    const struct
    {
        BOOL continuous;
        int atLeast;
        int atMost;
    } cases[] = {
        {YES, 5, 6},
        {NO, 1, 1},
    };
    for (const auto& c : cases) {
        // Return closed the panel of the previous case. A new one also starts at white again, so
        // the blue slider really stands at 255 when the drag begins.
        NewPanel();
        objc_msgSend<void, BOOL>(m_Panel, sel_registerName("setContinuous:"), c.continuous);
        const int posted = RunCountingChanges([](id, CColorPanelDriver& driver) {
            // Taking blue from 255 to 0 turns white, 0xFFFFFF, into 0xFFFF00. The five steps are
            // what the continuous case counts, with room for one more post.
            ASSERT_TRUE(driver.Drag(kColorPanelBlueSlider, 255, 0, 5));
            ASSERT_TRUE(driver.Type(XK_Return));
        });
        EXPECT_GE(posted, c.atLeast) << int{c.continuous};
        EXPECT_LE(posted, c.atMost) << int{c.continuous};
        EXPECT_EQ(Bytes(), 0xFFFF00u) << int{c.continuous};
    }
}

/*
 * Checks the link between a check box and a parameter in both directions: a stored value sets the
 * tick, and a click writes the parameter. The logging parameter records the writes and capture
 * limits that come from the box, while Store changes the value without leaving an entry. The last
 * test binds and unbinds a box at run time to show that a click after unbinding no longer reaches
 * the parameter.
 */
#include <gtest/gtest.h>

#include "DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Platform/NativeUI/NativeButton.h"
#include "Tests/DataModel/GUIWidgets/SysControlFakes.h"

using namespace Corvel;
using DataModel::GUIWidgets::CGUISysParamCheckBox;
using DataModel::Objects::kParamBoolean;
using DataModel::Objects::kParamReal;
using Corvel::Test::CLoggedParam;
using Corvel::Test::Log;
using Corvel::Test::Sel;

namespace {

class CGUISysParamCheckBoxTest : public ::testing::Test
{
protected:
    NativeUI::id View() { return static_cast<NativeUI::id>(m_Box.GetNativeObject()); }
    // The user's click as the platform delivers it.
    void Click() { NativeUI::objc_msgSend<void, NativeUI::id>(View(), Sel("performClick:"), nullptr); }

    Corvel::Test::SControlParent m_Parent;
    // The parameter is declared before the box, so it is built first and outlives the box that
    // points to it.
    CLoggedParam m_Param{kParamReal, 0.0, 1.0, 0.0};
    CGUISysParamCheckBox m_Box{&m_Param};
};

} // namespace

TEST_F(CGUISysParamCheckBoxTest, TheBoxIsCheckedExactlyWhileTheNormalizedValueIsAboveHalf)
{
    struct Case
    {
        std::int32_t type;
        double value;
        // The threshold is strict and the same for both types: 0.5 is unchecked and 0.51 is
        // checked.
        bool checked;
    } cases[] = {{kParamReal, 0.0, false},    {kParamReal, 0.5, false},    {kParamReal, 0.51, true},
                 {kParamReal, 1.0, true},     {kParamBoolean, 0.5, false}, {kParamBoolean, 0.51, true},
                 {kParamBoolean, 0.0, false}, {kParamBoolean, 1.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << c.value);
        // Before the view exists the state waits for it; afterwards it follows the value.
        CLoggedParam param(c.type, 0.0, 1.0, c.value);
        CGUISysParamCheckBox box(&param);
        ASSERT_TRUE(box.CreateInWidget(&m_Parent.widget));
        EXPECT_EQ(box.IsChecked(), c.checked);
        // Storing the mirrored value first makes the second Store a real change. For 0.51 it goes
        // to 0.49, which clears the tick, and back; 0.5 mirrors to itself.
        param.Store(1.0 - c.value);
        param.Store(c.value);
        EXPECT_EQ(box.IsChecked(), c.checked);
        // Following the value must not write it back to the parameter.
        EXPECT_TRUE(param.log.empty());
        box.DestroyNativeObject();
    }
}

TEST_F(CGUISysParamCheckBoxTest, AClickWritesTheUnchangedValueThenTheNewStateInsideOneCapture)
{
    ASSERT_TRUE(m_Box.CreateInWidget(&m_Parent.widget));
    struct Case
    {
        double start;
        // The first set repeats the value held before the click, the second is the toggled state.
        // From 0.5 the box is unchecked, so the click writes 1.
        Log log;
        bool checked;
    } cases[] = {{0.25, {"begin", "set:0.25", "set:1", "end"}, true},
                 {1.0, {"begin", "set:1", "set:0", "end"}, false},
                 {0.5, {"begin", "set:0.5", "set:1", "end"}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        m_Param.Store(c.start);
        Click();
        // The whole log is compared and the loop never empties it, although the cases share one
        // parameter, so the test relies on the fake starting a fresh log between them.
        EXPECT_EQ(m_Param.log, c.log);
        EXPECT_EQ(m_Box.IsChecked(), c.checked);
        EXPECT_FALSE(m_Param.IsCaptured());
    }
}

TEST_F(CGUISysParamCheckBoxTest, AnUnboundBoxTogglesOnlyItself)
{
    CGUISysParamCheckBox box;
    ASSERT_TRUE(box.CreateInWidget(&m_Parent.widget));
    EXPECT_FALSE(box.IsChecked());
    box.GetParamControl().Connect(&m_Param);
    m_Param.Store(1.0);
    EXPECT_TRUE(box.IsChecked());
    // The box is ticked when it is unbound, so a surviving link would make the click write 0 and
    // change the value of 1.0 checked below.
    box.GetParamControl().Connect(nullptr);
    NativeUI::objc_msgSend<void, NativeUI::id>(static_cast<NativeUI::id>(box.GetNativeObject()), Sel("performClick:"),
                                               nullptr);
    EXPECT_TRUE(m_Param.log.empty());
    EXPECT_EQ(m_Param.GetValue(), 1.0);
    box.DestroyNativeObject();
}

#include <gtest/gtest.h>

#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "GUI/EKeyCode.h"
#include "Tests/AppEngine/SkinUI/AttributesFixture.h"
#include "Tests/AppEngine/SkinUI/SkinUIInputEvents.h"
#include "Tests/Support/CEventCounter.h"

#include <memory>
#include <string>

using namespace Corvel;
using Corvel::Test::AttributePairs;
using Corvel::Test::Attributes;
using Corvel::Test::CEventCounter;
using Corvel::Test::CKeyPress;
using Corvel::Test::CMouseAt;
using Corvel::Test::CWheelSteps;
using Corvel::Test::SAttributesFixture;

namespace
{

double Value(const AppEngine::ISkinModel::IConstCaptureParam* param) { return param != nullptr ? param->GetValue() : -1; }

std::string Text(const AppEngine::ISkinModel::IConstCaptureString* string)
{
    return string != nullptr && string->GetValue() != nullptr ? string->GetValue() : "<none>";
}

} // namespace

TEST(CSkinUIElementsHandlerInteraction, HandledKeysPickTheKeysThatReachTheKeyObjects)
{
    SAttributesFixture fixture;
    fixture.Require({"k.key_pressed", "k.key_pressed.characters"});
    ASSERT_TRUE(fixture.handler.ApplyWidgetInteraction(
        fixture.widget, Attributes({{"id", "k"}, {"handled_keys", "Enter;Esc;a"}}), true, nullptr));
    Core::IEventProvider* pressed = fixture.Event("k.key_pressed");
    auto* characters = fixture.ConstString("k.key_pressed.characters");
    // The key object comes with its event, named by the skin or not.
    auto* key = fixture.ConstParam("k.key_pressed.key");
    ASSERT_NE(pressed, nullptr);
    ASSERT_NE(characters, nullptr);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetInfo().GetMaxValue(), 38.0);
    EXPECT_EQ(fixture.Event("k.key_released"), nullptr);
    CEventCounter fired(*pressed);
    CEventCounter charactersChanged(characters->GetValueChangedEvent());

    CKeyPress a = CKeyPress::Character('a');
    fixture.widget.GetKeyboardTarget()->OnKeyDown(a);
    EXPECT_EQ(Text(characters), "a");
    EXPECT_EQ(Value(key), 0.0);
    EXPECT_EQ(fired.Count(), 1);

    CKeyPress b = CKeyPress::Character('b');
    fixture.widget.GetKeyboardTarget()->OnKeyDown(b);
    EXPECT_EQ(fired.Count(), 1);

    CKeyPress escape(GUI::kKeyEscape);
    fixture.widget.GetKeyboardTarget()->OnKeyDown(escape);
    EXPECT_EQ(Value(key), 4.0);
    EXPECT_EQ(Text(characters), "");
    EXPECT_EQ(fired.Count(), 2);
    EXPECT_EQ(charactersChanged.Count(), 2);
}

TEST(CSkinUIElementsHandlerInteraction, AllKeysFireTheReleaseObjectsAndNoListFiresNothing)
{
    // Declared first: the widgets outlive the model that follows them.
    Corvel::Test::CTestLightWidget other;
    SAttributesFixture fixture;
    fixture.Require({"all.key_released", "none.key_pressed"});
    ASSERT_TRUE(fixture.handler.ApplyWidgetInteraction(
        fixture.widget, Attributes({{"id", "all"}, {"handled_keys", "all"}}), true, nullptr));
    ASSERT_TRUE(fixture.handler.ApplyWidgetInteraction(other, Attributes({{"id", "none"}}), true, nullptr));
    CEventCounter released(*fixture.Event("all.key_released"));
    CEventCounter pressed(*fixture.Event("none.key_pressed"));

    CKeyPress unknown(GUI::kKeyUnknown);
    fixture.widget.GetKeyboardTarget()->OnKeyUp(unknown);
    other.GetKeyboardTarget()->OnKeyDown(unknown);
    CKeyPress enter(GUI::kKeyReturn);
    other.GetKeyboardTarget()->OnKeyDown(enter);
    EXPECT_EQ(released.Count(), 1);
    EXPECT_EQ(Value(fixture.ConstParam("all.key_released.key")), 38.0);
    EXPECT_EQ(pressed.Count(), 0);
}

TEST(CSkinUIElementsHandlerInteraction, WheelStepsFireOneEventEach)
{
    SAttributesFixture fixture;
    fixture.Require({"w.mouse_wheel_up", "w.mouse_wheel_down", "w.mouse_double_clicked"});
    ASSERT_TRUE(fixture.handler.ApplyWidgetInteraction(fixture.widget, Attributes({{"id", "w"}}), true, nullptr));
    CEventCounter up(*fixture.Event("w.mouse_wheel_up"));
    CEventCounter down(*fixture.Event("w.mouse_wheel_down"));
    CEventCounter doubleClicked(*fixture.Event("w.mouse_double_clicked"));
    CWheelSteps three(3), minusTwo(-2);
    fixture.widget.GetMouseTarget()->OnMouseWheel(three);
    EXPECT_EQ(up.Count(), 3);
    fixture.widget.GetMouseTarget()->OnMouseWheel(minusTwo);
    EXPECT_EQ(up.Count(), 3);
    EXPECT_EQ(down.Count(), 2);
    CMouseAt click({5, 5}, 1);
    fixture.widget.GetMouseTarget()->OnLeftDoubleClick(click);
    EXPECT_EQ(doubleClicked.Count(), 1);
}

TEST(CSkinUIElementsHandlerInteraction, MouseDownSumsTheHeldButtonsAndLeavingWithoutCaptureClearsIt)
{
    SAttributesFixture fixture;
    fixture.Require({"m.mouse_down"});
    ASSERT_TRUE(fixture.handler.ApplyWidgetInteraction(fixture.widget, Attributes({{"id", "m"}}), true, nullptr));
    auto* down = fixture.ConstParam("m.mouse_down");
    ASSERT_NE(down, nullptr);
    CEventCounter changed(down->GetValueChangedEvent());
    GUI::IMouseTarget& mouse = *fixture.widget.GetMouseTarget();

    CMouseAt first({5, 5}, 1), both({5, 5}, 3), all({5, 5}, 7);
    mouse.OnMouseEnter(first);
    mouse.OnLeftButtonDown(first);
    EXPECT_EQ(Value(down), 1.0);
    mouse.OnRightButtonDown(both);
    EXPECT_EQ(Value(down), 3.0);
    mouse.OnLeftButtonDown(all);
    // Every button held is within the object's range.
    EXPECT_EQ(Value(down), 7.0);
    EXPECT_LE(Value(down), down->GetInfo().GetMaxValue());
    EXPECT_EQ(changed.Count(), 3);

    CMouseAt outside({50, 50}, 7);
    mouse.OnMouseExit(outside);
    EXPECT_EQ(Value(down), 0.0);
    EXPECT_EQ(changed.Count(), 4);
}

TEST(CSkinUIElementsHandlerInteraction, MousePositionsAreInSkinUnitsOfTheElementScale)
{
    SAttributesFixture fixture;
    fixture.Require({"p.mouse_position.x", "p.mouse_position.y", "p.mouse_screen_position.x"});
    fixture.handler.SetScaling(2.0);
    ASSERT_TRUE(fixture.handler.ApplyWidgetInteraction(
        fixture.widget, Attributes({{"id", "p"}, {"mouse_position.x.name", "Pointer X"}}), true, nullptr));
    auto* x = fixture.ConstParam("p.mouse_position.x");
    auto* y = fixture.ConstParam("p.mouse_position.y");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(fixture.ConstParam("p.mouse_screen_position.y"), nullptr);
    EXPECT_STREQ(x->GetObjectInfo().GetName(), "Pointer X");
    CEventCounter xChanged(x->GetValueChangedEvent());
    CEventCounter yChanged(y->GetValueChangedEvent());

    CMouseAt at({100, 40});
    fixture.widget.GetMouseTarget()->OnMouseMove(at);
    EXPECT_EQ(Value(x), 50.0);
    EXPECT_EQ(Value(y), 20.0);
    EXPECT_EQ(Value(fixture.ConstParam("p.mouse_screen_position.x")),
              fixture.widget.GetScreenPosition().x + 100.0);
    CMouseAt sameRow({60, 40});
    fixture.widget.GetMouseTarget()->OnMouseMove(sameRow);
    EXPECT_EQ(xChanged.Count(), 2);
    EXPECT_EQ(yChanged.Count(), 1);
}

TEST(CSkinUIElementsHandlerInteraction, OpacityIsANumberOrAPercentageClampedToOne)
{
    const std::pair<const char*, float> cases[] = {
        {"150%", 1.0f}, {"50%", 0.5f}, {"-1", 0.0f}, {"0.3", 0.3f}, {"%", 1.0f}, {"", 0.25f}, {"2", 1.0f},
    };
    for (const auto& [text, expected] : cases)
    {
        SAttributesFixture fixture;
        fixture.widget.SetOpacity(0.25f);
        fixture.handler.ApplyWidgetInteraction(fixture.widget, Attributes({{"opacity", text}}), true, nullptr);
        EXPECT_FLOAT_EQ(fixture.widget.GetOpacity(), expected) << '"' << text << '"';
    }
}

TEST(CSkinUIElementsHandlerInteraction, MouseSensitivityFollowsTheElementDefaultUnlessTheSkinSaysOtherwise)
{
    struct SCase
    {
        bool byDefault;
        AttributePairs attributes;
        bool sensitive;
    };
    const SCase cases[] = {
        {true, {}, true},
        {true, {{"mouse_sensitive", "false"}}, false},
        {true, {{"mouse_sensitive", "no"}}, true},
        {false, {}, false},
        {false, {{"mouse_sensitive", "1"}}, true},
        {false, {{"drag_source_ids", "a"}}, true},
        {false, {{"drag_source_ids", "a"}, {"mouse_sensitive", "0"}}, false},
    };
    for (const SCase& c : cases)
    {
        SAttributesFixture fixture;
        fixture.handler.ApplyWidgetInteraction(fixture.widget, Attributes(c.attributes), c.byDefault, nullptr);
        EXPECT_EQ(fixture.widget.IsMouseSensitive(), c.sensitive) << c.byDefault << " " << c.attributes.size();
    }
}

TEST(CSkinUIElementsHandlerInteraction, WithoutAnIdNothingIsExposedButTheAttributesStillApply)
{
    SAttributesFixture fixture;
    fixture.Require({".opacity", ".enabled", ".mouse_over"});
    fixture.resources.loadableCursors.insert("/hand.png");
    fixture.parser.SetRootPath("/");
    ASSERT_TRUE(fixture.handler.ApplyWidgetInteraction(
        fixture.widget,
        Attributes({{"visible", "0"}, {"opacity", "50%"}, {"enabled", "false"}, {"cursor", "/hand.png"},
                    {"accept_focus", "true"}, {"auto_focus", "1"}}),
        false, nullptr));
    EXPECT_FALSE(fixture.widget.IsVisible());
    EXPECT_FLOAT_EQ(fixture.widget.GetOpacity(), 0.5f);
    EXPECT_FALSE(fixture.widget.IsEnabled());
    EXPECT_NE(fixture.widget.GetCursor(), nullptr);
    EXPECT_TRUE(fixture.widget.IsFocusable());
    EXPECT_TRUE(fixture.widget.IsFocusOnMouseEnter());
    EXPECT_EQ(fixture.Object(".opacity"), nullptr);
    EXPECT_EQ(fixture.Object("opacity"), nullptr);
}

TEST(CSkinUIElementsHandlerInteraction, OnlyTheObjectsTheSkinNamesAreMadeAndWritableOnesDriveTheWidget)
{
    SAttributesFixture fixture;
    fixture.Require({"knob1.opacity", "knob1.enabled", "knob1.mouse_over"});
    fixture.widget.SetOpacity(0.75f);
    ASSERT_TRUE(fixture.handler.ApplyWidgetInteraction(fixture.widget, Attributes({{"id", "knob1"}}), true, nullptr));
    EXPECT_EQ(fixture.Object("knob1.focus"), nullptr);
    EXPECT_EQ(fixture.Object("knob1.mouse_position.x"), nullptr);
    EXPECT_EQ(fixture.Object("knob1.key_pressed.key"), nullptr);

    auto* opacity = fixture.Param("knob1.opacity");
    ASSERT_NE(opacity, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(opacity->GetInfo().GetDefaultValue()), 0.75f);
    CEventCounter opacityChanged(opacity->GetValueChangedEvent());
    opacity->SetValue(0.5);
    EXPECT_FLOAT_EQ(fixture.widget.GetOpacity(), 0.5f);
    EXPECT_EQ(opacityChanged.Count(), 1);

    fixture.Param("knob1.enabled")->SetValue(0);
    EXPECT_FALSE(fixture.widget.IsEnabled());

    auto* over = fixture.ConstParam("knob1.mouse_over");
    ASSERT_NE(over, nullptr);
    CMouseAt inside({1, 1});
    fixture.widget.GetMouseTarget()->OnMouseEnter(inside);
    EXPECT_EQ(Value(over), 1.0);
}

TEST(CSkinUIElementsHandlerInteraction, AnIdentifierTheModelRefusesFailsTheElement)
{
    Corvel::Test::CTestLightWidget first;
    SAttributesFixture fixture;
    fixture.Require({"dup.opacity", "dup.focus"});
    ASSERT_TRUE(fixture.handler.ApplyWidgetInteraction(first, Attributes({{"id", "dup"}}), true, nullptr));
    EXPECT_FALSE(fixture.handler.ApplyWidgetInteraction(fixture.widget, Attributes({{"id", "dup"}}), true, nullptr));
}

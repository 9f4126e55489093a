/*
 * Checks how skin elements are tied to actions and parameters. Building an element only notes the
 * identifier it asks for; the binding is made when the skin is finished, so an unknown name fails
 * the link and not the element. The tests cover the binding rule by itself, then image and
 * invisible buttons loaded from markup, then native system controls built by calling the handler
 * directly. In most of them counting actions show what ran, and the log shows which errors were
 * reported.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CGUISkinData.h"
#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CAction.h"
#include "DataModel/CActionControl.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "DataModel/GUIWidgets/CGUIInvisibleActionButton.h"
#include "DataModel/GUIWidgets/CGUISysActionButton.h"
#include "DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "GUI/CDefaultButtonManager.h"
#include "Tests/GUI/TestWindow.h"
#include "Tests/AppEngine/SkinUI/ParsedSkinFixture.h"
#include "Tests/Support/CLambdaCommand.h"


#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::AppEngine
{
namespace
{

using Corvel::Test::Attributes;

// Type 0 marks an error. The texts are copied, so the list stays valid after the log is cleared.
std::vector<std::string> Errors(const CoreUtilities::CMemMessageLog& log)
{
    std::vector<std::string> texts;
    for (unsigned int i = 0; i < log.Count(); ++i)
        if (log.GetMessageType(i) == 0)
            texts.emplace_back(log.GetMessageText(i));
    return texts;
}

// Handlers building into a real skin data whose model holds the actions "a" and "b".
class ActionsTest : public ::testing::Test
{
protected:
    // An empty skin data with the two actions, not owned by its model.
    void Reset()
    {
        // The skin data is shared by the cases, so it is emptied before the actions are added
        // again. The last argument, 0, leaves the actions with the fixture, whose members they
        // are.
        skinData.Clear();
        skinData.GetModel().AddAction("a", &actionA, nullptr, 0);
        skinData.GetModel().AddAction("b", &actionB, nullptr, 0);
        // Cleared last, so that a message logged while resetting is not counted among the case's
        // errors.
        log.Clear();
    }

    // The actions and the log are declared before the skin data and so destroyed after it, which
    // keeps the model's pointers valid to the end.
    DataModel::Objects::CAction actionA{nullptr};
    DataModel::Objects::CAction actionB{nullptr};
    CoreUtilities::CMemMessageLog log;
    CGUISkinData skinData{nullptr, nullptr, nullptr, nullptr, &log};
    CSkinParser parser{&log};
};

// One set of attributes, the binding and prefix to read them with, and the outcome: the action
// bound, whether the link succeeds and the errors logged.
struct SBindingCase
{
    const char* name;
    Containers::CNamedAttributes attributes;
    const char* binding;
    const char* prefix;
    // Null has two meanings, told apart by the next field: nothing was asked for when the link
    // succeeds, and the name was unknown when it fails.
    const char* bound; // "a", "b" or null
    bool linked;
    std::vector<std::string> errors;
};

// For the binding "action_id" the attribute "action" is read first and decides as soon as it is
// present. With action="" and action_id="b" nothing is bound, because the empty value is not
// passed over for the second name. The short name belongs to this binding only:
// "right_click_action_id" takes "b" and ignores "right_click_action".
TEST_F(ActionsTest, AnActionBindingPrefersActionOverActionIdAndSkipsAnAbsentOrEmptyIdentifier)
{
    const SBindingCase cases[] = {
        {"action beats action_id", Attributes({{"action", "a"}, {"action_id", "b"}}), "action_id", nullptr,
         "a", true, {}},
        {"action_id alone", Attributes({{"action_id", "b"}}), "action_id", nullptr, "b", true, {}},
        {"action alone", Attributes({{"action", "a"}}), "action_id", nullptr, "a", true, {}},
        {"neither binds nothing and reports nothing", Attributes({{"image", "x.png"}}), "action_id", nullptr,
         nullptr, true, {}},
        {"an empty identifier binds nothing", Attributes({{"action", ""}, {"action_id", "b"}}), "action_id",
         nullptr, nullptr, true, {}},
        {"another binding reads only its own name",
         Attributes({{"right_click_action", "a"}, {"right_click_action_id", "b"}}), "right_click_action_id",
         nullptr, "b", true, {}},
        {"the prefix goes before both spellings", Attributes({{"x_action", "a"}, {"action", "b"}}),
         "action_id", "x_", "a", true, {}},
        {"an unknown action fails the link", Attributes({{"action", "nope"}}), "action_id", nullptr, nullptr,
         false, {"nope: Unknown identifier (object does not exist)."}},
    };
    for (const SBindingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new handler for each case, so its list of link commands starts empty.
        CSkinUIElementsHandler h;
        Reset();
        ASSERT_TRUE(h.Init(&log, &parser, &skinData, nullptr, nullptr));
        DataModel::Controls::CActionControl control;
        h.ConnectActionControl(c.binding, control, c.attributes, c.prefix);
        // An identifier leaves one link command even when it is unknown, as its name is not
        // checked yet. Without an identifier, or with an empty one, there is no command and so
        // nothing that could fail.
        EXPECT_EQ(h.GetModelFactory().GetLinkCommands().size(), c.bound != nullptr || !c.linked ? 1u : 0u);
        Containers::CNamedAttributes none;
        ASSERT_TRUE(h.ReadSkinRootAttributes(none));
        EXPECT_EQ(h.FinishSkin(), c.linked);
        // The expected action is compared by address, so "a" and "b" cannot be confused although
        // both are empty actions.
        const DataModel::Objects::IConstAction* expected =
            c.bound == nullptr ? nullptr : std::string(c.bound) == "a" ? &actionA : &actionB;
        EXPECT_EQ(control.GetAction(), expected);
        EXPECT_EQ(Errors(log), c.errors);
        // The control is local to this pass while the skin data goes on to the next one, so the
        // tie between them is undone here.
        skinData.Disconnect();
        EXPECT_EQ(control.GetAction(), nullptr) << "the skin's disconnect lets the action go";
    }
}

// A parsed skin whose model holds the actions "go" and "menu" that count their runs.
struct SActionSkin : Corvel::Test::SParsedSkin
{
    SActionSkin()
    {
        // Owned by the model: the skin's controls let them go before it deletes them.
        skinData.GetModel().AddAction(
            "go", new DataModel::Objects::CAction(new Corvel::Test::CLambdaCommand([this] { ++goRuns; })), nullptr, 1);
        // The lambda holds this object's address, so the fixture must stay where it was built: a
        // copy's actions would count in the original.
        skinData.GetModel().AddAction(
            "menu", new DataModel::Objects::CAction(new Corvel::Test::CLambdaCommand([this] { ++menuRuns; })),
            nullptr, 1);
    }

    int goRuns = 0;
    int menuRuns = 0;
};

using DataModel::GUIWidgets::CGUIImageActionButton;

// One button, the mouse button used on it and the expected counts. The counts are running totals,
// not runs per step: 1 on press and 1 on release means that the release added nothing.
struct SClickCase
{
    const char* name;
    const char* element;
    int button; // 0 left, 1 right
    int goOnPress, goOnRelease, menuOnRelease;
};

// Each case makes one press and one release inside the button. The main action runs on release by
// default and on press with execute_on_mouse_down, but never on both; the value "false" counts as
// not asked for. The right button runs only the right-click action.
TEST(SkinActionButtons, AnImageActionButtonRunsItsActionsOnReleaseOrOnPressWhenAsked)
{
    const SClickCase cases[] = {
        {"a left click runs the main action on release",
         R"(<IMAGE_ACTION_BUTTON action_id="go" right_click_action_id="menu"/>)", 0, 0, 1, 0},
        {"a right click runs the right-click action", R"(<IMAGE_ACTION_BUTTON action_id="go" right_click_action_id="menu"/>)",
         1, 0, 0, 1},
        {"execute_on_mouse_down runs it on the press", R"(<IMAGE_ACTION_BUTTON action="go" execute_on_mouse_down="1"/>)", 0,
         1, 1, 0},
        {"execute_on_mouse_down false keeps the release", R"(<IMAGE_ACTION_BUTTON action="go" execute_on_mouse_down="false"/>)",
         0, 0, 1, 0},
        {"action beats action_id", R"(<IMAGE_ACTION_BUTTON action="go" action_id="menu"/>)", 0, 0, 1, 0},
    };
    for (const SClickCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SActionSkin skin;
        ASSERT_TRUE(skin.Load(c.element)) << ::testing::PrintToString(skin.Messages(0));
        auto* button = skin.Last<CGUIImageActionButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->IsEnabled()) << "linked to an enabled action";
        // The arguments are the pushed state, whether the pointer is inside the button, and the
        // mouse button.
        button->GetUserControl().SetPushed(true, true, c.button);
        EXPECT_EQ(skin.goRuns, c.goOnPress);
        EXPECT_TRUE(skin.skinData.IsCaptured()) << "the press is a gesture of the skin";
        button->GetUserControl().SetPushed(false, true, c.button);
        EXPECT_EQ(skin.goRuns, c.goOnRelease);
        EXPECT_EQ(skin.menuRuns, c.menuOnRelease);
        // The capture taken by the press must end with the release, or the skin would stay in the
        // gesture.
        EXPECT_FALSE(skin.skinData.IsCaptured());
    }
}

// Only the main action enables the button. A right-click action alone leaves it disabled, and a
// missing main action is not an error.
TEST(SkinActionButtons, AnActionButtonWithoutActionStaysDisabledAndReportsNothing)
{
    SActionSkin skin;
    ASSERT_TRUE(skin.Load(R"(<IMAGE_ACTION_BUTTON right_click_action_id="menu"/>)"));
    EXPECT_TRUE(skin.Messages(0).empty());
    auto* button = skin.Last<CGUIImageActionButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetActionControl().GetAction(), nullptr);
    EXPECT_FALSE(button->IsEnabled());
}

// The element itself is built and only the link fails, so the button can still be found, with no
// action to enable it.
TEST(SkinActionButtons, AnUnknownActionFailsTheLoadAndLeavesTheButtonDisabled)
{
    SActionSkin skin;
    EXPECT_FALSE(skin.Load(R"(<IMAGE_ACTION_BUTTON action="nope"/>)"));
    EXPECT_EQ(skin.Messages(0), std::vector<std::string>{"nope: Unknown identifier (object does not exist)."});
    auto* button = skin.Last<CGUIImageActionButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsEnabled());
}

TEST(SkinActionButtons, AnActionButtonExposesItsPushedStateAndItsDefaultKeys)
{
    SActionSkin skin;
    ASSERT_TRUE(skin.Load(R"(<IMAGE_ACTION_BUTTON id="b" action="go" default_keys_enabled="false"/>)"));
    auto* button = skin.Last<CGUIImageActionButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->GetUserControl().IsEnabled()) << "default_keys_enabled false switches the keys off";
    // The parameter is found under the element's id. It starts at 0 because of the markup, and
    // writing 1 must reach the control.
    ISkinModel::ICaptureParam* keys = skin.Param("b.default_keys_enabled");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->GetValue(), 0.0);
    keys->SetValue(1.0);
    EXPECT_TRUE(button->GetUserControl().IsEnabled());
    ISkinModel::IConstCaptureParam* pushed = skin.ConstParam("b.pushed");
    ASSERT_NE(pushed, nullptr);
    button->GetUserControl().SetPushed(true, false, 0);
    EXPECT_EQ(pushed->GetValue(), 1.0);
    // The second argument is false for a release outside the button: the pushed state goes back to
    // 0 but the action does not run.
    button->GetUserControl().SetPushed(false, false, 0);
    EXPECT_EQ(pushed->GetValue(), 0.0);
    EXPECT_EQ(skin.goRuns, 0) << "released outside, nothing runs";
}

// The size is the width and height of the markup times the container's scale times the element's
// own scaling. In the last case 30 * 2 * 1.5 gives 90 and 12 * 2 * 1.5 gives 36.
TEST(SkinActionButtons, AnInvisibleActionButtonTakesItsSizeFromTheSkinAtTheElementScale)
{
    const struct
    {
        double containerScale;
        const char* element;
        Core::C2DSize size;
    } cases[] = {
        {1.0, R"(<INVISIBLE_ACTION_BUTTON action="go" width="30" height="12"/>)", Core::C2DSize(30, 12)},
        {2.0, R"(<INVISIBLE_ACTION_BUTTON action="go" width="30" height="12"/>)", Core::C2DSize(60, 24)},
        {1.0, R"(<INVISIBLE_ACTION_BUTTON action="go" width="30" height="12" scaling="1.5"/>)", Core::C2DSize(45, 18)},
        {2.0, R"(<INVISIBLE_ACTION_BUTTON action="go" width="30" height="12" scaling="1.5"/>)", Core::C2DSize(90, 36)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        SActionSkin skin;
        // Set before the load, since the size is checked straight after it, ahead of the layout
        // call below.
        skin.rootCell.SetScaling(c.containerScale);
        ASSERT_TRUE(skin.Load(c.element)) << ::testing::PrintToString(skin.Messages(0));
        auto* button = skin.Last<DataModel::GUIWidgets::CGUIInvisibleActionButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetSize(), c.size);
        // The layout keeps the size the skin gave.
        skin.rootCell.Layout(Layout::CLayoutOrigin(0, 0));
        EXPECT_EQ(button->GetSize(), c.size) << "after the layout";
        button->GetUserControl().SetPushed(true, true, 0);
        button->GetUserControl().SetPushed(false, true, 0);
        // The press and release together run the action once, so the button works although it
        // draws nothing.
        EXPECT_EQ(skin.goRuns, 1);
    }
}

// Builds one native control element outside the parser and hands back the control.
template <class Control>
Control* BuildNative(SActionSkin& skin, bool (AppEngine::CSkinUIElementsHandler::*start)(const Containers::IConstNamedAttributes&),
                     const Containers::IConstNamedAttributes& attributes, bool* result = nullptr)
{
    // The element's start method comes in as a member pointer, so one helper serves every kind of
    // native control. Its result is handed out only when the caller passes somewhere to put it.
    const bool ok = (skin.handler.*start)(attributes);
    if (result != nullptr)
        *result = ok;
    // The control must be fetched before EndWidget closes its context. The pointer is null if the
    // handler made another kind of control.
    auto* control = dynamic_cast<Control*>(skin.handler.GetExplicitContext().widget);
    skin.handler.EndWidget();
    return control;
}

// Does for hand-built controls what a load does at its end: it reads an empty set of root
// attributes and then finishes the skin, which makes the noted bindings. If the first step fails,
// the second is not run.
bool Link(SActionSkin& skin)
{
    Containers::CNamedAttributes none;
    return skin.handler.ReadSkinRootAttributes(none) && skin.handler.FinishSkin();
}

TEST(SkinSystemControls, OfTwoDefaultSystemActionButtonsInOneWindowTheLaterOneIsTheDefault)
{
    using DataModel::GUIWidgets::CGUISysActionButton;
    SActionSkin skin;
    // Declared after the skin and therefore destroyed before it, which is why the test clears the
    // skin data itself at the end.
    Corvel::Test::CTestWindow window;
    // The pushed context gives the window to the controls built next, which is how they reach its
    // default button manager. It is popped again before the skin is cleared.
    skin.handler.PushWidgetContext({&window, nullptr, nullptr, nullptr, false}, {});
    auto* first = BuildNative<CGUISysActionButton>(
        skin, &AppEngine::CSkinUIElementsHandler::StartSystemActionButton, Attributes({{"action", "go"}, {"default_button", "true"}}));
    auto* plain = BuildNative<CGUISysActionButton>(skin, &AppEngine::CSkinUIElementsHandler::StartSystemActionButton,
                                                   Attributes({{"action", "menu"}}));
    auto* second = BuildNative<CGUISysActionButton>(
        skin, &AppEngine::CSkinUIElementsHandler::StartSystemActionButton, Attributes({{"action", "go"}, {"default_button", "1"}}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(second, nullptr);
    // Both the first and the second button ask to be the default. The manager keeps one, so the
    // second takes over and the first loses its mark; the plain button between them changes
    // nothing.
    EXPECT_EQ(window.GetDefaultButtonManager().GetDefaultButton(), second);
    EXPECT_TRUE(second->IsDefault());
    EXPECT_FALSE(first->IsDefault());
    EXPECT_FALSE(plain->IsDefault());
    EXPECT_FALSE(second->IsEnabled()) << "disabled until linked";
    EXPECT_TRUE(Link(skin));
    EXPECT_TRUE(second->IsEnabled());
    // Calls the click handler directly, so no native event is needed to see that the link reached
    // the right action.
    plain->OnClicked();
    EXPECT_EQ(skin.menuRuns, 1);
    skin.handler.PopWidgetContext();
    // The buttons go with the skin before the window's manager.
    skin.skinData.Clear();
}

// No window context is pushed here, so there is no manager to ask and the button carries the
// default mark by itself. Linking works as it does inside a window.
TEST(SkinSystemControls, ADefaultSystemActionButtonOutsideAWindowIsMarkedDefaultItself)
{
    using DataModel::GUIWidgets::CGUISysActionButton;
    SActionSkin skin;
    auto* button = BuildNative<CGUISysActionButton>(skin, &AppEngine::CSkinUIElementsHandler::StartSystemActionButton,
                                                    Attributes({{"action_id", "go"}, {"default_button", "true"}}));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsDefault());
    EXPECT_TRUE(Link(skin));
    EXPECT_EQ(skin.Messages(0), std::vector<std::string>{});
}

TEST(SkinSystemControls, ASystemCheckboxBindsItsParameterAndTakesTheButtonStyleWhenAsked)
{
    using DataModel::GUIWidgets::CGUISysParamCheckBox;
    // The cast gives the null entry the same type as the strings; without it the list's element
    // type could not be deduced. Null stands for leaving the attribute out.
    for (const char* style : {"1", "true", "false", static_cast<const char*>(nullptr)})
    {
        SCOPED_TRACE(style != nullptr ? style : "absent");
        SActionSkin skin;
        auto* gain = new DataModel::Objects::CCaptureParam;
        gain->GetInfo().SetMaxValue(1.0);
        // The last argument, 1, hands the parameter to the model, so the test does not delete it.
        skin.skinData.GetModel().AddParam("on", gain, nullptr, 1);
        Containers::CNamedAttributes attributes = Attributes({{"param_id", "on"}, {"width", "50"}});
        if (style != nullptr)
            attributes.SetValue("button_style", style);
        bool ok = false;
        auto* box = BuildNative<CGUISysParamCheckBox>(skin, &AppEngine::CSkinUIElementsHandler::StartSystemParamCheckbox,
                                                      attributes, &ok);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(ok);
        // "1" and "true" give the push button style; "false" and a missing attribute leave an
        // ordinary checkbox.
        EXPECT_EQ(box->IsPushButtonStyle(), style != nullptr && std::string(style) != "false");
        EXPECT_EQ(box->GetSize().width, 50);
        EXPECT_TRUE(Link(skin));
        // The parameter is compared after the link, since building the control only notes its
        // name.
        EXPECT_EQ(box->GetParamControl().GetControlledObject(), gain);
    }
}

// A single param_id must serve two parts of the list: the control that changes the parameter and
// the viewer that shows its text. If only one were bound, the list would choose values without
// showing them, or the reverse.
TEST(SkinSystemControls, ASystemDropDownListBindsItsParameterTwiceAndExposesItsFont)
{
    using DataModel::GUIWidgets::CGUISysParamDropDownList;
    SActionSkin skin;
    auto* mode = new DataModel::Objects::CCaptureParam;
    mode->GetInfo().SetMaxValue(2.0);
    skin.skinData.GetModel().AddParam("mode", mode, nullptr, 1);
    auto* list = BuildNative<CGUISysParamDropDownList>(
        skin, &AppEngine::CSkinUIElementsHandler::StartSystemParamDropdownList,
        Attributes({{"id", "list"}, {"param_id", "mode"}, {"font_size", "14"}}));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(Link(skin)) << ::testing::PrintToString(skin.Messages(0));
    EXPECT_EQ(list->GetParamControl().GetControlledObject(), mode);
    EXPECT_EQ(list->GetTextViewer().GetViewedObject(), mode);
    ISkinModel::ICaptureParam* size = skin.Param("list.font_size");
    ASSERT_NE(size, nullptr);
    // The font size given in the markup is also exposed as a parameter under the list's id, and
    // starts at the same value.
    EXPECT_EQ(size->GetValue(), 14.0);
}

} // namespace
} // namespace Corvel::AppEngine

#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CGUISkinData.h"
#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CAction.h"
#include "DataModel/CActionControl.h"
#include "DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "GUI/ILightWidgetIterator.h"
#include "Tests/AppEngine/SkinUI/AttributesFixture.h"
#include "Tests/Support/CLambdaCommand.h"

#include <functional>
#include <memory>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::AppEngine
{
namespace
{

std::vector<std::string> Errors(const CoreUtilities::CMemMessageLog& log)
{
    std::vector<std::string> texts;
    for (unsigned int i = 0; i < log.Count(); ++i)
        if (log.GetMessageType(i) == 0)
            texts.emplace_back(log.GetMessageText(i));
    return texts;
}

Containers::CNamedAttributes Make(std::initializer_list<std::pair<const char*, const char*>> values)
{
    Containers::CNamedAttributes attributes;
    for (const auto& [name, value] : values)
        attributes.SetValue(name, value);
    return attributes;
}

// Handlers building into a real skin data whose model holds the actions "a" and "b".
class ActionsTest : public ::testing::Test
{
protected:
    // An empty skin data with the two actions, not owned by its model.
    void Reset()
    {
        skinData.Clear();
        skinData.GetModel().AddAction("a", &actionA, nullptr, 0);
        skinData.GetModel().AddAction("b", &actionB, nullptr, 0);
        log.Clear();
    }

    DataModel::Objects::CAction actionA{nullptr};
    DataModel::Objects::CAction actionB{nullptr};
    CoreUtilities::CMemMessageLog log;
    CGUISkinData skinData{nullptr, nullptr, nullptr, nullptr, &log};
    CSkinParser parser{&log};
};

struct SBindingCase
{
    const char* name;
    Containers::CNamedAttributes attributes;
    const char* binding;
    const char* prefix;
    const char* bound; // "a", "b" or null
    bool linked;
    std::vector<std::string> errors;
};

TEST_F(ActionsTest, AnActionBindingPrefersActionOverActionIdAndSkipsAnAbsentOrEmptyIdentifier)
{
    const SBindingCase cases[] = {
        {"action beats action_id", Make({{"action", "a"}, {"action_id", "b"}}), "action_id", nullptr, "a", true, {}},
        {"action_id alone", Make({{"action_id", "b"}}), "action_id", nullptr, "b", true, {}},
        {"action alone", Make({{"action", "a"}}), "action_id", nullptr, "a", true, {}},
        {"neither binds nothing and reports nothing", Make({{"image", "x.png"}}), "action_id", nullptr, nullptr,
         true, {}},
        {"an empty identifier binds nothing", Make({{"action", ""}, {"action_id", "b"}}), "action_id", nullptr,
         nullptr, true, {}},
        {"another binding reads only its own name", Make({{"right_click_action", "a"}, {"right_click_action_id", "b"}}),
         "right_click_action_id", nullptr, "b", true, {}},
        {"the prefix goes before both spellings", Make({{"x_action", "a"}, {"action", "b"}}), "action_id", "x_", "a",
         true, {}},
        {"an unknown action fails the link", Make({{"action", "nope"}}), "action_id", nullptr, nullptr, false,
         {"nope: Unknown identifier (object does not exist)."}},
    };
    for (const SBindingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSkinUIElementsHandler h;
        Reset();
        ASSERT_TRUE(h.Init(&log, &parser, &skinData, nullptr, nullptr));
        DataModel::Controls::CActionControl control;
        h.ConnectActionControl(c.binding, control, c.attributes, c.prefix);
        EXPECT_EQ(h.GetModelFactory().GetLinkCommands().size(), c.bound != nullptr || !c.linked ? 1u : 0u);
        Containers::CNamedAttributes none;
        ASSERT_TRUE(h.ReadSkinRootAttributes(none));
        EXPECT_EQ(h.FinishSkin(), c.linked);
        const DataModel::Objects::IConstAction* expected =
            c.bound == nullptr ? nullptr : std::string(c.bound) == "a" ? &actionA : &actionB;
        EXPECT_EQ(control.GetAction(), expected);
        EXPECT_EQ(Errors(log), c.errors);
        skinData.Disconnect();
        EXPECT_EQ(control.GetAction(), nullptr) << "the skin's disconnect lets the action go";
    }
}

using CSkinAttributes = Containers::IConstNamedAttributes;

class CLambdaStart : public CSkinParser::StartCommand
{
public:
    explicit CLambdaStart(std::function<bool(const CSkinAttributes&)> body) : m_Body(std::move(body)) {}
    bool Execute(const CSkinAttributes& attributes) override { return m_Body(attributes); }

private:
    std::function<bool(const CSkinAttributes&)> m_Body;
};

class CLambdaEnd : public CSkinParser::EndCommand
{
public:
    explicit CLambdaEnd(std::function<bool()> body) : m_Body(std::move(body)) {}
    bool Execute() override { return m_Body(); }

private:
    std::function<bool()> m_Body;
};

// A skin parsed into the fixture's light widget, whose model holds the actions "go" and
// "menu" that count their runs, with every object the skin could name required.
struct SActionSkin : Corvel::Test::SAttributesFixture
{
    SActionSkin()
    {
        parser.RegisterElementStart(
            "SKIN", new CLambdaStart([this](const CSkinAttributes& a) { return handler.ReadSkinRootAttributes(a); }));
        parser.RegisterElementEnd("SKIN", new CLambdaEnd([this] { return handler.FinishSkin(); }));
        Require({"*"});
        // Owned by the model: the skin's controls let them go before it deletes them.
        skinData.GetModel().AddAction(
            "go", new DataModel::Objects::CAction(new Corvel::Test::CLambdaCommand([this] { ++goRuns; })), nullptr, 1);
        skinData.GetModel().AddAction(
            "menu", new DataModel::Objects::CAction(new Corvel::Test::CLambdaCommand([this] { ++menuRuns; })),
            nullptr, 1);
    }
    bool Load(const std::string& elements)
    {
        return parser.ParseString(("<SKIN>" + elements + "</SKIN>").c_str());
    }
    template <class Widget> Widget* Last()
    {
        std::unique_ptr<GUI::ILightWidgetIterator> iterator(root.CreateChildIterator());
        GUI::ILightWidget* last = nullptr;
        for (iterator->First(); !iterator->IsDone(); iterator->Next())
            last = iterator->Current();
        return dynamic_cast<Widget*>(last);
    }

    int goRuns = 0;
    int menuRuns = 0;
};

using DataModel::GUIWidgets::CGUIImageActionButton;

struct SClickCase
{
    const char* name;
    const char* element;
    int button; // 0 left, 1 right
    int goOnPress, goOnRelease, menuOnRelease;
};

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
        button->GetUserControl().SetPushed(true, true, c.button);
        EXPECT_EQ(skin.goRuns, c.goOnPress);
        EXPECT_TRUE(skin.skinData.IsCaptured()) << "the press is a gesture of the skin";
        button->GetUserControl().SetPushed(false, true, c.button);
        EXPECT_EQ(skin.goRuns, c.goOnRelease);
        EXPECT_EQ(skin.menuRuns, c.menuOnRelease);
        EXPECT_FALSE(skin.skinData.IsCaptured());
    }
}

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
    ISkinModel::ICaptureParam* keys = skin.Param("b.default_keys_enabled");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->GetValue(), 0.0);
    keys->SetValue(1.0);
    EXPECT_TRUE(button->GetUserControl().IsEnabled());
    ISkinModel::IConstCaptureParam* pushed = skin.ConstParam("b.pushed");
    ASSERT_NE(pushed, nullptr);
    button->GetUserControl().SetPushed(true, false, 0);
    EXPECT_EQ(pushed->GetValue(), 1.0);
    button->GetUserControl().SetPushed(false, false, 0);
    EXPECT_EQ(pushed->GetValue(), 0.0);
    EXPECT_EQ(skin.goRuns, 0) << "released outside, nothing runs";
}

} // namespace
} // namespace Corvel::AppEngine

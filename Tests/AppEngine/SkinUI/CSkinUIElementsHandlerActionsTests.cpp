#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CGUISkinData.h"
#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CAction.h"
#include "DataModel/CActionControl.h"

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

} // namespace
} // namespace Corvel::AppEngine

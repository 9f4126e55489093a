/*
 * Runs CreateActionOfType for the type "Sequence" against a fake skin model and checks what is
 * registered, logged and queued. Create turns name and value pairs into attributes, and Find looks
 * for the resulting action in the model. An action is kept only when its id was required
 * beforehand, and its links to other actions wait in linkCommands until a test executes them. The
 * action "a" adds one to runs whenever it is executed, which shows whether a sequence reached it.
 */
#include "AppEngine/CustomActionCreation.h"

#include "AppEngine/CLinkAppModel.h"
#include "AppEngine/CSequenceAction.h"
#include "AppEngine/CSkinModelExposure.h"
#include "AppEngine/FindTypedObject.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CAction.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"
#include "Tests/Support/CFakeSkinModel.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Corvel;
using AppEngine::Test::CRecordingLog;
using IConstAction = DataModel::Objects::IConstAction;

// The build structure holds plain pointers to the other members, so they must live as long as it
// is used. The link model is constructed from model and must stay declared after it. As members
// are destroyed in reverse order, the queued link commands go before the models.
class CustomActionCreationTest : public ::testing::Test
{
protected:
    CustomActionCreationTest() : model("model", nullptr), required(false), link(model)
    {
        factory.SetMessageLog(&log);
        model.AddAction(
            "a", new DataModel::Objects::CAction(new Corvel::Test::CLambdaCommand([this] { ++runs; }), 1),
            nullptr, 1);
        build.log = &log;
        build.model = &model;
        build.required = &required;
        build.linkModel = &link;
        build.linkCommands = &linkCommands;
    }

    bool Create(std::vector<std::pair<const char*, const char*>> pairs)
    {
        Containers::CNamedAttributes attributes;
        for (const auto& [name, value] : pairs)
            attributes.SetValue(name, value);
        return AppEngine::CreateActionOfType("Sequence", factory, attributes, build);
    }

    // Null means either that no object has this identifier or that the object does not offer the
    // action interface.
    IConstAction* Find(const char* identifier)
    {
        Runtime::IDynamicObject* object = model.GetObjects().GetObject(identifier);
        return object ? static_cast<IConstAction*>(
                            object->GetInterface(DataModel::ModelInterfaceIDs::kConstAction))
                      : nullptr;
    }

    Corvel::Test::CFakeSkinModel model;
    AppEngine::CSkinModelExposure required;
    AppEngine::CLinkAppModel link;
    AppEngine::ModelActions::CSequenceActionFactory factory;
    CRecordingLog log;
    std::vector<std::unique_ptr<Core::TIReturnCommand<bool>>> linkCommands;
    AppEngine::SCustomActionBuild build;
    int runs = 0;
};

TEST_F(CustomActionCreationTest, ElementWithoutIdCreatesNothing)
{
    EXPECT_FALSE(Create({{"action_ids", "a"}}));
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{"0:Cannot create action of type Sequence: id field is empty."}));

    // With no attributes at all, the factory refuses because of the absent action_ids, and the
    // message about the empty id does not follow.
    log.messages.clear();
    EXPECT_FALSE(Create({}));
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{"0:cannot create action: action_ids attribute should be a "
                                        "valid list of actions identifiers"}))
        << "only the factory's message";
    EXPECT_TRUE(linkCommands.empty());
    EXPECT_EQ(model.GetAdds().size(), 1u) << "only the fixture's own action";
}

TEST_F(CustomActionCreationTest, ActionNothingRefersToIsDroppedUnconnected)
{
    // An action that nobody requires counts as success, so Create returns true although nothing is
    // registered or queued.
    EXPECT_TRUE(Create({{"id", "seq"}, {"action_ids", "a;missing"}}));
    EXPECT_TRUE(linkCommands.empty());
    EXPECT_EQ(Find("seq"), nullptr);
    EXPECT_TRUE(log.messages.empty()) << "never connected, so nothing about 'missing'";
}

TEST_F(CustomActionCreationTest, RequiredActionIsRegisteredAndLinkedAfterTheBuild)
{
    required.Require("seq");
    required.Require("off");
    // "a" is listed twice on purpose: one Execute of the linked sequence must run it twice, which
    // takes runs from 0 to 2.
    ASSERT_TRUE(Create({{"id", "seq"}, {"action_ids", "a;a"}}));
    ASSERT_TRUE(Create({{"id", "off"}, {"action_ids", "a"}, {"enabled", "0"}}));
    ASSERT_EQ(linkCommands.size(), 2u);
    IConstAction* sequence = Find("seq");
    ASSERT_NE(sequence, nullptr);

    sequence->Execute();
    EXPECT_EQ(runs, 0) << "not linked yet";
    // Creation only queues the lookup of the listed actions, so the sequence has nothing to run
    // until these commands have succeeded.
    for (auto& command : linkCommands)
        EXPECT_TRUE(command->Execute());
    sequence->Execute();
    EXPECT_EQ(runs, 2);

    IConstAction* off = Find("off");
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->IsEnabled());
    // "off" was linked by the same loop, so only its disabled state keeps runs at 2.
    off->Execute();
    EXPECT_EQ(runs, 2);
}

TEST_F(CustomActionCreationTest, IncompleteBuildCreatesNothing)
{
    // The id is required here so that the null linkCommands is the sole reason for the refusal,
    // which is silent.
    required.Require("seq");
    build.linkCommands = nullptr;
    EXPECT_FALSE(Create({{"id", "seq"}, {"action_ids", "a"}}));
    EXPECT_EQ(Find("seq"), nullptr);
    EXPECT_TRUE(log.messages.empty());
}

} // namespace

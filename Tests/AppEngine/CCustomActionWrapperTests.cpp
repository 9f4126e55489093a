/*
 * Exercises the wrapper that runs a custom action as a command and tells whether it is running,
 * then the two passes that resolve the identifiers an action names. The wrapper tests play an
 * action by hand: Execute starts a run, Complete ends an asynchronous one, and a probe records the
 * state seen at each notification. The link tests share a model with one action and one string, so
 * that a single identifier list meets the resolved, the missing and the wrong-type case.
 */
#include "AppEngine/CCustomActionWrapper.h"

#include "AppEngine/CCustomActionConnect.h"
#include "AppEngine/CLinkAppModel.h"
#include "AppEngine/CPreProAppModel.h"
#include "AppEngine/CSequenceAction.h"
#include "AppEngine/CSkinModelExposure.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureString.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"
#include "Tests/Support/CFakeSkinModel.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Corvel;
using AppEngine::CCustomActionWrapper;
using AppEngine::Test::CProbeAction;
using AppEngine::Test::CRecordingLog;

// Counts the notifications of a wrapper's running event with the state seen at each.
struct SRunningProbe
{
    // The listener holds references to this probe and to the wrapper, so the probe stays where it
    // was built and is declared after the wrapper.
    explicit SRunningProbe(CCustomActionWrapper& wrapper)
        : listener([this, &wrapper] { states.push_back(wrapper.IsExecuting()); })
    {
        wrapper.GetExecutionEvent().Connect(listener);
    }
    Corvel::Test::CLambdaCommand listener;
    std::vector<bool> states;
};

TEST(CCustomActionWrapper, SynchronousActionRunsOnlyDuringItsExecute)
{
    // Not deleted here, as the wrapper takes the action over; the raw pointer serves to read the
    // counters.
    auto* action = new CProbeAction({}, false);
    CCustomActionWrapper wrapper(action);
    SRunningProbe running(wrapper);

    wrapper.Execute();
    EXPECT_EQ(action->executions, 1);
    EXPECT_FALSE(wrapper.IsExecuting());
    // The state is set before each notification: true on entry, false once the action has
    // returned.
    EXPECT_EQ(running.states, (std::vector<bool>{true, false}));
}

TEST(CCustomActionWrapper, AsynchronousActionRunsUntilEveryRunHasCompleted)
{
    auto* action = new CProbeAction({}, true);
    CCustomActionWrapper wrapper(action);
    SRunningProbe running(wrapper);

    wrapper.Execute();
    // Starts a second run while the first is pending. The wrapper is already running, so no
    // further notification follows.
    wrapper.Execute();
    EXPECT_EQ(action->executions, 2);
    EXPECT_TRUE(wrapper.IsExecuting());
    EXPECT_EQ(running.states, (std::vector<bool>{true}));

    action->Complete();
    EXPECT_TRUE(wrapper.IsExecuting()) << "one run is still pending";
    action->Complete();
    EXPECT_FALSE(wrapper.IsExecuting());
    EXPECT_EQ(running.states, (std::vector<bool>{true, false}));

    // A completion no run waits for leaves the wrapper idle, not running for ever.
    action->Complete();
    // This was the third completion for two runs. Were it counted as minus one, the next Execute
    // would only reach zero and look idle.
    EXPECT_FALSE(wrapper.IsExecuting());
    wrapper.Execute();
    EXPECT_TRUE(wrapper.IsExecuting());
    action->Complete();
    EXPECT_FALSE(wrapper.IsExecuting());
}

TEST(CCustomActionWrapper, DisabledWrapperNeitherRunsNorNotifies)
{
    auto* action = new CProbeAction({}, false);
    CCustomActionWrapper wrapper(action);
    SRunningProbe running(wrapper);

    wrapper.SetEnabled(false);
    wrapper.Execute();
    EXPECT_EQ(action->executions, 0);
    EXPECT_TRUE(running.states.empty());
    wrapper.SetEnabled(true);
    wrapper.Execute();
    // One execution, not two: the Execute refused while disabled is not made up for later.
    EXPECT_EQ(action->executions, 1);
}

TEST(CCustomActionWrapper, DisconnectStopsFollowingCompletionsButKeepsTheCommand)
{
    auto* action = new CProbeAction({}, true);
    CCustomActionWrapper wrapper(action);
    wrapper.Execute();
    action->Complete();
    ASSERT_FALSE(wrapper.IsExecuting());

    wrapper.Disconnect();
    EXPECT_EQ(action->disconnects, 1);
    EXPECT_EQ(action->completion.GetListenerCount(), 0u);

    // Still installed: a later run follows its completion through a new listener.
    wrapper.Execute();
    EXPECT_EQ(action->executions, 2);
    EXPECT_TRUE(wrapper.IsExecuting());
    action->Complete();
    EXPECT_FALSE(wrapper.IsExecuting());
}

class CustomActionLinkTest : public ::testing::Test
{
protected:
    CustomActionLinkTest() : model("model", nullptr)
    {
        // The last argument of each Add, 1, hands the object to the model.
        auto* known = new DataModel::Objects::CAction(new Corvel::Test::CLambdaCommand([] {}), 1);
        model.AddAction("known", known, nullptr, 1);
        model.AddConstString("text", new DataModel::Objects::CCaptureString("t"), nullptr, 1);
    }

    Corvel::Test::CFakeSkinModel model;
    CRecordingLog log;
};

TEST_F(CustomActionLinkTest, LinkStepLogsConnectMessagesToTheBuildLogOnly)
{
    // One identifier resolves, one is absent and one names a string. The two failures make the
    // step return false and are logged in list order.
    CProbeAction action({"known", "missing", "text"}, false);
    AppEngine::CLinkAppModel link(model);
    AppEngine::CCustomActionConnect step(&log, link, action);

    EXPECT_FALSE(step.Execute());
    EXPECT_EQ(log.messages, (std::vector<std::string>{
                                "0:missing: Unknown identifier (object does not exist).",
                                "0:text: Unknown action identifier (wrong object type).",
                            }));
    EXPECT_EQ(action.GetLog(), nullptr) << "the action gets its previous log back";

    CProbeAction resolvable({"known"}, false);
    AppEngine::CCustomActionConnect good(&log, link, resolvable);
    EXPECT_TRUE(good.Execute());
    EXPECT_EQ(log.messages.size(), 2u);
}

TEST_F(CustomActionLinkTest, PreParseRequiresEveryIdentifierAndLogsNothing)
{
    AppEngine::CSkinModelExposure required(false);
    AppEngine::CPreProAppModel prePro(model, required);
    AppEngine::ModelActions::CSequenceActionFactory factory;
    factory.SetMessageLog(&log);
    Containers::CNamedAttributes attributes;
    // The double separator leaves an empty entry; finding "text" required below shows that the
    // list is read past it.
    attributes.SetValue("action_ids", "known;missing;;text");

    EXPECT_TRUE(AppEngine::PreParseCustomAction(factory, attributes, prePro));
    EXPECT_TRUE(log.messages.empty()) << "unresolved identifiers are not reported in this pass";
    // "missing" is marked too, although the model has no such object: the pass records what is
    // needed, not what exists.
    for (const char* identifier : {"known", "missing", "text"})
        EXPECT_TRUE(required.IsRequired(identifier)) << identifier;
    EXPECT_FALSE(required.IsRequired("other"));

    Containers::CNamedAttributes missingList;
    EXPECT_FALSE(AppEngine::PreParseCustomAction(factory, missingList, prePro));
    EXPECT_EQ(log.messages.size(), 1u) << "only the factory speaks";
}

} // namespace

/*
 * Runs sequence actions over a fake skin model whose actions append their names to a shared list,
 * so the order of execution can be read from that list. MakeConnected creates a sequence from an
 * "action_ids" list and resolves the ids in a link step, so the actions must be in the model
 * before it is called. Execute then walks the resolved actions in list order. The tests cover ids
 * that cannot be resolved, disabled entries, long lists, a disconnect during a run, and a sequence
 * inside another.
 */
#include "AppEngine/CSequenceAction.h"

#include "AppEngine/CCustomActionConnect.h"
#include "AppEngine/CCustomActionWrapper.h"
#include "AppEngine/CLinkAppModel.h"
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
using AppEngine::ModelActions::CSequenceAction;
using AppEngine::ModelActions::CSequenceActionFactory;
using AppEngine::Test::CRecordingLog;

// Fixture with two recording actions, "a" and "b", and one object that is not an action.
class CSequenceActionTest : public ::testing::Test
{
protected:
    // The link refers to the model, which is therefore declared and built before it.
    CSequenceActionTest() : model("model", nullptr), link(model)
    {
        factory.SetMessageLog(&log);
        for (const char* name : {"a", "b"})
            AddRecordingAction(name);
        // Exists so that a list can name an object of the wrong type.
        model.AddConstString("text", new DataModel::Objects::CCaptureString("t"), nullptr, 1);
    }

    // The command keeps its own copy of the name, because it runs long after the caller's string
    // may be gone. The returned pointer lets a test change the action after it has joined the
    // model.
    DataModel::Objects::CAction* AddRecordingAction(const std::string& name)
    {
        auto* action = new DataModel::Objects::CAction(
            new Corvel::Test::CLambdaCommand([this, name] { runs.push_back(name); }), 1);
        model.AddAction(name.c_str(), action, nullptr, 1);
        return action;
    }

    // A sequence over the list, connected in a link step that logs to the test's log.
    std::unique_ptr<CSequenceAction> MakeConnected(const char* actionIds, bool& connected)
    {
        Containers::CNamedAttributes attributes;
        attributes.SetValue("action_ids", actionIds);
        std::unique_ptr<CSequenceAction> sequence(factory.CreateSequence(attributes));
        // connected is written only when the factory made a sequence, so callers set it beforehand
        // to the value they do not expect.
        if (sequence)
            connected = AppEngine::CCustomActionConnect(&log, link, *sequence).Execute();
        return sequence;
    }

    Corvel::Test::CFakeSkinModel model;
    AppEngine::CLinkAppModel link;
    CSequenceActionFactory factory;
    CRecordingLog log;
    std::vector<std::string> runs;
};

TEST_F(CSequenceActionTest, RunsTheListedActionsInListOrder)
{
    bool connected = false;
    // "a" appears twice on purpose: a repeated id is a separate entry and runs again.
    auto sequence = MakeConnected("a;b;a", connected);
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(connected);
    sequence->Execute();
    EXPECT_EQ(runs, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(CSequenceActionTest, UnresolvedPiecesAreReportedAndSkipped)
{
    const struct
    {
        const char* list;
        std::vector<std::string> messages;
    } cases[] = {
        {"a;;b", {"0:: Unknown identifier (object does not exist)."}},
        {"a;nothing;b", {"0:nothing: Unknown identifier (object does not exist)."}},
        {"a;text;b", {"0:text: Unknown action identifier (wrong object type)."}},
        {"a;b;", {"0:: Unknown identifier (object does not exist)."}},
        {" a;b", {"0: a: Unknown identifier (object does not exist)."}}, // pieces are not trimmed
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.list);
        log.messages.clear();
        runs.clear();
        // Starts as true so that the false checked below must come from the link step.
        bool connected = true;
        auto sequence = MakeConnected(c.list, connected);
        ASSERT_NE(sequence, nullptr);
        EXPECT_FALSE(connected);
        EXPECT_EQ(log.messages, c.messages);
        // One bad piece makes linking fail as a whole, yet the pieces that were found are kept and
        // still run.
        sequence->Execute();
        // In the list " a;b" the first piece is " a" with its space, which matches no action, so
        // "b" alone is left. The other lists lose just their bad piece.
        const std::vector<std::string> expected =
            c.list[0] == ' ' ? std::vector<std::string>{"b"} : std::vector<std::string>{"a", "b"};
        EXPECT_EQ(runs, expected);
    }
}

TEST_F(CSequenceActionTest, MissingListIsRefusedByTheFactory)
{
    // Null leaves the attribute out altogether and "" sets it to an empty text. Both are refused
    // with the same message.
    for (const char* value : {static_cast<const char*>(nullptr), ""})
    {
        log.messages.clear();
        Containers::CNamedAttributes attributes;
        if (value != nullptr)
            attributes.SetValue("action_ids", value);
        std::unique_ptr<AppEngine::ICustomAction> action(factory.Create(attributes));
        EXPECT_EQ(action, nullptr);
        EXPECT_EQ(log.messages,
                  (std::vector<std::string>{"0:cannot create action: action_ids attribute should be "
                                            "a valid list of actions identifiers"}));
    }
    // The clone refuses an empty list just as the original does, but a log set on the original is
    // not carried over to it.
    std::unique_ptr<AppEngine::ICustomActionFactory> clone(factory.Clone());
    ASSERT_NE(clone, nullptr);
    Containers::CNamedAttributes empty;
    log.messages.clear();
    EXPECT_EQ(std::unique_ptr<AppEngine::ICustomAction>(clone->Create(empty)), nullptr);
    EXPECT_TRUE(log.messages.empty()) << "a clone has no message log";
}

TEST_F(CSequenceActionTest, DisabledEntryDoesNothingAndTheRestStillRuns)
{
    // Disabled before linking, which still succeeds: an id is resolved whether or not its action
    // is enabled, and the state matters when the sequence runs.
    AddRecordingAction("off")->SetEnabled(false);
    bool connected = false;
    auto sequence = MakeConnected("a;off;b", connected);
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(connected);
    sequence->Execute();
    EXPECT_EQ(runs, (std::vector<std::string>{"a", "b"}));
}

TEST_F(CSequenceActionTest, ResolvesLongListsCompletely)
{
    std::string list;
    for (int i = 0; i < 150; ++i)
    {
        const std::string name = "x" + std::to_string(i);
        AddRecordingAction(name);
        // The separator goes before each name but the first, since one at the end would add an
        // empty piece and make linking fail.
        list += (i == 0 ? "" : ";") + name;
    }
    bool connected = false;
    auto sequence = MakeConnected(list.c_str(), connected);
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(connected);
    sequence->Execute();
    // This has to be an ASSERT because front and back need a list that is not empty.
    ASSERT_EQ(runs.size(), 150u);
    EXPECT_EQ(runs.front(), "x0");
    EXPECT_EQ(runs.back(), "x149");
}

TEST_F(CSequenceActionTest, DisconnectingDuringARunStopsTheWalk)
{
    // The command captures this pointer by reference, because the sequence does not exist yet when
    // the action is made. It has to be set before Execute.
    CSequenceAction* raw = nullptr;
    auto* stopper = new DataModel::Objects::CAction(new Corvel::Test::CLambdaCommand(
                                                        [&raw, this]
                                                        {
                                                            runs.push_back("stop");
                                                            raw->Disconnect();
                                                        }),
                                                    1);
    model.AddAction("stop", stopper, nullptr, 1);
    bool connected = false;
    auto sequence = MakeConnected("a;stop;b", connected);
    ASSERT_NE(sequence, nullptr);
    raw = sequence.get();
    // The stopper disconnects the sequence from inside its own walk. The walk must notice this
    // before going on to "b" and must not use entries that have been released.
    sequence->Execute();
    EXPECT_EQ(runs, (std::vector<std::string>{"a", "stop"}));
    runs.clear();
    // Once disconnected, the sequence has no entries left, so running it again does nothing.
    sequence->Execute();
    EXPECT_TRUE(runs.empty());
}

TEST_F(CSequenceActionTest, NestedSequenceRunsThroughItsWrapper)
{
    bool connected = false;
    Containers::CNamedAttributes attributes;
    attributes.SetValue("action_ids", "b;a");
    // The wrapper makes the inner sequence an action of the model, so the outer one can find it by
    // its id like any other.
    auto* inner = new AppEngine::CCustomActionWrapper(factory.Create(attributes));
    model.AddAction("inner", inner, nullptr, 1);
    // The inner sequence is linked by hand here, since MakeConnected links only the sequence it
    // creates.
    ASSERT_TRUE(AppEngine::CCustomActionConnect(&log, link, *inner->GetAction()).Execute());

    auto outer = MakeConnected("a;inner", connected);
    ASSERT_NE(outer, nullptr);
    EXPECT_TRUE(connected);
    outer->Execute();
    // The first "a" comes from the outer list; "b" and "a" come from the inner one.
    EXPECT_EQ(runs, (std::vector<std::string>{"a", "b", "a"}));

    // Disabling the wrapper switches off the whole inner sequence, which leaves the outer one with
    // its own "a".
    inner->SetEnabled(false);
    runs.clear();
    outer->Execute();
    EXPECT_EQ(runs, (std::vector<std::string>{"a"}));
    inner->Disconnect();
}

} // namespace

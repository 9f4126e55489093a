#include "Core/ICommand.h"
#include "Serialization/CIncrementalHistoryManager.h"
#include "Tests/Serialization/IncrementalTestState.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace Corvel::Serialization;
using Corvel::Test::CIncrementalTestState;

namespace {

class CCountingCommand : public Corvel::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// Counts the notifications of the three events of a history while alive.
struct CHistoryEvents
{
    explicit CHistoryEvents(IHistoryManager& history)
        : m_History(history)
    {
        history.GetCanUndoChangedEvent().Connect(&canUndo);
        history.GetCanRedoChangedEvent().Connect(&canRedo);
        history.GetStateSavedEvent().Connect(&saved);
    }
    ~CHistoryEvents()
    {
        m_History.GetCanUndoChangedEvent().DisconnectAll(&canUndo);
        m_History.GetCanRedoChangedEvent().DisconnectAll(&canRedo);
        m_History.GetStateSavedEvent().DisconnectAll(&saved);
    }
    CCountingCommand canUndo;
    CCountingCommand canRedo;
    CCountingCommand saved;

private:
    IHistoryManager& m_History;
};

CIncrementalTestState MakeState()
{
    CIncrementalTestState state({"a", "b", "c"}, {"x", "y"});
    state.values = {{"a", 1.0}, {"b", 2.0}, {"c", 3.0}};
    return state;
}

} // namespace

TEST(CIncrementalHistoryManager, SavingTwiceWithoutAChangeRecordsOneState)
{
    CIncrementalTestState state = MakeState();
    CIncrementalHistoryManager history(&state);
    CHistoryEvents events(history);
    history.SaveState();
    history.SaveState();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(1, events.saved.count);

    state.values["a"] = 9.0;
    history.SaveState();
    history.SaveState();
    EXPECT_TRUE(history.CanUndo());
    EXPECT_EQ(2, events.saved.count);
    EXPECT_EQ(1, events.canUndo.count);
}

TEST(CIncrementalHistoryManager, StepsBackAndForthAndASaveDropsTheRedoStates)
{
    for (bool differential : {false, true})
    {
        SCOPED_TRACE(differential ? "differential" : "whole");
        CIncrementalTestState state = MakeState();
        CIncrementalHistoryManager history(&state);
        history.SetDifferential(differential);
        CHistoryEvents events(history);
        for (double a : {1.0, 2.0, 3.0})
        {
            state.values["a"] = a;
            history.SaveState();
        }
        history.Undo();
        history.Undo();
        EXPECT_EQ(1.0, state.values["a"]);
        EXPECT_FALSE(history.CanUndo());
        EXPECT_TRUE(history.CanRedo());
        EXPECT_EQ(2, events.canUndo.count);  // became possible, then impossible
        EXPECT_EQ(1, events.canRedo.count);
        history.Undo();  // not possible: nothing happens
        EXPECT_EQ(1.0, state.values["a"]);

        history.Redo();
        EXPECT_EQ(2.0, state.values["a"]);
        EXPECT_EQ(3, events.canUndo.count);

        state.values["a"] = 5.0;
        history.SaveState();
        EXPECT_FALSE(history.CanRedo());
        EXPECT_EQ(2, events.canRedo.count);
        history.Undo();
        EXPECT_EQ(2.0, state.values["a"]);
        history.Redo();
        EXPECT_EQ(5.0, state.values["a"]);
        EXPECT_EQ(3.0, state.values["c"]);
    }
}

TEST(CIncrementalHistoryManager, KeepsAtMostTheMaximumNumberOfStates)
{
    CIncrementalTestState state = MakeState();
    CIncrementalHistoryManager history(&state);
    history.SetMaximum(3);
    history.SetDifferential(true);
    for (double a : {1.0, 2.0, 3.0, 4.0})
    {
        state.values["a"] = a;
        history.SaveState();
    }
    history.Undo();
    EXPECT_EQ(3.0, state.values["a"]);
    history.Undo();
    EXPECT_EQ(2.0, state.values["a"]);
    EXPECT_FALSE(history.CanUndo());
    history.Redo();
    history.Redo();
    EXPECT_EQ(4.0, state.values["a"]);

    // One state only: every save replaces it, and there is never a step back.
    history.SetMaximum(1);
    state.values["a"] = 5.0;
    history.SaveState();
    EXPECT_FALSE(history.CanUndo());
    state.values["a"] = 6.0;
    history.SaveState();
    EXPECT_FALSE(history.CanUndo());

    history.SetMaximum(0);
    history.Clear();
    history.SaveState();
    state.values["a"] = 7.0;
    history.SaveState();
    EXPECT_FALSE(history.CanUndo());
}

TEST(CIncrementalHistoryManager, ADifferentialUndoReadsAPartialStreamOfTheChangedValueOnly)
{
    CIncrementalTestState state = MakeState();
    state.hasGroup = true;
    state.group = {{"x", 1.0}, {"y", 2.0}};
    CIncrementalHistoryManager history(&state);
    history.SetDifferential(true);
    history.SaveState();
    state.values["b"] = 20.0;
    history.SaveState();

    state.values["c"] = 30.0;  // an edit not recorded: a partial read keeps it
    history.Undo();
    EXPECT_TRUE(state.lastPartial);
    EXPECT_EQ(std::vector<std::string>{"b"}, state.lastRead);
    EXPECT_EQ(2.0, state.values["b"]);
    EXPECT_EQ(30.0, state.values["c"]);
    EXPECT_TRUE(state.hasGroup);
    EXPECT_EQ(2.0, state.group["y"]);

    // A change inside the nested object: only that nested value travels.
    history.Redo();
    EXPECT_EQ(std::vector<std::string>{"b"}, state.lastRead);
    state.values["c"] = 3.0;
    state.group["y"] = 5.0;
    history.SaveState();
    history.Undo();
    EXPECT_EQ(std::vector<std::string>{"group.y"}, state.lastRead);
    EXPECT_TRUE(state.lastGroupPartial);
    EXPECT_EQ(2.0, state.group["y"]);

    // The whole mode reads every value from a full stream.
    history.SetDifferential(false);
    history.Redo();
    EXPECT_FALSE(state.lastPartial);
    EXPECT_EQ(5u, state.lastRead.size());
    EXPECT_EQ(5.0, state.group["y"]);
}

TEST(CIncrementalHistoryManager, ARemovedValueIsAStepThatUndoRestoresAndRedoRemovesAgain)
{
    for (bool differential : {false, true})
    {
        SCOPED_TRACE(differential ? "differential" : "whole");
        CIncrementalTestState state = MakeState();
        state.hasGroup = true;
        state.group = {{"x", 1.0}, {"y", 2.0}};
        CIncrementalHistoryManager history(&state);
        history.SetDifferential(differential);
        history.SaveState();

        state.values.erase("b");
        history.SaveState();
        ASSERT_TRUE(history.CanUndo());
        history.Undo();
        EXPECT_EQ(2.0, state.values["b"]);
        history.Redo();
        EXPECT_EQ(0u, state.values.count("b"));

        // Inside a nested object, and a value added rather than removed.
        state.group.erase("x");
        history.SaveState();
        ASSERT_TRUE(history.CanUndo());
        history.Undo();
        EXPECT_EQ(1.0, state.group["x"]);
        EXPECT_EQ(0u, state.values.count("b"));
        history.Redo();
        EXPECT_EQ(0u, state.group.count("x"));

        state.values["b"] = 4.0;
        history.SaveState();
        history.Undo();
        EXPECT_EQ(0u, state.values.count("b"));
        EXPECT_EQ(1.0, state.values["a"]);
        history.Redo();
        EXPECT_EQ(4.0, state.values["b"]);
    }
}

TEST(CIncrementalHistoryManager, UpdateStateRewritesTheCurrentStateOrRecordsTheFirst)
{
    CIncrementalTestState state = MakeState();
    CIncrementalHistoryManager history(&state);
    CHistoryEvents events(history);
    history.UpdateState();
    state.values["a"] = 2.0;
    history.SaveState();
    EXPECT_TRUE(history.CanUndo());

    state.values["a"] = 3.0;
    history.UpdateState();
    EXPECT_EQ(2, events.saved.count);
    history.Undo();
    EXPECT_EQ(1.0, state.values["a"]);
    history.Redo();
    EXPECT_EQ(3.0, state.values["a"]);
}

TEST(CIncrementalHistoryManager, IsRestoringOnlyWhileAStateIsApplied)
{
    CIncrementalTestState state = MakeState();
    CIncrementalHistoryManager history(&state);
    std::vector<bool> seen;
    state.onRead = [&] { seen.push_back(history.IsRestoring()); };
    history.SaveState();
    state.values["a"] = 2.0;
    history.SaveState();
    EXPECT_FALSE(history.IsRestoring());
    history.Undo();
    history.Redo();
    EXPECT_FALSE(history.IsRestoring());
    EXPECT_EQ((std::vector<bool>{true, true}), seen);
}

TEST(CIncrementalHistoryManager, ClearForgetsEverythingAndTells)
{
    CIncrementalTestState state = MakeState();
    CIncrementalHistoryManager history(&state);
    for (double a : {1.0, 2.0, 3.0})
    {
        state.values["a"] = a;
        history.SaveState();
    }
    history.Undo();
    CHistoryEvents events(history);
    history.Clear();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(1, events.canUndo.count);
    EXPECT_EQ(1, events.canRedo.count);
    history.SaveState();
    EXPECT_FALSE(history.CanUndo());
}

TEST(CIncrementalHistoryManager, ALongHistoryRestoresEveryStepBothWays)
{
    // Enough steps to make the stored chains collapse several times.
    constexpr int kSteps = 100;
    CIncrementalTestState state({"a", "b", "c"}, {"x", "y"});
    state.hasGroup = true;
    std::vector<CIncrementalTestState::Values> values;
    std::vector<CIncrementalTestState::Values> groups;
    CIncrementalHistoryManager history(&state);
    history.SetDifferential(true);
    for (int step = 0; step < kSteps; ++step)
    {
        state.values["a"] = step;
        if (step % 7 == 0)
            state.values.erase("b");
        else if (step % 7 == 3)
            state.values["b"] = -step;
        if (step % 5 == 0)
            state.group["y"] = step;
        if (step % 11 == 0)
            state.group.erase("x");
        else if (step % 11 == 5)
            state.group["x"] = step;
        history.SaveState();
        values.push_back(state.values);
        groups.push_back(state.group);
    }
    for (int step = kSteps - 2; step >= 0; --step)
    {
        history.Undo();
        ASSERT_EQ(values[step], state.values) << step;
        ASSERT_EQ(groups[step], state.group) << step;
    }
    EXPECT_FALSE(history.CanUndo());
    for (int step = 1; step < kSteps; ++step)
    {
        history.Redo();
        ASSERT_EQ(values[step], state.values) << step;
        ASSERT_EQ(groups[step], state.group) << step;
    }
}

// A recorded state shares every unchanged value: recording one change in a
// state of 1000 values costs a few hundred bytes, not a copy of the state.
TEST(CIncrementalHistoryManager, RecordingOneChangeOfALargeStateCostsAFewHundredBytes)
{
    constexpr int kValues = 1000;
    std::vector<std::string> names;
    for (int i = 0; i < kValues; ++i)
        names.push_back("p" + std::to_string(i));
    CIncrementalTestState state(names);
    for (int i = 0; i < kValues; ++i)
        state.values[names[i]] = i;
    CIncrementalHistoryManager history(&state);
    history.SetMaximum(50);
    history.SaveState();

    std::size_t totalBytes = 0;
    std::size_t largestBytes = 0;
    std::size_t typicalBytes = 0;
    std::size_t typicalCount = 0;
    constexpr int kSteps = 200;
    for (int step = 0; step < kSteps; ++step)
    {
        state.values[names[step % kValues]] += 0.5;
        Corvel::Test::CAllocationCounter counter;
        history.SaveState();
        totalBytes += counter.GetBytes();
        largestBytes = std::max(largestBytes, counter.GetBytes());
        if (step == kSteps / 2 + 1)
        {
            typicalBytes = counter.GetBytes();
            typicalCount = counter.GetCount();
        }
    }
    EXPECT_LE(typicalBytes, 512u);
    EXPECT_LE(typicalCount, 10u);
    // Now and then a chain of states is merged; spread over the steps it stays
    // far below a copy of the state (tens of kilobytes) per step.
    EXPECT_LE(totalBytes / kSteps, 1024u) << "largest step: " << largestBytes;

    history.SetDifferential(true);
    history.Undo();
    EXPECT_EQ(std::vector<std::string>{names[(kSteps - 1) % kValues]}, state.lastRead);
}

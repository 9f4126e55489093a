/*
 * Times recording one changed value into a history, and undoing and redoing it, for states of 100
 * and 1000 doubles. Each benchmark gives the history a pointer to a flat state, then changes that
 * state's values directly and calls SaveState.
 */
#include "Serialization/CIncrementalHistoryManager.h"
#include "Serialization/ISerializable.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Corvel::Serialization;

namespace {

// A flat state of named doubles, as a plug-in's parameters.
class CFlatState : public virtual ISerializable
{
public:
    explicit CFlatState(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The two vectors stay paired by index: a count of 3 gives p0, p1, p2 holding 0, 1, 2.
            names.push_back("p" + std::to_string(i));
            values.push_back(i);
        }
    }

    bool Serialize(IWriteDataStream& stream) const override
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            stream.WriteDouble(names[i].c_str(), values[i]);
        return true;
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            stream.ReadDouble(names[i].c_str(), values[i]);
        return true;
    }

    std::vector<std::string> names;
    std::vector<double> values;
};

} // namespace

// One recorded step of a state with one changed value.
static void BM_SaveStateOneChange(benchmark::State& run)
{
    CFlatState state(static_cast<int>(run.range(0)));
    CIncrementalHistoryManager history(&state);
    history.SetMaximum(100);
    // This untimed save is the baseline, so the first timed one also follows a single change.
    history.SaveState();
    std::size_t index = 0;
    for (auto _ : run)
    {
        // The index wraps: with 100 values, the 101st iteration changes values[0] again.
        state.values[index++ % state.values.size()] += 1.0;
        history.SaveState();
    }
}
BENCHMARK(BM_SaveStateOneChange)->Arg(100)->Arg(1000);

// A differential undo and redo of one changed value.
static void BM_UndoRedoOneChange(benchmark::State& run)
{
    CFlatState state(static_cast<int>(run.range(0)));
    CIncrementalHistoryManager history(&state);
    history.SetDifferential(true);
    history.SaveState();
    state.values[0] += 1.0;
    history.SaveState();
    for (auto _ : run)
    {
        // Undo and Redo are timed as a pair, so each iteration starts from the same newest step.
        history.Undo();
        history.Redo();
    }
}
BENCHMARK(BM_UndoRedoOneChange)->Arg(100)->Arg(1000);

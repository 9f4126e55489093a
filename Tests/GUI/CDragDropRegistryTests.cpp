#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI/CDragDropRegistry.h"
#include "GUI/CDragDropSourceBase.h"
#include "GUI/CDragDropTargetBase.h"
#include "GUI/CDropTracker.h"
#include "System/CClipboard.h"
#include "Tests/GUI/DragDropFakes.h"

using namespace Corvel;
using namespace Corvel::GUI;
using Corvel::Test::CDragMouseEvent;

namespace {

// Records the calls it gets as "<name>.<call>" and answers its operation.
class CLogTarget : public CDragDropTargetBase
{
public:
    CLogTarget(std::string name, std::vector<std::string>& log, DragDropOperation answer)
        : m_Name(std::move(name)), m_Log(log), m_Answer(answer)
    {}
    DragDropOperation OnDragEnter(System::IClipboard*, IMouseEvent&, int) override { return Note("enter"); }
    DragDropOperation OnDragUpdate(System::IClipboard*, IMouseEvent&, int) override { return Note("update"); }
    void OnDragExit() override { Note("exit"); }
    DragDropOperation OnPrepareDrop(System::IClipboard*, IMouseEvent&, int) override { return Note("prepare"); }
    DragDropOperation OnPerformDrop(System::IClipboard*, IMouseEvent&, int) override { return Note("perform"); }

private:
    DragDropOperation Note(const char* call)
    {
        m_Log.push_back(m_Name + "." + call);
        return m_Answer;
    }
    std::string m_Name;
    std::vector<std::string>& m_Log;
    DragDropOperation m_Answer;
};

} // namespace

TEST(CDragDropRegistry, TheLastAddedAcceptingEntryWinsAndRemovalTakesTheFirstEqualOne)
{
    CDragDropRegistry registry;
    CDragDropSourceBase older;
    CDragDropSourceBase newer;
    CDragDropSourceBase disabled;
    disabled.SetEnabled(false);
    EXPECT_EQ(registry.FindSourceAt({0, 0}), nullptr);
    registry.AddSource(&older);
    registry.AddSource(&newer);
    registry.AddSource(&disabled);
    EXPECT_EQ(registry.FindSourceAt({0, 0}), &newer);
    EXPECT_TRUE(registry.AddSource(&older));
    EXPECT_EQ(registry.FindSourceAt({0, 0}), &older);
    EXPECT_TRUE(registry.RemoveSource(&older));
    // The later duplicate stays.
    EXPECT_EQ(registry.FindSourceAt({0, 0}), &older);
    EXPECT_TRUE(registry.RemoveSource(&older));
    EXPECT_FALSE(registry.RemoveSource(&older));
    EXPECT_EQ(registry.FindSourceAt({0, 0}), &newer);

    CDragDropTargetBase first;
    CDragDropTargetBase second;
    registry.AddTarget(&first);
    registry.AddTarget(&second);
    EXPECT_EQ(registry.FindTargetAt({3, 3}), &second);
    second.SetEnabled(false);
    EXPECT_EQ(registry.FindTargetAt({3, 3}), &first);
    EXPECT_FALSE(registry.RemoveTarget(nullptr));
}

TEST(CDropTracker, SwitchingTargetsExitsThePreviousOneAndTheDropForgetsTheTarget)
{
    std::vector<std::string> log;
    CLogTarget a("a", log, kDragDropCopy);
    CLogTarget b("b", log, kDragDropCopy);
    CLogTarget refusing("r", log, kDragDropNone);
    auto store = std::make_shared<Platform::CPasteboard>();
    System::CClipboard clipboard(store);
    CDragMouseEvent event({0, 0}, false);
    CDropTracker tracker;

    EXPECT_EQ(tracker.Enter(&a, &clipboard, event, 1), kDragDropCopy);
    tracker.Update(&a, &clipboard, event, 1);
    tracker.Update(&b, &clipboard, event, 1);
    EXPECT_EQ(tracker.Update(nullptr, &clipboard, event, 1), kDragDropNone);
    EXPECT_EQ(tracker.GetCurrent(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.update", "a.exit", "b.enter", "b.exit"}));

    log.clear();
    tracker.Enter(&a, &clipboard, event, 1);
    EXPECT_EQ(tracker.Prepare(&refusing, &clipboard, event, 1), kDragDropNone);
    EXPECT_EQ(tracker.GetCurrent(), nullptr);
    EXPECT_EQ(tracker.Perform(&b, &clipboard, event, 1), kDragDropCopy);
    EXPECT_EQ(tracker.GetCurrent(), nullptr);
    EXPECT_EQ(tracker.Prepare(nullptr, &clipboard, event, 1), kDragDropNone);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.exit", "r.enter", "r.prepare", "b.enter", "b.perform"}));

    log.clear();
    tracker.Enter(&a, &clipboard, event, 1);
    tracker.Exit();
    tracker.Exit();
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.exit"}));
}

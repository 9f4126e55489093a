/*
 * Exercises a queue of opening commands that runs each entry until it succeeds once and then skips
 * it until a reset. The commands here write their names into a shared journal, so its contents
 * show what ran, how often and in which order. Further cases cover the active flag, nested lists,
 * changes made to the list from inside a running command, and when the commands are destroyed. The
 * journal and the destruction counter are declared before the list, because the commands it owns
 * refer to them until they are destroyed.
 */
#include "AppEngine/SkinUI/CWidgetOpenList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Corvel::AppEngine::CWidgetOpenList;

namespace {

// A queued opening that writes its name into a journal and answers as told.
class COpening : public Corvel::Core::TIReturnCommand<bool>
{
public:
    // The journal is kept by reference and the counter by pointer, so both must outlive the
    // command. The counter may be null when a test does not watch destruction.
    COpening(std::vector<std::string>& journal, std::string name, bool result = true, int* destroyed = nullptr)
        : m_Journal(journal), m_Name(std::move(name)), m_Result(result), m_Destroyed(destroyed)
    {
    }
    ~COpening() override
    {
        if (m_Destroyed != nullptr)
            ++*m_Destroyed;
    }
    // The result is read after the callback has run, so the command must still exist at that point
    // even if the callback clears the list that owns it.
    bool Execute() override
    {
        m_Journal.push_back(m_Name);
        if (then)
            then();
        return m_Result;
    }

    // Lets a test change the answer after the list has taken the command over; the pointer is
    // valid only as long as the list keeps the command.
    bool* result() { return &m_Result; }
    std::function<void()> then;

private:
    std::vector<std::string>& m_Journal;
    std::string m_Name;
    bool m_Result;
    int* m_Destroyed;
};

using Journal = std::vector<std::string>;

} // namespace

TEST(CWidgetOpenList, AnInactiveListOpensNothingAndOnceActiveOpensEachEntryOnce)
{
    Journal journal;
    CWidgetOpenList list;
    list.SetActive(false);
    list.AddCommand(new COpening(journal, "a"));
    list.AddCommand(new COpening(journal, "b"));
    EXPECT_FALSE(list.Execute());
    EXPECT_TRUE(journal.empty());

    list.SetActive(true);
    EXPECT_TRUE(list.IsActive());
    EXPECT_TRUE(list.Execute());
    EXPECT_EQ(journal, (Journal{"a", "b"}));
    EXPECT_TRUE(list.Execute());
    EXPECT_EQ(journal, (Journal{"a", "b"})); // nothing opened twice

    list.Reset(); // the window shown again
    EXPECT_TRUE(list.Execute());
    EXPECT_EQ(journal, (Journal{"a", "b", "a", "b"}));
}

TEST(CWidgetOpenList, AFailedOpeningRunsAgainUntilItSucceeds)
{
    Journal journal;
    CWidgetOpenList list;
    auto* failing = new COpening(journal, "late", false);
    list.AddCommand(new COpening(journal, "fine"));
    list.AddCommand(failing);
    EXPECT_FALSE(list.Execute());
    EXPECT_FALSE(list.Execute());
    *failing->result() = true;
    EXPECT_TRUE(list.Execute());
    // "fine" succeeded in the first pass and is skipped afterwards, while "late" ran in all three
    // passes.
    EXPECT_EQ(journal, (Journal{"fine", "late", "late", "late"}));
}

TEST(CWidgetOpenList, AnEmptyListIsDoneAndAnEmptyEntryNever)
{
    CWidgetOpenList list;
    EXPECT_TRUE(list.Execute());
    EXPECT_TRUE(list.ExecuteFirstPending());
    // A null command still takes a place in the list and counts as an entry that never succeeds,
    // which turns both answers from true to false.
    list.AddCommand(nullptr);
    EXPECT_FALSE(list.Execute());
    EXPECT_FALSE(list.ExecuteFirstPending());
}

TEST(CWidgetOpenList, ANestedListRunsAtOnceOnlyInAnActiveListAndFollowsItsFlagAndReset)
{
    // If the outer list is active, adding the inner one opens its entry at once; if not, the entry
    // waits for the later Execute. Either way the journal then holds "inner" exactly once.
    for (bool active : {false, true})
    {
        Journal journal;
        CWidgetOpenList outer;
        CWidgetOpenList inner;
        inner.AddCommand(new COpening(journal, "inner"));
        outer.SetActive(active);
        outer.AddList(&inner);
        EXPECT_EQ(journal.size(), active ? 1u : 0u) << active;
        outer.SetActive(!active);
        EXPECT_EQ(inner.IsActive(), !active);
        outer.SetActive(true);
        outer.Execute();
        EXPECT_EQ(journal, Journal{"inner"}) << active;
        outer.Reset();
        EXPECT_TRUE(inner.Execute()); // reset reached the nested list
        EXPECT_EQ(journal.size(), 2u);
        outer.RemoveList(&inner);
        outer.RemoveList(&inner); // not nested any more: nothing
        outer.Reset();
        // The outer list is empty by now and therefore done. The journal stays at two entries
        // because the second reset no longer reaches the inner list.
        EXPECT_TRUE(outer.Execute());
        EXPECT_EQ(journal.size(), 2u);
    }
}

TEST(CWidgetOpenList, ANestedListRemovedWhileTheListRunsIsNotVisitedAgain)
{
    Journal journal;
    CWidgetOpenList outer;
    CWidgetOpenList first;
    CWidgetOpenList second;
    // The outer list must be inactive while it is filled. Otherwise the first list would run as it
    // is added, before the second one is there to be removed.
    outer.SetActive(false);
    auto* remover = new COpening(journal, "first");
    remover->then = [&] { outer.RemoveList(&second); };
    first.AddCommand(remover);
    second.AddCommand(new COpening(journal, "second"));
    outer.AddList(&first);
    outer.AddList(&second);
    outer.SetActive(true);
    EXPECT_TRUE(outer.Execute());
    EXPECT_EQ(journal, Journal{"first"});
    EXPECT_EQ(outer.GetEntryCount(), 1);
}

TEST(CWidgetOpenList, AnOpeningQueuedWhileTheListRunsOpensInTheSamePass)
{
    Journal journal;
    CWidgetOpenList list;
    auto* opener = new COpening(journal, "window");
    // The list grows while it is being run, and the new entry must still be reached before Execute
    // answers true.
    opener->then = [&] { list.AddCommand(new COpening(journal, "its widget")); };
    list.AddCommand(opener);
    EXPECT_TRUE(list.Execute());
    EXPECT_EQ(journal, (Journal{"window", "its widget"}));
}

TEST(CWidgetOpenList, ExecuteFirstPendingOpensOneEntryAtATime)
{
    Journal journal;
    CWidgetOpenList list;
    auto* failing = new COpening(journal, "b", false);
    list.AddCommand(new COpening(journal, "a"));
    list.AddCommand(failing);
    list.AddCommand(new COpening(journal, "c"));
    list.SetActive(false);
    EXPECT_FALSE(list.ExecuteFirstPending());
    list.SetActive(true);
    // True means that the entry tried has succeeded, not that the list is finished: "a" gives
    // true, "b" false twice and then true, "c" true, and a list with nothing pending true again.
    EXPECT_TRUE(list.ExecuteFirstPending());
    EXPECT_FALSE(list.ExecuteFirstPending());
    EXPECT_FALSE(list.ExecuteFirstPending()); // the same failing one again
    *failing->result() = true;
    EXPECT_TRUE(list.ExecuteFirstPending());
    EXPECT_TRUE(list.ExecuteFirstPending());
    EXPECT_TRUE(list.ExecuteFirstPending()); // all done
    EXPECT_EQ(journal, (Journal{"a", "b", "b", "b", "c"}));
}

TEST(CWidgetOpenList, TheCommandsAreDestroyedWithTheListOrWhenItIsCleared)
{
    Journal journal;
    int destroyed = 0;
    {
        CWidgetOpenList list;
        list.AddCommand(new COpening(journal, "a", true, &destroyed));
        list.AddCommand(new COpening(journal, "b", true, &destroyed));
        list.Clear();
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(list.GetEntryCount(), 0);
        list.AddCommand(new COpening(journal, "c", true, &destroyed));
    }
    // Two commands went with Clear and the third with the list itself. None of them had run.
    EXPECT_EQ(destroyed, 3);
    EXPECT_TRUE(journal.empty());
}

TEST(CWidgetOpenList, AnOpeningThatClearsTheListIsDestroyedOnlyAfterItRan)
{
    Journal journal;
    int destroyed = 0;
    CWidgetOpenList list;
    auto* clearing = new COpening(journal, "a", true, &destroyed);
    clearing->then = [&] {
        list.Clear();
        // Neither command may be destroyed while the callback runs, since the running one still
        // has to return its result. Both are gone once Execute has returned, and "b" was never
        // opened.
        EXPECT_EQ(destroyed, 0);
    };
    list.AddCommand(clearing);
    list.AddCommand(new COpening(journal, "b", true, &destroyed));
    EXPECT_TRUE(list.Execute());
    EXPECT_EQ(journal, Journal{"a"});
    EXPECT_EQ(destroyed, 2);
}

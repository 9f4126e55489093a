/*
 * Checks how a skin collection turns a count into items, and how a FOREACH collection follows the
 * counts of its sources. A test hands over a journal factory, changes a count and compares the
 * journal entries with an expected order. The journal is declared before the collections that
 * write to it, because destroying a collection destroys its items, which write too. The tests do
 * not delete the factories they hand over; where they keep a plain pointer, it is just to read
 * counts and attributes.
 */
#include "AppEngine/CSkinCollection.h"

#include "AppEngine/CForEachSkinCollection.h"
#include "DataModel/CParamInfo.h"
#include "Tests/AppEngine/CSkinCollectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

using Test::CCollectionEventsJournal;
using Test::CJournalItemFactory;
using Test::Journal;

// Only the entries that name one of the words.
Journal Only(const Journal& journal, const std::vector<std::string>& words)
{
    // Matching is by substring, so "create" does not catch "precompile", and "changed" does not
    // catch "pads will change 1". The order of the journal is kept.
    Journal kept;
    for (const std::string& entry : journal)
        for (const std::string& word : words)
            if (entry.find(word) != std::string::npos)
            {
                kept.push_back(entry);
                break;
            }
    return kept;
}

struct SCountCase
{
    int lower;
    int upper;
    int requested;
    int expected;
};

class SkinCollectionCountLimits : public ::testing::TestWithParam<SCountCase>
{
};

TEST_P(SkinCollectionCountLimits, TheCountIsRaisedToTheLowerLimitThenLoweredToTheUpperOne)
{
    const SCountCase& c = GetParam();
    Journal journal;
    CSkinCollection pads("pads");
    auto* factory = new CJournalItemFactory(journal);
    pads.SetItemFactory(factory);
    pads.SetCountLimits(c.lower, c.upper);
    pads.SetCount(c.requested);
    EXPECT_EQ(pads.GetCount(), c.expected);
    EXPECT_EQ(factory->GetCount(), c.expected);
}

// The lower limit is applied first: {2, 5, -1} gives 2 and {2, 5, 9} gives 5. An upper limit of -1
// sets no bound, as 7 stays 7, while 0 is a real bound and turns 3 into 0. A lower limit of -4
// still leaves 0 for a request of -3. Without an upper limit, INT_MAX as request or as lower limit
// ends at kMaxItemCount.
INSTANTIATE_TEST_SUITE_P(Cases, SkinCollectionCountLimits,
                         ::testing::Values(SCountCase{2, 5, 9, 5}, SCountCase{2, 5, -1, 2},
                                           SCountCase{2, 4, 5, 4}, SCountCase{0, -1, 7, 7},
                                           SCountCase{0, -1, -3, 0}, SCountCase{-4, -1, -3, 0},
                                           SCountCase{0, 0, 3, 0},
                                           SCountCase{0, -1, INT_MAX, CSkinCollection::kMaxItemCount},
                                           SCountCase{INT_MAX, -1, 0, CSkinCollection::kMaxItemCount}));

TEST(SkinCollection, ItemsAreBuiltInAscendingOrderWithTheirNamesAndAttributes)
{
    Journal journal;
    CSkinCollection pads("pads");
    auto* factory = new CJournalItemFactory(journal);
    pads.SetItemFactory(factory);
    pads.SetCount(3);
    EXPECT_EQ(Only(journal, {"create"}), (Journal{"create pads[0]", "create pads[1]", "create pads[2]"}));
    EXPECT_EQ(factory->attributes["pads[2]"]["item_id"], "pads[2]");
    EXPECT_EQ(factory->attributes["pads[2]"]["item_index"], "2");

    Journal other;
    CSkinCollection named("bank");
    auto* namedFactory = new CJournalItemFactory(other);
    // The item name replaces "item" in the attribute keys: "pad" gives pad_id and pad_index, and
    // no item_id is written. The items themselves are still named after the collection, as
    // bank[0].
    named.SetItemName("pad");
    named.SetItemFactory(namedFactory);
    named.SetCount(1);
    EXPECT_EQ(namedFactory->attributes["bank[0]"]["pad_id"], "bank[0]");
    EXPECT_EQ(namedFactory->attributes["bank[0]"]["pad_index"], "0");
    EXPECT_EQ(namedFactory->attributes["bank[0]"].count("item_id"), 0u);
}

TEST(SkinCollection, ShrinkingWarnsFirstDisconnectsAllLeavingItemsThenDestroysThemAndTellsLast)
{
    Journal journal;
    CSkinCollection pads("pads");
    pads.SetItemFactory(new CJournalItemFactory(journal));
    pads.SetCount(4);
    journal.clear();
    CCollectionEventsJournal events(journal, pads, "pads");

    pads.SetCount(1);
    ASSERT_FALSE(journal.empty());
    // Read from the unfiltered journal, so a "begin" from the factory ahead of the warning would
    // fail here.
    EXPECT_EQ(journal.front(), "pads will change 1") << "before the factory hears of anything";
    // The disconnects form a complete pass before the first destroy, so no item is destroyed while
    // one leaving beside it is still connected.
    EXPECT_EQ(Only(journal, {"will", "disconnect", "destroy", "changed"}),
              (Journal{"pads will change 1", "disconnect pads[1]", "disconnect pads[2]", "disconnect pads[3]",
                       "destroy pads[1]", "destroy pads[2]", "destroy pads[3]", "pads changed"}));
    EXPECT_NE(pads.GetItem(0), nullptr);
    EXPECT_EQ(pads.GetItem(1), nullptr);
}

TEST(SkinCollection, SettingTheSameCountChangesNothing)
{
    Journal journal;
    CSkinCollection pads("pads");
    pads.SetItemFactory(new CJournalItemFactory(journal));
    pads.SetCount(2);
    journal.clear();
    CCollectionEventsJournal events(journal, pads, "pads");
    pads.SetCount(2);
    // The whole journal is checked, so neither event may be sent and the factory may not even see
    // BeginUpdate.
    EXPECT_TRUE(journal.empty()) << ::testing::PrintToString(journal);
}

TEST(SkinCollection, WithoutFactoryTheCountIsKeptAndTheFactoryBuildsItOnArrival)
{
    Journal journal;
    CSkinCollection pads("pads");
    CCollectionEventsJournal events(journal, pads, "pads");
    pads.SetCount(2);
    EXPECT_EQ(pads.GetCount(), 2);
    EXPECT_EQ(pads.GetItem(0), nullptr);
    // Without a factory the count is stored but no event is sent; the event pair follows when the
    // factory arrives, with the stored count 2.
    EXPECT_TRUE(journal.empty());

    pads.SetItemFactory(new CJournalItemFactory(journal));
    EXPECT_EQ(Only(journal, {"create", "will", "changed"}),
              (Journal{"pads will change 2", "create pads[0]", "create pads[1]", "pads changed"}));
    EXPECT_NE(pads.GetItem(1), nullptr);
    // The collection answers null outside its range, which the journal factory's GetItem does not
    // check itself.
    EXPECT_EQ(pads.GetItem(2), nullptr);
    EXPECT_EQ(pads.GetItem(-1), nullptr);
}

TEST(SkinCollection, ThePreCompileItemIsBuiltOnceAndNeverSitsBesideRealItems)
{
    Journal journal;
    CSkinCollection pads("pads");
    auto* factory = new CJournalItemFactory(journal);
    pads.SetItemFactory(factory);
    EXPECT_TRUE(pads.PreCompile());
    EXPECT_TRUE(pads.PreCompile());
    EXPECT_EQ(Only(journal, {"precompile"}), (Journal{"precompile pads[]"}));
    EXPECT_EQ(factory->attributes["pads[]"]["item_id"], "pads[]");
    EXPECT_EQ(factory->attributes["pads[]"]["item_index"], "0");
    // The pre-compile item takes up a slot in the factory like a real one, with index 0 and empty
    // brackets in its name.
    EXPECT_EQ(factory->GetCount(), 1);

    journal.clear();
    pads.DisconnectPreCompileItem();
    pads.RemovePreCompileItem();
    EXPECT_EQ(Only(journal, {"disconnect", "destroy"}), (Journal{"disconnect pads[]", "destroy pads[]"}));
    EXPECT_EQ(factory->GetCount(), 0);

    // A build that never removed it: the first count change does.
    EXPECT_TRUE(pads.PreCompile());
    journal.clear();
    // The pre-compile item must be gone before pads[0] is created, so the factory ends with 2
    // slots and not 3.
    pads.SetCount(2);
    EXPECT_EQ(Only(journal, {"destroy", "create"}),
              (Journal{"destroy pads[]", "create pads[0]", "create pads[1]"}));
    EXPECT_EQ(factory->GetCount(), 2);
}

TEST(SkinCollection, DestructionDisconnectsEveryItemBeforeDestroyingItAndSendsBothEventsOnce)
{
    Journal journal;
    auto pads = std::make_unique<CSkinCollection>("pads");
    pads->SetItemFactory(new CJournalItemFactory(journal));
    pads->SetCount(2);
    journal.clear();
    CCollectionEventsJournal events(journal, *pads, "pads");
    pads.reset();
    // The listener's destructor runs after this point and would otherwise disconnect from a
    // collection that is gone.
    events.Forget();
    EXPECT_EQ(Only(journal, {"will", "disconnect", "destroy", "changed"}),
              (Journal{"pads will change 0", "disconnect pads[0]", "disconnect pads[1]", "destroy pads[0]",
                       "destroy pads[1]", "pads changed"}));
}

TEST(SkinCollection, DisconnectLetsGoOfEveryItemAndOfTheCountDescriptor)
{
    Journal journal;
    CSkinCollection pads("pads");
    pads.SetItemFactory(new CJournalItemFactory(journal));
    pads.SetCount(2);
    DataModel::Objects::CParamInfo info;
    pads.SetCountInfo(&info);
    ASSERT_EQ(pads.GetCountInfo(), &info);
    journal.clear();
    pads.Disconnect();
    EXPECT_EQ(Only(journal, {"disconnect", "destroy"}),
              (Journal{"disconnect pads[0]", "disconnect pads[1]"}));
    // info is declared after pads and so is destroyed before it; by then Disconnect has made pads
    // drop the pointer.
    EXPECT_EQ(pads.GetCountInfo(), nullptr);
}

// ---- FOREACH ----------------------------------------------------------------------------

struct SSources
{
    // Declared first and so destroyed last: a and b write to it while they are being destroyed.
    Journal journal;
    CSkinCollection a{"A"};
    CSkinCollection b{"B"};
    SSources(int countA, int countB)
    {
        a.SetItemFactory(new CJournalItemFactory(journal));
        b.SetItemFactory(new CJournalItemFactory(journal));
        a.SetCount(countA);
        b.SetCount(countB);
    }
};

TEST(ForEachSkinCollection, FollowsTheSmallestSourceAndNamesTheSourceItems)
{
    // As in a build: the sources are connected before they get their first counts.
    SSources s(0, 0);
    CForEachSkinCollection f("F");
    auto* factory = new CJournalItemFactory(s.journal);
    f.SetItemFactory(factory);
    f.ConnectSource("A", s.a);
    f.ConnectSource("B", s.b);
    s.a.SetCount(3);
    // B is still empty, and the smallest count wins: 3 and 0 give 0, then 3 and 5 give 3.
    EXPECT_EQ(f.GetCount(), 0);
    s.b.SetCount(5);
    EXPECT_EQ(f.GetCount(), 3);
    EXPECT_EQ(factory->GetCount(), 3);
    // Stops here if F[0] was not built, since operator[] below would add an empty entry instead of
    // showing that none exists.
    ASSERT_EQ(factory->attributes.count("F[0]"), 1u);
    const auto& first = factory->attributes["F[0]"];
    EXPECT_EQ(first,
              (std::map<std::string, std::string>{
                  {"item_id", "F[0]"}, {"item_index", "0"}, {"A_item_id", "A[0]"}, {"B_item_id", "B[0]"}}));
    EXPECT_EQ(factory->attributes.count("F[2]"), 1u);
    EXPECT_EQ(factory->attributes.count("F[3]"), 0u);

    s.b.SetCount(2);
    EXPECT_EQ(f.GetCount(), 2);
    s.b.SetCount(9);
    EXPECT_EQ(f.GetCount(), 3);
}

TEST(ForEachSkinCollection, ItsItemsLetGoBeforeTheSourceDestroysItsOwnAndGoRightAfter)
{
    SSources s(3, 5);
    CForEachSkinCollection f("F");
    f.SetItemFactory(new CJournalItemFactory(s.journal));
    // Listening before F does, the journal marks when the source's change is told.
    CCollectionEventsJournal sourceEvents(s.journal, s.a, "A");
    f.ConnectSource("A", s.a);
    s.journal.clear();

    s.a.SetCount(1);
    const Journal order = Only(s.journal, {"F[", "A[", "A changed"});
    // An entry that is missing yields order.size(), which is why the first check compares with the
    // size.
    const auto at = [&](const std::string& entry)
    { return std::find(order.begin(), order.end(), entry) - order.begin(); };
    ASSERT_LT(at("destroy F[2]"), static_cast<long>(order.size())) << ::testing::PrintToString(order);
    // The items of F name those of A, so they must be disconnected before A's go; their own
    // destruction waits for F's recount.
    EXPECT_LT(at("disconnect F[1]"), at("disconnect A[1]"));
    EXPECT_LT(at("disconnect F[2]"), at("disconnect A[1]"));
    EXPECT_LT(at("destroy A[2]"), at("destroy F[1]"));
    EXPECT_LT(at("A changed"), at("destroy F[1]")) << "the items go at the recount after the source's change";
    EXPECT_EQ(f.GetCount(), 1);
}

TEST(ForEachSkinCollection, AnAnonymousOneNamesItsItemsByIndexAlone)
{
    SSources s(2, 2);
    CForEachSkinCollection f("");
    auto* factory = new CJournalItemFactory(s.journal);
    f.SetItemFactory(factory);
    f.ConnectSource("A", s.a);
    // A already had its 2 items when it was connected, so ConnectSource alone must bring F to its
    // count.
    EXPECT_EQ(factory->attributes.count("[0]"), 1u);
    EXPECT_EQ(factory->attributes.count("[1]"), 1u);
}

TEST(ForEachSkinCollection, WithoutSourcesItHasNoItemsAndPreCompilesItsSources)
{
    SSources s(0, 0);
    CForEachSkinCollection f("F");
    auto* factory = new CJournalItemFactory(s.journal);
    f.SetItemFactory(factory);
    EXPECT_EQ(f.GetCount(), 0);
    f.ConnectSource("A", s.a);
    s.journal.clear();
    EXPECT_TRUE(f.PreCompile());
    // The source goes first, and F's own item then names the source's pre-compile item A[] in its
    // attributes. B was not connected and is left alone.
    EXPECT_EQ(Only(s.journal, {"precompile"}), (Journal{"precompile A[]", "precompile F[]"}));
    EXPECT_EQ(factory->attributes["F[]"]["A_item_id"], "A[]");
}

TEST(ForEachSkinCollection, DisconnectStopsFollowingTheSources)
{
    SSources s(2, 2);
    CForEachSkinCollection f("F");
    f.SetItemFactory(new CJournalItemFactory(s.journal));
    f.ConnectSource("A", s.a);
    f.Disconnect();
    // A grows to 4, but F keeps the 2 items it had when it was disconnected.
    s.a.SetCount(4);
    EXPECT_EQ(f.GetCount(), 2);
}

} // namespace
} // namespace Corvel::AppEngine

/*
 * Checks a dictionary of named objects: lookup, refusal of duplicates and nulls, ownership,
 * removal events and iteration. Objects and a removal listener write to one shared journal, so a
 * test can read from a single list what was destroyed and whether its removal event came first.
 * The last argument of AddObject decides ownership: with 1 the dictionary destroys the object,
 * even when it refuses it, and with 0 the object stays the caller's.
 */
#include "AppEngine/CAppObjectsDictionary.h"

#include "Core/CMemMessageLog.h"
#include "DataModel/CDynamicObject.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::AppEngine
{
namespace
{

// A model object that records its destruction in a shared journal.
class CJournaledObject : public Runtime::CDynamicObject
{
public:
    CJournaledObject(std::vector<std::string>& journal, const char* tag) : m_Journal(journal), m_Tag(tag) {}
    ~CJournaledObject() override { m_Journal.push_back("destroyed " + m_Tag); }

private:
    // Held by reference and written to in the destructor, so the journal has to be declared before
    // whatever may own or hold these objects.
    std::vector<std::string>& m_Journal;
    std::string m_Tag;
};

// Writes the name of each removed entry to the same journal as the destructions, which makes their
// order comparable.
class CRemovedListener : public Core::TIArgCommand<Runtime::IConstDynamicObjectsDictionary::Entry&>
{
public:
    explicit CRemovedListener(std::vector<std::string>& journal) : m_Journal(journal) {}
    void Execute(Runtime::IConstDynamicObjectsDictionary::Entry& entry) override
    {
        m_Journal.push_back(std::string("removed ") + entry.name);
    }

private:
    std::vector<std::string>& m_Journal;
};

TEST(CAppObjectsDictionary, DuplicateKeepsFirstDestroysOwnedSecondAndLogsOnce)
{
    std::vector<std::string> journal;
    CoreUtilities::CMemMessageLog log;
    CAppObjectsDictionary dictionary(&log);
    auto* first = new CJournaledObject(journal, "first");
    ASSERT_TRUE(dictionary.AddObject("gain", first, 1));

    // Ownership passes with the call, not with its success: the refused object is destroyed at
    // once, so a caller must not use its pointer after a false result.
    EXPECT_FALSE(dictionary.AddObject("gain", new CJournaledObject(journal, "second"), 1));

    EXPECT_EQ(dictionary.Find("gain"), first);
    EXPECT_EQ(journal, std::vector<std::string>{"destroyed second"});
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.GetMessageType(0), 0);
    EXPECT_STREQ(log.GetMessageText(0), "'gain' : this object identifier already exists, use another identifier.");
}

TEST(CAppObjectsDictionary, DuplicateWithoutLogIsRefusedSilentlyAndUnownedObjectSurvives)
{
    std::vector<std::string> journal;
    CAppObjectsDictionary dictionary;
    auto* first = new CJournaledObject(journal, "first");
    ASSERT_TRUE(dictionary.AddObject("gain", first, 1));
    // Lives on the stack, so the refusal must not delete it; the empty journal below confirms
    // that.
    CJournaledObject second(journal, "second");

    EXPECT_FALSE(dictionary.AddObject("gain", &second, 0));
    EXPECT_EQ(dictionary.Find("gain"), first);
    EXPECT_TRUE(journal.empty());

    // A log attached later reports later duplicates only.
    CoreUtilities::CMemMessageLog log;
    // The setter returns the log it replaces: null here, and the address of this log when it is
    // cleared below.
    EXPECT_EQ(dictionary.SetMessageLog(&log), nullptr);
    EXPECT_EQ(dictionary.GetMessageLog(), &log);
    EXPECT_FALSE(dictionary.AddObject("gain", &second, 0));
    EXPECT_EQ(log.Count(), 1u);
    // The log is declared after the dictionary and destroyed before it, so it is detached first.
    EXPECT_EQ(dictionary.SetMessageLog(nullptr), &log);
}

TEST(CAppObjectsDictionary, NullNameOrObjectIsRefusedWithoutDuplicateMessage)
{
    std::vector<std::string> journal;
    CoreUtilities::CMemMessageLog log;
    CAppObjectsDictionary dictionary(&log);
    ASSERT_TRUE(dictionary.AddObject("gain", new CJournaledObject(journal, "gain"), 1));

    // A null name is refused, but the object was handed over and is still destroyed.
    EXPECT_FALSE(dictionary.AddObject(nullptr, new CJournaledObject(journal, "nameless"), 1));
    // The name is already taken, yet the log stays empty: a null object is turned down without
    // being reported as a duplicate.
    EXPECT_FALSE(dictionary.AddObject("gain", nullptr, 1));
    EXPECT_FALSE(dictionary.AddObject("other", nullptr, 0));

    EXPECT_EQ(journal, std::vector<std::string>{"destroyed nameless"});
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(dictionary.Find(nullptr), nullptr);
    // An arbitrary mark: a failed detach must leave the output argument as it was. The 5 in the
    // detach test serves the same purpose.
    std::int32_t owned = 7;
    EXPECT_EQ(dictionary.DetachObject(nullptr, owned), nullptr);
    EXPECT_EQ(owned, 7);
    dictionary.RemoveObject(nullptr);
    EXPECT_NE(dictionary.Find("gain"), nullptr);
}

TEST(CAppObjectsDictionary, FindIsExactAndCaseSensitive)
{
    Runtime::CDynamicObject gain;
    CAppObjectsDictionary dictionary;
    ASSERT_TRUE(dictionary.AddObject("Gain", &gain, 0));

    EXPECT_EQ(dictionary.Find("Gain"), &gain);
    // Covers other casing, a trailing space, a mere prefix and the empty string, so neither
    // trimming nor partial matching would pass.
    for (const char* other : {"gain", "GAIN", "Gain ", "Gai", ""})
        EXPECT_EQ(dictionary.Find(other), nullptr) << other;
}

TEST(CAppObjectsDictionary, DetachHandsBackOwnedObjectAfterRemovedEvent)
{
    std::vector<std::string> journal;
    CRemovedListener listener(journal);
    CAppObjectsDictionary dictionary;
    dictionary.GetObjectRemovedEvent().Connect(listener);
    auto* gain = new CJournaledObject(journal, "gain");
    ASSERT_TRUE(dictionary.AddObject("gain", gain, 1));

    std::int32_t owned = 0;
    // The cast holds because the entry was added as this type. The dictionary owned the object and
    // now gives it up, so the pointer has to delete it.
    std::unique_ptr<CJournaledObject> detached(static_cast<CJournaledObject*>(dictionary.DetachObject("gain", owned)));

    EXPECT_EQ(detached.get(), gain);
    EXPECT_EQ(owned, 1);
    // Detaching raises the removal event like any removal, but no "destroyed gain" may follow
    // while the caller holds the object.
    EXPECT_EQ(journal, std::vector<std::string>{"removed gain"});
    EXPECT_EQ(dictionary.Find("gain"), nullptr);
    owned = 5;
    EXPECT_EQ(dictionary.DetachObject("gain", owned), nullptr);
    EXPECT_EQ(owned, 5);
    dictionary.GetObjectRemovedEvent().DisconnectAll(&listener);
}

TEST(CAppObjectsDictionary, RemovalAndDestructionDestroyOwnedObjectsEachAfterItsRemovedEvent)
{
    std::vector<std::string> journal;
    CRemovedListener listener(journal);
    // The borrowed object, like the listener, is declared outside the block because the dictionary
    // still uses both while it is being destroyed.
    CJournaledObject borrowed(journal, "borrowed");
    {
        CAppObjectsDictionary dictionary;
        dictionary.GetObjectRemovedEvent().Connect(listener);
        ASSERT_TRUE(dictionary.AddObject("a", new CJournaledObject(journal, "a"), 1));
        ASSERT_TRUE(dictionary.AddObject("b", new CJournaledObject(journal, "b"), 1));
        ASSERT_TRUE(dictionary.AddObject("c", &borrowed, 0));

        dictionary.RemoveObject("a");
        // An unknown name is ignored: no event and no journal line.
        dictionary.RemoveObject("absent");
        EXPECT_EQ(journal, (std::vector<std::string>{"removed a", "destroyed a"}));
        journal.clear();
    }
    // The lines for b's removal, b's destruction and c's removal. The borrowed object adds no
    // destruction line, as it outlives the dictionary.
    ASSERT_EQ(journal.size(), 3u);
    // Hash order is not fixed: check each object's own sequence.
    const auto position = [&](const std::string& line) { return std::find(journal.begin(), journal.end(), line); };
    // A missing "removed b" yields end() and fails here, but a missing "destroyed b" would pass,
    // since end() lies after every position. The next check closes that gap.
    EXPECT_LT(position("removed b"), position("destroyed b"));
    EXPECT_NE(position("destroyed b"), journal.end());
    EXPECT_NE(position("removed c"), journal.end());
}

TEST(CAppObjectsDictionary, IteratesEveryNameAndObject)
{
    Runtime::CDynamicObject a;
    Runtime::CDynamicObject b;
    CAppObjectsDictionary dictionary;
    ASSERT_TRUE(dictionary.AddObject("a", &a, 0));
    ASSERT_TRUE(dictionary.AddObject("b", &b, 0));

    // The caller owns the iterators it asks for, hence the unique_ptr here and below.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(dictionary.NewNameIterator());
    ASSERT_NE(names, nullptr);
    std::vector<std::string> seen;
    for (names->First(); !names->IsEnd(); names->Next())
        seen.emplace_back(names->GetCurrent());
    // Sorted because the dictionary's order is not fixed; the objects below are searched for by
    // address for the same reason.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));

    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(dictionary.NewIterator());
    ASSERT_NE(objects, nullptr);
    std::vector<Runtime::IDynamicObject*> found;
    for (objects->First(); !objects->IsEnd(); objects->Next())
        found.push_back(&objects->Get());
    // Together with the two searches, the size shows that each object is visited exactly once.
    EXPECT_EQ(found.size(), 2u);
    EXPECT_NE(std::find(found.begin(), found.end(), &a), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), &b), found.end());
}

} // namespace
} // namespace Corvel::AppEngine

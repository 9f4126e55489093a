#include "DataModel/CDynamicObjectsDictionary.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Corvel::Runtime {
namespace {

// An object that counts the live instances and tells whether it is still alive.
class CObject : public IDynamicObject
{
public:
    explicit CObject(int& live) : m_Live(live) { ++m_Live; }
    ~CObject() override
    {
        m_Alive = false;
        --m_Live;
    }
    const void* GetInterface(const char*) const override { return nullptr; }
    void* GetInterface(const char*) override { return nullptr; }
    bool IsAlive() const { return m_Alive; }

private:
    int& m_Live;
    bool m_Alive = true;
};

using Entry = IConstDynamicObjectsDictionary::Entry;

class CRecorder : public Core::TIArgCommand<Entry&>
{
public:
    void Execute(Entry& entry) override
    {
        names.push_back(entry.name);
        alive.push_back(static_cast<CObject*>(entry.object)->IsAlive());
        if (onCall)
            onCall(entry);
    }

    std::vector<std::string> names;
    std::vector<bool> alive;
    std::function<void(Entry&)> onCall;
};

class CDynamicObjectsDictionaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dictionary.GetObjectAddedEvent().Connect(added);
        dictionary.GetObjectRemovedEvent().Connect(removed);
    }
    // Borrowed objects of a test are gone by now: nobody may look at them again.
    void TearDown() override
    {
        dictionary.GetObjectAddedEvent().DisconnectAll(&added);
        dictionary.GetObjectRemovedEvent().DisconnectAll(&removed);
    }

    int live = 0;
    CRecorder added;
    CRecorder removed;
    CDynamicObjectsDictionary dictionary;
};

TEST_F(CDynamicObjectsDictionaryTest, DuplicateNameIsRefusedSilentlyAndItsOwnedObjectDestroyed)
{
    auto* first = new CObject(live);
    EXPECT_TRUE(dictionary.AddObject("Gain", first, 1));
    EXPECT_EQ(added.names, std::vector<std::string>{"Gain"});

    EXPECT_FALSE(dictionary.AddObject("Gain", new CObject(live), 1));
    EXPECT_EQ(live, 1);
    CObject borrowed(live);
    EXPECT_FALSE(dictionary.AddObject("Gain", &borrowed, 0));
    EXPECT_TRUE(borrowed.IsAlive());
    EXPECT_FALSE(dictionary.AddObject(nullptr, new CObject(live), 1));
    EXPECT_EQ(live, 2);

    EXPECT_EQ(added.names.size(), 1u);
    EXPECT_TRUE(removed.names.empty());
    EXPECT_EQ(dictionary.GetObject("Gain"), first);
}

TEST_F(CDynamicObjectsDictionaryTest, NamesAreExactAndCaseSensitive)
{
    CObject lower(live);
    CObject upper(live);
    ASSERT_TRUE(dictionary.AddObject("gain", &lower, 0));
    ASSERT_TRUE(dictionary.AddObject("Gain", &upper, 0));
    EXPECT_EQ(dictionary.GetObject("gain"), &lower);
    EXPECT_EQ(dictionary.GetObject("Gain"), &upper);
    EXPECT_EQ(dictionary.GetObject("GAIN"), nullptr);
    EXPECT_EQ(dictionary.GetObject(nullptr), nullptr);
}

TEST_F(CDynamicObjectsDictionaryTest, RemoveAllTellsEachObjectOnceWhileItIsAlive)
{
    for (const char* name : {"a", "b", "c", "d"})
        ASSERT_TRUE(dictionary.AddObject(name, new CObject(live), 1));
    dictionary.RemoveAll();

    EXPECT_EQ(live, 0);
    EXPECT_EQ(std::set<std::string>(removed.names.begin(), removed.names.end()),
              (std::set<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(removed.names.size(), 4u);
    EXPECT_EQ(removed.alive, std::vector<bool>(4, true));
    EXPECT_EQ(dictionary.GetObject("a"), nullptr);
}

TEST_F(CDynamicObjectsDictionaryTest, ListenerThatRemovesOthersDuringRemoveAllLeavesNoStaleEntry)
{
    for (const char* name : {"a", "b", "c", "d", "e"})
        ASSERT_TRUE(dictionary.AddObject(name, new CObject(live), 1));
    // Each notification removes one other object, through the dictionary itself;
    // a second listener sees the nested removals as well.
    CRecorder counter;
    dictionary.GetObjectRemovedEvent().Connect(counter);
    removed.onCall = [&](Entry& entry) {
        for (const char* name : {"a", "b", "c", "d", "e"})
        {
            if (std::string(name) != entry.name && dictionary.GetObject(name) != nullptr)
            {
                dictionary.RemoveObject(name);
                return;
            }
        }
    };
    dictionary.RemoveAll();
    dictionary.GetObjectRemovedEvent().DisconnectAll(&counter);

    EXPECT_EQ(live, 0);
    EXPECT_EQ(counter.names.size(), 5u);
    EXPECT_EQ(std::set<std::string>(counter.names.begin(), counter.names.end()).size(), 5u);
    EXPECT_EQ(counter.alive, std::vector<bool>(5, true));
}

TEST_F(CDynamicObjectsDictionaryTest, RemoveAndDetachFollowTheOwnedFlag)
{
    CObject borrowed(live);
    auto* owned = new CObject(live);
    ASSERT_TRUE(dictionary.AddObject("borrowed", &borrowed, 0));
    ASSERT_TRUE(dictionary.AddObject("owned", owned, 1));

    const std::string callerName = "borrowed";
    dictionary.RemoveObject(callerName.c_str());
    EXPECT_EQ(removed.names, std::vector<std::string>{"borrowed"});
    EXPECT_TRUE(borrowed.IsAlive());
    EXPECT_EQ(dictionary.GetObject("borrowed"), nullptr);

    std::int32_t ownedFlag = 7;
    EXPECT_EQ(dictionary.DetachObject("unknown", ownedFlag), nullptr);
    EXPECT_EQ(dictionary.DetachObject(nullptr, ownedFlag), nullptr);
    EXPECT_EQ(ownedFlag, 7);
    dictionary.RemoveObject("unknown");
    dictionary.RemoveObject(nullptr);
    EXPECT_EQ(removed.names.size(), 1u);

    std::unique_ptr<IDynamicObject> detached(dictionary.DetachObject("owned", ownedFlag));
    EXPECT_EQ(detached.get(), owned);
    EXPECT_EQ(ownedFlag, 1);
    EXPECT_EQ(removed.names.back(), "owned");
    EXPECT_TRUE(owned->IsAlive());
    EXPECT_EQ(dictionary.GetObject("owned"), nullptr);
}

TEST_F(CDynamicObjectsDictionaryTest, IteratorsWalkEveryObjectAndName)
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(dictionary.NewNameIterator());
    names->First();
    EXPECT_TRUE(names->IsEnd());

    CObject a(live);
    CObject b(live);
    ASSERT_TRUE(dictionary.AddObject("a", &a, 0));
    ASSERT_TRUE(dictionary.AddObject("b", &b, 0));

    std::set<std::string> seenNames;
    names.reset(dictionary.NewNameIterator());
    EXPECT_TRUE(names->IsEnd());  // not started
    for (names->First(); !names->IsEnd(); names->Next())
        seenNames.insert(names->GetCurrent());
    EXPECT_EQ(seenNames, (std::set<std::string>{"a", "b"}));

    std::set<const IDynamicObject*> seen;
    std::unique_ptr<Containers::IIterator<IDynamicObject>> objects(dictionary.NewIterator());
    for (objects->First(); !objects->IsEnd(); objects->Next())
        seen.insert(&objects->Get());
    std::unique_ptr<Containers::IConstIterator<IDynamicObject>> constObjects(dictionary.NewConstIterator());
    for (constObjects->First(); !constObjects->IsEnd(); constObjects->Next())
        seen.insert(&constObjects->Get());
    EXPECT_EQ(seen, (std::set<const IDynamicObject*>{&a, &b}));

    objects->First();
    objects->SetEnd();
    EXPECT_TRUE(objects->IsEnd());
    objects->Next();
    EXPECT_TRUE(objects->IsEnd());
}

} // namespace
} // namespace Corvel::Runtime

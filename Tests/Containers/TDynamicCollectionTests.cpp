#include "Containers/TCollection.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/THolder.h"

#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Corvel::Containers::IConstVector;
using Corvel::Containers::IVector;
using Corvel::CoreUtilities::TCollection;
using Corvel::CoreUtilities::TDynamicCollection;

class IFlag
{
public:
    virtual bool IsSet() const = 0;
    virtual void Set() = 0;
    virtual ~IFlag() = default;
};

class CFlag : public IFlag
{
public:
    bool IsSet() const override { return m_Set; }
    void Set() override { m_Set = true; }

private:
    bool m_Set = false;
};

using FlagCollection = TDynamicCollection<CFlag, IFlag, IVector<IFlag>>;

TEST(TDynamicCollectionTests, WritableCollectionExposesItsVectorThroughTheInterface)
{
    FlagCollection flags;
    flags.GetVector().SetSize(3);
    IVector<IFlag>& writable = flags;
    EXPECT_EQ(writable.GetCount(), 3);

    writable.GetAt(1).Set();
    EXPECT_TRUE(flags.GetVector()[1].IsSet());
    EXPECT_FALSE(flags.GetVector()[0].IsSet());

    // Growing keeps the states and adds clear flags.
    flags.GetVector().SetSize(5);
    const IConstVector<IFlag>& readOnly = flags;
    EXPECT_EQ(readOnly.GetCount(), 5);
    EXPECT_TRUE(readOnly.GetAt(1).IsSet());
    EXPECT_FALSE(readOnly.GetAt(4).IsSet());

    // A copy takes the other's states.
    FlagCollection copy(flags);
    EXPECT_EQ(copy.GetCount(), 5);
    EXPECT_TRUE(copy.GetAt(1).IsSet());
    FlagCollection assigned;
    assigned = flags;
    EXPECT_TRUE(assigned.GetAt(1).IsSet());
    EXPECT_EQ(assigned.GetCount(), 5);
}

TEST(TDynamicCollectionTests, ReadOnlyCollectionOfPlainValues)
{
    TDynamicCollection<int, int> values;
    values.GetVector().SetSize(2);
    values.GetVector()[0] = 4;
    values.GetVector()[1] = 9;
    const IConstVector<int>& view = values;
    EXPECT_EQ(view.GetCount(), 2);
    EXPECT_EQ(view.GetAt(1), 9);

    Corvel::Test::CAllocationCounter counter;
    int sum = 0;
    for (int i = 0; i < view.GetCount(); ++i)
        sum += view.GetAt(i);
    EXPECT_EQ(sum, 13);
    EXPECT_EQ(counter.GetCount(), 0u);
}

class CCounted : public IFlag
{
public:
    explicit CCounted(int& destroyed)
        : m_Destroyed(destroyed)
    {
    }
    ~CCounted() override { ++m_Destroyed; }
    bool IsSet() const override { return true; }
    void Set() override {}

private:
    int& m_Destroyed;
};

TEST(TCollectionTests, OwnsAndDeletesItsElements)
{
    int destroyed = 0;
    {
        TCollection<CCounted, IFlag> collection;
        EXPECT_EQ(collection.GetCount(), 0);
        collection.Add(new CCounted(destroyed));
        collection.Add(nullptr);
        collection.Add(new CCounted(destroyed));
        const IConstVector<IFlag>& view = collection;
        EXPECT_EQ(view.GetCount(), 2);
        EXPECT_TRUE(view.GetAt(1).IsSet());
    }
    EXPECT_EQ(destroyed, 2);
}

// The held object is built before the bases that follow the holder.
struct CBuildOrder
{
    std::string log;
};

class CUsesHeld : public Corvel::Core::THolder<CBuildOrder>
{
public:
    CUsesHeld() { GetHeld().log += "base;"; }
};

class CAfterHolder
{
public:
    explicit CAfterHolder(CBuildOrder& order) { order.log += "after;"; }
};

class CTwoBases : public Corvel::Core::THolder<CBuildOrder>, public CAfterHolder
{
public:
    CTwoBases()
        : THolder(CBuildOrder{"held;"})
        , CAfterHolder(GetHeld())
    {
    }
};

TEST(THolderTests, HeldObjectIsBuiltBeforeLaterBases)
{
    CTwoBases twoBases;
    EXPECT_EQ(twoBases.GetHeld().log, "held;after;");
    CUsesHeld single;
    EXPECT_EQ(single.GetHeld().log, "base;");
}

} // namespace

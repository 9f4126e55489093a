#include "Containers/TOwnership.h"

#include <gtest/gtest.h>

namespace {

using Corvel::Core::IDestroy;
using Corvel::Core::IVoid;
using Corvel::Core::TOwnership;

class ITracked
{
public:
    virtual ~ITracked() = default;
};

// Counts its own destructions in a counter owned by the test.
class CTracked : public ITracked
{
public:
    explicit CTracked(int& destroyed)
        : m_Destroyed(destroyed)
    {
    }
    ~CTracked() override { ++m_Destroyed; }

private:
    int& m_Destroyed;
};

TEST(TOwnershipTests, ReleaseDestroysOnlyOwnedPointees)
{
    struct Case
    {
        int owned;
        int expectedDestroyed;
    };
    const Case cases[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
    for (const Case& c : cases)
    {
        int destroyed = 0;
        CTracked object(destroyed);
        CTracked* pointee = c.owned == 1 ? new CTracked(destroyed) : &object;
        TOwnership<ITracked> holder(pointee, c.owned);
        EXPECT_EQ(holder.Get(), pointee);
        holder.Release();
        EXPECT_EQ(destroyed, c.expectedDestroyed) << "owned " << c.owned;
        EXPECT_EQ(holder.Get(), nullptr);
        EXPECT_EQ(holder.GetOwned(), 1);
    }
}

TEST(TOwnershipTests, DestructionThroughTheVoidHolderDestroysAnOwnedPointee)
{
    int destroyed = 0;
    IVoid* holder = new TOwnership<ITracked>(new CTracked(destroyed), 1);
    IDestroy* destroyable = holder;
    delete destroyable;
    EXPECT_EQ(destroyed, 1);

    CTracked borrowed(destroyed);
    {
        TOwnership<ITracked> borrowing(&borrowed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(TOwnershipTests, SetDestroysTheOwnedPreviousPointeeUnlessItIsTheSame)
{
    int destroyed = 0;
    auto* first = new CTracked(destroyed);
    TOwnership<ITracked> holder(first, 1);

    holder.Set(first, 1);
    EXPECT_EQ(destroyed, 0);

    CTracked borrowed(destroyed);
    holder.Set(&borrowed, 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(holder.GetOwned(), 0);

    holder.Set(new CTracked(destroyed), 1);
    EXPECT_EQ(destroyed, 1);

    // An owner that hands the pointee on clears the flag first.
    ITracked* handedOn = holder.Get();
    holder.SetOwned(0);
    holder.Release();
    EXPECT_EQ(destroyed, 1);
    delete handedOn;
    EXPECT_EQ(destroyed, 2);
}

TEST(TOwnershipTests, DefaultHolderIsEmptyAndOwned)
{
    const TOwnership<ITracked> holder;
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_EQ(holder.GetOwned(), 1);
}

} // namespace

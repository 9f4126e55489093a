/*
 * Checks a command that binds an object and a member function and gets its argument at the call,
 * and a wrapper that stores the argument so that the pair runs as a plain command. The receiver
 * records what reached it, and a counter kept outside the objects tells how many arguments were
 * destroyed.
 */
#include "Core/TArgCommand.h"
#include "Core/TArgCommandWrapper.h"

#include <gtest/gtest.h>

namespace Corvel::Core {
namespace {

struct CCounted
{
    explicit CCounted(int* destroyed) : m_pDestroyed(destroyed) {}
    ~CCounted() { ++*m_pDestroyed; }
    int* m_pDestroyed;
};

class CReceiver
{
public:
    void Add(int value) { m_Sum += value; }
    void Take(CCounted* counted) { m_Last = counted; }
    int m_Sum = 0;
    CCounted* m_Last = nullptr;
};

TEST(TArgCommand, CallsTheMemberWithTheArgumentAndIgnoresAMissingBinding)
{
    CReceiver receiver;
    TArgCommand<CReceiver, int> add(&receiver, &CReceiver::Add);
    TIArgCommand<int>& asInterface = add;
    asInterface.Execute(3);
    asInterface.Execute(4);
    EXPECT_EQ(receiver.m_Sum, 7);

    TArgCommand<CReceiver, int> noObject(nullptr, &CReceiver::Add);
    TArgCommand<CReceiver, int> noMember(&receiver, nullptr);
    noObject.Execute(5);
    noMember.Execute(5);
    EXPECT_EQ(receiver.m_Sum, 7);
}

TEST(TArgCommandWrapper, CallsWithTheStoredArgument)
{
    CReceiver receiver;
    using CAdd = TArgCommand<CReceiver, int>;
    TArgCommandWrapper<CAdd> addTwo(CAdd(&receiver, &CReceiver::Add), 2);
    ICommand& command = addTwo;
    command.Execute();
    command.Execute();
    EXPECT_EQ(receiver.m_Sum, 4);
}

TEST(TArgCommandWrapper, DestroysAPointerArgumentOnlyWhenOwned)
{
    CReceiver receiver;
    using CTake = TArgCommand<CReceiver, CCounted*>;
    int destroyed = 0;
    CCounted borrowed(&destroyed);
    {
        // The last argument decides ownership: with 1 the wrapper deletes the pointer at its end,
        // with 0 it must not, as borrowed lives on the stack.
        TArgCommandWrapper<CTake> owning(CTake(&receiver, &CReceiver::Take), new CCounted(&destroyed), 1);
        TArgCommandWrapper<CTake> borrowing(CTake(&receiver, &CReceiver::Take), &borrowed, 0);
        borrowing.Execute();
        EXPECT_EQ(receiver.m_Last, &borrowed);
    }
    // Only the owned object is gone; borrowed counts itself when the test returns.
    EXPECT_EQ(destroyed, 1);
}

} // namespace
} // namespace Corvel::Core

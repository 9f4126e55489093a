/*
 * Checks the command variants that bind an object to a member function, with and without argument,
 * result or const. Each call goes to an object that records it, often through the interface
 * reference that callers would hold. Commands without an object must do nothing.
 */
#include "Core/TCommand.h"

#include <string>

#include <gtest/gtest.h>

#include "Core/TArgReturnCommand.h"
#include "Core/TConstArgCommand.h"
#include "Core/TConstCommand.h"
#include "Core/TReturnCommand.h"

namespace Corvel::Core {
namespace {

class CBase
{
public:
    virtual ~CBase() = default;
    virtual void Run() { m_Log += "base"; }
    // A const member can record its calls only in mutable fields.
    void Peek() const { ++m_Peeks; }
    void Add(int value) const { m_Sum += value; }
    bool Ready() { return m_Ready; }
    // The comma stores a copy of the text first and then returns whether it was non-empty.
    bool Accept(const std::string& text) { return m_Last = text, !text.empty(); }

    std::string m_Log;
    mutable int m_Peeks = 0;
    mutable int m_Sum = 0;
    bool m_Ready = true;
    std::string m_Last;
};

class CDerived : public CBase
{
public:
    void Run() override { m_Log += "derived"; }
};

TEST(TCommand, CallsTheBoundMemberResolvingVirtualsAtCallTime)
{
    CDerived object;
    // Bound as CBase::Run, yet a pointer to a virtual member picks the override of the actual
    // object, so the log reads "derived".
    TCommand<CBase> command(&object, &CBase::Run);
    ICommand& asCommand = command;
    asCommand.Execute();
    EXPECT_EQ(object.m_Log, "derived");

    TConstCommand<CBase> peek(&object, &CBase::Peek);
    peek.Execute();
    peek.Execute();
    EXPECT_EQ(object.m_Peeks, 2);
}

TEST(TCommand, UnboundCommandsDoNothing)
{
    TCommand<CBase> command;
    command.Execute();
    TCommand<CBase> noMember(nullptr, &CBase::Run);
    noMember.Execute();

    TConstArgCommand<CBase, int> add(nullptr, &CBase::Add);
    add.Execute(3);

    TReturnCommand<CBase, bool> ready(nullptr, &CBase::Ready);
    // With no object there is no result to pass on, and the command answers false.
    EXPECT_FALSE(ready.Execute());
}

TEST(TReturnCommand, ReturnsTheMemberResult)
{
    CBase object;
    TReturnCommand<CBase, bool> ready(&object, &CBase::Ready);
    TIReturnCommand<bool>& asCommand = ready;
    EXPECT_TRUE(asCommand.Execute());
    object.m_Ready = false;
    EXPECT_FALSE(asCommand.Execute());
}

TEST(TArgReturnCommand, PassesTheArgumentThroughAndReturnsTheResult)
{
    CBase object;
    TArgReturnCommand<CBase, bool, const std::string&> accept(&object, &CBase::Accept);
    TIArgReturnCommand<bool, const std::string&>& asCommand = accept;
    // The literal becomes a temporary string that lives until the call ends, so m_Last has to be a
    // copy.
    EXPECT_TRUE(asCommand.Execute("GROUP"));
    EXPECT_EQ(object.m_Last, "GROUP");
    EXPECT_FALSE(asCommand.Execute(""));
}

TEST(TConstArgCommand, CallsTheConstMemberWithTheArgument)
{
    const CBase object;
    TConstArgCommand<CBase, int> add(&object, &CBase::Add);
    TIArgCommand<int>& asCommand = add;
    asCommand.Execute(2);
    asCommand.Execute(5);
    EXPECT_EQ(object.m_Sum, 7);
}

} // namespace
} // namespace Corvel::Core

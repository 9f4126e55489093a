/*
 * Checks that CCallbackHelper connects a command to an event provider on construction and
 * disconnects it on destruction. Provider and commands are declared before the helper's block, so
 * they outlive it.
 */
#include "Core/CCallbackHelper.h"

#include <gtest/gtest.h>

#include "Core/CEventProvider.h"
#include "Tests/Support/CCountingCommand.h"

namespace Corvel::CoreUtilities {
namespace {

using Test::CCountingCommand;

TEST(CCallbackHelper, KeepsTheCommandConnectedForExactlyItsLifetime)
{
    Core::CEventProvider provider;
    CCountingCommand command;
    {
        CCallbackHelper helper(&provider, &command);
        provider.Notify();
        EXPECT_EQ(command.m_Count, 1);
    }
    provider.Notify();
    EXPECT_EQ(command.m_Count, 1);
    EXPECT_EQ(provider.GetListenerCount(), 0u);
}

TEST(CCallbackHelper, RemovesEveryConnectionOfItsCommandButNoOther)
{
    Core::CEventProvider provider;
    CCountingCommand command;
    CCountingCommand other;
    provider.Connect(&other);
    {
        CCallbackHelper helper(&provider, &command);
        // A second connection that the helper did not make; its destructor must remove this one as
        // well.
        provider.Connect(&command);
    }
    provider.Notify();
    EXPECT_EQ(command.m_Count, 0);
    EXPECT_EQ(other.m_Count, 1);
}

} // namespace
} // namespace Corvel::CoreUtilities

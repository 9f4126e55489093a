#include "Core/CCallbackHelper.h"

#include <gtest/gtest.h>

#include "Core/CEventProvider.h"

namespace Corvel::CoreUtilities {
namespace {

class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++m_Count; }
    int m_Count = 0;
};

TEST(CCallbackHelper, KeepsTheCommandConnectedForExactlyItsLifetime)
{
    Core::CEventProvider provider;
    CCounter command;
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
    CCounter command;
    CCounter other;
    provider.Connect(&other);
    {
        CCallbackHelper helper(&provider, &command);
        provider.Connect(&command);
    }
    provider.Notify();
    EXPECT_EQ(command.m_Count, 0);
    EXPECT_EQ(other.m_Count, 1);
}

} // namespace
} // namespace Corvel::CoreUtilities

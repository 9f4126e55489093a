/*
 * Checks that a listener on the mux hears the notifications of two independent providers, and that
 * the mux keeps one connection on each source until it is destroyed. The sources outlive the mux
 * in both tests.
 */
#include "Core/CEventProviderMux.h"

#include <memory>

#include <gtest/gtest.h>

#include "Tests/Support/CCountingCommand.h"

namespace Corvel::CoreUtilities {
namespace {

using Test::CCountingCommand;

TEST(CEventProviderMux, NotifiesOnceForEachNotificationOfEitherSource)
{
    Core::CEventProvider first;
    Core::CEventProvider second;
    CEventProviderMux mux(&first, &second);
    CCountingCommand listener;
    mux.Connect(&listener);

    first.Notify();
    EXPECT_EQ(listener.m_Count, 1);
    second.Notify();
    EXPECT_EQ(listener.m_Count, 2);
    first.Notify();
    second.Notify();
    EXPECT_EQ(listener.m_Count, 4);
}

TEST(CEventProviderMux, DestructionDisconnectsFromBothSources)
{
    Core::CEventProvider first;
    Core::CEventProvider second;
    auto mux = std::make_unique<CEventProviderMux>(&first, &second);
    EXPECT_EQ(first.GetListenerCount(), 1u);
    EXPECT_EQ(second.GetListenerCount(), 1u);
    mux.reset();
    EXPECT_EQ(first.GetListenerCount(), 0u);
    EXPECT_EQ(second.GetListenerCount(), 0u);
    // If either source still held its entry, these calls would reach the destroyed mux.
    first.Notify();
    second.Notify();
}

} // namespace
} // namespace Corvel::CoreUtilities

/*
 * Checks a provider that relays the notifications of one replaceable source to its own listeners.
 * Setting a source moves the wrapper's single connection from the old source to the new one, and
 * setting null just drops it. Listeners stay connected to the wrapper through these changes.
 */
#include "Core/CEventProviderWrapper.h"

#include <memory>

#include <gtest/gtest.h>

#include "Tests/Support/CCountingCommand.h"

namespace Corvel::Core {
namespace {

using Test ::CCountingCommand;

TEST(CEventProviderWrapper, RelaysOnlyTheCurrentSource)
{
    CEventProvider first;
    CEventProvider second;
    CEventProviderWrapper wrapper;
    CCountingCommand listener;
    wrapper.Connect(&listener);

    wrapper.SetProvider(&first);
    first.Notify();
    EXPECT_EQ(listener.m_Count, 1);

    wrapper.SetProvider(&second);
    first.Notify();
    EXPECT_EQ(listener.m_Count, 1);
    second.Notify();
    EXPECT_EQ(listener.m_Count, 2);

    // Setting the same source again reconnects once, not twice.
    wrapper.SetProvider(&second);
    // If the source held two forwarder entries, the count would go from 2 to 4 here.
    second.Notify();
    EXPECT_EQ(listener.m_Count, 3);
    EXPECT_EQ(second.GetListenerCount(), 1u);

    wrapper.SetProvider(nullptr);
    second.Notify();
    EXPECT_EQ(listener.m_Count, 3);
    EXPECT_EQ(second.GetListenerCount(), 0u);
}

TEST(CEventProviderWrapper, WithoutSourceNotifiesOnlyWhenToldDirectly)
{
    CEventProviderWrapper wrapper;
    CCountingCommand listener;
    wrapper.Connect(&listener);
    EXPECT_EQ(listener.m_Count, 0);
    // A direct call reaches the listeners with no source set, as on a plain provider.
    wrapper.Notify();
    EXPECT_EQ(listener.m_Count, 1);
}

TEST(CEventProviderWrapper, DestructionLeavesTheSourceWithoutItsForwarder)
{
    CEventProvider source;
    auto wrapper = std::make_unique<CEventProviderWrapper>();
    wrapper->SetProvider(&source);
    EXPECT_EQ(source.GetListenerCount(), 1u);
    wrapper.reset();
    EXPECT_EQ(source.GetListenerCount(), 0u);
    // The source is still alive and must not call the forwarder that went with the wrapper.
    source.Notify();
}

} // namespace
} // namespace Corvel::Core

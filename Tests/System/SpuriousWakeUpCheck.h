#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include "Tests/Support/CEventProbe.h"

namespace Corvel::Test {

// Wakes a waiter of a fresh event without setting it, for an untimed and a long
// timed wait: the waiter must stay until the real Set releases it.
template <class Event>
void ExpectSpuriousWakeUpsIgnored()
{
    for (const std::int32_t ms : {-1, 60000})
    {
        Event event(false);
        std::atomic<bool> returned{false};
        std::thread waiter([&] {
            event.Wait(ms);
            returned = true;
        });
        // Wakes sent before the waiter is inside its wait would prove nothing.
        while (!CEventProbe::HasWaiter(event))
            std::this_thread::yield();
        for (int i = 0; i < 10; ++i)
        {
            CEventProbe::SpuriousWake(event);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_FALSE(returned.load()) << "wait of " << ms << " ms";
        event.Set();
        waiter.join();
        EXPECT_TRUE(returned.load());
    }
}

} // namespace Corvel::Test

/*
 * Tests a lock that its holder may take repeatedly and that keeps other threads out until the last
 * level is released. Whether it is held is asked from a second thread, because the holder's own
 * TryLock would succeed.
 */
#include "System/CCriticalSection.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "System/CLockableBool.h"

namespace Corvel::System {
namespace {

bool TryLockFromAnotherThread(CCriticalSection& lock)
{
    bool acquired = false;
    std::thread other([&] {
        acquired = lock.TryLock();
        // Unlocks on the thread that took the lock, so the probe leaves it as it was.
        if (acquired)
            lock.Unlock();
    });
    other.join();
    return acquired;
}

TEST(CCriticalSection, OtherThreadsTryLockFailsUntilTheHolderUnlockedAsOftenAsItLocked)
{
    CCriticalSection lock;
    EXPECT_TRUE(TryLockFromAnotherThread(lock));

    lock.Lock();
    EXPECT_TRUE(lock.TryLock());  // the holder re-acquires without blocking
    lock.Lock();
    // Three levels held.
    for (int level = 3; level > 0; --level)
    {
        // Lock, TryLock and Lock make three levels; the probe must fail at 3, 2 and 1 and succeed
        // only after the third Unlock.
        EXPECT_FALSE(TryLockFromAnotherThread(lock)) << "levels still held: " << level;
        lock.Unlock();
    }
    EXPECT_TRUE(TryLockFromAnotherThread(lock));
}

TEST(CCriticalSection, SerialisesConcurrentWriters)
{
    CCriticalSection lock;
    // A plain int, so only the lock prevents lost updates: 2 threads times 20000 gives 40000.
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i)
        {
            lock.Lock();
            lock.Lock();
            ++counter;
            // This inner Unlock must not let the other thread in yet.
            lock.Unlock();
            lock.Unlock();
        }
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    EXPECT_EQ(counter, 40000);
}

TEST(CCriticalSection, IsUsableThroughTheLockInterface)
{
    CCriticalSection section;
    Core::ILock& lock = section;
    lock.Lock();
    EXPECT_FALSE(TryLockFromAnotherThread(section));
    lock.Unlock();
    EXPECT_TRUE(TryLockFromAnotherThread(section));
}

TEST(CLockableBool, NewOneIsUnlockedAndTrue)
{
    CLockableBool processing;
    EXPECT_TRUE(processing.m_Value.load());
    // A CLockableBool can be passed as the critical section itself.
    EXPECT_TRUE(TryLockFromAnotherThread(processing));
}

} // namespace
} // namespace Corvel::System

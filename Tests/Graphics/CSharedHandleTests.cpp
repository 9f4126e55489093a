/*
 * Checks the life of a reference-counted handle record: Make starts it with one share, AddShare
 * adds one and Release gives one up. The callback handed to Make only counts its calls in
 * g_Released, which tells a test whether the last share freed the handle. That counter is common
 * to the tests, so a test that reads it sets it to zero first.
 */
#include "Graphics/CSharedHandle.h"

#include "CountingCommands.h"

#include "Core/ICommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using Corvel::Graphics::CSharedHandle;
using CorvelTest::CCounter;

namespace
{

std::atomic<int> g_Released{0};
void CountRelease(void*)
{
    g_Released.fetch_add(1);
}

} // namespace

TEST(CSharedHandle, TheLastHolderReleasesAnOwnedHandleOnly)
{
    struct Case
    {
        void* handle;
        bool disown;
        int released;
    };
    int object = 0;
    // A null handle and a disowned one go through the same two releases as the first case, but end
    // without a call of the callback.
    const std::vector<Case> cases = {{&object, false, 1}, {nullptr, false, 0}, {&object, true, 0}};
    for (const Case& c : cases)
    {
        g_Released = 0;
        CSharedHandle* record = CSharedHandle::Make(c.handle, CountRelease);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetCount(), 1);
        EXPECT_TRUE(record->IsOwned());
        if (c.disown)
            record->Disown();
        record->AddShare();
        EXPECT_EQ(record->GetCount(), 2);
        CSharedHandle::Release(record);
        EXPECT_EQ(g_Released, 0);
        EXPECT_EQ(record->GetCount(), 1);
        Corvel::Graphics::ReleaseSharedHandle(record);
        EXPECT_EQ(g_Released, c.released);
    }
    Corvel::Graphics::ReleaseSharedHandle(nullptr);
}

TEST(CSharedHandle, TakingAShareNotifiesTheChangedEventOnceAndReleasingDoesNot)
{
    int object = 0;
    CSharedHandle* record = CSharedHandle::Make(&object, CountRelease);
    CCounter counter;
    record->GetChangedEvent().Connect(counter);
    record->AddShare();
    EXPECT_EQ(counter.count, 1);
    CSharedHandle::Release(record);
    EXPECT_EQ(counter.count, 1);
    // Disconnected while the record still exists, since the next line gives up its last share.
    record->GetChangedEvent().DisconnectAll(&counter);
    CSharedHandle::Release(record);
}

// Run under ThreadSanitizer: the count is the only state shared between holders.
TEST(CSharedHandle, TwoHoldersReleasedAtOnceOnTwoThreadsFreeTheRecordExactlyOnce)
{
    int object = 0;
    g_Released = 0;
    constexpr int kRounds = 500;
    for (int round = 0; round < kRounds; ++round)
    {
        CSharedHandle* record = CSharedHandle::Make(&object, CountRelease);
        record->AddShare();
        // Keeps both threads spinning until the two have been created, so that their releases
        // overlap as closely as possible.
        std::atomic<bool> go{false};
        auto release = [&] {
            while (!go.load())
            {
            }
            CSharedHandle::Release(record);
        };
        std::thread first(release);
        std::thread second(release);
        go = true;
        first.join();
        second.join();
    }
    // There are two releases a round but one callback, so 500 rounds give 500 and not 1000.
    EXPECT_EQ(g_Released, kRounds);
}

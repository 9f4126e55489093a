/*
 * Checks reference-counted items that destroy themselves and the value they hold when Release
 * brings the count to 0. A new item carries one reference that belongs to its creator, and each
 * RefCountItemPtr holding it adds another. Destruction is observed through counters or a thread id
 * kept outside the item, since the item must not be touched after its last release. The last two
 * tests share an item between threads.
 */
#include "Core/CCharString.h"
#include "Core/MTRefCountItem.h"
#include "Core/OwnedPtr.h"
#include "Core/RefCountItem.h"
#include "Core/RefCountItemPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Corvel::Core {
namespace {

// The destructor writes through the pointer without a null check, so the counter must exist and
// outlive the object.
struct CTracked
{
    explicit CTracked(int* destroyed, int value = 0)
        : m_pDestroyed(destroyed), m_Value(value)
    {
    }
    ~CTracked() { ++*m_pDestroyed; }
    int* m_pDestroyed;
    int m_Value;
};

TEST(MTRefCountItemTests, LastReleaseDestroysItemAndOwnedObject)
{
    int destroyed = 0;
    auto* item = new MTRefCountItem<const CTracked&, OwnedPtr<CTracked>>(new CTracked(&destroyed, 7));
    IRefCountItem<const CTracked&>* shared = item;
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(shared->Get().m_Value, 7);
    // AddRef and Release return the count after the change, so the sequence here is 2, 1, 0.
    EXPECT_EQ(shared->AddRef(), 2);
    EXPECT_EQ(shared->Release(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(shared->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(MTRefCountItemTests, PointerAndTextHolders)
{
    int destroyed = 0;
    // Created without a value, the holder is empty and Get returns null until Reset supplies an
    // object.
    auto* plain = new RefCountItem<CTracked*, OwnedPtr<CTracked>>();
    EXPECT_EQ(plain->Get(), nullptr);
    plain->GetHolder().Reset(new CTracked(&destroyed, 3));
    EXPECT_EQ(plain->Get()->m_Value, 3);
    // Reset deletes the former object, so destroyed becomes 1 while the item itself lives on.
    plain->GetHolder().Reset(new CTracked(&destroyed, 4));
    EXPECT_EQ(destroyed, 1);
    plain->AddRef();
    EXPECT_EQ(plain->Release(), 1);
    EXPECT_EQ(plain->Release(), 0);
    EXPECT_EQ(destroyed, 2);

    char text[] = "gain";
    auto* textItem = new MTRefCountItem<const char*, CCharString>(text);
    text[0] = 'X';
    EXPECT_STREQ(textItem->Get(), "gain") << "the item holds its own copy";
    EXPECT_EQ(textItem->Release(), 0);
    // A null text is held as an empty string, so a reader gets a valid pointer.
    auto* emptyText = new MTRefCountItem<const char*, CCharString>(nullptr);
    ASSERT_NE(emptyText->Get(), nullptr);
    EXPECT_STREQ(emptyText->Get(), "");
    emptyText->Release();
}

TEST(MTRefCountItemTests, ItemPointerTakesAndDropsReferences)
{
    int destroyed = 0;
    using Item = MTRefCountItem<const CTracked&, OwnedPtr<CTracked>>;
    // The creator's references to both items are kept until after the inner scope, so the counts
    // can still be read once the pointers are gone.
    auto* first = new Item(new CTracked(&destroyed, 1));
    auto* second = new Item(new CTracked(&destroyed, 2));
    {
        RefCountItemPtr<const CTracked&> a(first);
        EXPECT_EQ(first->GetRefCount(), 2);
        RefCountItemPtr<const CTracked&> copy(a);
        EXPECT_EQ(first->GetRefCount(), 3);
        copy.Set(copy.Get()); // re-setting the held item must keep it alive
        EXPECT_EQ(first->GetRefCount(), 3);
        // copy leaves first, which drops from 3 to 2, and joins second, which rises from 1 to 2.
        copy.Set(second);
        EXPECT_EQ(first->GetRefCount(), 2);
        EXPECT_EQ(second->GetRefCount(), 2);
        // a follows copy to second, so only the creator still holds first.
        a = copy;
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(a->Get().m_Value, 2);
        // A move hands the reference over without changing the count. second stays at 3, held by
        // the creator, copy and moved.
        RefCountItemPtr<const CTracked&> moved(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(second->GetRefCount(), 3);
    }
    EXPECT_EQ(second->GetRefCount(), 1);
    first->Release();
    second->Release();
    EXPECT_EQ(destroyed, 2);
}

// Many threads take and drop references on one item; the item must be destroyed
// exactly once, by whichever thread drops the last reference.
TEST(MTRefCountItemTests, ConcurrentReferencesDestroyOnce)
{
    // Atomic because the destructor may run on any of the threads.
    std::atomic<int> destroyedCount{0};
    struct CCounted
    {
        explicit CCounted(std::atomic<int>* counter)
            : m_pCounter(counter)
        {
        }
        ~CCounted() { m_pCounter->fetch_add(1); }
        std::atomic<int>* m_pCounter;
    };
    using Item = MTRefCountItem<const CCounted&, OwnedPtr<CCounted>>;
    for (int round = 0; round < 20; ++round)
    {
        auto* item = new Item(new CCounted(&destroyedCount));
        constexpr int kThreads = 4;
        // Each thread's reference is taken before any thread starts. If the threads took their
        // own, the main thread's release could destroy the item before they got to it.
        for (int t = 0; t < kThreads; ++t)
            item->AddRef();
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back([item] {
                for (int i = 0; i < 500; ++i)
                {
                    // The two pointers add two references and drop them at the end of each pass,
                    // so the threads keep changing the count at the same time.
                    RefCountItemPtr<const CCounted&> local(item);
                    RefCountItemPtr<const CCounted&> copy(local);
                }
                item->Release();
            });
        }
        // The creator's reference goes while workers may still be running, so the last release can
        // fall to any thread. The counter is read only after all joins.
        item->Release();
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(destroyedCount.load(), round + 1);
    }
}

// The thread whose Release drops the count to 0 destroys the item and its value;
// an earlier release on another thread destroys nothing.
TEST(MTRefCountItemTests, LastReleaseDestroysOnItsOwnThread)
{
    struct CThreadRecorder
    {
        explicit CThreadRecorder(std::thread::id* destroyedOn) : m_pDestroyedOn(destroyedOn) {}
        ~CThreadRecorder() { *m_pDestroyedOn = std::this_thread::get_id(); }
        std::thread::id* m_pDestroyedOn;
    };
    using Item = MTRefCountItem<const CThreadRecorder&, OwnedPtr<CThreadRecorder>>;
    for (const bool workerReleasesLast : {true, false})
    {
        // A default-constructed id belongs to no thread and so means that nothing has been
        // destroyed yet.
        std::thread::id destroyedOn;
        auto* item = new Item(new CThreadRecorder(&destroyedOn));
        item->AddRef();
        if (workerReleasesLast)
        {
            // Dropping the main thread's reference before the worker starts leaves the count at 1,
            // so the worker's release is the last.
            EXPECT_EQ(item->Release(), 1);
        }
        std::thread::id workerId;
        std::thread worker([&] {
            workerId = std::this_thread::get_id();
            item->Release();
        });
        // The join makes the worker's writes to workerId and destroyedOn visible here, so both can
        // be read without a lock.
        worker.join();
        if (workerReleasesLast)
        {
            EXPECT_EQ(destroyedOn, workerId);
            continue;
        }
        EXPECT_EQ(destroyedOn, std::thread::id()) << "the worker's release was not the last";
        // In this round the worker took the count from 2 to 1, and the main thread now drops the
        // last reference.
        EXPECT_EQ(item->Release(), 0);
        EXPECT_EQ(destroyedOn, std::this_thread::get_id());
    }
}

} // namespace
} // namespace Corvel::Core

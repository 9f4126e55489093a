/*
 * Checks that a per-thread value is made on a thread's first request, stays the same for that
 * thread and is freed when it ends, and that lookups cached by one thread notice a method added by
 * another. The first test counts live values through a constructor and destructor; the second
 * passes turns between two threads with an atomic step, so the failed lookup surely comes before
 * the method is added.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "Platform/NativeUI/ObjCRuntime.h"
#include "Platform/NativeUI/TThreadHeapCache.h"

using namespace NativeUI;

namespace {

// Counts the values alive, so that a test sees when a thread's value goes.
struct CLiveValue
{
    static inline std::atomic<int> live{0};
    CLiveValue() { live.fetch_add(1); }
    ~CLiveValue() { live.fetch_sub(1); }
    int uses = 0;
};

int FirstAnswer(id, SEL) { return 1; }
int LaterAnswer(id, SEL) { return 2; }

} // namespace

TEST(TThreadHeapCache, EachThreadGetsItsOwnValueUntilItEnds)
{
    CLiveValue* mine = TThreadHeapCache<CLiveValue>::Get();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(TThreadHeapCache<CLiveValue>::Get(), mine) << "made once per thread";
    ++mine->uses;
    // Read after this thread's own value exists, so the other thread should add exactly one.
    // Comparing with this reading rather than with 1 leaves out values that still live on other
    // threads.
    const int aliveBefore = CLiveValue::live.load();

    CLiveValue* theirs = nullptr;
    int theirUses = -1;
    int aliveDuring = 0;
    std::thread other([&] {
        theirs = TThreadHeapCache<CLiveValue>::Get();
        theirUses = theirs != nullptr ? theirs->uses : -1;
        aliveDuring = CLiveValue::live.load();
    });
    // The join makes the results readable without a lock and lets the thread's cleanup finish
    // before the count is read again. From here `theirs` is only compared, not followed, since its
    // value should be gone.
    other.join();
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(theirUses, 0) << "a new thread starts from a fresh value";
    EXPECT_EQ(aliveDuring, aliveBefore + 1);
    EXPECT_EQ(CLiveValue::live.load(), aliveBefore) << "freed when its thread ended";
    EXPECT_EQ(mine->uses, 1);
}

// The runtime's per-thread lookups: a thread sees classes, selectors and methods made on
// another, and a change made elsewhere after its lookups were cached.
TEST(TThreadHeapCache, RuntimeLookupsOnAnotherThreadFollowChangesMadeElsewhere)
{
    static int serial = 0; // the runtime's table outlives a repeated test
    const std::string name = "ThreadLookups_" + std::to_string(++serial);
    Class cls = objc_allocateClassPair(NativeUIRootClass(), name.c_str(), 0);
    ASSERT_NE(cls, nullptr);
    objc_registerClassPair(cls);
    const SEL answer = sel_registerName("threadAnswer");
    const SEL later = sel_registerName("threadLaterAnswer");
    ASSERT_TRUE(class_addMethod(cls, answer, reinterpret_cast<IMP>(&FirstAnswer), "i@:"));
    id object = objc_alloc(cls);

    // 1 means the other thread has looked up `later` and found nothing; 2 means the method now
    // exists. Without this order the miss might never be cached.
    std::atomic<int> step{0};
    int first = -1, laterBefore = -1, laterAfter = -1;
    bool sameClass = false, sameSelector = false;
    std::thread other([&] {
        sameClass = objc_getClass(name.c_str()) == cls;
        sameSelector = sel_registerName("threadAnswer") == answer;
        first = objc_msgSend<int>(object, answer);
        laterBefore = objc_msgSend<int>(object, later);
        step.store(1);
        while (step.load() != 2)
            std::this_thread::yield();
        laterAfter = objc_msgSend<int>(object, later);
    });
    while (step.load() != 1)
        std::this_thread::yield();
    class_addMethod(cls, later, reinterpret_cast<IMP>(&LaterAnswer), "i@:");
    step.store(2);
    other.join();

    EXPECT_TRUE(sameClass);
    EXPECT_TRUE(sameSelector);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(laterBefore, 0) << "no method yet";
    EXPECT_EQ(laterAfter, 2) << "the cached miss gave way to the method added since";
    objc_msgSend(object, sel_registerName("release"));
}

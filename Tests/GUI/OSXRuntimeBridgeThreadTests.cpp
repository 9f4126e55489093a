#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Core/TCommand.h"
#include "GUI/CObjCClassRegistry.h"
#include "GUI/OSXRuntimeBridge.h"

using namespace Corvel;
using namespace Corvel::GUI::Private;

namespace {
struct CAtomicCounter
{
    std::atomic<int> count{0};
    void Run() { count.fetch_add(1); }
};
} // namespace

// Bundles may build their classes from any thread; a race must still end in one class.
TEST(OSXRuntimeBridgeThreads, RacingBuildersShareOneClassAndEveryTargetRunsItsCommand)
{
    constexpr int kThreads = 6;
    constexpr int kTargetsEach = 50;
    CAtomicCounter counter;
    Core::TCommand<CAtomicCounter> command(&counter, &CAtomicCounter::Run);
    // A base class no other test has flipped, so the threads race to build its subclass.
    Class base = OSXAllocateClass("ThreadTestsView", nullptr);
    ASSERT_TRUE(OSXRegisterClass(base));
    std::vector<Class> classes(kThreads);
    std::vector<Class> flipped(kThreads);
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            char name[32];
            std::snprintf(name, sizeof(name), "ThreadTestsSelector%d", t % 2);
            NativeUI::sel_registerName(name);
            flipped[t] = OSXGetFlippedSubclass(base);
            for (int i = 0; i < kTargetsEach; ++i) {
                id target = OSXCreateActionTarget(&command);
                classes[t] = NativeUI::object_getClass(target);
                NativeUI::objc_msgSend<void, id>(target, OSXActionSelector(), nullptr);
                NativeUI::objc_msgSend(target, NativeUI::sel_registerName("release"));
            }
        });
    go.store(true);
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(classes[t], classes[0]);
        EXPECT_EQ(flipped[t], flipped[0]);
    }
    EXPECT_EQ(NativeUI::NativeUIMethodCount(flipped[0]), 1u);
    EXPECT_EQ(GUI::CObjCClassRegistry::FindClass(OSXGetClassName(classes[0])), classes[0]);
    EXPECT_EQ(NativeUI::NativeUIMethodCount(classes[0]), 1u);
    EXPECT_EQ(counter.count.load(), kThreads * kTargetsEach);
}

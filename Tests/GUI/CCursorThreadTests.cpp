#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "GUI/CCursor.h"
#include "Platform/NativeUI/ObjCRuntime.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace NativeUI;

TEST(CCursorThreads, ClonesLetGoOnOtherThreadsReleaseTheNativeCursorOnce)
{
    id native = class_createInstance(NativeUIRootClass(), 0);
    objc_msgSend(native, sel_registerName("retain"));  // the test's own count
    std::vector<std::unique_ptr<ICursor>> clones;
    {
        CCursor cursor(native);
        for (int i = 0; i < 8; ++i)
            clones.emplace_back(cursor.Clone());
    }
    std::vector<std::thread> threads;
    for (auto& clone : clones)
        threads.emplace_back([&clone] { clone.reset(); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(objc_msgSend<std::uint64_t>(native, sel_registerName("retainCount")), 1u);
    objc_msgSend(native, sel_registerName("release"));
}

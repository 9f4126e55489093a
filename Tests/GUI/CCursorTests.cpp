#include <gtest/gtest.h>

#include <memory>

#include "GUI/CCursor.h"
#include "Platform/NativeUI/ObjCRuntime.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace NativeUI;

namespace {

// A counted native object standing in for a cursor; the test keeps one count of its own.
class CCountedHandle
{
public:
    CCountedHandle() : m_Object(class_createInstance(NativeUIRootClass(), 0)) {}
    ~CCountedHandle() { objc_msgSend(m_Object, sel_registerName("release")); }
    // One more count, handed to a cursor.
    void* Retained()
    {
        objc_msgSend(m_Object, sel_registerName("retain"));
        return m_Object;
    }
    std::uint64_t Count() const { return objc_msgSend<std::uint64_t>(m_Object, sel_registerName("retainCount")); }
    void* Get() const { return m_Object; }

private:
    id m_Object;
};

} // namespace

TEST(CCursor, ACloneKeepsTheNativeCursorAfterTheFirstGoesAndTheLastReleasesIt)
{
    CCountedHandle handle;
    auto first = std::make_unique<CCursor>(handle.Retained());
    std::unique_ptr<ICursor> clone(first->Clone());
    EXPECT_EQ(clone->GetCursorHandle(), handle.Get());
    EXPECT_EQ(handle.Count(), 2u);  // shared, not retained again
    first.reset();
    EXPECT_EQ(handle.Count(), 2u);
    EXPECT_EQ(clone->GetCursorHandle(), handle.Get());
    const ICursor& constant = *clone;
    std::unique_ptr<ICursor> second(constant.Clone());
    clone.reset();
    EXPECT_EQ(handle.Count(), 2u);
    second.reset();
    EXPECT_EQ(handle.Count(), 1u);
}

TEST(CCursor, SettingAHandleLetsGoOfTheSharedOneAndOwnsTheNewOne)
{
    CCountedHandle a, b;
    CCursor cursor(a.Retained());
    std::unique_ptr<ICursor> clone(cursor.Clone());
    cursor.SetCursorHandle(b.Retained());
    EXPECT_EQ(cursor.GetCursorHandle(), b.Get());
    EXPECT_EQ(clone->GetCursorHandle(), a.Get());
    EXPECT_EQ(a.Count(), 2u);  // the clone still holds it
    clone.reset();
    EXPECT_EQ(a.Count(), 1u);
    cursor.SetCursorHandle(nullptr);
    EXPECT_EQ(b.Count(), 1u);
    EXPECT_EQ(cursor.GetCursorHandle(), nullptr);
}

TEST(CCursor, AnEmptyCursorClonesToAnotherEmptyOne)
{
    CCursor empty;
    std::unique_ptr<ICursor> clone(empty.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetCursorHandle(), nullptr);
    clone->SetCursorHandle(nullptr);
    EXPECT_EQ(empty.GetCursorHandle(), nullptr);
}

TEST(CCursor, WithoutADisplayNoStandardCursorIsMade)
{
    EXPECT_EQ(CCursor::CreateStandard(0), nullptr);
    EXPECT_EQ(CCursor::CreateStandard(99), nullptr);
}

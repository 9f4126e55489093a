#include "DataModel/CMTCaptureString.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "Core/CEventProvider.h"
#include "Core/ICommand.h"

namespace Corvel::DataModel::Objects {
namespace {

// Counts its calls and tells when it is deleted.
class CCountingLock : public Core::ILock
{
public:
    explicit CCountingLock(bool& deleted) : m_Deleted(deleted) {}
    ~CCountingLock() override { m_Deleted = true; }
    void Lock() override { ++m_Locks; }
    void Unlock() override { ++m_Unlocks; }
    int m_Locks = 0;
    int m_Unlocks = 0;

private:
    bool& m_Deleted;
};

class CDeletionTrackingListener : public Core::ICommand
{
public:
    explicit CDeletionTrackingListener(bool& deleted) : m_Deleted(deleted) {}
    ~CDeletionTrackingListener() override { m_Deleted = true; }
    void Execute() override { ++m_Runs; }
    int m_Runs = 0;

private:
    bool& m_Deleted;
};

std::uint64_t Listeners(const Core::IEventProvider& event)
{
    return dynamic_cast<const Core::CEventProvider&>(event).GetListenerCount();
}

std::uint64_t AllListeners(const CMTCaptureString& string)
{
    return Listeners(string.GetValueChangedEvent()) + Listeners(string.GetValueSetEvent()) +
           Listeners(string.GetCaptureBegunEvent()) + Listeners(string.GetCaptureEndedEvent());
}

TEST(CMTCaptureString, BuildsEmptyAndIdleWithoutTouchingItsLock)
{
    for (const bool withLock : {false, true})
    {
        SCOPED_TRACE(withLock ? "counting lock" : "null lock");
        bool lockDeleted = false;
        auto lock = std::make_unique<CCountingLock>(lockDeleted);
        auto string = std::make_unique<CMTCaptureString>(withLock ? lock.get() : nullptr);
        EXPECT_EQ(lock->m_Locks + lock->m_Unlocks, 0);
        ASSERT_NE(string->GetValue(), nullptr);
        EXPECT_STREQ(string->GetValue(), "");
        EXPECT_FALSE(string->IsCaptured());
        EXPECT_EQ(AllListeners(*string), 0u);

        // Every capture and set operation holds the lock when there is one, and works without.
        string->BeginCapture();
        EXPECT_TRUE(string->SetValueFromText("Preset;Undo"));
        string->SetValue("Preset");
        EXPECT_TRUE(string->IsCaptured());
        string->EndCapture();
        EXPECT_FALSE(string->IsCaptured());
        EXPECT_STREQ(string->GetValue(), "Preset");
        const int expectedCalls = withLock ? 4 : 0;
        EXPECT_EQ(lock->m_Locks, expectedCalls);
        EXPECT_EQ(lock->m_Unlocks, expectedCalls);

        string.reset();
        EXPECT_EQ(lock->m_Locks, expectedCalls);
        EXPECT_EQ(lock->m_Unlocks, expectedCalls);
        EXPECT_FALSE(lockDeleted);
    }
}

TEST(CMTCaptureString, DeletedThroughAnyInterfaceLeavesItsListenersAliveAndUntold)
{
    using Deleter = std::function<void(CMTCaptureString*)>;
    const struct
    {
        const char* face;
        Deleter remove;
    } cases[] = {
        {"the object", [](CMTCaptureString* string) { delete string; }},
        {"the capture", [](CMTCaptureString* string) { delete static_cast<Core::ICapture*>(string); }},
        {"the value", [](CMTCaptureString* string) { delete static_cast<Core::TIConstValue<const char*>*>(string); }},
        {"the string object",
         [](CMTCaptureString* string) {
             delete static_cast<TICaptureObject<const char*, IConstStringInfo>*>(string);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.face);
        bool listenerDeleted = false;
        CDeletionTrackingListener listener(listenerDeleted);
        auto* string = new CMTCaptureString();
        string->GetValueChangedEvent().Connect(&listener);
        string->GetValueSetEvent().Connect(&listener);
        string->GetCaptureBegunEvent().Connect(listener);
        string->GetCaptureEndedEvent().Connect(listener);
        string->BeginCapture(); // left open: destruction ends nothing
        EXPECT_EQ(listener.m_Runs, 1);

        c.remove(string);
        EXPECT_FALSE(listenerDeleted);
        EXPECT_EQ(listener.m_Runs, 1);
    }
}

} // namespace
} // namespace Corvel::DataModel::Objects

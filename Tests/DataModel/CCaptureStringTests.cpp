/*
 * Checks string objects that keep their own copy of a text and report changes through two events:
 * one for real changes and one for every SetValue(). The typed tests run the same expectations on
 * both string classes. Further tests cover construction from null, the hook that a derived class
 * can override, and reading while another thread writes.
 */
#include "DataModel/CCaptureString.h"

#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "DataModel/CMTCaptureString.h"
#include "System/CCriticalSection.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel::Objects {
namespace {

using Test::CEventLogger;

template <class String>
class CaptureStringTest : public ::testing::Test
{
protected:
    CaptureStringTest() : m_Changed('c', m_Log), m_Set('s', m_Log)
    {
        m_String.GetValueChangedEvent().Connect(m_Changed);
        m_String.GetValueSetEvent().Connect(m_Set);
    }

    std::string TakeLog()
    {
        // Swapping empties the log as it is read, so each check sees just the events since the
        // previous one.
        std::string log;
        log.swap(m_Log);
        return log;
    }

    String m_String;
    std::string m_Log;
    CEventLogger m_Changed;
    CEventLogger m_Set;
};

using StringTypes = ::testing::Types<CCaptureString, CMTCaptureString>;
TYPED_TEST_SUITE(CaptureStringTest, StringTypes);

TYPED_TEST(CaptureStringTest, NewStringHoldsTheEmptyTextNotNull)
{
    ASSERT_NE(this->m_String.GetValue(), nullptr);
    EXPECT_STREQ(this->m_String.GetValue(), "");
}

TYPED_TEST(CaptureStringTest, OnlyRealChangesNotifyChangedAndEverySetNotifiesSet)
{
    char buffer[] = "drive";
    struct Step
    {
        const char* text;
        const char* events;
    };
    // The rows depend on their order, since each is compared with the value left by the row
    // before. Null after "drive" is a change, a second null is not, and "" after null is a change
    // again.
    const Step steps[] = {
        {buffer, "cs"},
        {"drive", "s"}, // equal bytes in another buffer
        {nullptr, "cs"},
        {nullptr, "s"},
        {"", "cs"}, // the empty text is not null
        {"", "s"},
    };
    for (const Step& step : steps)
    {
        this->m_String.SetValue(step.text);
        EXPECT_EQ(this->TakeLog(), step.events) << (step.text ? step.text : "null");
    }
    // The object holds its own copy.
    this->m_String.SetValue(buffer);
    buffer[0] = 'x';
    EXPECT_STREQ(this->m_String.GetValue(), "drive");
}

TYPED_TEST(CaptureStringTest, TextInAndOutIsTheValueItself)
{
    EXPECT_TRUE(this->m_String.SetValueFromText("{value} dB"));
    EXPECT_STREQ(this->m_String.GetValue(), "{value} dB");
    EXPECT_EQ(this->TakeLog(), "cs");
    std::unique_ptr<char[]> text(this->m_String.GetValueAsText());
    EXPECT_STREQ(text.get(), "{value} dB");
    EXPECT_NE(text.get(), this->m_String.GetValue());

    this->m_String.SetValue(nullptr);
    // A null value still yields an allocated empty text, so callers can use and delete[] the
    // result without a null check.
    text.reset(this->m_String.GetValueAsText());
    ASSERT_NE(text.get(), nullptr);
    EXPECT_STREQ(text.get(), "");
}

TYPED_TEST(CaptureStringTest, StoreValuePublishesWithoutTheSetEvent)
{
    this->m_String.StoreValue("out");
    EXPECT_STREQ(this->m_String.GetValue(), "out");
    EXPECT_EQ(this->TakeLog(), "c");
}

TEST(CCaptureString, BuiltFromNullHoldsTheEmptyText)
{
    CCaptureString fromNull(nullptr);
    ASSERT_NE(fromNull.GetValue(), nullptr);
    EXPECT_STREQ(fromNull.GetValue(), "");
    CCaptureString fromText("amp");
    EXPECT_STREQ(fromText.GetValue(), "amp");
}

// Derived strings refine the two hooks; SetValue must reach them.
class CUpperString : public CCaptureString
{
public:
    void StoreText(const char* text) override
    {
        ++m_Stores;
        CCaptureString::StoreText(text);
    }
    int m_Stores = 0;
};

TEST(CCaptureString, SetValueRunsTheDerivedHooks)
{
    CUpperString string;
    string.SetValue("a");
    string.SetValue("a");
    string.SetValue("b");
    // Three calls give two stores: the second "a" equals the held text, so SetValue() skips the
    // hook.
    EXPECT_EQ(string.m_Stores, 2);
    EXPECT_STREQ(string.GetValue(), "b");
}

// Readers on other threads may keep the text only while they hold the object's lock.
TEST(CMTCaptureString, WritersAndLockedReadersShareTheObjectLock)
{
    System::CCriticalSection lock;
    CMTCaptureString string(&lock);
    constexpr int kWrites = 2000;
    std::thread writer([&] {
        for (int i = 0; i < kWrites; ++i)
            string.SetValue((i & 1) != 0 ? "odd" : "even-longer");
    });
    int bad = 0;
    for (int i = 0; i < kWrites; ++i)
    {
        // The pointer from GetValue() refers to the object's own text, which the writer may
        // replace at any moment. The copy is therefore made before the lock is released.
        lock.Lock();
        const std::string copy = string.GetValue();
        lock.Unlock();
        // The empty text counts as good because the reader may get in before the first write.
        // Anything else would be a torn or freed text.
        bad += (copy == "" || copy == "odd" || copy == "even-longer") ? 0 : 1;
    }
    writer.join();
    EXPECT_EQ(bad, 0);
    // The last index is 1999, which is odd, so the final text is known once the writer has joined.
    EXPECT_STREQ(string.GetValue(), "odd");
}

} // namespace
} // namespace Corvel::DataModel::Objects

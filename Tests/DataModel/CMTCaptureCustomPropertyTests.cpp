#include "DataModel/CMTCaptureCustomProperty.h"

#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "System/CCriticalSection.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"
#include "Tests/System/CFunctionCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Corvel;
using namespace Corvel::DataModel::Objects;
using Corvel::Test::AsTestValue;
using Corvel::Test::CFunctionCommand;
using Corvel::Test::CTestPropertyValue;

TEST(CMTCaptureCustomProperty, EqualValuesChangeNothingAndAssignRaisesNoValueSetEvent)
{
    CMTCaptureCustomProperty property;
    EXPECT_STREQ(property.GetValue().GetTypeID(), CEmptyDynamicPropertyValue::kClassID);
    CFunctionCommand changed;
    CFunctionCommand set;
    property.GetValueChangedEvent().Connect(changed);
    property.GetValueSetEvent().Connect(set);

    const CTestPropertyValue value(1, 2);
    property.SetValue(value);
    property.SetValue(CTestPropertyValue(1, 2));
    EXPECT_EQ(changed.GetRuns(), 1);
    EXPECT_EQ(set.GetRuns(), 2);
    EXPECT_NE(&property.GetValue(), &value);

    property.AssignValue(CTestPropertyValue(3, 4));
    EXPECT_EQ(changed.GetRuns(), 2);
    EXPECT_EQ(set.GetRuns(), 2);
    const CTestPropertyValue* held = AsTestValue(property.GetValue());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->m_A, 3);
}

// Writers on two threads share the object lock; a reader holding it always sees a
// whole value, and every set is reported once.
TEST(CMTCaptureCustomProperty, WritersSharingTheLockAreSerialised)
{
    System::CCriticalSection lock;
    CMTCaptureCustomProperty property(&lock);
    CFunctionCommand set;
    property.GetValueSetEvent().Connect(set);
    constexpr int kSets = 200;

    auto write = [&](int sign) {
        for (int i = 1; i <= kSets; ++i)
            property.SetValue(CTestPropertyValue(sign * i, -sign * i));
    };
    std::thread first(write, 1);
    std::thread second(write, -1);
    int whole = 0;
    for (int i = 0; i < kSets; ++i)
    {
        lock.Lock();
        const CTestPropertyValue* value = AsTestValue(property.GetValue());
        whole += value == nullptr || value->m_A == -value->m_B ? 1 : 0;
        lock.Unlock();
    }
    first.join();
    second.join();
    EXPECT_EQ(whole, kSets);
    EXPECT_EQ(set.GetRuns(), 2 * kSets);
}

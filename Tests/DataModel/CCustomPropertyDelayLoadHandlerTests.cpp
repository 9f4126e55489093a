#include "DataModel/CCustomPropertyDelayLoadHandler.h"

#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"
#include "Tests/Support/CManualThreadInvoker.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace Corvel::DataModel::Objects {
namespace {

using Corvel::Test::AsTestValue;
using Corvel::Test::CDelayedLoad;
using Corvel::Test::CTestPropertyValue;

struct CCounter : Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

TEST(CCustomPropertyDelayLoadHandler, RegistersOnlyWithAValueThatWaitsAndTellsEachCompletion)
{
    const int baseline = CTestPropertyValue::LiveCount();
    {
        Corvel::Test::CTestCustomProperty property;
        CCustomPropertyDelayLoadHandler handler(&property, nullptr);
        CCounter loaded;
        handler.GetLoadedEvent().Connect(loaded);

        CTestPropertyValue plain(1);
        EXPECT_FALSE(handler.ConnectTo(plain));
        CEmptyDynamicPropertyValue empty;
        EXPECT_FALSE(handler.ConnectTo(empty));

        auto delayed = std::make_shared<CDelayedLoad>();
        CTestPropertyValue waiting(2);
        waiting.SetDelayed(delayed);
        EXPECT_TRUE(handler.ConnectTo(waiting));
        EXPECT_TRUE(handler.ConnectTo(waiting));
        EXPECT_EQ(delayed->GetRegistrations(), 1);

        // A load that gave nothing still ends the registration and is told.
        delayed->Complete(nullptr);
        EXPECT_EQ(loaded.count, 1);
        EXPECT_EQ(property.GetSetCount(), 0);
        EXPECT_EQ(delayed->GetRegistrations(), 0);

        EXPECT_TRUE(handler.ConnectTo(waiting));
        delayed->Complete(new CTestPropertyValue(9));
        EXPECT_EQ(loaded.count, 2);
        EXPECT_EQ(AsTestValue(property.GetValue())->m_A, 9);
        handler.GetLoadedEvent().DisconnectAll(&loaded);
    }
    EXPECT_EQ(CTestPropertyValue::LiveCount(), baseline);
}

TEST(CCustomPropertyDelayLoadHandler, CompletionsFromManyThreadsApplyTheLastOnTheInvokerThread)
{
    const int baseline = CTestPropertyValue::LiveCount();
    {
        Corvel::Test::CManualThreadInvoker invoker;
        Corvel::Test::CTestCustomProperty property;
        CCustomPropertyDelayLoadHandler handler(&property, &invoker);
        CCounter loaded;
        handler.GetLoadedEvent().Connect(loaded);

        // Each worker hands over a value; values replaced before the invoker ran are destroyed.
        std::thread workers[4];
        for (int i = 0; i < 4; ++i)
            workers[i] = std::thread([&handler, i] { handler.Execute(new CTestPropertyValue(10 + i)); });
        for (std::thread& worker : workers)
            worker.join();
        EXPECT_EQ(property.GetSetCount(), 0);

        invoker.Drain();
        EXPECT_EQ(property.GetSetCount(), 1);
        EXPECT_EQ(loaded.count, 1);
        const int applied = AsTestValue(property.GetValue())->m_A;
        EXPECT_GE(applied, 10);
        EXPECT_LE(applied, 13);
        handler.GetLoadedEvent().DisconnectAll(&loaded);
    }
    EXPECT_EQ(CTestPropertyValue::LiveCount(), baseline);
}

} // namespace
} // namespace Corvel::DataModel::Objects

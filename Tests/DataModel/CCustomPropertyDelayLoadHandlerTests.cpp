#include "DataModel/CCustomPropertyDelayLoadHandler.h"

#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"
#include "Tests/Support/CCountingCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace Corvel::DataModel::Objects {
namespace {

using Corvel::Test::AsTestValue;
using Corvel::Test::CCountingCommand;
using Corvel::Test::CDelayedLoad;
using Corvel::Test::CTestPropertyValue;

TEST(CCustomPropertyDelayLoadHandler, RegistersOnlyWithAValueThatWaitsAndTellsEachCompletion)
{
    const int baseline = CTestPropertyValue::LiveCount();
    {
        Corvel::Test::CTestCustomProperty property;
        CCustomPropertyDelayLoadHandler handler(&property, nullptr);
        CCountingCommand loaded;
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
        EXPECT_EQ(loaded.m_Count, 1);
        EXPECT_EQ(property.GetSetCount(), 0);
        EXPECT_EQ(delayed->GetRegistrations(), 0);

        EXPECT_TRUE(handler.ConnectTo(waiting));
        delayed->Complete(new CTestPropertyValue(9));
        EXPECT_EQ(loaded.m_Count, 2);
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
        CCountingCommand loaded;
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
        EXPECT_EQ(loaded.m_Count, 1);
        const int applied = AsTestValue(property.GetValue())->m_A;
        EXPECT_GE(applied, 10);
        EXPECT_LE(applied, 13);
        handler.GetLoadedEvent().DisconnectAll(&loaded);
    }
    EXPECT_EQ(CTestPropertyValue::LiveCount(), baseline);
}

// A value factory as the plug-in's input factories are: it keeps its own clone.
class CCloningFactory : public Core::TIValueFactory<const IDynamicPropertyValue&>
{
public:
    Core::IEventProvider& GetValueChangedEvent() const override { return m_Changed; }
    IDynamicPropertyValue* CreateValue() const override { return m_pValue ? m_pValue->Clone() : nullptr; }
    void SetValue(const IDynamicPropertyValue& value) override
    {
        m_pValue.reset(value.Clone());
        ++sets;
    }

    const IDynamicPropertyValue* Get() const { return m_pValue.get(); }
    int sets = 0;

private:
    std::unique_ptr<IDynamicPropertyValue> m_pValue;
    mutable Core::CEventProvider m_Changed;
};

TEST(CCustomPropertyDelayLoadHandler, FeedsAFactoryAndTellsWhetherTheLastLoadGaveAValue)
{
    const int baseline = CTestPropertyValue::LiveCount();
    {
        CCloningFactory factory;
        CCustomPropertyDelayLoadHandler handler(&factory, nullptr);
        CCountingCommand loaded;
        handler.GetLoadedEvent().Connect(loaded);
        EXPECT_FALSE(handler.IsLoaded());

        handler.Execute(new CTestPropertyValue(5));
        EXPECT_TRUE(handler.IsLoaded());
        ASSERT_NE(factory.Get(), nullptr);
        EXPECT_EQ(AsTestValue(*factory.Get())->m_A, 5);

        handler.Execute(nullptr);
        EXPECT_FALSE(handler.IsLoaded());
        EXPECT_EQ(factory.sets, 1);

        // A property as target instead; then none, as the owner's teardown leaves it.
        Corvel::Test::CTestCustomProperty property;
        handler.SetTarget(&property);
        handler.Execute(new CTestPropertyValue(6));
        EXPECT_EQ(AsTestValue(property.GetValue())->m_A, 6);
        EXPECT_EQ(factory.sets, 1);

        handler.ReleaseConnection();
        handler.ClearTarget();
        handler.Execute(new CTestPropertyValue(7));
        EXPECT_EQ(AsTestValue(property.GetValue())->m_A, 6);
        EXPECT_TRUE(handler.IsLoaded());
        EXPECT_EQ(loaded.m_Count, 4);

        handler.SetTarget(&factory);
        handler.Execute(new CTestPropertyValue(8));
        EXPECT_EQ(AsTestValue(*factory.Get())->m_A, 8);
        handler.GetLoadedEvent().DisconnectAll(&loaded);
    }
    EXPECT_EQ(CTestPropertyValue::LiveCount(), baseline);
}

} // namespace
} // namespace Corvel::DataModel::Objects

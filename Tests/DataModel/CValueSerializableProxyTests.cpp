/*
 * Checks two proxies that let one thread use a model living on another. The serialization proxy
 * runs reads and writes on the source's message loop and hands back the source's own result. The
 * event proxy takes the opposite path: a change raised on the loop is queued for the user thread
 * and delivered when that thread drains its queue. The source records the thread it was called on,
 * and a manual invoker lets the test decide when delivery happens.
 */
#include "DataModel/CValueSerializableProxy.h"

#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "DataModel/CValueChangedEventProviderMTProxy.h"
#include "DataModel/TValue.h"
#include "Serialization/IReadDataHolder.h"
#include "Serialization/IWriteDataHolder.h"
#include "System/CMessageLoopThread.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"

namespace Corvel::DataModel::Objects {
namespace {

using Corvel::Test::CLambdaCommand;

// Holds one double; every other kind of entry fails.
class CDoubleHolder : public Serialization::IWriteDataHolder, public Serialization::IReadDataHolder
{
public:
    bool WriteBool(const bool&) override { return false; }
    bool WriteInt32(const int32_t&) override { return false; }
    bool WriteInt64(const int64_t&) override { return false; }
    bool WriteFloat(const float&) override { return false; }
    bool WriteDouble(const double& value) override
    {
        m_Value = value;
        m_Held = true;
        return true;
    }
    bool WriteString(const char*) override { return false; }
    bool WriteData(const void*, uint64_t) override { return false; }
    bool WriteObject(const Serialization::ISerialize&) override { return false; }

    bool IsPartial() const override { return false; }
    bool ReadBool(bool&) const override { return false; }
    bool ReadInt32(int32_t&) const override { return false; }
    bool ReadInt64(int64_t&) const override { return false; }
    bool ReadFloat(float&) const override { return false; }
    bool ReadDouble(double& value) const override
    {
        // The output is written even when nothing is held, so the result alone tells whether it
        // counts.
        value = m_Value;
        return m_Held;
    }
    bool ReadString(char*&) const override { return false; }
    bool ReadData(void*&, int32_t&) const override { return false; }
    bool ReadData64(void*&, uint64_t&) const override { return false; }
    bool ReadObject(Serialization::IDeSerialize&) const override { return false; }
    const Containers::INamedAttributes* GetContext() const override { return nullptr; }

    double m_Value = 0.0;
    bool m_Held = false;
};

// A value of the source model that must only be touched on its thread.
class CSourceValue : public Serialization::IValueSerializable
{
public:
    bool Serialize(Serialization::IWriteDataHolder& holder) const override
    {
        // Recorded on the calling thread; the member is mutable because this method is const.
        m_Thread = std::this_thread::get_id();
        return holder.WriteDouble(m_Value);
    }
    bool DeSerialize(const Serialization::IReadDataHolder& holder) override
    {
        m_Thread = std::this_thread::get_id();
        return holder.ReadDouble(m_Value);
    }
    double m_Value = 0.0;
    mutable std::thread::id m_Thread;
};

class SerializationProxyTest : public ::testing::Test
{
protected:
    // Stops the loop before the members are destroyed. The test body's locals are already gone by
    // then, so no command may still refer to them.
    ~SerializationProxyTest() override { m_Loop.Stop(); }
    std::thread::id LoopThread()
    {
        std::thread::id id;
        // The lambda writes to a local by reference, so this relies on Invoke returning only after
        // the command has run.
        m_Loop.Invoke(new CLambdaCommand([&] { id = std::this_thread::get_id(); }), 1);
        return id;
    }

    System::CMessageLoopThread m_Loop;
};

TEST_F(SerializationProxyTest, BothDirectionsRunOnTheSourceThreadAndReportTheSourceResult)
{
    CSourceValue source;
    source.m_Value = 0.25;
    CValueSerializableProxy proxy(source, m_Loop);
    Serialization::IValueSerializable& view = proxy;

    CDoubleHolder holder;
    EXPECT_TRUE(view.Serialize(holder));
    EXPECT_DOUBLE_EQ(holder.m_Value, 0.25);
    // The same loop thread answers here, which shows that the call did not run on the test's
    // thread.
    EXPECT_EQ(source.m_Thread, LoopThread());

    holder.m_Value = 0.75;
    EXPECT_TRUE(view.DeSerialize(holder));
    EXPECT_DOUBLE_EQ(source.m_Value, 0.75);

    CDoubleHolder empty;
    EXPECT_FALSE(view.DeSerialize(empty));  // a failure is not masked by the success before
}

TEST_F(SerializationProxyTest, ValueChangedEventsReachTheUserThread)
{
    Corvel::Test::CManualThreadInvoker user;
    Core::TValue<double> source;
    int heard = 0;
    CLambdaCommand listener([&] { ++heard; });
    {
        CValueChangedEventProviderMTProxy proxy(source, &user, m_Loop);
        proxy.GetValueChangedEvent().Connect(listener);
        m_Loop.Invoke(new CLambdaCommand([&] { source.SetValue(1.0); }), 1);
        // The change has been raised on the loop but waits in the manual invoker, so the listener
        // has not run yet.
        EXPECT_EQ(heard, 0);
        // Delivery happens inside this call, on the test's thread, so the plain counter needs no
        // lock.
        user.Drain();
        EXPECT_EQ(heard, 1);
        // Leaves a notification pending while the proxy is destroyed at the end of the scope.
        m_Loop.Invoke(new CLambdaCommand([&] { source.SetValue(2.0); }), 1);
    }
    // The queued notification must neither touch the destroyed proxy nor reach the listener, so
    // the count stays at 1.
    user.Drain();
    EXPECT_EQ(heard, 1);
}

} // namespace
} // namespace Corvel::DataModel::Objects

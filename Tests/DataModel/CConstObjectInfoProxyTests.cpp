/*
 * Checks a proxy that gives a user thread the name, comment and metadata of a descriptor changed
 * on another thread. Reads and notifications take separate paths: a getter delivers the current
 * data at once, while listeners hear of a change when the user invoker is drained. The tests
 * change the source through OnSource and check how the two paths affect one another.
 */
#include "DataModel/CConstObjectInfoProxy.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "System/CMessageLoopThread.h"
#include "Tests/DataModel/FakeMetadata.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"

namespace Corvel::DataModel::Objects {
namespace {

using Corvel::Test::CLambdaCommand;

class InfoProxyTest : public ::testing::Test
{
protected:
    InfoProxyTest() : m_Source("first", "comment") {}
    // Runs what is still queued and stops the loop thread while the source and both invokers still
    // exist.
    ~InfoProxyTest() override
    {
        m_User.Drain();
        m_Loop.Stop();
    }
    void OnSource(std::function<void()> body) { m_Loop.Invoke(new CLambdaCommand(std::move(body)), 1); }

    System::CMessageLoopThread m_Loop;
    Corvel::Test::CManualThreadInvoker m_User;
    CObjectInfo m_Source;
};

TEST_F(InfoProxyTest, AReadRightAfterASourceChangeSeesTheNewTexts)
{
    CConstObjectInfoProxy proxy(m_Source, &m_User, m_Loop);
    EXPECT_STREQ(proxy.GetName(), "first");
    EXPECT_STREQ(proxy.GetComment(), "comment");
    OnSource([&] { m_Source.SetName("second"); });
    // Nothing has been drained, so the getter itself picks up the new name without waiting for the
    // notification.
    EXPECT_STREQ(proxy.GetName(), "second");
}

TEST_F(InfoProxyTest, ANotificationFollowedByAReadDropsTheNextOne)
{
    CConstObjectInfoProxy proxy(m_Source, &m_User, m_Loop);
    std::string heard;
    CLambdaCommand listener([&] { heard += std::string(proxy.GetName()) + ";"; });
    proxy.GetEventProvider().Connect(listener);

    OnSource([&] { m_Source.SetName("a"); });
    OnSource([&] { m_Source.SetName("b"); });
    EXPECT_EQ(heard, "");
    EXPECT_EQ(m_User.Drain(), 2u);
    // Two posts, one call: the first makes the listener read "b", the newest name, and after that
    // read the second has nothing new to report. Without this the log would be "b;b;".
    EXPECT_EQ(heard, "b;");
}

TEST_F(InfoProxyTest, WithoutAUserInvokerListenersHearAtOnce)
{
    CConstObjectInfoProxy proxy(m_Source, nullptr, m_Loop);
    int heard = 0;
    CLambdaCommand listener([&] { ++heard; });
    proxy.GetEventProvider().Connect(listener);
    OnSource([&] { m_Source.SetComment("new"); });
    // With a null user invoker there is no queue, so the listener has run by the time OnSource
    // returns.
    EXPECT_EQ(heard, 1);
    EXPECT_STREQ(proxy.GetComment(), "new");
}

TEST_F(InfoProxyTest, AReplacedMetadataSetIsNeverRead)
{
    OnSource([&] {
        Corvel::Test::CFakeMetadata first("first");
        m_Source.SetMetadata(&first);
    });
    CConstObjectInfoProxy proxy(m_Source, &m_User, m_Loop);
    auto* metadata = dynamic_cast<const Corvel::Test::CFakeMetadata*>(proxy.GetMetadata());
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(metadata->GetDisplayName(), "first");

    OnSource([&] {
        Corvel::Test::CFakeMetadata second("second");
        m_Source.SetMetadata(&second);  // frees the source's first set
    });
    // Fetched again because the pointer from before the change belongs to a replaced set and must
    // not be used any more.
    metadata = dynamic_cast<const Corvel::Test::CFakeMetadata*>(proxy.GetMetadata());
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(metadata->GetDisplayName(), "second");
}

TEST_F(InfoProxyTest, NotificationsQueuedForADestroyedProxyDoNothing)
{
    int heard = 0;
    CLambdaCommand listener([&] { ++heard; });
    {
        CConstObjectInfoProxy proxy(m_Source, &m_User, m_Loop);
        proxy.GetEventProvider().Connect(listener);
        OnSource([&] { m_Source.SetName("gone"); });
        EXPECT_EQ(m_User.GetPendingCount(), 1u);
    }
    EXPECT_EQ(m_User.Drain(), 1u);
    EXPECT_EQ(heard, 0);
    OnSource([&] { m_Source.SetName("later"); });
    // The destroyed proxy no longer listens to the source, so a later change queues nothing.
    EXPECT_EQ(m_User.GetPendingCount(), 0u);
}

} // namespace
} // namespace Corvel::DataModel::Objects

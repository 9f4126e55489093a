#include "AppEngine/CWorkerSkinModel.h"

#include "Core/TDestroyAdapter.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

namespace Corvel::AppEngine
{
namespace
{

using Corvel::Test::CLambdaCommand;

// Returns once every command posted to the worker's loop before it has run: posted
// commands run in order, so this one runs after them.
void Drain(CWorkerSkinModel& worker)
{
    std::promise<void> done;
    worker.GetMessageLoop().Post(new CLambdaCommand([&done] { done.set_value(); }), 1);
    done.get_future().wait();
}

// Counts the model's enabled-changed notifications and those seen on the loop thread.
struct SEnableWatch
{
    explicit SEnableWatch(CWorkerSkinModel& worker) : m_Worker(worker)
    {
        worker.GetModel().GetEnableChangedEvent().Connect(m_Command);
    }
    ~SEnableWatch()
    {
        Core::ICommand* command = &m_Command;
        m_Worker.GetModel().GetEnableChangedEvent().Disconnect(command, false);
    }
    SEnableWatch(const SEnableWatch&) = delete;
    SEnableWatch& operator=(const SEnableWatch&) = delete;

    CWorkerSkinModel& m_Worker;
    std::atomic<int> notifications{0};
    std::atomic<int> onLoopThread{0};
    CLambdaCommand m_Command{[this]
                             {
                                 ++notifications;
                                 if (m_Worker.GetMessageLoop().IsCurrentThread())
                                     ++onLoopThread;
                             }};
};

TEST(CWorkerSkinModel, TheModelRunsOnTheLoopsTimersAndInvoker)
{
    CWorkerSkinModel worker;
    EXPECT_EQ(worker.GetModel().GetTimerProvider(), &worker.GetMessageLoop());
    EXPECT_EQ(worker.GetModel().GetThreadInvoker(), &worker.GetMessageLoop());
    EXPECT_FALSE(worker.GetModel().IsEnabled());
}

TEST(CWorkerSkinModel, StartEnablesTheModelOnTheLoopThread)
{
    CWorkerSkinModel worker;
    ASSERT_TRUE(worker.StartThread());
    SEnableWatch watch(worker);

    worker.Start();
    Drain(worker);

    EXPECT_TRUE(worker.GetModel().IsEnabled());
    EXPECT_EQ(watch.notifications.load(), 1);
    EXPECT_EQ(watch.onLoopThread.load(), 1);
}

TEST(CWorkerSkinModel, DisconnectDisablesTheModelOnTheLoopThreadBeforeItReturns)
{
    CWorkerSkinModel worker;
    ASSERT_TRUE(worker.StartThread());
    SEnableWatch watch(worker);
    worker.Start();
    Drain(worker);

    worker.Disconnect();

    // No drain: the caller waited for the disabling.
    EXPECT_FALSE(worker.GetModel().IsEnabled());
    EXPECT_EQ(watch.notifications.load(), 2);
    EXPECT_EQ(watch.onLoopThread.load(), 2);
}

TEST(CWorkerSkinModel, DisconnectOfAWorkerNeverStartedNotifiesNothing)
{
    CWorkerSkinModel worker;
    ASSERT_TRUE(worker.StartThread());
    SEnableWatch watch(worker);

    worker.Disconnect();

    EXPECT_FALSE(worker.GetModel().IsEnabled());
    EXPECT_EQ(watch.notifications.load(), 0);
}

TEST(CWorkerSkinModel, StartAndDisconnectFollowTheEnabledFlagOnly)
{
    CWorkerSkinModel worker;
    ASSERT_TRUE(worker.StartThread());
    SEnableWatch watch(worker);

    worker.Start();
    worker.Start();
    Drain(worker);
    EXPECT_EQ(watch.notifications.load(), 1);

    worker.Disconnect();
    worker.Disconnect();
    EXPECT_EQ(watch.notifications.load(), 2);

    // A disconnected worker can be started again.
    worker.Start();
    Drain(worker);
    EXPECT_TRUE(worker.GetModel().IsEnabled());
    EXPECT_EQ(watch.notifications.load(), 3);
    EXPECT_EQ(watch.onLoopThread.load(), 3);
}

TEST(CWorkerSkinModel, DisconnectFromTheLoopThreadRunsAtOnce)
{
    CWorkerSkinModel worker;
    ASSERT_TRUE(worker.StartThread());
    worker.Start();
    std::promise<bool> enabledAfter;
    worker.GetMessageLoop().Post(new CLambdaCommand(
                                     [&]
                                     {
                                         worker.Disconnect();
                                         enabledAfter.set_value(worker.GetModel().IsEnabled());
                                     }),
                                 1);
    EXPECT_FALSE(enabledAfter.get_future().get());
}

TEST(CWorkerSkinModel, TheModelsTimersTickOnTheLoopThread)
{
    CWorkerSkinModel worker;
    ASSERT_TRUE(worker.StartThread());
    std::promise<bool> firstTick;
    std::atomic<bool> ticked{false};
    CLambdaCommand tick(
        [&]
        {
            if (!ticked.exchange(true))
                firstTick.set_value(worker.GetMessageLoop().IsCurrentThread());
        });
    worker.GetModel().GetTimerProvider()->AddTimer(1, &tick);
    EXPECT_TRUE(firstTick.get_future().get());
    worker.GetModel().GetTimerProvider()->RemoveTimer(&tick, false);
}

// An object of the model that records, when the model destroys it, whether the loop's
// last command had ended.
struct SDestructionProbe
{
    explicit SDestructionProbe(std::atomic<bool>& commandEnded, std::atomic<int>& seen)
        : m_CommandEnded(commandEnded), m_Seen(seen)
    {
    }
    ~SDestructionProbe() { m_Seen = m_CommandEnded.load() ? 1 : 0; }
    std::atomic<bool>& m_CommandEnded;
    std::atomic<int>& m_Seen;
};

TEST(CWorkerSkinModel, DestructionJoinsTheLoopThreadBeforeTheModelGoes)
{
    std::atomic<bool> commandEnded{false};
    std::atomic<int> seen{-1};
    std::promise<void> running;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();

    auto worker = std::make_unique<CWorkerSkinModel>();
    ASSERT_TRUE(worker->StartThread());
    worker->GetModel().AdoptObject(
        new CoreUtilities::TDestroyAdapter<SDestructionProbe>(new SDestructionProbe(commandEnded, seen)));
    worker->GetMessageLoop().Post(new CLambdaCommand(
                                      [&running, &commandEnded, opened]
                                      {
                                          running.set_value();
                                          opened.wait();
                                          commandEnded = true;
                                      }),
                                  1);
    running.get_future().wait();
    gate.set_value();
    worker.reset();

    EXPECT_EQ(seen.load(), 1);
}

} // namespace
} // namespace Corvel::AppEngine

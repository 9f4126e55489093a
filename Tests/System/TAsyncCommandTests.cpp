/*
 * Executes a command bound to a window method and checks that the call waits in the invoker until
 * it is drained.
 */
#include "System/TAsyncCommand.h"

#include <gtest/gtest.h>

#include "Tests/Support/CManualThreadInvoker.h"

namespace Corvel::Core {
namespace {

class CWindow
{
public:
    void OnOk() { ++m_Oks; }
    int m_Oks = 0;
};

TEST(TAsyncCommand, PostsItsInnerCommandInsteadOfRunningIt)
{
    Corvel::Test::CManualThreadInvoker invoker;
    CWindow window;
    TAsyncCommand<CWindow> ok(&window, &CWindow::OnOk, &invoker);

    ok.Execute();
    ok.Execute();
    EXPECT_EQ(window.m_Oks, 0);
    EXPECT_EQ(invoker.GetPendingCount(), 2u);

    // Posted unowned: draining runs it without deleting the embedded command.
    EXPECT_EQ(invoker.Drain(), 2u);
    EXPECT_EQ(window.m_Oks, 2);
    // Executing once more after a drain shows that the same command object can be posted again.
    ok.Execute();
    invoker.Drain();
    EXPECT_EQ(window.m_Oks, 3);
}

TEST(TAsyncCommand, WithoutInvokerDoesNothing)
{
    CWindow window;
    TAsyncCommand<CWindow> ok(&window, &CWindow::OnOk, nullptr);
    // With no invoker the call is dropped, not run directly on this thread.
    ok.Execute();
    EXPECT_EQ(window.m_Oks, 0);
}

} // namespace
} // namespace Corvel::Core

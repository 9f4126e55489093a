/*
 * Checks that the flag starts enabled and that its change event fires only when the value really
 * changes. The watcher, connected through the const view, reads the state back while it is being
 * notified, which shows that the new value is stored before listeners run.
 */
#include "Core/CEnable.h"

#include <gtest/gtest.h>

namespace Corvel::Core {
namespace {

class CEnableWatcher : public ICommand
{
public:
    explicit CEnableWatcher(const IConstEnable& source) : m_Source(source) {}
    void Execute() override
    {
        ++m_Count;
        m_Seen = m_Source.IsEnabled();
    }
    const IConstEnable& m_Source;
    int m_Count = 0;
    // Starts as true so that the first notification, sent after SetEnabled(false), has to
    // overwrite it.
    bool m_Seen = true;
};

TEST(CEnable, StartsEnabledAndNotifiesOnlyOnAChangeAfterStoringIt)
{
    CEnable enable;
    const IConstEnable& view = enable;
    EXPECT_TRUE(view.IsEnabled());
    CEnableWatcher watcher(view);
    view.GetEnableChangedEvent().Connect(&watcher);

    enable.SetEnabled(true);
    EXPECT_EQ(watcher.m_Count, 0);

    enable.SetEnabled(false);
    EXPECT_EQ(watcher.m_Count, 1);
    EXPECT_FALSE(watcher.m_Seen);
    EXPECT_FALSE(enable.IsEnabled());

    enable.SetEnabled(false);
    EXPECT_EQ(watcher.m_Count, 1);

    enable.SetEnabled(true);
    EXPECT_EQ(watcher.m_Count, 2);
    EXPECT_TRUE(watcher.m_Seen);
    view.GetEnableChangedEvent().DisconnectAll(&watcher);
}

} // namespace
} // namespace Corvel::Core

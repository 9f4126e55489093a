/*
 * Tests an action's command, enabled state and execution event, the icon held by an action info,
 * and the control and button model that follow an action. Probe commands and icons raise a counter
 * in the test when they are destroyed, so ownership shows up as a number. Event loggers append one
 * letter per notification to a string, so a text such as "aed" proves both order and count. The
 * probes and loggers hold references, so counters and log strings are declared before them.
 */
#include "DataModel/CAction.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "DataModel/CActionButtonModel.h"
#include "DataModel/CActionControl.h"
#include "DataModel/CActionInfo.h"
#include "DataModel/TArgEventProvider.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel {
namespace {

using Objects::CAction;
using Objects::CActionInfo;
using Test::CEventLogger;

// Runs a callback and counts its own destruction.
class CProbeCommand : public Core::ICommand
{
public:
    // Keeps a reference to the counter, which must therefore outlive the command and whichever
    // action owns it.
    CProbeCommand(int& destroyed, std::function<void()> body = {}) : m_Destroyed(destroyed), m_Body(std::move(body)) {}
    ~CProbeCommand() override { ++m_Destroyed; }
    void Execute() override
    {
        // Counted before the body runs, so a body that executes the action again finds its own run
        // already included.
        ++m_Runs;
        if (m_Body)
            m_Body();
    }

    int m_Runs = 0;

private:
    int& m_Destroyed;
    std::function<void()> m_Body;
};

// Stands in both for an owned icon made with new and for a borrowed one on the stack; either
// raises the same counter.
class CProbeIcon : public Graphics::I2DGraphics
{
public:
    explicit CProbeIcon(int& destroyed) : m_Destroyed(destroyed) {}
    ~CProbeIcon() override { ++m_Destroyed; }

    // An icon that draws nothing: only its destruction matters here.
    void Draw(Graphics::IDrawSurface&) override {}
    bool HitTest(const Core::C2DPoint&) override { return false; }
    bool SetOpacity(double) override { return false; }
    void SetSize(const Core::C2DSize&) override {}
    Core::C2DSize GetSize() const override { return {}; }
    Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChanged; }
    Graphics::CRedrawEvent& GetRedrawEvent() override { return m_Redraw; }
    bool IsTransparent() override { return true; }
    void ExcludeFromClip(Graphics::IDrawSurface&, const Core::C2DPoint&, const Core::C2DRectangle&) override {}
    void SetScaleFactor(double) override {}

private:
    int& m_Destroyed;
    Core::CEventProvider m_SizeChanged;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_Redraw;
};

TEST(ActionTest, DisabledActionIgnoresExecuteAndNotifiesNothing)
{
    int destroyed = 0;
    // The action owns the command (flag 1) and lives until the end of the test, so this raw
    // pointer stays valid for reading m_Runs.
    auto* command = new CProbeCommand(destroyed);
    CAction action(command, 1);
    std::string log;
    CEventLogger execution('x', log);
    CEventLogger enable('E', log);
    action.GetExecutionEvent().Connect(execution);
    action.GetEnableChangedEvent().Connect(enable);

    EXPECT_TRUE(action.IsEnabled());
    // Sets the state the action already has, which is no change: after the next line the log holds
    // one E, not two.
    action.SetEnabled(true);
    action.SetEnabled(false);
    action.Execute();
    EXPECT_EQ(command->m_Runs, 0);
    EXPECT_EQ(log, "E");

    action.SetEnabled(true);
    action.Execute();
    EXPECT_EQ(command->m_Runs, 1);
    // The first E comes from disabling, the second from enabling again, and the two x mark the
    // start and end of the one execution that ran.
    EXPECT_EQ(log, "EExx");
    EXPECT_FALSE(action.IsExecuting());
}

TEST(ActionTest, ReentrantExecutionRunsAgainAndNotifiesOnlyStartAndEnd)
{
    int destroyed = 0;
    // The command's body is written before the action exists, so it reaches the action through
    // this pointer, which has to be set before the first Execute.
    CAction* self = nullptr;
    bool executingInside = false;
    int depth = 0;
    auto* command = new CProbeCommand(destroyed, [&] {
        // The outer run writes this first and the nested run overwrites it, so the value checked
        // at the end comes from the nested run.
        executingInside = self->IsExecuting();
        // The outer run sees depth 0 and executes again; the nested run sees 1 and stops, which
        // gives two runs instead of endless recursion.
        if (depth++ == 0)
            self->Execute();
        --depth;
    });
    CAction action(command, 1);
    self = &action;
    std::string log;
    CEventLogger execution('x', log);
    action.GetExecutionEvent().Connect(execution);

    action.Execute();
    EXPECT_EQ(command->m_Runs, 2);
    // Two runs but still two letters: the nested execution adds no notification of its own.
    EXPECT_EQ(log, "xx");
    EXPECT_TRUE(executingInside);
    EXPECT_FALSE(action.IsExecuting());
}

TEST(ActionTest, CommandOwnershipOnReplaceDisconnectAndDestruction)
{
    int destroyed = 0;
    auto* owned = new CProbeCommand(destroyed);
    {
        CAction action(owned, 1);
        // Handing over the command already held must not delete it, or the action would be left
        // with a dangling pointer.
        action.SetCommand(owned, 1);
        EXPECT_EQ(destroyed, 0);
        action.Execute();
        EXPECT_EQ(owned->m_Runs, 1);

        // Declared after the action, so it is destroyed first when the block ends. By then the
        // action holds another command and no longer refers to this one.
        CProbeCommand borrowed(destroyed);
        action.SetCommand(&borrowed, 0);
        EXPECT_EQ(destroyed, 1);
        // Dropping a borrowed command leaves the counter at 1, and the Execute that follows no
        // longer reaches it.
        action.Disconnect();
        EXPECT_EQ(destroyed, 1);
        action.Execute();
        EXPECT_EQ(borrowed.m_Runs, 0);

        action.SetCommand(new CProbeCommand(destroyed), 1);
        // Dropping an owned command deletes it at once, which takes the counter from 1 to 2.
        action.Disconnect();
        EXPECT_EQ(destroyed, 2);
        action.SetCommand(new CProbeCommand(destroyed), 1);
    }
    // The borrowed one on the stack, then the owned one with the action.
    EXPECT_EQ(destroyed, 4);
}

TEST(ActionInfoTest, IconOwnershipAndChangeNotification)
{
    int destroyed = 0;
    std::string log;
    CEventLogger changed('c', log);
    {
        CActionInfo info;
        info.GetEventProvider().Connect(changed);
        EXPECT_EQ(info.GetIcon(), nullptr);

        auto* first = new CProbeIcon(destroyed);
        info.SetIcon(first, 1);
        info.SetIcon(first, 1);
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(info.GetIcon(), first);

        CProbeIcon borrowed(destroyed);
        info.SetIcon(&borrowed, 0);
        EXPECT_EQ(destroyed, 1);
        info.SetIcon(new CProbeIcon(destroyed), 1);
        EXPECT_EQ(destroyed, 1);
        // One letter for each of the four SetIcon calls, including the repeated one: unlike an
        // unchanged enabled state, an unchanged icon still notifies.
        EXPECT_EQ(log, "cccc");
        info.GetEventProvider().DisconnectAll(&changed);
    }
    // The first icon went when it was replaced, the borrowed one at the end of the block, and the
    // last one with the info that owned it.
    EXPECT_EQ(destroyed, 3);
}

class ActionControlTest : public ::testing::Test
{
protected:
    ActionControlTest()
        : m_ActionChanged('a', m_Log), m_EnableChanged('e', m_Log), m_DescriptorChanged('d', m_Log)
    {
        m_Control.GetActionChangedEvent().Connect(m_ActionChanged);
        m_Control.GetEnableChangedEvent().Connect(m_EnableChanged);
        m_Control.GetDescriptorChangedEvent().Connect(m_DescriptorChanged);
    }

    // Swapping empties the log, so each check sees just the letters added since the previous call.
    std::string TakeLog()
    {
        std::string log;
        log.swap(m_Log);
        return log;
    }

    // The order of these members matters. Destruction runs backwards, so the control goes before
    // the loggers and actions it is connected to, and the counter outlives the commands that raise
    // it.
    int m_Destroyed = 0;
    CAction m_Enabled{new CProbeCommand(m_Destroyed), 1};
    CAction m_OtherEnabled{new CProbeCommand(m_Destroyed), 1};
    CAction m_Disabled{new CProbeCommand(m_Destroyed), 1};
    std::string m_Log;
    CEventLogger m_ActionChanged;
    CEventLogger m_EnableChanged;
    CEventLogger m_DescriptorChanged;
    Controls::CActionControl m_Control;
};

TEST_F(ActionControlTest, ConnectNotifiesActionThenEnableOnlyWhenItDiffersThenDescriptor)
{
    m_Disabled.SetEnabled(false);
    // A control without an action counts as disabled, which is why connecting an enabled action
    // next includes an e.
    EXPECT_FALSE(m_Control.IsEnabled());

    m_Control.Connect(&m_Enabled);
    EXPECT_EQ(TakeLog(), "aed");
    m_Control.Connect(&m_Disabled);
    EXPECT_EQ(TakeLog(), "aed");
    m_Control.Connect(&m_Enabled);
    EXPECT_EQ(TakeLog(), "aed");
    // Both actions are enabled, so the control's state stays the same and the e is missing.
    m_Control.Connect(&m_OtherEnabled);
    EXPECT_EQ(TakeLog(), "ad");
    EXPECT_EQ(m_Control.GetAction(), &m_OtherEnabled);

    // Connecting null is silent even though the control turns from enabled to disabled; a listener
    // gets no e for it.
    m_Control.Connect(nullptr);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_FALSE(m_Control.IsEnabled());
    // The old action no longer reaches the control.
    m_OtherEnabled.SetEnabled(false);
    m_OtherEnabled.GetInfo().SetName("gone");
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(ActionControlTest, RelaysTheActionsChangesUntilDisconnected)
{
    m_Control.Connect(&m_Enabled);
    // Discards the "aed" of the connection so that the next check covers the relayed changes
    // alone.
    TakeLog();
    m_Enabled.SetEnabled(false);
    EXPECT_FALSE(m_Control.IsEnabled());
    m_Enabled.GetInfo().SetName("Save");
    EXPECT_EQ(TakeLog(), "ed");

    m_Control.Disconnect();
    EXPECT_EQ(m_Control.GetAction(), nullptr);
    m_Enabled.SetEnabled(true);
    m_Enabled.GetInfo().SetComment("ignored");
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(ActionControlTest, PressingDoesNotExecute)
{
    // The fixture's count: the action deletes the command after this body has returned.
    auto* command = new CProbeCommand(m_Destroyed);
    m_Enabled.SetCommand(command, 1);
    m_Control.Connect(&m_Enabled);
    m_Control.BeginCapture();
    EXPECT_TRUE(m_Control.IsCaptured());
    m_Control.EndCapture();
    // Reading the command is still valid here because m_Enabled owns it until the fixture is
    // destroyed.
    EXPECT_EQ(command->m_Runs, 0);
}

TEST(ActionButtonModelTest, FollowsEnabledStateAndNameAndKeepsTheTitleWithoutAction)
{
    int destroyed = 0;
    CAction action(new CProbeCommand(destroyed), 1);
    action.GetInfo().SetName("Open");
    action.SetEnabled(false);

    // The name and the disabled state were set before the button existed, so it has to read them
    // on construction instead of waiting for an event.
    Controls::CActionButtonModel button(&action);
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_STREQ(button.GetText(), "Open");

    action.SetEnabled(true);
    action.GetInfo().SetName("Open...");
    EXPECT_TRUE(button.IsEnabled());
    EXPECT_STREQ(button.GetText(), "Open...");

    // Detaches the action but leaves the last title in place, so the later rename to "Close" does
    // not show.
    button.GetControl().Connect(nullptr);
    action.GetInfo().SetName("Close");
    EXPECT_STREQ(button.GetText(), "Open...");
    button.GetControl().Disconnect();
}

} // namespace
} // namespace Corvel::DataModel

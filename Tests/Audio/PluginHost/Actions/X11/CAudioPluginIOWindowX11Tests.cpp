// The I/O window over a 2-in/2-out test processor, under the test's X server.

#include "Audio/PluginHost/Actions/CAudioPluginIOWindow.h"
#include "Audio/PluginHost/CProcessorIOMap.h"
#include "DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/COSXTimerProvider.h"
#include "Tests/Audio/PluginHost/TestAudioPlugin.h"
#include "Tests/Support/CLambdaCommand.h"
#include "X11/CLayerInputTest.h"
#include "X11/XTestInput.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Corvel::Test
{
namespace
{

using Audio::DSP::CProcessorIOMap;
using Audio::PluginHost::CAudioPluginIOWindow;

// The list's native object is taken as an Objective-C pop-up and asked for its menu. Null means
// the list has no native object yet or has lost it; Items and Choose both accept that and do
// nothing.
NativeUI::id PopUpMenu(GUI::Widgets::CDropDownListWidgetBase& list)
{
    auto* popUp = static_cast<NativeUI::id>(list.GetNativeObject());
    return popUp != nullptr ? NativeUI::objc_msgSend<NativeUI::id>(popUp, NativeUI::sel_registerName("menu"))
                            : nullptr;
}

// Reads the native menu instead of the list's own data, so the tests compare the titles that are
// really in the menu. A list without a menu gives an empty vector.
std::vector<std::string> Items(GUI::Widgets::CDropDownListWidgetBase& list)
{
    std::vector<std::string> items;
    NativeUI::id menu = PopUpMenu(list);
    if (menu == nullptr)
        return items;
    const long count = NativeUI::objc_msgSend<long>(menu, NativeUI::sel_registerName("numberOfItems"));
    for (long i = 0; i < count; ++i)
    {
        NativeUI::id item =
            NativeUI::objc_msgSend<NativeUI::id, long>(menu, NativeUI::sel_registerName("itemAtIndex:"), i);
        NativeUI::id title = NativeUI::objc_msgSend<NativeUI::id>(item, NativeUI::sel_registerName("title"));
        // An item without a title still adds an empty entry, so a position in the result equals
        // the item's index in the menu, which is what Choose takes.
        items.emplace_back(title != nullptr ? NativeUI::objc_msgSend<const char*>(
                                                  title, NativeUI::sel_registerName("UTF8String"))
                                            : "");
    }
    return items;
}

// What a user's pick in the opened list does: the item's action goes to the list.
void Choose(GUI::Widgets::CDropDownListWidgetBase& list, long index)
{
    // Without a menu nothing is sent, and the caller's check of the map then fails in the ordinary
    // way.
    if (NativeUI::id menu = PopUpMenu(list))
        NativeUI::objc_msgSend<void, long>(menu, NativeUI::sel_registerName("performActionForItemAtIndex:"),
                                           index);
}

// A window over a map the test holds; the processor has two inputs and two outputs.
class CAudioPluginIOWindowX11 : public CLayerInputTest
{
protected:
    // One number serves as both the host's input and output channel count. A test sets up m_Map
    // before this call, because the lists and rows it checks are those the window shows for that
    // map; later picks are written back into m_Map.
    CAudioPluginIOWindow& Open(std::int32_t hostChannels)
    {
        m_pWindow = std::make_unique<CAudioPluginIOWindow>(m_Map, m_Processor, hostChannels, hostChannels);
        EXPECT_TRUE(m_pWindow->CreateWithNativeParent(nullptr));
        Drain();
        return *m_pWindow;
    }

    // A window over a plug-in with that many inputs (and two outputs), all of them in use.
    CAudioPluginIOWindow& OpenWithInputs(std::int32_t inputs)
    {
        // The old window was built on the processor that the next line replaces, so the window has
        // to go first.
        m_pWindow.reset();
        m_pInputs = std::make_unique<Audio::PluginHost::TestSupport::CIdentityTestProcessor>(inputs, 2);
        // An explicit count is what makes rows appear. With a default map the mode is automatic
        // and no row would be shown.
        m_Map.SetInputsCount(inputs);
        m_pWindow = std::make_unique<CAudioPluginIOWindow>(m_Map, *m_pInputs, 2, 2);
        EXPECT_TRUE(m_pWindow->CreateWithNativeParent(nullptr));
        Drain();
        return *m_pWindow;
    }

    // A new map is in automatic mode, with counts of -1. The map and the processors are declared
    // before m_pWindow, so the window is destroyed ahead of what it was built on.
    CProcessorIOMap m_Map;
    Audio::PluginHost::TestSupport::CIdentityTestProcessor m_Processor{2, 2};
    // The processor behind OpenWithInputs; it stays null in tests that call Open.
    std::unique_ptr<Audio::PluginHost::TestSupport::CIdentityTestProcessor> m_pInputs;
    std::unique_ptr<CAudioPluginIOWindow> m_pWindow;
};

// The item index in a count list is the count plus one, because "Automatic" takes index 0: "0
// Inputs" is 1, "1 Input" is 2 and "2 Inputs" is 3. With a fixed count the first item is the bare
// word, without a number in brackets.
TEST_F(CAudioPluginIOWindowX11, CountListsOfferAutomaticThenEachCountWithTheSingularForOne)
{
    m_Map.SetInputsCount(2);
    m_Map.SetOutputsCount(2);
    CAudioPluginIOWindow& window = Open(2);
    ASSERT_NE(window.GetInputsCountList(), nullptr);
    ASSERT_NE(window.GetOutputsCountList(), nullptr);
    EXPECT_EQ(Items(*window.GetInputsCountList()),
              (std::vector<std::string>{"Automatic", "0 Inputs", "1 Input", "2 Inputs"}));
    EXPECT_EQ(Items(*window.GetOutputsCountList()),
              (std::vector<std::string>{"Automatic", "0 Outputs", "1 Output", "2 Outputs"}));
    EXPECT_EQ(window.GetInputsCountList()->GetSelectedIndex(), 3) << "the item of the map's count";
}

// The map is left as constructed, so both counts are automatic. The bracketed 2 then comes from
// the processor's own inputs and outputs.
TEST_F(CAudioPluginIOWindowX11, AutomaticModeNamesTheCurrentCountAndShowsNoRows)
{
    CAudioPluginIOWindow& window = Open(2);
    ASSERT_NE(window.GetInputsCountList(), nullptr);
    EXPECT_EQ(Items(*window.GetInputsCountList()).front(), "Automatic (2)");
    EXPECT_EQ(Items(*window.GetOutputsCountList()).front(), "Automatic (2)");
    EXPECT_EQ(window.GetInputsCountList()->GetSelectedIndex(), 0);
    EXPECT_FALSE(window.IsInputTitleShown());
    EXPECT_FALSE(window.IsOutputTitleShown());
    // Both rows of the 2-in/2-out processor are asked for, so a single row left on show is caught.
    for (std::int32_t r = 0; r < 2; ++r)
    {
        EXPECT_FALSE(window.IsInputRowShown(r)) << r;
        EXPECT_FALSE(window.IsOutputRowShown(r)) << r;
    }
}

// Starts from two fixed inputs, so the pick has to hide a row that was shown: item 2 is "1 Input",
// which leaves row 0 and hides row 1.
TEST_F(CAudioPluginIOWindowX11, ChoosingOneInputSetsTheCountAndShowsExactlyOneRow)
{
    m_Map.SetInputsCount(2);
    CAudioPluginIOWindow& window = Open(2);
    ASSERT_NE(window.GetInputsCountList(), nullptr);
    Choose(*window.GetInputsCountList(), 2);
    EXPECT_EQ(m_Map.GetInputsCount(), 1);
    EXPECT_TRUE(window.IsInputTitleShown());
    EXPECT_TRUE(window.IsInputRowShown(0));
    EXPECT_FALSE(window.IsInputRowShown(1));
    // Going back to item 0 stores -1, not 0. A stored 0 would mean the fixed choice "0 Inputs".
    Choose(*window.GetInputsCountList(), 0);
    EXPECT_EQ(m_Map.GetInputsCount(), -1) << "the first item stands for automatic";
    EXPECT_FALSE(window.IsInputRowShown(0));
}

// Channels are stored from zero and shown from one after "None", so stored channel n selects item
// n + 1. With four host channels, stored 2 selects item 3 and stored 3 selects item 4, while
// stored 4 has no item and falls back to "None" at index 0.
TEST_F(CAudioPluginIOWindowX11, ChannelListsOfferNoneAndTheHostChannelsAndShowAStoredChannelBeyondThemAsNone)
{
    m_Map.SetInputsCount(2);
    m_Map.SetOutputsCount(2);
    m_Map.SetInputChannel(0, 2);
    m_Map.SetInputChannel(1, 4);
    m_Map.SetOutputChannel(1, 3);
    CAudioPluginIOWindow& window = Open(4);
    const std::vector<std::string> offered = {"None", "Channel 1", "Channel 2", "Channel 3", "Channel 4"};
    for (std::int32_t r = 0; r < 2; ++r)
    {
        EXPECT_EQ(Items(window.GetInputChannelList(r)), offered) << r;
        EXPECT_EQ(Items(window.GetOutputChannelList(r)), offered) << r;
    }
    EXPECT_EQ(window.GetInputChannelList(0).GetSelectedIndex(), 3);
    EXPECT_EQ(window.GetInputChannelList(1).GetSelectedIndex(), 0) << "the fifth host channel is not offered";
    EXPECT_EQ(window.GetOutputChannelList(1).GetSelectedIndex(), 4);
    // The list shows "None" for this row, yet the map keeps 4, so opening the window on a smaller
    // host does not lose the stored channel.
    EXPECT_EQ(m_Map.GetInputChannel(1), 4) << "filling the lists writes nothing";
}

// The reverse of the mapping above: item 3, "Channel 3", writes 2, and item 0, "None", writes -1.
// Row 1 is used so that a write to the wrong row shows up as well.
TEST_F(CAudioPluginIOWindowX11, ChoosingAChannelItemWritesItsZeroBasedChannel)
{
    struct Case
    {
        bool input;
        long item;
        std::int32_t written;
    };
    const std::vector<Case> cases = {{true, 0, -1}, {true, 3, 2}, {false, 0, -1}, {false, 3, 2}};
    for (const Case& c : cases)
    {
        // A fresh map for each case, so a channel written by the case before cannot pass for this
        // one's result.
        m_Map = CProcessorIOMap();
        m_Map.SetInputsCount(2);
        m_Map.SetOutputsCount(2);
        CAudioPluginIOWindow& window = Open(4);
        Choose(c.input ? window.GetInputChannelList(1) : window.GetOutputChannelList(1), c.item);
        EXPECT_EQ(c.input ? m_Map.GetInputChannel(1) : m_Map.GetOutputChannel(1), c.written)
            << (c.input ? "input" : "output") << " item " << c.item;
        // The window refers to m_Map, which the next case overwrites, so it is closed before that
        // happens.
        m_pWindow.reset();
    }
}

// Ten inputs are the smallest number that shows both forms: row 0 is padded to "01." and row 9
// fills both digits as "10.".
TEST_F(CAudioPluginIOWindowX11, RowsAreNumberedFromOneWithTwoDigits)
{
    CAudioPluginIOWindow& window = OpenWithInputs(10);
    EXPECT_STREQ(window.GetInputRowNumber(0), "01.");
    EXPECT_STREQ(window.GetInputRowNumber(9), "10.");
    EXPECT_TRUE(window.IsInputRowShown(9));
}

// Measures the channel lists of 24 rows and compares their common bounds with the content size and
// the mute box. Positions grow downwards, so the largest y plus height is the lowest edge.
TEST_F(CAudioPluginIOWindowX11, ManyRowsWrapIntoColumnsAtMost420PixelsHighAboveTheMuteRow)
{
    CAudioPluginIOWindow& window = OpenWithInputs(24);
    ASSERT_NE(window.GetMuteBox(), nullptr);
    ASSERT_NE(window.GetContentWidget(), nullptr);
    const Core::C2DSize content = window.GetContentWidget()->GetSize();
    // Top starts at the content height and bottom and right at zero, so the lists themselves set
    // the bounds during the walk.
    int top = content.height;
    int bottom = 0;
    int right = 0;
    std::set<int> columns;
    for (std::int32_t r = 0; r < 24; ++r)
    {
        GUI::Widgets::CDropDownList& list = window.GetInputChannelList(r);
        ASSERT_TRUE(window.IsInputRowShown(r)) << r;
        const Core::C2DPoint at = list.GetPosition();
        const Core::C2DSize size = list.GetSize();
        // A list of no height would meet the bounds below without having been laid out at all.
        ASSERT_GT(size.height, 0) << r;
        top = std::min(top, at.y);
        bottom = std::max(bottom, at.y + size.height);
        // Lists in the same column share their x, so the number of distinct values is the number
        // of columns.
        columns.insert(at.x);
        right = std::max(right, at.x + size.width);
    }
    EXPECT_LE(bottom - top, 420) << "the rows column keeps to its height";
    EXPECT_GT(columns.size(), 1U) << "the rows past it stand in further columns";
    EXPECT_LE(bottom, window.GetMuteBox()->GetPosition().y) << "no row covers what follows";
    EXPECT_LE(right, content.width) << "every row is inside the window";
}

// ShowModal does not return until the window closes, so the closing has to come from a timer on
// the main run loop while the modal run is in progress. The three cases cover the two buttons and
// the Escape key typed through the X server.
TEST_F(CAudioPluginIOWindowX11, OnlyOkEndsTheModalRunWithTrue)
{
    struct Case
    {
        const char* name;
        std::function<void(Display*, CAudioPluginIOWindow&)> close;
        bool result;
    };
    const std::vector<Case> cases = {
        {"Ok", [](Display*, CAudioPluginIOWindow& w) { w.GetOkButton().Click(); }, true},
        {"Cancel", [](Display*, CAudioPluginIOWindow& w) { w.GetCancelButton().Click(); }, false},
        {"Escape", [](Display* input, CAudioPluginIOWindow&) { TypeKey(input, XK_Escape); }, false},
    };
    for (const Case& c : cases)
    {
        m_pWindow = std::make_unique<CAudioPluginIOWindow>(m_Map, m_Processor, 2, 2);
        CAudioPluginIOWindow& window = *m_pWindow;
        bool closed = false;
        bool forced = false;
        int ticks = 0;
        // Runs on each timer tick in three stages: wait for the modal run, close the window once,
        // then count ticks in case it stays open.
        CLambdaCommand close(
            [&]
            {
                // A tick can arrive when no modal run is in progress; closing then would not test
                // how the run ends.
                if (!window.IsModalRunning())
                    return;
                // A close that did nothing must fail the case, not hang the suite.
                if (closed && ++ticks > 100 && !forced)
                {
                    // Reached on the 101st tick after the close. Destroying the native window ends
                    // the wait, and the flag keeps this from being done twice.
                    forced = true;
                    window.DestroyNativeObject();
                    return;
                }
                if (closed)
                    return;
                // Set before the close is carried out, so a tick that arrives while the click or
                // key is being handled does not close a second time.
                closed = true;
                c.close(m_Input, window);
            });
        GUI::COSXTimerProvider timers(&Platform::CThreadRunLoop::GetMain());
        // The timer must be running before ShowModal blocks, as nothing after that call executes
        // until the window has closed.
        timers.AddTimer(30, &close);
        const bool result = window.ShowModal(nullptr);
        // The command captures locals of this loop body by reference, so the timer lets go of it
        // before they end.
        timers.RemoveTimer(&close, false);
        EXPECT_TRUE(closed) << c.name;
        EXPECT_FALSE(forced) << c.name << ": the window did not close by itself";
        EXPECT_EQ(result, c.result) << c.name;
        // Closing takes the native window away but leaves the C++ object, which is why it can
        // still be asked here.
        EXPECT_EQ(window.GetNativeObject(), nullptr) << c.name << ": the window closed";
        m_pWindow.reset();
    }
}

} // namespace
} // namespace Corvel::Test

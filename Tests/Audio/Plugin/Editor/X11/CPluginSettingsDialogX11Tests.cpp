// The settings window and its panes over copies of settings, under the test's X server.

#include "Audio/MIDI/CMIDICCMessage.h"
#include "Audio/Plugin/Editor/CPluginSettingsDialog.h"
#include "DataModel/CCaptureText.h"
#include "DataModel/CEnumToText.h"
#include "Graphics/CFontManager.h"
#include "Graphics/TextDrawing.h"
#include "DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "DataModel/TValue.h"
#include "Platform/NativeUI/NativeApplication.h"
#include "Serialization/CMemDataObject.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/COSXTimerProvider.h"
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"
#include "Tests/Support/CLambdaCommand.h"
#include "X11/CLayerInputTest.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Test
{
namespace
{

using Audio::Plugin::CMIDICCSettingsPane;
using Audio::Plugin::CPluginSettingsDialog;
using DataModel::Objects::CParamInfo;

constexpr int kInputCount = 15;

// A window over copies the test holds, in the preset or the global mode.
class CSettingsWindowX11 : public CLayerInputTest
{
protected:
    // Fills the descriptors and input settings before a window is opened, since the window works
    // on them through pointers. The descriptors are held by unique_ptr, so their addresses stay
    // the same while the vector grows.
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        for (int i = 0; i < kInputCount; ++i)
        {
            const std::string name = i == 0 ? std::string("Bypass") : "Control " + std::to_string(i);
            m_Infos.push_back(std::make_unique<CParamInfo>(DataModel::Objects::kParamReal, name.c_str(), "dB", nullptr,
                                                           nullptr, -12.0, 12.0, 0.0));
        }
        m_Inputs.SetSize(kInputCount);
        for (int i = 0; i < kInputCount; ++i)
        {
            // Every row gets its own pair, from channel 0 and number 20 up to channel 14 and
            // number 34. A row that shows or writes another row's setting can then be told apart.
            m_Inputs[i].SetChannel(i % 16);
            m_Inputs[i].SetNumber(20 + i);
        }
    }

    // Returns pointers to the first count descriptors, which stay owned by m_Infos; count must not
    // exceed kInputCount. Inputs and outputs are described by the same objects, so output row 0 is
    // also named "Bypass".
    CPluginSettingsDialog::ParamInfos Descriptors(int count) const
    {
        CPluginSettingsDialog::ParamInfos infos;
        for (int i = 0; i < count; ++i)
            infos.push_back(m_Infos[static_cast<std::size_t>(i)].get());
        return infos;
    }

    // Preset mode: no rate, the three use-global flags; global mode: the rate, no flags.
    CPluginSettingsDialog& Open(bool presetMode, bool skinChoice, int outputCount)
    {
        // Sized before the window is built, because the window has one output row for each
        // setting. With 0 there is no "Control Output" tab.
        m_Outputs.SetSize(outputCount);
        // make_unique builds the new window before the assignment destroys the old one. Tests that
        // open a second window therefore reset m_pWindow first, so that two windows never share
        // the same settings.
        m_pWindow = std::make_unique<CPluginSettingsDialog>(
            &m_Message, &m_Path, Descriptors(kInputCount), &m_Inputs, Descriptors(outputCount), &m_Outputs,
            presetMode ? nullptr : &m_Rate, presetMode ? &m_UseGlobalSkin : nullptr,
            presetMode ? &m_UseGlobalInput : nullptr, presetMode ? &m_UseGlobalOutput : nullptr, &m_SendMIDI);
        // In preset mode this decides whether there is a "General" tab. In global mode the refresh
        // rate is enough to have one, whatever is passed here.
        m_pWindow->SetSkinChoiceEnabled(skinChoice);
        // An EXPECT is used because the function returns a value, and a failing ASSERT can only
        // leave a function that returns void.
        EXPECT_TRUE(m_pWindow->CreateWithNativeParent(nullptr));
        Drain();
        return *m_pWindow;
    }

    void TearDown() override
    {
        // The window goes first, while the settings it points to and the base fixture's set-up
        // still stand.
        m_pWindow.reset();
        CLayerInputTest::TearDown();
    }

    // Reads the labels from the native tab view by Objective-C messages, so the tests see the tabs
    // that are really there and not what the window object believes. A missing label becomes an
    // empty string, since a std::string cannot be made from null.
    static std::vector<std::string> TabLabels(CPluginSettingsDialog& window)
    {
        using namespace NativeUI;
        std::vector<std::string> labels;
        id tabView = static_cast<id>(window.GetTabWidget().GetNativeObject());
        const long count = objc_msgSend<long>(tabView, sel_registerName("numberOfTabViewItems"));
        for (long i = 0; i < count; ++i)
        {
            id item = objc_msgSend<id, long>(tabView, sel_registerName("tabViewItemAtIndex:"), i);
            const char* label = objc_msgSend<const char*>(item, sel_registerName("label"));
            labels.emplace_back(label != nullptr ? label : "");
        }
        return labels;
    }

    // Gives the position in the native tab view, or -1 when nothing is selected. This is not the
    // number SelectTab() takes: without the "General" tab, SelectTab(2) selects native tab 1.
    static long NativeSelectedTab(CPluginSettingsDialog& window)
    {
        using namespace NativeUI;
        id tabView = static_cast<id>(window.GetTabWidget().GetNativeObject());
        id item = objc_msgSend<id>(tabView, sel_registerName("selectedTabViewItem"));
        return item == nullptr ? -1 : objc_msgSend<long, id>(tabView, sel_registerName("indexOfTabViewItem:"), item);
    }

    // Chooses the list's item the way the native list reports a choice.
    static void Choose(DataModel::GUIWidgets::CGUISysParamDropDownList& list, int item)
    {
        // The begin and end calls bracket the change as one edit, in the order in which a user's
        // choice comes in.
        list.GetEventsHandler().OnSelectionBegin();
        list.GetEventsHandler().OnSelectionChanged(item);
        list.GetEventsHandler().OnSelectionEnd();
    }

    static void Type(DataModel::GUIWidgets::CGUISysParamTextEditBox& box, const char* text)
    {
        DataModel::Controls::CParamTextControl& control = box.GetParamTextControl();
        // The text is set between the start and end of a capture, as one finished edit. It goes to
        // the box's control directly, so no keyboard focus is needed.
        control.BeginCapture();
        control.SetValue(text);
        control.EndCapture();
    }

    // A click at a point of the window's content, through the server.
    static bool ClickAt(Display* input, CPluginSettingsDialog& window, int x, int y)
    {
        const unsigned long xid = NativeUI::NativeUIWindowXID(static_cast<NativeUI::id>(window.GetNativeObject()));
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        // The steps are chained so that each one needs the one before: without a window id or a
        // translated point the pointer does not move, and without the move no button is pressed.
        // The caller gets false and can try again.
        return xid != 0 &&
               XTranslateCoordinates(input, xid, DefaultRootWindow(input), x, y, &rootX, &rootY, &child) != 0 &&
               MovePointer(input, rootX, rootY) && ClickButton(input, 1);
    }

    static void Learn(const CMIDICCSettingsPane::SRow& row, bool on) { row.learnParam->SetValue(on ? 1.0 : 0.0); }

    std::vector<std::unique_ptr<CParamInfo>> m_Infos;
    Audio::Plugin::CMIDICCSettings m_Inputs;
    Audio::Plugin::CMIDICCSettings m_Outputs;
    Audio::Plugin::CMIDICCMessage m_Message;
    // The path names no existing file on purpose: the browse test relies on such a path not being
    // offered as the initial file.
    DataModel::CCaptureText m_Path{"/nowhere/skin.xml"};
    Core::TValue<double> m_Rate{50.0};
    Core::TValue<bool> m_UseGlobalSkin{false};
    Core::TValue<bool> m_UseGlobalInput{false};
    Core::TValue<bool> m_UseGlobalOutput{false};
    Core::TValue<bool> m_SendMIDI{false};
    // Declared last, so it is destroyed before the settings, message and flags it points to, even
    // where TearDown() has not reset it.
    std::unique_ptr<CPluginSettingsDialog> m_pWindow;
};

TEST_F(CSettingsWindowX11, PresetModeWithoutOutputsOffersGeneralAndControlInputOnly)
{
    CPluginSettingsDialog& window = Open(true, true, 0);
    EXPECT_EQ(TabLabels(window), (std::vector<std::string>{"General", "Control Input"}));
    window.SelectTab(1);
    ASSERT_EQ(NativeSelectedTab(window), 1);
    // This window has no outputs, so tab 2 does not exist. Neither that nor a negative number may
    // move the selection from the tab chosen before.
    window.SelectTab(2);
    EXPECT_EQ(NativeSelectedTab(window), 1) << "a tab that is not there selects nothing";
    window.SelectTab(-1);
    EXPECT_EQ(NativeSelectedTab(window), 1);
}

TEST_F(CSettingsWindowX11, WithoutTheSkinChoiceTheControlTabsMoveUpOne)
{
    CPluginSettingsDialog& window = Open(true, false, 3);
    EXPECT_EQ(TabLabels(window), (std::vector<std::string>{"Control Input", "Control Output"}));
    EXPECT_FALSE(window.HasGeneralTab());
    // Tab numbers keep their meaning when "General" is missing: 2 is still the output tab and 1
    // the input tab, though they are now at native positions 1 and 0.
    window.SelectTab(2);
    EXPECT_EQ(NativeSelectedTab(window), 1);
    window.SelectTab(1);
    EXPECT_EQ(NativeSelectedTab(window), 0);
}

TEST_F(CSettingsWindowX11, GlobalModeOffersAllThreeTabs)
{
    CPluginSettingsDialog& window = Open(false, false, 3);
    EXPECT_EQ(TabLabels(window), (std::vector<std::string>{"General", "Control Input", "Control Output"}))
        << "the refresh rate alone makes the General tab";
}

TEST_F(CSettingsWindowX11, TheTabsAndPanesHaveTheirFixedSizes)
{
    CPluginSettingsDialog& window = Open(true, true, 3);
    EXPECT_EQ(window.GetTabWidget().GetSize(), Core::C2DSize(710, 540));
    // The tab view fits the page it shows to its content area; the others keep their size.
    ASSERT_EQ(NativeSelectedTab(window), 0);
    for (GUI::IWidget* pane : std::initializer_list<GUI::IWidget*>{&window.GetInputPane(), &window.GetOutputPane()})
        EXPECT_EQ(pane->GetSize(), Core::C2DSize(695, 510));
    const Core::C2DSize content = window.GetContentWidget()->GetSize();
    // The layout puts a margin of 4 on each side of the 710 wide tab view, which makes 718.
    EXPECT_EQ(content.width, 4 + 710 + 4) << "the window follows the layout";
}

TEST_F(CSettingsWindowX11, OnlyOkEndsTheModalRunWithTrue)
{
    struct Case
    {
        const char* name;
        // True once it sent what closes the window.
        std::function<bool(Display*, CPluginSettingsDialog&)> close;
        bool result;
    };
    const std::vector<Case> cases = {
        {"Ok", [](Display*, CPluginSettingsDialog& w) { return w.GetOkButton().Click(), true; }, true},
        {"Cancel", [](Display*, CPluginSettingsDialog& w) { return w.GetCancelButton().Click(), true; }, false},
        {"Ok through the server",
         [](Display* input, CPluginSettingsDialog& w) {
             // Takes the middle of the button. Its position is used as a point in the window's
             // content, which is what ClickAt() expects.
             const Core::C2DPoint at = w.GetOkButton().GetPosition();
             const Core::C2DSize size = w.GetOkButton().GetSize();
             return ClickAt(input, w, at.x + size.width / 2, at.y + size.height / 2);
         },
         true},
        {"Escape",
         [](Display* input, CPluginSettingsDialog&) {
             return TypeKey(input, XK_Escape);
         },
         false},
    };
    for (const Case& c : cases)
    {
        CPluginSettingsDialog& window = Open(true, true, 3);
        // The cases that go through the server need the window to be up and on top, or the click
        // and the key would not reach it.
        window.ShowOnTop();
        Drain();
        bool closed = false;
        CLambdaCommand close([&] {
            // The timer fires again and again, so the guard waits for the modal run to begin and
            // then lets the closing step through once. If sending fails, closed stays false and
            // the next tick tries again.
            if (closed || !window.IsModalRunning())
                return;
            closed = c.close(m_Input, window);
        });
        // ShowModal() does not return until something closes the window, so the closing step has
        // to be scheduled beforehand. The timer ticks every 30 ms on the main run loop.
        GUI::COSXTimerProvider timers(&Platform::CThreadRunLoop::GetMain());
        timers.AddTimer(30, &close);
        const bool result = window.ShowModal();
        // The timer holds a pointer to close, a local of this loop, so it is removed before close
        // goes out of scope.
        timers.RemoveTimer(&close, false);
        EXPECT_TRUE(closed) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(window.GetNativeObject(), nullptr) << c.name << ": the window closed";
        m_pWindow.reset();
    }
}

TEST_F(CSettingsWindowX11, TheStateKeepsTheSelectedTab)
{
    CPluginSettingsDialog& window = Open(true, true, 3);
    window.SelectTab(2);
    Serialization::CMemDataObject state;
    ASSERT_TRUE(window.Serialize(state));
    // Starts at -1, which is neither the expected version 0 nor tab 2, so a read that leaves its
    // variable alone cannot pass for a stored value.
    std::int32_t version = -1;
    std::int32_t tab = -1;
    EXPECT_TRUE(state.ReadInt32("v", version));
    EXPECT_TRUE(state.ReadInt32("tab", tab));
    EXPECT_EQ(version, 0);
    EXPECT_EQ(tab, 2);
    // The first window is destroyed before the second is opened, so the selected tab can only come
    // from the state object.
    m_pWindow.reset();

    CPluginSettingsDialog& again = Open(true, true, 3);
    EXPECT_TRUE(again.DeSerialize(state));
    EXPECT_EQ(NativeSelectedTab(again), 2);
    Serialization::CMemDataObject partial;
    // The tab written here is 0 while 2 is selected, so if the incomplete state were taken, the
    // selection would visibly move.
    partial.WriteInt32("tab", 0);
    EXPECT_FALSE(again.DeSerialize(partial)) << "without \"v\" the stored tab is not taken";
    EXPECT_EQ(NativeSelectedTab(again), 2);
}

// ---- The MIDI controller settings panes

TEST_F(CSettingsWindowX11, APageShowsTheWindowBackgroundBetweenItsControls)
{
    CPluginSettingsDialog& window = Open(false, true, 3);
    window.SelectTab(1);
    window.ShowOnTop();
    Drain();
    const unsigned long xid = NativeUI::NativeUIWindowXID(static_cast<NativeUI::id>(window.GetNativeObject()));
    // Right of the check-box rows, above the table: nothing but the page.
    const long bare = ProbeWindowPixel(m_Input, xid, 600, 45);
    // A probe that fails gives -1, whose bits are all set. It would pass the brightness check
    // below, so it has to be ruled out first.
    ASSERT_NE(bare, -1);
    // The tab view's light page colour, whatever its exact shade; no unpainted black.
    for (const int shift : {16, 8, 0})
        EXPECT_GT((bare >> shift) & 0xFF, 0xC0) << std::hex << bare;
}

TEST_F(CSettingsWindowX11, EachVariantHasARowPerParameterAndOnlyTheOutputOneAutomation)
{
    CPluginSettingsDialog& window = Open(true, true, 3);
    CMIDICCSettingsPane& input = window.GetInputPane();
    CMIDICCSettingsPane& output = window.GetOutputPane();
    ASSERT_EQ(input.GetRowCount(), static_cast<std::size_t>(kInputCount)) << "\"Bypass\" and the 14";
    ASSERT_EQ(output.GetRowCount(), 3u);
    EXPECT_EQ(input.GetAllParametersRow().automation, nullptr);
    EXPECT_EQ(input.GetRow(0).automation, nullptr);
    EXPECT_NE(output.GetAllParametersRow().automation, nullptr);
    EXPECT_NE(output.GetRow(2).automation, nullptr);
    EXPECT_NE(input.GetSendMIDIBox(), nullptr);
    EXPECT_EQ(output.GetSendMIDIBox(), nullptr) << "only the input variant sends MIDI";
    for (std::size_t i = 0; i < input.GetRowCount(); ++i)
    {
        // SetUp() gave row i the channel i, so any setting written while the panes were being
        // built would differ here.
        EXPECT_EQ(m_Inputs[static_cast<std::int32_t>(i)].GetChannel(), static_cast<int>(i % 16))
            << "building the rows writes nothing";
    }
}

// The "Min" and "Max" columns are as wide as the longest text a row can show, so that the
// product's model names are read whole; rows of short texts keep the column's own width.
TEST_F(CSettingsWindowX11, TheMinAndMaxColumnsFitTheLongestValueText)
{
    const char* const pickups[] = {"Humbucker", "Single Coil", "Single Coil (Bright)", "Piezo"};
    // The descriptor is replaced before Open(), because the window is given plain pointers to the
    // descriptors and a later swap would leave it with a deleted one. The range of 0 to 3 covers
    // the four names.
    m_Infos[2] = std::make_unique<CParamInfo>(DataModel::Objects::kParamInteger, "Pickup From", "", nullptr,
                                              new DataModel::Objects::CEnumToText(
                                                  "Humbucker;Single Coil;Single Coil (Bright);Piezo"),
                                              0.0, 3.0, 0.0);
    CPluginSettingsDialog& window = Open(true, true, 0);
    const CMIDICCSettingsPane& pane = window.GetInputPane();
    const Graphics::IFont& font = Graphics::CFontManager::GetDefaultFont();
    auto inkWidth = [&](const char* text) {
        // Measured at a scale of 1 and rounded up, so the width can be compared with the control's
        // size in whole points.
        return static_cast<int>(std::ceil(Graphics::MeasureText(text, &font, nullptr, 1.0).width));
    };
    for (auto* control : {pane.GetRow(2).minimum, pane.GetRow(2).maximum})
    {
        ASSERT_NE(control, nullptr);
        for (const char* text : pickups)
            EXPECT_GT(control->GetSize().width, inkWidth(text)) << text;
    }
    // The widest of the pickup names does not fit the column's own 70 points.
    EXPECT_GT(inkWidth("Single Coil (Bright)"), 70);
    EXPECT_EQ(pane.GetRow(1).minimum->GetSize().width, 70) << "\"-12.00 dB\" fits the column's own width";
    EXPECT_EQ(pane.GetRow(1).maximum->GetSize().width, 70);
    EXPECT_EQ(pane.GetRow(2).minimum->GetSize().width, pane.GetRow(2).maximum->GetSize().width);
}

TEST_F(CSettingsWindowX11, ResponseNamesRunBackwardsInTheOutputVariant)
{
    CPluginSettingsDialog& window = Open(true, true, 3);
    // The output list's items, as the descriptor names them.
    const auto* outputField = window.GetOutputPane().GetRow(0).response->GetParamControl().GetControlledObject();
    ASSERT_NE(outputField, nullptr);
    int slow2 = -1;
    // Looks the item up by its text, so the test does not depend on where the name stands among
    // the 13 items. Each text comes back as an array that the caller must delete, and slow2 stays
    // -1 when the name is not found.
    for (int item = 0; item < 13; ++item)
    {
        char* text = nullptr;
        outputField->GetInfo().GetValueToText()->ValueToText(text, item);
        if (text != nullptr && std::string(text) == "Slow 2")
            slow2 = item;
        delete[] text;
    }
    ASSERT_GE(slow2, 0);
    Choose(*window.GetOutputPane().GetRow(0).response, slow2);
    EXPECT_EQ(m_Outputs[0].GetCurve(), 3);

    // The same stored curve 3 that "Slow 2" gave in the output pane must read "Fast 2" in the
    // input pane. The two variants differ in the names they show, not in what the setting keeps.
    m_Inputs[0].SetCurve(3);
    const auto* inputField = window.GetInputPane().GetRow(0).response->GetParamControl().GetControlledObject();
    char* shown = inputField->GetValueAsText();
    EXPECT_STREQ(shown, "Fast 2");
    delete[] shown;
}

TEST_F(CSettingsWindowX11, AnAllParametersChangeWritesEveryRow)
{
    CPluginSettingsDialog& window = Open(true, true, 3);
    CMIDICCSettingsPane& input = window.GetInputPane();
    ASSERT_NE(input.GetAllChannel(), nullptr);
    EXPECT_EQ(input.GetAllChannel()->GetValue(), 0.0) << "the row starts at the default channel";
    // The rows start on channels 0 to 14, so after this only a write to every one of them can make
    // them all read 5.
    input.GetAllChannel()->SetValue(5.0);
    for (int i = 0; i < kInputCount; ++i)
        EXPECT_EQ(m_Inputs[i].GetChannel(), 5) << "row " << i;

    // The channel was set on the parameter object, while this goes through the row's drop-down
    // list, so both ways into the "all parameters" row are covered.
    Choose(*input.GetAllParametersRow().response, 9);
    for (int i = 0; i < kInputCount; ++i)
        EXPECT_EQ(m_Inputs[i].GetCurve(), 9) << "row " << i;
}

TEST_F(CSettingsWindowX11, LearningInOneRowStopsTheOtherWhichKeepsWhatItLearned)
{
    CPluginSettingsDialog& window = Open(true, true, 3);
    CMIDICCSettingsPane& input = window.GetInputPane();
    Learn(input.GetRow(1), true);
    // The record begins with channel and number, here 2 and 74, and the learning row must take
    // both over at once.
    m_Message.Set(Audio::Plugin::MIDICCRecord{2, 74, 10}, true);
    EXPECT_EQ(m_Inputs[1].GetChannel(), 2);
    EXPECT_EQ(m_Inputs[1].GetNumber(), 74);

    // Turning on row 3 must turn off row 1. No new message has come, so the 2 and 74 found in row
    // 3 are those of the last one.
    Learn(input.GetRow(3), true);
    EXPECT_EQ(input.GetRow(1).learnParam->GetValue(), 0.0);
    EXPECT_EQ(m_Inputs[3].GetChannel(), 2) << "a learning row takes the last message at once";
    EXPECT_EQ(m_Inputs[3].GetNumber(), 74);
    // Only row 3 is learning now: it moves on to 7 and 11, while row 1 must stay at 2 and 74.
    m_Message.Set(Audio::Plugin::MIDICCRecord{7, 11, 10}, true);
    EXPECT_EQ(m_Inputs[3].GetChannel(), 7);
    EXPECT_EQ(m_Inputs[3].GetNumber(), 11);
    EXPECT_EQ(m_Inputs[1].GetChannel(), 2) << "row 1 keeps what it learned";
    EXPECT_EQ(m_Inputs[1].GetNumber(), 74);

    Learn(input.GetRow(3), false);
    m_Message.Set(Audio::Plugin::MIDICCRecord{9, 12, 10}, true);
    EXPECT_EQ(m_Inputs[3].GetNumber(), 11) << "learning stopped";
}

TEST_F(CSettingsWindowX11, UseGlobalSettingDisablesEveryControlButItsOwnBox)
{
    CPluginSettingsDialog& window = Open(true, true, 3);
    CMIDICCSettingsPane& input = window.GetInputPane();
    const auto controls = [&] {
        std::vector<Core::IEnable*> all{input.GetSendMIDIBox()};
        const auto addRow = [&all](const CMIDICCSettingsPane::SRow& row) {
            // The controls are of different classes, so the list is spelled out as their common
            // interface to let them stand side by side. A row may lack some of them, and those are
            // skipped as null.
            for (Core::IEnable* control : std::initializer_list<Core::IEnable*>{
                     row.midi, row.channel, row.number, row.learn, row.response, row.minimum, row.maximum})
                if (control != nullptr)
                    all.push_back(control);
        };
        addRow(input.GetAllParametersRow());
        for (std::size_t i = 0; i < input.GetRowCount(); ++i)
            addRow(input.GetRow(i));
        return all;
    }();
    // One send box, three controls in the "all parameters" row and seven in each of 15 rows make
    // 109. As nulls are skipped without a word, this count is what notices a control that has gone
    // missing.
    ASSERT_EQ(controls.size(), 1u + 3u + 7u * kInputCount);
    // The flag starts out false, so this order covers switching off, switching back on, and
    // switching off again after that.
    for (const bool useGlobal : {true, false, true})
    {
        m_UseGlobalInput.SetValue(useGlobal);
        for (Core::IEnable* control : controls)
            EXPECT_EQ(control->IsEnabled(), !useGlobal);
        EXPECT_TRUE(input.GetUseGlobalBox()->IsEnabled());
    }
    EXPECT_EQ(m_Inputs[4].GetChannel(), 4) << "the values stay the handed-in ones";
}

TEST_F(CSettingsWindowX11, ClearingAPanesContentLeavesContentItDoesNotOwn)
{
    CPluginSettingsDialog& window = Open(true, true, 3);
    CMIDICCSettingsPane& input = window.GetInputPane();
    ASSERT_EQ(input.GetContent(), &input.GetAdapter());
    // Takes the content away without handing over ownership. The native scroll view must let go of
    // its document view, while the adapter and the widget it hosts stay alive.
    input.SetContent(nullptr, false);
    using namespace NativeUI;
    id scrollView = static_cast<id>(input.GetNativeObject());
    EXPECT_EQ(objc_msgSend<id>(scrollView, sel_registerName("documentView")), nullptr);
    EXPECT_EQ(input.GetContent(), nullptr);
    EXPECT_NE(input.GetAdapter().GetHostedWidget(), nullptr) << "content handed over unowned is not destroyed";
    // Writing through the "all parameters" row and reading the last setting shows that the links
    // between the rows still work with the content detached.
    input.GetAllChannel()->SetValue(3.0);
    EXPECT_EQ(m_Inputs[kInputCount - 1].GetChannel(), 3) << "and the pane's links still stand";
}

// ---- The general settings pane

TEST_F(CSettingsWindowX11, TheRefreshRateIsClampedToItsRange)
{
    CPluginSettingsDialog& window = Open(false, true, 3);
    auto* box = window.GetGeneralPane().GetRefreshRateBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(window.GetGeneralPane().GetUseGlobalSkinBox(), nullptr) << "global mode has no use-global row";
    EXPECT_TRUE(window.GetGeneralPane().GetPathBox().IsEnabled());
    struct Case
    {
        const char* typed;
        double stored;
    };
    // The range is 1 to 500: 0 is raised to 1, 1000 is lowered to 500, and 75 is stored as typed.
    for (const Case& c : {Case{"0", 1.0}, Case{"1000", 500.0}, Case{"75", 75.0}})
    {
        Type(*box, c.typed);
        EXPECT_EQ(m_Rate.GetValue(), c.stored) << c.typed;
    }
}

TEST_F(CSettingsWindowX11, UseGlobalSkinDisablesThePathRow)
{
    CPluginSettingsDialog& window = Open(true, true, 3);
    Audio::Plugin::CGeneralSettingsPane& general = window.GetGeneralPane();
    EXPECT_EQ(general.GetRefreshRateBox(), nullptr) << "preset mode has no refresh rate";
    // Going from true to false and back shows that the row follows the flag both ways and is not
    // merely disabled once.
    for (const bool useGlobal : {true, false, true})
    {
        m_UseGlobalSkin.SetValue(useGlobal);
        EXPECT_EQ(general.GetPathBox().IsEnabled(), !useGlobal);
        EXPECT_EQ(general.GetBrowseButton().IsEnabled(), !useGlobal);
    }
    EXPECT_STREQ(m_Path.GetValue(), "/nowhere/skin.xml");
}

TEST_F(CSettingsWindowX11, BrowseTakesAChosenSkinAndACancelChangesNothing)
{
    CPluginSettingsDialog& window = Open(true, true, 3);
    // The answers are used up in order, one for each dialog opened: the first OnBrowse() is
    // cancelled and the second accepts the new path.
    AppEngine::GUIActions::Test::CScriptedDialogs dialogs({"cancel", "accept /skins/other.xml"});
    window.GetGeneralPane().OnBrowse();
    EXPECT_STREQ(m_Path.GetValue(), "/nowhere/skin.xml");
    window.GetGeneralPane().OnBrowse();
    EXPECT_STREQ(m_Path.GetValue(), "/skins/other.xml");
    // Two entries are expected because the file filter is set for each dialog anew, including the
    // cancelled one.
    EXPECT_EQ(dialogs.CallsStartingWith("SetFileTypes"), std::vector<std::string>(2, "SetFileTypes *.xml"));
    EXPECT_TRUE(dialogs.CallsStartingWith("SetInitialFile").empty()) << "a path that does not exist is not offered";
}

} // namespace
} // namespace Corvel::Test

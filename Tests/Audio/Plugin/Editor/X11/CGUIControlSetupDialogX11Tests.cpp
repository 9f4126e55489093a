// The set-up windows of a control and of a MIDI trigger, opened from their context menus.

#include <cairo.h>

#include <algorithm>

#include "Audio/MIDI/CMIDICCSetting.h"
#include "Audio/Plugin/Editor/CGUIActionTriggerSetupDialog.h"
#include "Audio/Plugin/Editor/CGUIControlSetupDialog.h"
#include "Audio/Plugin/Editor/CMIDIAutomSetupCommand.h"
#include "Audio/Plugin/Editor/CMIDITriggerSetupCommand.h"
#include "DataModel/CParamTextControl.h"
#include "DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "Layout/CTableLayoutCell.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/Audio/Plugin/Editor/X11/ControlSetupFixture.h"

namespace Corvel::Test {
namespace {

using Audio::Plugin::CAudioPluginSkinGUI;
using Audio::Plugin::CGUISetupDialogBase;
using DataModel::GUIWidgets::CGUISysParamCheckBox;
using DataModel::GUIWidgets::CGUISysParamDropDownList;
using DataModel::GUIWidgets::CGUISysParamTextEditBox;
using Lines = std::vector<std::string>;

// Control order of the input window: MIDI, channel, number, learn, curve (native), then
// min and max (light).
enum EInputControl
{
    kMIDI = 0,
    kChannel = 1,
    kNumber = 2,
    kLearn = 3,
    kCurve = 4
};

class CGUIControlSetupDialogX11 : public CControlSetupTest
{
protected:
    // An output control's window over its own setting, opened under the editor's view.
    CGUISetupDialogBase* OpenOutput()
    {
        m_pOutputWindow = std::make_unique<Audio::Plugin::CGUIControlSetupDialog>(&m_Output, nullptr, &m_OutputInfo,
                                                                                  &SkinData(), true);
        if (!m_pOutputWindow->CreateInWidget(&m_pEditor->GetSkinWidget()))
            return nullptr;
        return m_pOutputWindow.get();
    }

    template <class TControl>
    static TControl* Control(CGUISetupDialogBase& window, std::size_t index)
    {
        const auto& controls = window.GetNativeControls();
        return index < controls.size() ? dynamic_cast<TControl*>(controls[index].get()) : nullptr;
    }

    // Escape typed through the server once the window has the server's focus; it has closed
    // when this returns.
    void TypeEscape(CGUISetupDialogBase& window)
    {
        const Window xid = NativeUI::NativeUIWindowXID(static_cast<NativeUI::id>(window.GetNativeObject()));
        ASSERT_TRUE(PumpUntil([&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(m_Input, &focus, &revert);
            return focus == xid;
        }));
        ASSERT_TRUE(TypeKey(m_Input, XK_Escape));
        EXPECT_TRUE(PumpUntil([&] { return !window.IsCreated(); }));
    }

    static Lines Items(CGUISysParamDropDownList& list)
    {
        NativeUI::id popUp = static_cast<NativeUI::id>(list.GetNativeObject());
        return MenuLines(NativeUI::objc_msgSend<NativeUI::id>(popUp, NativeUI::sel_registerName("menu")));
    }

    static void Choose(CGUISysParamDropDownList& list, int item)
    {
        list.GetEventsHandler().OnSelectionBegin();
        list.GetEventsHandler().OnSelectionChanged(item);
        list.GetEventsHandler().OnSelectionEnd();
    }

    Audio::Plugin::CMIDICCSetting m_Output;
    DataModel::Objects::CParamInfo m_OutputInfo{DataModel::Objects::kParamReal, "Level", "dB", "", nullptr,
                                                -60.0, 0.0, -60.0};
    std::unique_ptr<Audio::Plugin::CGUIControlSetupDialog> m_pOutputWindow;
};

TEST_F(CGUIControlSetupDialogX11, EachWindowIsTitledAndLaidOutForItsKind)
{
    struct SCase
    {
        const char* kind;
        std::function<CGUISetupDialogBase*()> open;
        const char* title;
        std::int32_t columns;
        bool automation;
    } cases[] = {
        {"input", [this] { return OpenGain(); }, "\"Gain\" - MIDI & Automation Input Settings", 9, false},
        {"output", [this] { return OpenOutput(); }, "\"Level\" - MIDI & Automation Output Settings", 10, true},
        {"trigger", [this] { return OpenNextPreset(); }, "\"Next Preset\" - MIDI Control Settings", 6, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        CGUISetupDialogBase* window = c.open();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->IsCreated());
        EXPECT_STREQ(window->GetTitle(), c.title);
        ASSERT_NE(window->GetTable(), nullptr);
        EXPECT_EQ(window->GetTable()->GetColumnCount(), c.columns);
        EXPECT_EQ(window->GetTable()->GetRowCount(), 2);
        EXPECT_EQ(window->GetModel().GetObjects().GetObject("automationEnabled") != nullptr, c.automation);
        EXPECT_GT(window->GetSize().width, 0);
    }
}

TEST_F(CGUIControlSetupDialogX11, TheChannelRangeFollowsTheKind)
{
    struct SCase
    {
        const char* kind;
        std::function<CGUISetupDialogBase*()> open;
        double first;
    } cases[] = {
        {"input", [this] { return OpenGain(); }, 0.0},
        {"output", [this] { return OpenOutput(); }, 1.0},
        {"trigger", [this] { return OpenNextPreset(); }, 0.0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        CGUISetupDialogBase* window = c.open();
        ASSERT_NE(window, nullptr);
        auto* channel = AppEngine::FindParamObjectById(
            dynamic_cast<const AppEngine::IConstAppObjectsDictionary&>(window->GetModel().GetObjects()), "channel",
            false);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->GetInfo().GetMinValue(), c.first);
        EXPECT_EQ(channel->GetInfo().GetMaxValue(), 16.0);
        EXPECT_EQ(channel->GetInfo().GetDefaultValue(), c.first);
    }
}

TEST_F(CGUIControlSetupDialogX11, TheInputWindowAcceptsChannelZeroAndWritesTheSetting)
{
    Audio::Plugin::IMIDICCSetting& gain = InputSetting(11);
    gain.SetChannel(3);
    CGUISetupDialogBase* window = OpenGain();
    ASSERT_NE(window, nullptr);
    auto* channel = Control<CGUISysParamTextEditBox>(*window, kChannel);
    ASSERT_NE(channel, nullptr);
    channel->GetParamTextControl().SetValue("0");
    EXPECT_EQ(gain.GetChannel(), 0);
    auto* number = Control<CGUISysParamTextEditBox>(*window, kNumber);
    ASSERT_NE(number, nullptr);
    number->GetParamTextControl().SetValue("127");
    EXPECT_EQ(gain.GetNumber(), 127);
}

TEST_F(CGUIControlSetupDialogX11, TheTriggerWindowAcceptsChannelZero)
{
    Audio::Plugin::IMIDIActionTriggerSetting& next = Controller().GetNextPresetSetting();
    next.SetChannel(4);
    CGUISetupDialogBase* window = OpenNextPreset();
    ASSERT_NE(window, nullptr);
    auto* channel = Control<CGUISysParamTextEditBox>(*window, 1);
    ASSERT_NE(channel, nullptr);
    channel->GetParamTextControl().SetValue("0");
    EXPECT_EQ(next.GetChannel(), 0);
}

TEST_F(CGUIControlSetupDialogX11, TheCurveListIndexIsTheStoredCurveInBothDirections)
{
    struct SCase
    {
        const char* kind;
        std::function<CGUISetupDialogBase*()> open;
        std::function<std::int32_t()> curve;
        std::size_t list;
        const char* first;
    } cases[] = {
        {"input", [this] { return OpenGain(); }, [this] { return InputSetting(11).GetCurve(); }, kCurve, "Fast 5"},
        {"output", [this] { return OpenOutput(); }, [this] { return m_Output.GetCurve(); }, kCurve + 1, "Slow 5"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        CGUISetupDialogBase* window = c.open();
        ASSERT_NE(window, nullptr);
        auto* list = Control<CGUISysParamDropDownList>(*window, c.list);
        ASSERT_NE(list, nullptr);
        const Lines items = Items(*list);
        ASSERT_EQ(items.size(), 13u);
        EXPECT_EQ(items[6].substr(0, 6), "Linear");
        EXPECT_EQ(items[0].substr(0, 6), c.first);
        Choose(*list, 6);
        EXPECT_EQ(c.curve(), 6);
        Choose(*list, 0);
        EXPECT_EQ(c.curve(), 0);
    }
}

TEST_F(CGUIControlSetupDialogX11, ClosingTheWindowWhileLearningStopsLearning)
{
    struct SCase
    {
        const char* how;
        std::function<void(CGUISetupDialogBase&)> close;
    } cases[] = {
        {"close box",
         [](CGUISetupDialogBase& window) {
             NativeUI::objc_msgSend<void, NativeUI::id>(static_cast<NativeUI::id>(window.GetNativeObject()),
                                                        NativeUI::sel_registerName("performClose:"), nullptr);
         }},
        {"cancel command",
         [](CGUISetupDialogBase& window) {
             NativeUI::objc_msgSend<void, NativeUI::id>(static_cast<NativeUI::id>(window.GetNativeObject()),
                                                        NativeUI::sel_registerName("cancelOperation:"), nullptr);
         }},
        {"Escape", [this](CGUISetupDialogBase& window) { TypeEscape(window); }},
    };
    Audio::Plugin::IMIDICCSetting& gain = InputSetting(11);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.how);
        CGUISetupDialogBase* window = OpenGain();
        ASSERT_NE(window, nullptr);
        auto* learn = Control<CGUISysParamCheckBox>(*window, kLearn);
        ASSERT_NE(learn, nullptr);
        EXPECT_TRUE(learn->IsPushButtonStyle());
        EXPECT_STREQ(learn->GetText(), "Learn");
        NativeUI::objc_msgSend<void, NativeUI::id>(static_cast<NativeUI::id>(learn->GetNativeObject()),
                                                   NativeUI::sel_registerName("performClick:"), nullptr);
        ASSERT_TRUE(window->IsLearning());
        EXPECT_TRUE(learn->IsChecked());
        SendControlChange(2, 74);
        EXPECT_TRUE(PumpUntil([&] { return gain.GetNumber() == 74 && gain.GetChannel() == 2; }));

        c.close(*window);
        EXPECT_FALSE(window->IsCreated());
        EXPECT_FALSE(window->IsLearning());
        EXPECT_TRUE(window->GetNativeControls().empty());

        CGUISetupDialogBase* again = OpenGain();
        ASSERT_EQ(again, window);
        auto* learnAgain = Control<CGUISysParamCheckBox>(*again, kLearn);
        ASSERT_NE(learnAgain, nullptr);
        EXPECT_FALSE(learnAgain->IsChecked());
        again->DestroyNativeObject();
    }
}

TEST_F(CGUIControlSetupDialogX11, EscapeClosesTheTriggerWindow)
{
    CGUISetupDialogBase* window = OpenNextPreset();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsCreated());
    TypeEscape(*window);
    EXPECT_TRUE(window->GetNativeControls().empty());
    EXPECT_EQ(OpenNextPreset(), window) << "it opens again after Escape";
    EXPECT_TRUE(window->IsCreated());
    window->DestroyNativeObject();
}

TEST_F(CGUIControlSetupDialogX11, DraggingTheMinimumIsOneCaptureThatTellsTheCommand)
{
    CGUISetupDialogBase* window = OpenGain();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetLightControls().size(), 2u);
    auto* minimum = dynamic_cast<DataModel::GUIWidgets::CGUIParamTextControl*>(window->GetLightControls()[0]);
    ASSERT_NE(minimum, nullptr);
    CEventCounter edits(window->GetEditEvent());
    const int begun = CapturesBegun();
    const int ended = CapturesEnded();
    minimum->GetControl().BeginCapture();
    minimum->GetControl().SetPosition(0.5);
    minimum->GetControl().EndCapture();
    EXPECT_EQ(CapturesBegun() - begun, 1);
    EXPECT_EQ(CapturesEnded() - ended, 1);
    EXPECT_EQ(edits.Count(), 1);
    const auto& info = m_pInternals->GetConnections().GetInputParams()->GetAt(11).GetInfo();
    EXPECT_DOUBLE_EQ(InputSetting(11).GetMin(), info.GetMinValue() + 0.5 * (info.GetMaxValue() - info.GetMinValue()));
}

TEST_F(CGUIControlSetupDialogX11, TheWindowShowsItsHeadersAndControls)
{
    CGUISetupDialogBase* window = OpenGain();
    ASSERT_NE(window, nullptr);
    Drain();
    const std::string png = m_Folders.Root() + "/control-setup.png";
    ASSERT_TRUE(SaveWindowPNG(m_Input, NativeUI::NativeUIWindowXID(static_cast<NativeUI::id>(window->GetNativeObject())),
                              png));
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    // Dark ink of the header text in the first rows below the margin.
    int dark = 0;
    cairo_surface_flush(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    for (int y = 10; y < std::min(height, 40); ++y)
        for (int x = 10; x < width - 10; ++x)
        {
            const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            if (((pixel >> 16) & 0xFF) < 96 && ((pixel >> 8) & 0xFF) < 96 && (pixel & 0xFF) < 96)
                ++dark;
        }
    cairo_surface_destroy(picture);
    EXPECT_GT(dark, 50) << png;
}

} // namespace
} // namespace Corvel::Test

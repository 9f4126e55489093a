// The product as a host meets it, under an X server: a plug-in core over the product's
// chain whose resources are the VST3 bundle's data folder, its editor in an X window on the
// factory skin, the mouse through XTest.

#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "Audio/Plugin/IPresetsManager.h"
#include "Audio/Plugin/TAudioPluginConfig.h"
#include "DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "Graphics/CairoDrawSurface.h"
#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "PluginsFilters/CStrumfold.h"
#include "PluginsFilters/ProductPluginSetup.h"
#include "System/COSXTimerProvider.h"
#include "Tests/Audio/Plugin/Editor/EditorFolders.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "Tests/PluginsFilters/Resources/StrumfoldSkinControls.h"
#include "Tests/Support/CLambdaCommand.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
namespace CT = Corvel::Test;
namespace fs = std::filesystem;
using Audio::Plugin::CAudioPluginSkinGUI;

namespace
{

class CProductInternals : public Audio::Plugin::CAudioPluginInternalsBase
{
public:
    using CAudioPluginInternalsBase::CAudioPluginInternalsBase;
    ~CProductInternals() override { Shutdown(); }
};

using CProductSettings = Audio::Plugin::TAudioPluginConfig<CT::CEditorFilePaths>;

// The factory presets the test writes, in the order of the factory folder, with the
// volume each stores.
struct SPreset
{
    const char* name;
    double volume;
};
constexpr SPreset kPresets[] = {{"01 Clean", 3.0}, {"02 Crunch", 6.5}};

class CStrumfoldFactorySkinX11 : public CT::CLayerDisplayTest
{
protected:
    void SetUp() override
    {
        CT::CLayerDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Input = XOpenDisplay(m_Server.GetDisplayName().c_str());
        ASSERT_NE(m_Input, nullptr);

        std::string pattern = (fs::temp_directory_path() / "strumfold-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        // The shipped resources as the bundle holds them, with factory presets beside.
        fs::copy(CORVEL_STRUMFOLD_VST3_DATA, m_Root / "res", fs::copy_options::recursive);
        fs::create_directories(m_Root / "res" / "Presets");
        if (const char* home = std::getenv("HOME"))
            m_SavedHome = home;
        setenv("HOME", (m_Root / "home").c_str(), 1);
        m_pSettings = std::make_unique<CProductSettings>((m_Root / "res").string(), (m_Root / "user").string(),
                                                         (m_Root / "prefs").string());

        // A first instance saves the factory presets, which the second finds when it starts.
        WritePresets();
        if (HasFatalFailure())
            return;
        Build(m_Core, true);
        m_pEditor = dynamic_cast<CAudioPluginSkinGUI*>(m_Core.internals->GetEditor());
        ASSERT_NE(m_pEditor, nullptr);
        ASSERT_EQ(Presets().GetFactoryPresets().GetCount(), 2);
        Presets().GetFactoryPresets().GetAt(0).Load();
        ASSERT_TRUE(CT::PumpLayerUntil([&] { return Volume() == kPresets[0].volume; }));
        m_pEditor->SetConnections(&m_Core.internals->GetConnections());
    }

    // A core over the product's chain with its host adapters connected, with or without the
    // skinned editor the product's configuration makes.
    // The core goes before the adapters it holds.
    struct SCore
    {
        Audio::Plugin::TestSupport::CHostInputAdapters inputs;
        Audio::Plugin::TestSupport::CHostOutputAdapters outputs;
        std::vector<Audio::Plugin::TestSupport::CHostParamAdapter*> outputObjects;
        std::unique_ptr<CProductInternals> internals;
    };
    void Build(SCore& core, bool withEditor)
    {
        Audio::Plugin::CAudioPluginSetup setup;
        ASSERT_TRUE(PluginsFilters::InitProductPluginSetup(setup));
        if (!withEditor)
        {
            delete setup.customGUI;
            setup.customGUI = nullptr;
        }
        core.internals = std::make_unique<CProductInternals>(setup, "TEST", *m_pSettings);
        Audio::Plugin::TestSupport::BuildHostAdapters(*core.internals, core.inputs, core.outputs, core.outputObjects);
        core.internals->ConnectHostAdapters(&core.inputs, &core.outputs, nullptr, nullptr);
    }

    void TearDown() override
    {
        m_Core.internals.reset();
        m_pSettings.reset();
        if (m_Window != nullptr)
            NativeUI::objc_msgSend(m_Window, NativeUI::sel_registerName("release"));
        if (m_Input != nullptr)
            XCloseDisplay(m_Input);
        if (m_SavedHome.empty())
            unsetenv("HOME");
        else
            setenv("HOME", m_SavedHome.c_str(), 1);
        std::error_code ignored;
        if (!m_Root.empty())
            fs::remove_all(m_Root, ignored);
        CT::CLayerDisplayTest::TearDown();
    }

    Audio::Plugin::IPresetsManager& Presets() { return *m_Core.internals->GetConnections().GetPresetsManager(); }
    std::int32_t VolumeIndex() const { return PluginsFilters::CStrumfold::kVolume + 1; }
    double Volume() { return m_Core.internals->GetConnections().GetInputParams()->GetAt(VolumeIndex()).GetValue(); }
    std::string PresetPath(const SPreset& preset) const
    {
        return (m_Root / "res" / "Presets" / (std::string(preset.name) + ".preset")).string();
    }

    // Each preset saved from a core without editor, with its volume.
    void WritePresets()
    {
        SCore writer;
        Build(writer, false);
        for (const SPreset& preset : kPresets)
        {
            writer.inputs.GetAt(VolumeIndex()).SetValue(preset.volume);
            ASSERT_TRUE(writer.internals->GetConnections().GetPresetsManager()->SavePresetFile(PresetPath(preset).c_str()));
        }
    }

    // The editor in a window of the skin's size at (100, 100) of the screen.
    void Open()
    {
        using namespace NativeUI;
        const double screenHeight = NativeUIMainScreenFrame().size.height;
        m_Window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{100.0, screenHeight - 100 - 320}, {720.0, 320.0}},
                                        NSWindowStyleMaskTitled);
        ASSERT_NE(m_Window, nullptr);
        objc_msgSend<void, id>(m_Window, sel_registerName("makeKeyAndOrderFront:"), nullptr);
        CT::DrainLayer();
        ASSERT_TRUE(m_pEditor->Open(objc_msgSend<id>(m_Window, sel_registerName("contentView"))));
        CT::DrainLayer();
        NativeUIDisplayWindow(m_Window, true);
        CT::DrainLayer();
        XSync(m_Input, False);
    }

    unsigned long WindowXID() const { return NativeUI::NativeUIWindowXID(m_Window); }

    // A click of the button at a point of the window, through the server.
    void Click(Core::C2DPoint at, unsigned button)
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_Input, WindowXID(), DefaultRootWindow(m_Input), at.x, at.y, &x, &y, &child);
        ASSERT_TRUE(CT::MovePointer(m_Input, x, y));
        XSync(m_Input, False);
        // A few passes, not a drain: a test's repeating timer keeps the loop busy.
        int passes = 0;
        CT::PumpLayerUntil([&] { return ++passes > 5; });
        ASSERT_TRUE(CT::ClickButton(m_Input, button));
        XSync(m_Input, False);
    }

    GUI::ILightWidget& SkinRoot() { return *m_pEditor->GetSkinWidget().GetRootLightWidget(); }

    // The skin's knobs, switches and menus of parameters.
    std::vector<GUI::ILightWidget*> SkinControls()
    {
        std::vector<GUI::ILightWidget*> controls;
        CT::ForEachLightWidget(SkinRoot(), [&](GUI::ILightWidget& widget) {
            if (CT::ControlOf(widget).first != CT::kNone)
                controls.push_back(&widget);
        });
        return controls;
    }

    Display* m_Input = nullptr;
    fs::path m_Root;
    std::string m_SavedHome;
    std::unique_ptr<CProductSettings> m_pSettings;
    SCore m_Core;
    CAudioPluginSkinGUI* m_pEditor = nullptr;
    NativeUI::id m_Window = nullptr;
};

// Where a control's own picture is opaque and nothing else of the skin lies over it.
Core::C2DPoint ProbePoint(CT::EControl kind, Core::C2DSize size)
{
    return kind == CT::kMenu ? Core::C2DPoint(size.width - 12, size.height / 2)
                             : Core::C2DPoint(size.width / 2, size.height / 2);
}

// A widget drawn alone, as 0xRRGGBB at a point of it.
long OwnPixel(GUI::ILightWidget& widget, Core::C2DPoint at)
{
    const Core::C2DSize size = widget.GetSize();
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
    cairo_t* cairo = cairo_create(image);
    {
        std::unique_ptr<Graphics::IDrawSurface> surface(Graphics::NewCairoDrawSurface(cairo));
        widget.GetRecursiveGraphics()->Draw(*surface);
    }
    cairo_surface_flush(image);
    const auto* row = cairo_image_surface_get_data(image) + at.y * cairo_image_surface_get_stride(image);
    const long pixel = reinterpret_cast<const std::uint32_t*>(row)[at.x] & 0xFFFFFF;
    cairo_destroy(cairo);
    cairo_surface_destroy(image);
    return pixel;
}

int ChannelDifference(long a, long b)
{
    int largest = 0;
    for (int shift : {0, 8, 16})
        largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return largest;
}

} // namespace

TEST_F(CStrumfoldFactorySkinX11, TheEditorsWindowShowsEachOfTheFourteenControls)
{
    Open();
    const std::vector<GUI::ILightWidget*> controls = SkinControls();
    ASSERT_EQ(controls.size(), 14u);
    for (GUI::ILightWidget* control : controls)
    {
        const Core::C2DPoint probe = ProbePoint(CT::ControlOf(*control).first, control->GetSize());
        const Core::C2DPoint at = control->GetPosition() + probe;
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        const long shown = CT::ProbeWindowPixel(m_Input, WindowXID(), at.x, at.y);
        EXPECT_LE(ChannelDifference(shown, OwnPixel(*control, probe)), 2) << std::hex << shown;
    }
    const char* folder = std::getenv("CORVEL_TEST_TMP");
    CT::SaveWindowPNG(m_Input, WindowXID(), std::string(folder ? folder : "/tmp") + "/StrumfoldEditorWindow.png");
}

TEST_F(CStrumfoldFactorySkinX11, ARightClickOpensTheMainMenuWhoseAboutShowsTheAboutWindowUntilItsCloseButton)
{
    ASSERT_TRUE(CT::HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
    Open();
    CT::CMenuAnswer menu(std::string("About"));
    std::string title;
    int clicks = 0;
    int ticks = 0;
    bool stopped = false;
    CT::CLambdaCommand closer([&] {
        NativeUI::id application = NativeUI::NativeUIApplication();
        NativeUI::id about = NativeUI::objc_msgSend<NativeUI::id>(application, NativeUI::sel_registerName("modalWindow"));
        if (about == nullptr)
            return;
        if (++ticks > 150)
        {
            // Never closed by its button: end the run so that the test can fail.
            stopped = true;
            NativeUI::objc_msgSend(application, NativeUI::sel_registerName("stopModal"));
            return;
        }
        const char* text = NativeUI::objc_msgSend<const char*>(about, NativeUI::sel_registerName("title"));
        title = text != nullptr ? text : "";
        // Once drawn, and far enough apart not to make a double click: the About skin's
        // close button, 72 x 24 at (272, 188) of its 360 x 220.
        if (ticks % 20 != 5)
            return;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_Input, NativeUI::NativeUIWindowXID(about), DefaultRootWindow(m_Input), 308, 200, &x,
                              &y, &child);
        if (CT::MovePointer(m_Input, x, y) && CT::ClickButton(m_Input, 1))
            ++clicks;
        XSync(m_Input, False);
    });
    GUI::COSXTimerProvider timers(&Platform::CThreadRunLoop::GetMain());
    timers.AddTimer(20, &closer);
    // Wood between the header and the pickup panel: the skin's own background.
    Click(Core::C2DPoint(360, 64), 3);
    EXPECT_TRUE(CT::PumpLayerUntil([&] {
        return clicks > 0 && NativeUI::objc_msgSend<NativeUI::id>(NativeUI::NativeUIApplication(),
                                                                  NativeUI::sel_registerName("modalWindow")) == nullptr;
    }));
    timers.RemoveTimer(&closer, false);
    EXPECT_EQ(menu.opened, 1);
    EXPECT_NE(std::find(menu.titles.begin(), menu.titles.end(), "About"), menu.titles.end());
    EXPECT_EQ(title, "About Ferrand's Strumfold");
    EXPECT_FALSE(stopped) << "the close button did not end the About window";
    EXPECT_EQ(clicks, 1);
}

TEST_F(CStrumfoldFactorySkinX11, TheNextPresetButtonLoadsTheFactoryFoldersSecondPreset)
{
    ASSERT_TRUE(CT::HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
    Open();
    ASSERT_EQ(Volume(), kPresets[0].volume);
    // The preset bar's buttons from the left: previous, next, the presets menu.
    std::vector<GUI::ILightWidget*> buttons;
    CT::ForEachLightWidget(SkinRoot(), [&](GUI::ILightWidget& widget) {
        if (dynamic_cast<DataModel::GUIWidgets::CGUIImageActionButton*>(&widget) != nullptr &&
            CT::ControlOf(widget).first == CT::kNone)
            buttons.push_back(&widget);
    });
    ASSERT_EQ(buttons.size(), 3u);
    std::sort(buttons.begin(), buttons.end(),
              [](GUI::ILightWidget* a, GUI::ILightWidget* b) { return a->GetPosition().x < b->GetPosition().x; });
    const Core::C2DSize size = buttons[1]->GetSize();
    Click(buttons[1]->GetPosition() + Core::C2DPoint(size.width / 2, size.height / 2), 1);
    // Loading a preset file into the product's chain takes a while on a crowded machine.
    EXPECT_TRUE(CT::PumpLayerUntil([&] { return Volume() == kPresets[1].volume; }, std::chrono::seconds(20)))
        << Volume();
    char* name = Presets().GetCurrentPresetName();
    EXPECT_STREQ(name, kPresets[1].name);
    delete[] name;
}

// The parameter control of one of the skin's controls.
DataModel::Controls::CParamControl& ParamControlOf(GUI::ILightWidget& widget)
{
    using namespace DataModel::GUIWidgets;
    if (auto* knob = dynamic_cast<CGUIImageParamKnob*>(&widget))
        return knob->GetControl();
    if (auto* button = dynamic_cast<CGUIImageParamButton*>(&widget))
        return button->GetControl();
    return dynamic_cast<CGUIImageParamDropDownList&>(widget).GetControl();
}

// Moves a control away from its default, to the end of its course farther from it, and
// answers the position it holds.
double MoveOffDefault(DataModel::Controls::CParamControl& control)
{
    control.BeginCapture();
    control.ResetToDefault();
    const double target = control.GetPosition() < 0.5 ? 1.0 : 0.0;
    control.SetPosition(target);
    control.EndCapture();
    return control.GetPosition();
}

// The right button, or the left one with Control held, pressed and released over each of the
// skin's controls as a hand does it: the press, some passes of the loop, then the release.
// The menu opens on the release; it is that control's MIDI and automation menu, not the
// editor's main menu, the control keeps its value and the click's gesture ends with it.
TEST_F(CStrumfoldFactorySkinX11, ARightClickOrAControlClickOnEachControlOpensItsOwnMenuAndKeepsItsValue)
{
    ASSERT_TRUE(CT::HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
    Open();
    const std::vector<GUI::ILightWidget*> controls = SkinControls();
    ASSERT_EQ(controls.size(), 14u);
    const std::vector<std::string> expected = {"MIDI Learn", "MIDI Unlearn", "Enable Automation",
                                               "Control Settings...", "All Controls Settings..."};
    const auto pump = [](int count) {
        int passes = 0;
        CT::PumpLayerUntil([&] { return ++passes > count; });
    };
    CT::CMenuAnswer menu(-1L);
    struct SWay
    {
        const char* name;
        unsigned button;
        bool control;
    };
    for (const SWay& way : {SWay{"right click", 3, false}, SWay{"Control-click", 1, true}})
    {
        for (GUI::ILightWidget* widget : controls)
        {
            const Core::C2DPoint at = widget->GetPosition() + ProbePoint(CT::ControlOf(*widget).first, widget->GetSize());
            SCOPED_TRACE(testing::Message() << way.name << " at " << at.x << "," << at.y);
            DataModel::Controls::CParamControl& control = ParamControlOf(*widget);
            const double position = MoveOffDefault(control);
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(m_Input, WindowXID(), DefaultRootWindow(m_Input), at.x, at.y, &x, &y, &child);
            ASSERT_TRUE(CT::MovePointer(m_Input, x, y));
            XSync(m_Input, False);
            pump(5);
            const int opened = menu.opened;
            if (way.control)
            {
                ASSERT_TRUE(CT::PressKey(m_Input, XK_Control_L, true));
            }
            ASSERT_TRUE(CT::PressButton(m_Input, way.button, true));
            XSync(m_Input, False);
            pump(10);
            EXPECT_EQ(menu.opened, opened) << "the press opens nothing";
            EXPECT_DOUBLE_EQ(control.GetPosition(), position) << "the press keeps the value";
            ASSERT_TRUE(CT::PressButton(m_Input, way.button, false));
            XSync(m_Input, False);
            const bool shown = CT::PumpLayerUntil([&] { return menu.opened == opened + 1; });
            if (way.control)
                CT::PressKey(m_Input, XK_Control_L, false);
            XSync(m_Input, False);
            ASSERT_TRUE(shown) << "no menu";
            EXPECT_EQ(menu.titles, expected);
            pump(10);
            EXPECT_EQ(menu.opened, opened + 1) << "one menu";
            EXPECT_DOUBLE_EQ(control.GetPosition(), position) << "the value is kept";
            EXPECT_FALSE(m_pEditor->GetSkinWidget().GetSkinUI().IsCaptured()) << "the click's gesture ended";
        }
    }
}

// A hosted plug-in without an editor of its own, shown in the slot's editor window through
// the generic skin: the picture, the zoom, editing its parameter and the editor's life.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include "AppEngine/CSkinParser.h"
#include "Audio/Plugin/Editor/CGenericPluginEditorMaker.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Audio/PluginHost/Actions/CPluginEditorWindow.h"
#include "Core/CNamedAttributes.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/Audio/Plugin/Editor/EditorFolders.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "Tests/Platform/NativeUI/OpenPanelDriver.h"
#include "X11/CLayerInputTest.h"
#include "X11/XTestInput.h"

namespace Corvel::Test {
namespace {

using Audio::PluginHost::CLoadAudioPluginAction;
using Audio::PluginHost::CPluginEditorWindow;
using namespace Audio::PluginHost::TestSupport;

constexpr std::uint32_t kBackground = 0x2060c0;
constexpr std::uint32_t kOff = 0xe02020;
constexpr std::uint32_t kOn = 0x20c040;

// 160 x 90 at zoom 100: the background and a two-state switch over the first hosted
// parameter, its off state above its on state in the strip.
constexpr char kGenericSkin[] = R"(<SKIN width="160" height="90" background_color="#2060c0" show_messages="false">
  <IMAGE_PARAM_BUTTON param_id="dsp.input0" image="switch.svg" images_count="2"/>
</SKIN>)";
constexpr char kSwitchStrip[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="80">
  <rect x="0" y="0" width="40" height="40" fill="#e02020"/>
  <rect x="0" y="40" width="40" height="40" fill="#20c040"/>
</svg>)";

// Where a colour shows in a picture: its bounding box and pixel count.
struct CColourArea
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, pixels = 0;
    int Width() const { return pixels > 0 ? right - left + 1 : 0; }
};

CColourArea FindColour(const std::string& png, std::uint32_t colour)
{
    CColourArea area;
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS)
    {
        const unsigned char* data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        for (int y = 0; y < cairo_image_surface_get_height(picture); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(picture); ++x)
            {
                const std::uint32_t pixel =
                    *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
                if (pixel != colour)
                    continue;
                ++area.pixels;
                area.left = std::min(area.left, x);
                area.right = std::max(area.right, x);
                area.top = std::min(area.top, y);
                area.bottom = std::max(area.bottom, y);
            }
    }
    cairo_surface_destroy(picture);
    return area;
}

class CGenericPluginEditorMakerX11 : public CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_SkinFolder = m_Folders.Root() + "/generic";
        CEditorFolders::Write(m_SkinFolder + "/generic.xml", kGenericSkin);
        CEditorFolders::Write(m_SkinFolder + "/switch.svg", kSwitchStrip);
    }

    void TearDown() override
    {
        m_pAction.reset();
        m_pModel.reset();
        CLayerInputTest::TearDown();
    }

    // The slot action of a skin in the generic skin's folder; zoom below 0: not bound.
    void Connect(const char* genericSkinPath, double zoom)
    {
        m_pModel = std::make_unique<CSlotTestModel>();
        m_pSlot = &AddSlotBasics(*m_pModel, "slot");
        m_pShow = &m_pModel->AddParam("slot.show_editor", 0.0);
        if (zoom >= 0.0)
            m_pModel->AddParam("gui.zoom", zoom, 1000.0);
        m_pModel->AddWidget();
        AppEngine::CSkinParser parser(nullptr);
        parser.SetRootPath(m_SkinFolder.c_str());
        Audio::PluginHost::CLoadAudioPluginActionFactory factory(
            nullptr, nullptr, &Audio::Plugin::CGenericPluginEditorMaker::Get(), &parser);
        Containers::CNamedAttributes attributes;
        attributes.SetValue("plugin_property_id", "slot");
        attributes.SetValue("plugin_show_editor_param_id", "slot.show_editor");
        attributes.SetValue("generic_editor_skin_path", genericSkinPath);
        m_pAction.reset(dynamic_cast<CLoadAudioPluginAction*>(factory.Create(attributes)));
        ASSERT_NE(m_pAction, nullptr);
        ASSERT_TRUE(m_pAction->Connect(*m_pModel));
        m_pPlugin = new CSlotTestPlugin("Bare", 1, 0);
        m_pSlot->SetValue(*MakeSlotValue(m_pPlugin));
    }

    CPluginEditorWindow* OpenWindow()
    {
        CPluginEditorWindow* window = m_pAction->GetEditorWindow();
        return window != nullptr && window->GetNativeObject() != nullptr ? window : nullptr;
    }

    unsigned long WindowXID(CPluginEditorWindow& window)
    {
        return NativeUI::NativeUIWindowXID(static_cast<NativeUI::id>(window.GetNativeObject()));
    }

    // The window's picture once the colour shows in it (or after the deadline).
    std::string PictureShowing(CPluginEditorWindow& window, std::uint32_t colour, const char* name)
    {
        const std::string png = m_Folders.Root() + "/" + name + ".png";
        PumpUntil([&] {
            return SaveWindowPNG(m_Input, WindowXID(window), png) && FindColour(png, colour).pixels > 0;
        });
        return png;
    }

    bool ClickAt(CPluginEditorWindow& window, int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        return XTranslateCoordinates(m_Input, WindowXID(window), DefaultRootWindow(m_Input), x, y, &rootX, &rootY,
                                     &child) != 0 &&
               MovePointer(m_Input, rootX, rootY) && ClickButton(m_Input, 1);
    }

    CEditorFolders m_Folders{"generic-editor"};
    std::string m_SkinFolder;
    CRecordingMessageBoxes m_Alerts;
    std::unique_ptr<CSlotTestModel> m_pModel;
    std::unique_ptr<CLoadAudioPluginAction> m_pAction;
    DataModel::Objects::CCaptureCustomProperty* m_pSlot = nullptr;
    DataModel::Objects::CCaptureParam* m_pShow = nullptr;
    CSlotTestPlugin* m_pPlugin = nullptr;
};

TEST_F(CGenericPluginEditorMakerX11, APluginWithoutEditorShowsTheGenericSkinAtTheZoom)
{
    const struct
    {
        double zoom; // below 0: not bound
        int scale;
    } cases[] = {{-1.0, 1}, {200.0, 2}};
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE("zoom " + std::to_string(testCase.zoom));
        Connect("generic.xml", testCase.zoom);
        m_pShow->SetValue(1.0);
        CPluginEditorWindow* window = OpenWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->GetEditor(), nullptr);
        const Core::C2DSize size(160 * testCase.scale, 90 * testCase.scale);
        PumpUntil([&] { return window->GetClientSize() == size; });
        EXPECT_EQ(window->GetClientSize(), size);

        const std::string name = "generic-zoom" + std::to_string(testCase.scale);
        const std::string png = PictureShowing(*window, kOff, name.c_str());
        const CColourArea background = FindColour(png, kBackground);
        const CColourArea off = FindColour(png, kOff);
        EXPECT_GT(background.pixels, size.width * size.height / 2) << png;
        EXPECT_EQ(off.Width(), 40 * testCase.scale) << png;
        EXPECT_EQ(FindColour(png, kOn).pixels, 0) << png;
        EXPECT_TRUE(m_Alerts.boxes.empty()) << m_Alerts.boxes.front().text;
        m_pAction.reset();
    }
}

TEST_F(CGenericPluginEditorMakerX11, TheGenericSkinShowsAndEditsTheHostedParameter)
{
    Connect("generic.xml", -1.0);
    m_pShow->SetValue(1.0);
    CPluginEditorWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    const CColourArea off = FindColour(PictureShowing(*window, kOff, "generic-off"), kOff);
    ASSERT_GT(off.pixels, 0);

    DataModel::Objects::CCaptureParam& param = m_pPlugin->processor.GetParam(0);
    param.SetValue(1.0);
    const std::string on = PictureShowing(*window, kOn, "generic-on");
    EXPECT_GT(FindColour(on, kOn).pixels, 0) << on;
    EXPECT_EQ(FindColour(on, kOff).pixels, 0) << on;

    ASSERT_TRUE(ClickAt(*window, (off.left + off.right) / 2, (off.top + off.bottom) / 2));
    PumpUntil([&] { return param.GetValue() == 0.0; });
    EXPECT_EQ(param.GetValue(), 0.0) << "the click edits the hosted parameter";
}

TEST_F(CGenericPluginEditorMakerX11, WithoutAGenericSkinFileNoEditorIsMadeNorAFileAskedFor)
{
    for (const char* path : {"", "missing.xml"})
    {
        SCOPED_TRACE(path);
        Connect(path, -1.0);
        int panels = 0;
        WithOpenPanelSteps(
            m_Input, [&](NativeUI::id, COpenPanelDriver&) { ++panels; },
            [&] {
                m_pShow->SetValue(1.0);
                return true;
            });
        EXPECT_EQ(m_pAction->GetGenericEditor(), nullptr);
        CPluginEditorWindow* window = m_pAction->GetEditorWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetEditor(), nullptr);
        EXPECT_TRUE(m_Alerts.boxes.empty()) << m_Alerts.boxes.front().text;
        EXPECT_EQ(panels, 0);
        m_pAction.reset();
    }
}

TEST_F(CGenericPluginEditorMakerX11, ASecondShowReusesTheGenericEditorAndRemovingThePluginDestroysIt)
{
    Connect("generic.xml", -1.0);
    m_pShow->SetValue(1.0);
    ASSERT_NE(OpenWindow(), nullptr);
    Audio::PluginHost::IGenericPluginEditor* generic = m_pAction->GetGenericEditor();
    ASSERT_NE(generic, nullptr);
    PictureShowing(*OpenWindow(), kOff, "generic-first");

    m_pShow->SetValue(0.0);
    EXPECT_EQ(OpenWindow(), nullptr);
    m_pShow->SetValue(1.0);
    CPluginEditorWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_pAction->GetGenericEditor(), generic);
    const std::string png = PictureShowing(*window, kOff, "generic-again");
    EXPECT_GT(FindColour(png, kBackground).pixels, 0) << png;

    m_pAction->OnRemovePlugin();
    EXPECT_EQ(m_pAction->GetEditorWindow(), nullptr);
    EXPECT_EQ(m_pAction->GetGenericEditor(), nullptr);
}

} // namespace
} // namespace Corvel::Test

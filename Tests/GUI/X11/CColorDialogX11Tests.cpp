#include "GUI/CColorDialog.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "Core/CCharString.h"
#include "GUI/CObjCClassRegistry.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeColorPanel.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Tests/Platform/NativeUI/ColorPanelDriver.h"
#include "X11/CLayerInputTest.h"

using Corvel::Core::CColor;
using Corvel::GUI::Dialogs::CColorDialog;
using Corvel::GUI::Dialogs::IColorDialogCallback;
using Corvel::Test::CColorPanelDriver;
using namespace NativeUI;

namespace {

class CRecordingCallback : public IColorDialogCallback
{
public:
    void OnColorChanged(const CColor& color) override { colours.push_back(color); }
    std::vector<CColor> colours;
};

long Packed(const CColor& c) { return (long{c.r} << 16) | (long{c.g} << 8) | c.b; }

class CColorDialogX11 : public Corvel::Test::CLayerInputTest
{
protected:
    bool Run(CColorDialog& dialog, CRecordingCallback& callback, const Corvel::Test::ColorPanelSteps& steps)
    {
        return Corvel::Test::WithColorPanelSteps(m_Input, steps, [&] { return dialog.Run(nullptr, callback); });
    }
};

} // namespace

TEST_F(CColorDialogX11, DraggingASliderReportsEveryColourAndTheFinalOneAfterTheClose)
{
    CColorDialog dialog;
    const CColor initial(200, 10, 40, 7);
    dialog.SetInitialColor(&initial);
    CRecordingCallback callback;
    long swatchAtStart = -1, swatchWhileHeld = -1;
    std::size_t reportedWhileOpen = 0;
    const bool ran = Run(dialog, callback, [&](id panel, CColorPanelDriver& driver) {
        const CGRect swatch = NativeUIColorPanelPartRect(panel, kColorPanelSwatch);
        swatchAtStart = driver.Probe(swatch, 10, 10);
        ASSERT_TRUE(driver.Drag(kColorPanelGreenSlider, 10, 130, 6, [&] {
            Corvel::Test::PumpLayerUntil([&] { return driver.Probe(swatch, 10, 10) != swatchAtStart; });
            swatchWhileHeld = driver.Probe(swatch, 10, 10);
            ASSERT_TRUE(Corvel::Test::SaveWindowPNG(m_Input, driver.Window(), Corvel::Test::PanelPictureFolder() + "/colour-panel.png"));
        }));
        reportedWhileOpen = callback.colours.size();
        ASSERT_TRUE(driver.Click(NativeUIColorPanelPartRect(panel, kColorPanelOKButton)));
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(swatchAtStart, Packed(CColor(200, 10, 40)));
    ASSERT_GE(reportedWhileOpen, 4u) << "each step of the drag is reported";
    ASSERT_EQ(callback.colours.size(), reportedWhileOpen + 1) << "and the colour once more after the close";
    for (std::size_t i = 0; i < callback.colours.size(); ++i) {
        const CColor& c = callback.colours[i];
        EXPECT_EQ(c.r, 200);
        EXPECT_EQ(c.b, 40);
        EXPECT_EQ(c.extra, 0);
        if (i > 0)
            EXPECT_GE(c.g, callback.colours[i - 1].g) << i;
    }
    EXPECT_NEAR(callback.colours.back().g, 130, 1);
    EXPECT_EQ(callback.colours.back(), callback.colours[reportedWhileOpen - 1]);
    EXPECT_EQ(swatchWhileHeld, Packed(callback.colours[reportedWhileOpen - 1]));
}

TEST_F(CColorDialogX11, ClosingWithoutAChangeReportsThePanelsColourOnce)
{
    const CColor red(255, 0, 0);
    const struct
    {
        const char* how;
        const CColor* initial;
        Corvel::Test::ColorPanelSteps steps;
        CColor reported;
    } cases[] = {
        {"Escape", &red, [](id, CColorPanelDriver& driver) { ASSERT_TRUE(driver.Type(XK_Escape)); }, red},
        {"Return", &red, [](id, CColorPanelDriver& driver) { ASSERT_TRUE(driver.Type(XK_Return)); }, red},
        {"the window's close", nullptr,
         [](id panel, CColorPanelDriver&) { objc_msgSend<void, id>(panel, sel_registerName("performClose:"), nullptr); },
         CColor(255, 255, 255)},
    };
    for (const auto& c : cases) {
        CColorDialog dialog;
        dialog.SetInitialColor(c.initial);
        CRecordingCallback callback;
        EXPECT_TRUE(Run(dialog, callback, c.steps)) << c.how;
        EXPECT_EQ(callback.colours, std::vector<CColor>{c.reported}) << c.how;
    }
}

TEST_F(CColorDialogX11, EveryRunUsesTheOneCallbackClassOfTheImage)
{
    const Corvel::Core::CCharString name(
        Corvel::GUI::Private::OSXMakeUniqueClassName("CColorDialog_CColorDialogCallback"), true);
    CColorDialog dialog;
    CRecordingCallback callback;
    const auto close = [](id panel, CColorPanelDriver&) {
        objc_msgSend<void, id>(panel, sel_registerName("performClose:"), nullptr);
    };
    ASSERT_TRUE(Run(dialog, callback, close));
    const Class made = Corvel::GUI::CObjCClassRegistry::FindClass(name);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(Run(dialog, callback, close));
    EXPECT_EQ(Corvel::GUI::CObjCClassRegistry::FindClass(name), made);
    EXPECT_EQ(callback.colours.size(), 2u);
}

// The product's About skin in the About window under an X server: titled after the
// product, showing the product's name, version and copyright and, as the editor names
// them, the factory skin's name, author and engine version from the window's variables,
// loading without a report at the editor's scales, and offering its close button the
// window's CloseWindow action.

#include "AppEngine/ISkinModelExposure.h"
#include "AppEngine/SkinUI/CGUISkinAboutDialog.h"
#include "DataModel/CProductInfo.h"
#include "DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "DataModel/IConstAction.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "GUI/CTextLightWidget.h"
#include "PluginsFilters/StrumfoldProduct.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "Tests/PluginsFilters/Resources/StrumfoldSkinFixture.h"
#include "Tests/Support/FontLibrarySuppressions.h"
#include "X11/LayerLoop.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Fontconfig links its process-wide caches by encoded offsets the checker cannot follow;
// cairo keeps a record of each X connection it has drawn on.
extern "C" const char* __lsan_default_suppressions()
{
    // The two literals join into one string, and the newline between them is what makes them
    // separate entries.
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n";
}

extern "C" const char* __tsan_default_suppressions()
{
    return Corvel::Test::kFontLibraryRaceSuppressions;
}

using namespace Corvel;
namespace CT = Corvel::Test;

namespace {

// Holds a skin loader in the editor's place and records alerts from both it and the dialog. The
// alerts are declared first, so they are constructed before the loader and destroyed after it.
class StrumfoldAboutSkinX11 : public CT::CLayerDisplayTest
{
protected:
    // As the editor opens it: the skin's name, author and engine version from the skin
    // widget that holds the factory skin.
    void Describe(AppEngine::CGUISkinAboutDialog& dialog)
    {
        // The factory skin must already be loaded here, since its name, author and engine version
        // are read from this widget.
        const AppEngine::CGUISkinWidget& skin = m_Editor.m_Widget;
        dialog.SetProductInfo(DataModel::Objects::CProductInfo(PluginsFilters::GetFilterProductInfo()));
        // The name is tested by its first character, so an empty string, not a null pointer,
        // selects the fallback text. The author works the same way; the engine version has no
        // fallback.
        dialog.SetVariable("SKIN_NAME", *skin.GetName() != '\0' ? skin.GetName() : "No Name");
        dialog.SetVariable("SKIN_AUTHOR", *skin.GetAuthor() != '\0' ? skin.GetAuthor() : "Unknown");
        dialog.SetVariable("SKIN_ENGINE_VERSION", skin.GetEngineVersion());
    }

    static std::vector<std::string> Texts(AppEngine::CGUISkinAboutDialog& dialog)
    {
        std::vector<std::string> texts;
        CT::ForEachLightWidget(*dialog.GetSkinWidget().GetRootLightWidget(), [&](GUI::ILightWidget& widget) {
            // A text widget without a value is recorded as an empty string, because a std::string
            // must not be built from a null pointer.
            if (auto* text = dynamic_cast<GUI::LightWidgets::CTextLightWidget*>(&widget))
                texts.emplace_back(text->text.GetValue() != nullptr ? text->text.GetValue() : "");
        });
        return texts;
    }

    CT::CRecordedAlerts m_Alerts;
    CT::CStrumfoldSkinLoader m_Editor;
};

// Only a whole text matches: "Version 1.31" is not found inside a longer line that contains it.
bool Holds(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

TEST_F(StrumfoldAboutSkinX11, TheAboutWindowIsTitledAfterTheProductAndShowsItsVersionAtTheEditorsScales)
{
    const std::string path = CT::StrumfoldResource("About/about.xml");
    // The expected size is the base of 360 by 220 multiplied by the scale, so 2.0 doubles both
    // sides.
    const struct
    {
        double scale;
        Core::C2DSize size;
    } cases[] = {{1.0, Core::C2DSize(360, 220)}, {2.0, Core::C2DSize(720, 440)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        // The editor's skin is loaded first because Describe reads from it. The variables are then
        // set before the window is created, and the texts are read only after that.
        ASSERT_TRUE(m_Editor.Load(CT::StrumfoldResource("Skins/default.xml"), c.scale));
        AppEngine::CGUISkinAboutDialog dialog(path.c_str(), c.scale);
        Describe(dialog);
        ASSERT_TRUE(dialog.CreateWithNativeParent(nullptr));
        EXPECT_EQ(m_Alerts.shown, std::vector<std::string>{});
        EXPECT_STREQ(dialog.GetTitle(), "About Ferrand's Strumfold");
        ASSERT_NE(dialog.GetContentWidget(), nullptr);
        EXPECT_EQ(dialog.GetContentWidget()->GetSize(), c.size);

        const std::vector<std::string> texts = Texts(dialog);
        // The last two texts depend on Describe: one joins the skin's name and author in a single
        // line, the other carries the engine version.
        for (const char* expected : {"Ferrand's Strumfold", "Version 1.31", "Copyright 2019-2026 Ferrand Audio",
                                     "Skin: Strumfold by Ferrand Audio", "TSKML engine 2.7.4"})
            EXPECT_TRUE(Holds(texts, expected)) << expected;
        // The search above ignores surplus texts, so every text is checked here for a placeholder
        // that was not replaced.
        for (const std::string& text : texts)
            EXPECT_EQ(text.find('$'), std::string::npos) << "a variable left unset: " << text;

        const AppEngine::ISkinModelExposure* required =
            dialog.GetSkinWidget().GetSkinUI().GetSkinModel().GetRequiredObjects();
        ASSERT_NE(required, nullptr);
        // Three links are checked in turn: the skin asks for CloseWindow, the window's model
        // supplies an object under that name, and the button holds that object's action.
        EXPECT_TRUE(required->IsRequired("CloseWindow"));
        Runtime::IDynamicObject* close =
            dialog.GetSkinWidget().GetSkinUI().GetSkinModel().GetObjects().GetObject("CloseWindow");
        ASSERT_NE(close, nullptr);
        std::vector<DataModel::Objects::IConstAction*> buttons;
        CT::ForEachLightWidget(*dialog.GetSkinWidget().GetRootLightWidget(), [&](GUI::ILightWidget& widget) {
            if (auto* button = dynamic_cast<DataModel::GUIWidgets::CGUIImageActionButton*>(&widget))
                buttons.push_back(button->GetActionControl().GetAction());
        });
        // Comparing with a one-element list also proves that the skin has exactly one action
        // button.
        EXPECT_EQ(buttons, std::vector<DataModel::Objects::IConstAction*>{static_cast<DataModel::Objects::IConstAction*>(
                               close->GetInterface(DataModel::ModelInterfaceIDs::kConstAction))});

        // One picture is enough, and the file name carries no scale, so a second would overwrite
        // the first.
        if (c.scale == 1.0)
        {
            dialog.ShowOnTop();
            // Pending display events are handled before the window is drawn and its pixels are
            // read.
            CT::DrainLayer();
            NativeUI::id window = static_cast<NativeUI::id>(dialog.GetNativeObject());
            NativeUI::NativeUIDisplayWindow(window, true);
            // The picture is skipped when the window has no backing surface; the checks above do
            // not depend on it.
            if (cairo_surface_t* backing = NativeUI::NativeUIWindowBacking(window))
            {
                const char* folder = std::getenv("CORVEL_TEST_TMP");
                cairo_surface_flush(backing);
                cairo_surface_write_to_png(backing,
                                           (std::string(folder ? folder : "/tmp") + "/StrumfoldAbout.png").c_str());
            }
        }
        // Teardown runs in the reverse order of setup: the window goes first, then the skin that
        // described it, which leaves the loader empty for the next scale.
        dialog.DestroyNativeObject();
        m_Editor.m_Widget.UnloadSkin();
    }
}

/*
 * Loads small skins from text through the factory into a widget that has a native view and real
 * skin data, then looks at what was left behind. The first test checks size, background, queued
 * openings and the handler's stacks; the second checks that a mask picture does not outlive a
 * failed background. Both take the background pointer back from the widget before they clear the
 * skin data.
 */
#include "AppEngine/SkinUI/CSkinUIFactory.h"

#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CGUISkinData.h"
#include "AppEngine/SkinUI/ISkinWidget.h"
#include "Core/CMemMessageLog.h"
#include "GUI/CWidget.h"
#include "Tests/AppEngine/SkinUI/RecordingResources.h"
#include "Tests/Support/CNullSkinWidget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace Corvel;
using Corvel::AppEngine::CSkinUIFactory;

namespace {

// The smallest concrete widget: creation goes straight to the base class, with no behaviour of its
// own.
class CPlainWidget : public GUI::CWidget
{
public:
    bool CreateInWidget(GUI::IWidget* parent) override { return CreateViewInWidget(parent); }
};

// A widget that receives a skin with a native part only, as a host's own view would.
class CNativeOnlySkinWidget : public Test::CNullSkinWidget
{
public:
    GUI::IWidget* GetNativeWidget() override { return &native; }
    AppEngine::ISkinUI& GetSkinUI() override { return data; }
    const AppEngine::ISkinUI& GetSkinUI() const override { return data; }
    bool IsWindowLoaded() const override { return data.IsWindowLoaded(); }
    Core::IEventProvider& GetWindowLoadedEvent() override { return data.GetWindowLoadedEvent(); }
    // Keeps the bare pointer without owning it, which is enough for a test to see whether a
    // background was set.
    void SetBackground(Graphics::I2DGraphics* drawable) override { background = drawable; }

    CoreUtilities::CMemMessageLog log;
    // Declared after the log, whose address it receives. Members are destroyed in reverse order,
    // so the log outlives the data.
    AppEngine::CGUISkinData data{nullptr, nullptr, nullptr, nullptr, &log};
    CPlainWidget native;
    Graphics::I2DGraphics* background = nullptr;
};

} // namespace

TEST(CSkinUIFactory, ALightSkinInABareNativeWidgetGetsATransparentRootAndTheEndUnwindsIt)
{
    struct Case
    {
        const char* attributes;
        int queuedOpenings; // the transparent root's adapter waits for the native view
    };
    // Either attribute alone does away with the transparent root, so the open list stays empty.
    // The skin without attributes leaves one entry.
    const Case cases[] = {
        {"", 1},
        {R"(light_mode="false")", 0},
        {R"(system_widget="true")", 0},
    };
    for (const Case& c : cases)
    {
        // Declared first because the parser and the loader receive pointers to it and to its log;
        // it is thus destroyed last.
        CNativeOnlySkinWidget widget;
        AppEngine::CSkinParser parser(&widget.log);
        CSkinUIFactory loader(&widget.log, &parser, &widget, nullptr, nullptr);
        const std::string skin = std::string(R"(<SKIN width="30" height="20" )") + c.attributes + "/>";
        ASSERT_TRUE(loader.LoadFromString(skin.c_str(), nullptr)) << c.attributes;
        EXPECT_EQ(widget.log.CountMessages(0), 0u) << c.attributes;
        EXPECT_EQ(widget.native.GetSize(), Core::C2DSize(30, 20)) << c.attributes;
        EXPECT_NE(widget.background, nullptr) << c.attributes;
        EXPECT_EQ(widget.data.GetOpenList().GetEntryCount(), c.queuedOpenings) << c.attributes;
        // Depths of zero show that whatever was pushed while the skin was read has been popped
        // again by its end.
        const auto depths = loader.GetHandler().GetStackDepths();
        EXPECT_EQ(depths.containers, 0u) << c.attributes;
        EXPECT_EQ(depths.explicitContexts, 0u) << c.attributes;
        EXPECT_EQ(depths.fonts, 0u) << c.attributes;
        EXPECT_EQ(depths.openLists, 0u) << c.attributes;
        // The widget lets go of the drawable first, so it holds no pointer to it while the skin
        // data is emptied.
        widget.SetBackground(nullptr);
        widget.data.Clear();
    }
}

// A background picture that cannot be loaded gives the colour background; the mouse
// mask loaded for it anyway is destroyed, not kept by nobody.
TEST(CSkinUIFactory, TheMouseMaskOfABackgroundPictureThatCouldNotBeLoadedIsDestroyed)
{
    const char* tmp = std::getenv("CORVEL_TEST_TMP");
    // The process id in the folder name keeps test runs that go on at the same time from sharing,
    // or removing, each other's files.
    const std::filesystem::path folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") /
                                         ("skinui-background-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Both files exist but hold a single letter. The mask's name is the picture's name with
    // "_mouse_mask" before the extension, so "broken.png" leads to "broken_mouse_mask.png".
    for (const char* name : {"broken.png", "broken_mouse_mask.png"})
        std::ofstream(folder / name) << "x";
    Corvel::Test::CRecordingResources resources;
    // Only the picture is listed as unloadable, not its mask, so the mask can be loaded although
    // the picture fails.
    resources.unloadableFiles.insert((folder / "broken.png").string());
    {
        // The inner scope ends the widget, parser and loader while the resources they use still
        // exist and before the folder is removed.
        CNativeOnlySkinWidget widget;
        AppEngine::CSkinParser parser(&widget.log);
        CSkinUIFactory loader(&widget.log, &parser, &widget, &resources, nullptr);
        const std::string skin = R"(<SKIN width="30" height="20" background_image=")" +
                                 (folder / "broken.png").string() + R"("/>)";
        ASSERT_TRUE(loader.LoadFromString(skin.c_str(), nullptr));
        bool maskAsked = false;
        for (const Corvel::Test::CRecordingResources::SRequest& request : resources.requests)
            maskAsked = maskAsked || (request.kind == "mask" &&
                                      request.name == (folder / "broken_mouse_mask.png").string());
        // Without this check the count of living pictures below would also be 0 if the mask had
        // never been asked for.
        EXPECT_TRUE(maskAsked);
        EXPECT_NE(widget.background, nullptr);
        EXPECT_EQ(resources.alivePictures, 0);
        widget.SetBackground(nullptr);
        widget.data.Clear();
    }
    std::filesystem::remove_all(folder);
}

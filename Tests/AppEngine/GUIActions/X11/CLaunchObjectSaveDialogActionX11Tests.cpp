#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"
#include "Tests/Platform/NativeUI/OpenPanelDriver.h"
#include "Tests/Support/FontLibrarySuppressions.h"
#include "X11/CLayerInputTest.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

extern "C" const char* __lsan_default_suppressions()
{
    // Fontconfig's caches, made once per process when the panels measure their text, are
    // linked by encoded offsets the checker cannot follow; cairo keeps a record of each X
    // connection it has drawn on, which outlives the finished device.
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n";
}

// The panels draw text: see the font libraries' note.
extern "C" const char* __tsan_default_suppressions()
{
    return Corvel::Test::kFontLibraryRaceSuppressions;
}

namespace Corvel::AppEngine::GUIActions
{
namespace
{

using Corvel::Test::COpenPanelDriver;
using Test::CMessageBoxAnswers;
using Test::SGUIActionModel;

class CLaunchObjectSaveDialogActionX11 : public Corvel::Test::CLayerInputTest
{
};

// The Volume parameter as the product describes it, with a dialog to save it and one to
// load it back, both on the presets folder.
constexpr char kVolumeSkin[] =
    R"(<PARAM id="Volume" min="0" max="10" default="10"/>)"
    R"(<ACTION id="save" type="DisplayObjectSaveDialog" object_id="Volume" applicative_type="Preset" )"
    R"(file_types="*.preset" title="Save Preset" default_path="{F}/presets"/>)"
    R"(<ACTION id="load" type="DisplayObjectLoadDialog" object_id="Volume" applicative_type="Preset" )"
    R"(file_types="*.preset" title="Load Preset" default_path="{F}/presets"/>)";

TEST_F(CLaunchObjectSaveDialogActionX11, AVolumeSavedByTypingItsNameInTheSavePanelIsLoadedBackByADoubleClick)
{
    SGUIActionModel skin;
    ASSERT_TRUE(skin.Build(GUIActions::Test::InFolder(kVolumeSkin, skin.folder))) << skin.Log();
    CMessageBoxAnswers boxes;
    skin.Param("Volume")->SetValue(6.5);

    Corvel::Test::WithOpenPanelSteps(
        m_Input,
        [](NativeUI::id, COpenPanelDriver& driver) {
            ASSERT_TRUE(driver.Type("Lead"));
            ASSERT_TRUE(driver.Type(XK_Return));
        },
        [&] {
            skin.Run("save");
            return true;
        });
    const std::string file = skin.folder + "/presets/Lead.preset";
    EXPECT_EQ(GUIActions::Test::ObjectFileTags(file),
              std::string("Export Preset ") + DataModel::ModelInterfaceIDs::kConstParam);
    skin.Param("Volume")->SetValue(2.0);
    std::vector<std::string> listed;
    Corvel::Test::WithOpenPanelSteps(
        m_Input,
        [&](NativeUI::id panel, COpenPanelDriver& driver) {
            listed = NativeUI::NativeUIOpenPanelEntries(panel);
            const auto row = std::find(listed.begin(), listed.end(), "Lead.preset");
            ASSERT_NE(row, listed.end());
            ASSERT_TRUE(driver.ClickRow(static_cast<std::size_t>(row - listed.begin()), 2));
        },
        [&] {
            skin.Run("load");
            return true;
        });
    EXPECT_EQ(listed, std::vector<std::string>{"Lead.preset"});
    EXPECT_EQ(skin.Value("Volume"), 6.5);
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
} // namespace Corvel::AppEngine::GUIActions

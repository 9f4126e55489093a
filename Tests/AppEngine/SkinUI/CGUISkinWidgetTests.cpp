/*
 * Loads small skins into a real skin widget, from a file or from text, and checks what comes out:
 * root size, drawn pixels, objects in the skin model, the written report and the alerts shown. A
 * load runs in two passes: a pre-parse marks the identifiers that the elements refer to, then the
 * skin is parsed, linked and built, and parameters nobody marked are left out. Many tests hang on
 * that split, calling the pre-parse alone, or unloading between passes and loads to see what state
 * survives. Alerts are caught by swapping the message box sink, which is shared state, so each
 * catcher puts the previous one back.
 */
#include "AppEngine/SkinUI/CGUISkinWidget.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/IMessageBoxSink.h"
#include "AppEngine/ISkinModelExposure.h"
#include "AppEngine/MessageBoxes.h"
#include "AppEngine/SkinUI/CCustomWidgetWrapper.h"
#include "DataModel/CAction.h"
#include "GUI/ILightWidgetIterator.h"
#include "Graphics/CColorDrawer.h"
#include "Graphics/CairoDrawSurface.h"
#include "Platform/NativeUI/NativeApplication.h"
#include "Tests/AppEngine/SkinUI/CAskingWidgetFactory.h"
#include "Tests/AppEngine/SkinUI/DrawnPixel.h"
#include "Tests/AppEngine/SkinUI/FindSkinObject.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Corvel;
using Corvel::AppEngine::CGUISkinWidget;

namespace {

namespace fs = std::filesystem;

// A folder of its own for the skin files of one test, removed with it.
class CGUISkinWidgetTest : public ::testing::Test
{
protected:
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned and loaded. Writing the same name again replaces the old
    // content, which lets the loops reuse skin.xml.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const fs::path path = Folder() / name;
        std::ofstream(path) << text;
        return path.string();
    }
    // A missing file reads as an empty string. A check that some text is absent therefore proves
    // little by itself and needs a check beside it that other text is present.
    static std::string Read(const fs::path& path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
    // twice in "aaa".
    static int Count(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    fs::path Folder() const { return m_Folder.Path(); }

private:
    // The test framework makes a new fixture for each test, so tests share no files. The passes of
    // a loop inside one test do share the folder, and files from an earlier pass are still there
    // in the next.
    Corvel::Test::CTemporaryFolder m_Folder;
};

// The size with the load's scale already applied: a 200 x 80 skin loaded at scale 2 gives 400 x
// 160.
Core::C2DSize RootSize(CGUISkinWidget& widget)
{
    return widget.GetRootLightWidget()->GetSize();
}

// The skin's picture at a point, 0xAARRGGBB.
std::uint32_t BackgroundPixel(CGUISkinWidget& widget, int x, int y)
{
    // The root is drawn at its full scaled size, so x and y are scaled coordinates as well: the
    // picture point 5, 5 is asked for as 10, 10 at scale 2.
    const Core::C2DSize size = RootSize(widget);
    return Corvel::Test::DrawnPixel(*widget.GetRootLightWidget(), size.width, size.height, x, y);
}

// T appears only in the return type, so callers must spell it out. A null result is how the tests
// recognise a parameter that the load left out.
template <class T>
T* FindObject(CGUISkinWidget& widget, const char* identifier)
{
    return Corvel::Test::FindSkinObject<T>(widget.GetSkinData().GetSkinModel(), identifier);
}

// Asks the set of marks, not the objects themselves: after a pre-parse an identifier can be
// required while no object of that name exists.
bool IsRequired(CGUISkinWidget& widget, const char* identifier)
{
    return widget.GetSkinData().GetSkinModel().GetRequiredObjects()->IsRequired(identifier);
}

// Takes over the message box sink for its own lifetime and records the alerts in place of showing
// them. The tests declare it before the widget, so it is destroyed after the widget and is still
// listening while the widget goes away. Nested instances unwind correctly because destruction runs
// in reverse order.
class CScriptedAlerts : public AppEngine::IMessageBoxSink
{
public:
    // The list of alerts is declared ahead of m_Previous and so is already constructed when this
    // object is installed as the sink.
    CScriptedAlerts() : m_Previous(AppEngine::SetMessageBoxSink(this)) {}
    ~CScriptedAlerts() override { AppEngine::SetMessageBoxSink(m_Previous); }

    // All three kinds land in one list and the kind itself is not kept. The tests tell them apart
    // by title, such as "TSKML Warning" or "TSKML Info".
    void ShowErrorMessageBox(void*, const char* text, const char* title) override { Add(text, title); }
    void ShowWarningMessageBox(void*, const char* text, const char* title) override { Add(text, title); }
    void ShowInformationMessageBox(void*, const char* text, const char* title) override { Add(text, title); }

    // Title first and text second, the reverse of the argument order of the Show methods.
    std::vector<std::pair<std::string, std::string>> shown;

private:
    void Add(const char* text, const char* title) { shown.emplace_back(title, text); }
    AppEngine::IMessageBoxSink* m_Previous;
};

// The custom widget wrappers among the widget's light widgets, at any depth.
int CountCustomWidgets(GUI::ILightWidget& parent)
{
    int count = 0;
    std::unique_ptr<GUI::ILightWidgetIterator> children(parent.CreateChildIterator());
    for (children->First(); !children->IsDone(); children->Next())
    {
        GUI::ILightWidget* child = children->Current();
        // A wrapper is counted and then searched as well, so wrappers nested in wrappers add up.
        // The parent passed in at the top is not counted itself.
        count += (dynamic_cast<AppEngine::CCustomWidgetWrapper*>(child) != nullptr ? 1 : 0) + CountCustomWidgets(*child);
    }
    return count;
}

// What the widgets asked for and found once linked (the pre-parse finds nothing).
std::vector<std::string> LinkedAsks(const Corvel::Test::CAskingWidgetFactory& factory)
{
    // Order and duplicates are kept, so a comparison with an expected list also checks how often
    // and in which sequence the widgets asked.
    std::vector<std::string> found;
    for (const auto& connect : factory.connects)
        if (connect.found)
            found.push_back(connect.asked);
    return found;
}

// No element uses the parameter, so it is persistent="true" that gets it built. Without that
// attribute the lookup of "gain" after a load would find nothing.
const char kGainSkin[] = R"(<SKIN background_color="#202020" width="200" height="80" show_info="true" log_file_path="load.log">
  <PARAM id="gain" min="-24" max="24" default="0" persistent="true"/>
</SKIN>)";

} // namespace

TEST_F(CGUISkinWidgetTest, ASkinFileLoadsAndItsReportGoesBesideIt)
{
    const std::string path = Write("skin.xml", kGainSkin);
    CGUISkinWidget widget;
    ASSERT_TRUE(widget.LoadSkinFile(path.c_str(), 1.0));
    EXPECT_EQ(RootSize(widget), Core::C2DSize(200, 80));
    // The colour in the skin has no alpha part and comes out opaque: #202020 is drawn as
    // 0xFF202020.
    EXPECT_EQ(BackgroundPixel(widget, 2, 2), 0xFF202020u);
    EXPECT_NE(widget.GetSkinData().GetSkinModel().GetObjects().GetObject("gain"), nullptr);

    const std::string report = Read(Folder() / "load.log");
    for (const char* line : {"Parsing the skin...", "Linking objects...", "Building widgets..."})
        EXPECT_NE(report.find(line), std::string::npos) << line;
    EXPECT_TRUE(widget.IsLoaded(path.c_str(), 1.0));
}

TEST_F(CGUISkinWidgetTest, TheSkinScaleMultipliesTheRootSize)
{
    const std::string path = Write("skin.xml", kGainSkin);
    CGUISkinWidget widget;
    ASSERT_TRUE(widget.LoadSkinFile(path.c_str(), 2.0));
    EXPECT_EQ(RootSize(widget), Core::C2DSize(400, 160));
    EXPECT_TRUE(widget.IsLoaded(path.c_str(), 2.0));
    // Path and scale must both match: the same file at another scale counts as not loaded, and so
    // does another path at the same scale.
    EXPECT_FALSE(widget.IsLoaded(path.c_str(), 1.0));
    EXPECT_FALSE(widget.IsLoaded((path + "x").c_str(), 2.0));
}

// The same unknown name is reached by two routes, an attribute of the SKIN element itself and an
// attribute of a child element. Both must end in the same state and the same message.
TEST_F(CGUISkinWidgetTest, AnUnknownIdentifierFailsTheLoadEmptiesTheWidgetAndIsReported)
{
    for (const char* skin : {R"(<SKIN width="20" height="20" log_file_path="load.log" right_click_action="nope"
                                show_messages="true"/>)",
                             R"(<SKIN width="20" height="20" log_file_path="load.log" show_messages="true">
                                <IMAGE_PARAM_KNOB param_id="nope" images_count="9"/></SKIN>)"})
    {
        const std::string path = Write("skin.xml", skin);
        CScriptedAlerts alerts;
        CGUISkinWidget widget;
        EXPECT_FALSE(widget.LoadSkinFile(path.c_str(), 1.0)) << skin;
        EXPECT_FALSE(widget.IsLoaded(path.c_str(), 1.0)) << skin;
        // A failed load has to leave neither objects in the model nor children under the root, so
        // a caller cannot meet a half-built skin.
        EXPECT_EQ(widget.GetSkinData().GetSkinModel().GetObjects().GetObject("corvelUI.widget"), nullptr) << skin;
        std::unique_ptr<GUI::ILightWidgetIterator> children(widget.GetRootLightWidget()->CreateChildIterator());
        children->First();
        EXPECT_TRUE(children->IsDone()) << skin;
        EXPECT_NE(Read(Folder() / "load.log").find("nope: Unknown identifier (object does not exist)."),
                  std::string::npos)
            << skin;
        // This has to be an ASSERT, which leaves the test on failure, because the next lines index
        // the first alert.
        ASSERT_EQ(alerts.shown.size(), 1u) << skin;
        EXPECT_EQ(alerts.shown[0].first, "TSKML Loading Error");
        EXPECT_NE(alerts.shown[0].second.find("- error: nope: Unknown identifier (object does not exist)."),
                  std::string::npos)
            << skin;
    }
}

TEST_F(CGUISkinWidgetTest, WithShowMessagesOffNothingIsShownButTheReportIsWritten)
{
    const std::string path = Write("skin.xml", R"(<SKIN right_click_action="nope" show_messages="false"
        log_file_path="load.log"/>)");
    // The sink is installed although no alert is expected, since the empty list is the proof that
    // nothing was shown.
    CScriptedAlerts alerts;
    CGUISkinWidget widget;
    EXPECT_FALSE(widget.LoadSkinFile(path.c_str(), 1.0));
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_NE(Read(Folder() / "load.log").find("nope:"), std::string::npos);
}

TEST_F(CGUISkinWidgetTest, TheReportIsWrittenOnlyInsideTheSkinOrUserDataFolder)
{
    fs::create_directory(Folder() / "skin");
    fs::create_directory(Folder() / "data");
    // The link lies inside the skin folder but points to a file outside it that does not exist
    // yet. Writing through it would create outside.log, so comparing the text of the path is not
    // enough to keep the report inside.
    fs::create_symlink(Folder() / "outside.log", Folder() / "skin" / "link.log");
    struct Case
    {
        const char* attribute;
        const char* written; // relative to the test folder, null when refused
    };
    // What counts is where the path ends up, not how it is spelled: "sub/../inner.log" is accepted
    // because it lands in the skin folder, while "../outside.log" leaves it. An absolute path is
    // accepted only when it leads into the user data folder.
    const Case cases[] = {
        {"load.log", "skin/load.log"},
        {"sub/../inner.log", "skin/inner.log"},
        {"../outside.log", nullptr},
        {"ROOT/outside.log", nullptr},
        {"link.log", nullptr},
        {"DATA/user.log", "data/user.log"},
    };
    for (const Case& c : cases)
    {
        // The absolute path of the test folder is known only at run time, so the table marks it
        // with a five-character prefix that is cut off here. "DATA/user.log" becomes user.log in
        // the data folder, and "ROOT/outside.log" becomes outside.log in the test folder itself.
        std::string attribute = c.attribute;
        if (attribute.rfind("DATA/", 0) == 0)
            attribute = (Folder() / "data" / attribute.substr(5)).string();
        if (attribute.rfind("ROOT/", 0) == 0)
            attribute = (Folder() / attribute.substr(5)).string();
        const std::string path = (Folder() / "skin" / "skin.xml").string();
        std::ofstream(path) << "<SKIN show_info=\"true\" log_file_path=\"" << attribute << "\"/>";
        CScriptedAlerts alerts;
        CGUISkinWidget widget;
        // The user data folder must be set before the load, because the load decides where the
        // report may go.
        widget.SetUserDataFolder((Folder() / "data").c_str());
        // A refused report path does not fail the load. The skin still loads and the refusal shows
        // up only as a warning.
        EXPECT_TRUE(widget.LoadSkinFile(path.c_str(), 1.0)) << c.attribute;
        if (c.written != nullptr)
        {
            EXPECT_TRUE(fs::exists(Folder() / c.written)) << c.attribute;
            // These skins ask for info, so an accepted path yields a single info alert. With a
            // refused path there is still one alert, now under the warning title.
            EXPECT_TRUE(alerts.shown.size() == 1 && alerts.shown[0].first == "TSKML Info") << c.attribute;
        }
        else
        {
            // One check serves every refused row, as the relative path, the absolute path and the
            // link all lead to this same file.
            EXPECT_FALSE(fs::exists(Folder() / "outside.log")) << c.attribute;
            ASSERT_EQ(alerts.shown.size(), 1u) << c.attribute;
            EXPECT_EQ(alerts.shown[0].first, "TSKML Warning") << c.attribute;
            EXPECT_NE(alerts.shown[0].second.find("log_file_path"), std::string::npos) << c.attribute;
        }
    }
}

// Each flag reacts only to the words it knows and otherwise keeps its default. Warnings are on by
// default: "false" and "0" turn them off, "no" does not. Info is off by default: "true" and "1"
// turn it on, "yes" does not. Setting show_messages to "0" silences even an info alert that was
// asked for.
TEST_F(CGUISkinWidgetTest, TheReportFlagsReadOnlyTheirOwnWords)
{
    struct Case
    {
        const char* attributes;
        const char* title; // of the one alert shown, null for none
    };
    // A report path outside the skin's folder is the warning of these skins.
    const Case cases[] = {
        {R"(log_file_path="/nowhere/x.log" show_warnings="no")", "TSKML Warning"},
        {R"(log_file_path="/nowhere/x.log" show_warnings="false")", nullptr},
        {R"(log_file_path="/nowhere/x.log" show_warnings="0")", nullptr},
        {R"(show_info="yes")", nullptr},
        {R"(show_info="1")", "TSKML Info"},
        {R"(show_info="true" show_messages="0")", nullptr},
    };
    for (const Case& c : cases)
    {
        const std::string path = Write("skin.xml", std::string("<SKIN ") + c.attributes + "/>");
        CScriptedAlerts alerts;
        CGUISkinWidget widget;
        ASSERT_TRUE(widget.LoadSkinFile(path.c_str(), 1.0)) << c.attributes;
        if (c.title == nullptr)
            EXPECT_TRUE(alerts.shown.empty()) << c.attributes;
        else
        {
            ASSERT_EQ(alerts.shown.size(), 1u) << c.attributes;
            EXPECT_EQ(alerts.shown[0].first, c.title) << c.attributes;
        }
    }
}

TEST_F(CGUISkinWidgetTest, AModelInsideTheSkinIsBuiltOnceByTheSkin)
{
    const std::string path = Write("skin.xml", R"(<SKIN show_info="true" log_file_path="load.log">
        <MODEL><PARAM id="a" persistent="true"/></MODEL></SKIN>)");
    CGUISkinWidget widget;
    ASSERT_TRUE(widget.LoadSkinFile(path.c_str(), 1.0));
    // The nested MODEL must not link on its own account. If it did, the line would appear twice,
    // once for the model and once for the skin around it.
    EXPECT_EQ(Count(Read(Folder() / "load.log"), "Linking objects..."), 1);
    EXPECT_NE(widget.GetSkinData().GetSkinModel().GetObjects().GetObject("a"), nullptr);
}

TEST_F(CGUISkinWidgetTest, APreParseAheadIsNotRunAgainByTheLoad)
{
    const std::string path = Write("skin.xml", R"(<SKIN show_info="true" log_file_path="load.log">
        <IMAGE_PARAM_KNOB param_id="gain"/><PARAM id="gain"/></SKIN>)");
    CGUISkinWidget widget;
    // The pre-parse already answers which objects the skin needs before anything is built, so a
    // host can ask first and load afterwards.
    AppEngine::ISkinModelExposure* required = widget.PreParse(path.c_str());
    ASSERT_NE(required, nullptr);
    EXPECT_TRUE(required->IsRequired("gain"));
    ASSERT_TRUE(widget.LoadSkinFile(path.c_str(), 1.0));
    const std::string report = Read(Folder() / "load.log");
    // Finding this line shows that the report was really written and read. Only then does the
    // missing pre-parse line below mean that the pass was skipped.
    EXPECT_NE(report.find("Parsing the skin..."), std::string::npos);
    EXPECT_EQ(report.find("Pre-Parsing the model..."), std::string::npos);

    // The flag is spent: the next load pre-parses again.
    widget.UnloadSkin();
    ASSERT_TRUE(widget.LoadSkinFile(path.c_str(), 1.0));
    EXPECT_NE(Read(Folder() / "load.log").find("Pre-Parsing the model..."), std::string::npos);
}

TEST_F(CGUISkinWidgetTest, AnUnloadAfterAPreParseLeavesTheNextLoadItsOwnPreParse)
{
    const std::string path = Write("skin.xml", R"(<SKIN show_info="true" log_file_path="load.log">
        <IMAGE_PARAM_KNOB param_id="gain" images_count="9"/><PARAM id="gain"/></SKIN>)");
    CGUISkinWidget widget;
    ASSERT_NE(widget.PreParse(path.c_str()), nullptr);
    // The unload has to cancel the pre-parse done ahead. If the next load still took it as done,
    // it would skip its own pass with the marks gone.
    widget.UnloadSkin();
    EXPECT_TRUE(widget.LoadSkinFile(path.c_str(), 1.0));
    EXPECT_NE(Read(Folder() / "load.log").find("Pre-Parsing the model..."), std::string::npos);
    // The parameter is not persistent, so it exists only if this load marked it again.
    EXPECT_NE(FindObject<AppEngine::ISkinModel::ICaptureParam>(widget, "gain"), nullptr);
}

TEST_F(CGUISkinWidgetTest, ALoadFromTextLeavesTheNextLoadItsOwnPreParse)
{
    const std::string path = Write("skin.xml", R"(<SKIN show_info="true" log_file_path="load.log">
        <IMAGE_PARAM_KNOB param_id="second"/><PARAM id="second"/></SKIN>)");
    CGUISkinWidget widget;
    // A load from text runs its own pre-parse, as "first" being built shows. It must not leave
    // that pass noted as done, or the file loaded next would skip its own and "second" would never
    // be built.
    ASSERT_TRUE(widget.LoadSkin(R"(<SKIN><IMAGE_PARAM_KNOB param_id="first"/><PARAM id="first"/></SKIN>)", false, 1.0));
    EXPECT_NE(widget.GetSkinData().GetSkinModel().GetObjects().GetObject("first"), nullptr);
    widget.UnloadSkin();
    ASSERT_TRUE(widget.LoadSkinFile(path.c_str(), 1.0));
    EXPECT_NE(Read(Folder() / "load.log").find("Pre-Parsing the model..."), std::string::npos);
    EXPECT_NE(widget.GetSkinData().GetSkinModel().GetObjects().GetObject("second"), nullptr);
}

// A skin without the attribute leaves the owner's action in place, and so does a load that fails,
// even when the failure is the action's own unknown name. An empty attribute does replace it, with
// an action that is not null. Unloading brings the owner's action back in every case.
TEST_F(CGUISkinWidgetTest, TheOwnersRightClickActionOutlivesEverySkinThatNamesNoneOfItsOwn)
{
    CScriptedAlerts alerts;
    CGUISkinWidget widget;
    Corvel::DataModel::Objects::CAction owners(nullptr, 0);
    widget.SetRightClickAction(&owners);
    const struct
    {
        const char* skin;
        bool loads, keepsOwners;
    } cases[] = {
        {R"(<SKIN/>)", true, true},
        {R"(<SKIN><IMAGE_PARAM_KNOB param_id="missing"/></SKIN>)", false, true},
        {R"(<SKIN right_click_action=""/>)", true, false},
        {R"(<SKIN right_click_action="missing"/>)", false, true},
    };
    // One widget goes through all the skins, so each row also depends on the previous unload
    // having restored the owner's action.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.skin);
        EXPECT_EQ(widget.LoadSkin(c.skin, false, 1.0), c.loads);
        EXPECT_EQ(widget.GetRightClickAction() == &owners, c.keepsOwners);
        EXPECT_NE(widget.GetRightClickAction(), nullptr);
        widget.UnloadSkin();
        EXPECT_EQ(widget.GetRightClickAction(), &owners) << "after unload";
    }
}

// A skin that names a right-click action leaves its skin data a command by which later
// elements give the skin widget another one; a skin that names none leaves none.
TEST_F(CGUISkinWidgetTest, ASkinNamingARightClickActionLetsLaterElementsReplaceIt)
{
    CScriptedAlerts alerts;
    CGUISkinWidget widget;
    Corvel::DataModel::Objects::CAction owners(nullptr, 0);
    Corvel::DataModel::Objects::CAction later(nullptr, 0);
    widget.SetRightClickAction(&owners);
    // An empty attribute still counts as naming an action. The last skin names an action declared
    // further down inside itself, so the name is met before the ACTION element.
    const struct
    {
        const char* skin;
        bool registers;
    } cases[] = {
        {R"(<SKIN/>)", false},
        {R"(<SKIN right_click_action=""/>)", true},
        {R"(<SKIN right_click_action="menu"><ACTION id="menu" type="DisplayFolderSelectDialog"/></SKIN>)", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.skin);
        ASSERT_TRUE(widget.LoadSkin(c.skin, false, 1.0));
        // The command belongs to the loaded skin, so it is fetched anew after each load and not
        // kept across the unload.
        AppEngine::ISkinUI::IRightClickActionCommand* command = widget.GetSkinData().GetRightClickActionCommand();
        ASSERT_EQ(command != nullptr, c.registers);
        if (command != nullptr)
        {
            // Runs the command directly, the way a later element would, and expects the skin
            // widget to take the new action at once.
            command->Execute(&later);
            EXPECT_EQ(widget.GetRightClickAction(), &later);
        }
        widget.UnloadSkin();
        EXPECT_EQ(widget.GetSkinData().GetRightClickActionCommand(), nullptr) << "the skin is cleared";
    }
}

// Each element is pre-parsed alone and the marks it leaves are compared with the table. The
// notRequired column matters as much as the other, since a wrongly marked name would make a skin
// build objects it does not use.
TEST_F(CGUISkinWidgetTest, TheElementsMarkWhatTheyReferTo)
{
    struct Case
    {
        const char* element;
        std::vector<const char*> required;
        std::vector<const char*> notRequired;
    };
    // Attributes holding lists are split at semicolons, so drag_source_ids "a;b" marks a and b,
    // while param_id "a;b" is one name. On WIDGET the presence of drop_target_ids, even empty,
    // marks "alive" and lets the dropped file strings count; FILE_SELECT_MENU marks no "alive". A
    // persistent viewpoint marks names built from the view's id, and none when the id is empty.
    const Case cases[] = {
        {R"(<IMAGE drag_source_ids="a;b"/>)", {"a", "b"}, {"a;b", "alive"}},
        {R"(<IMAGE_PARAM_KNOB param_id="a;b"/>)", {"a;b"}, {"a", "b"}},
        {R"(<WIDGET drop_target_ids=""/>)", {"alive"}, {}},
        {R"(<WIDGET drop_target_ids="t" dropped_file_name_string_ids="n" dropped_file_path_string_ids="p"/>)",
         {"t", "alive", "n", "p"}, {}},
        {R"(<WIDGET dropped_file_name_string_ids="n"/>)", {}, {"n", "alive"}},
        {R"(<TEXT string_id="s"/>)", {"s"}, {}},
        {R"(<XY_PARAM_PAD x_param_id="x" y_param_id="y" z_param_id="z"/>)", {"x", "y", "z"}, {}},
        {R"(<XY_ZOOM_SELECT_PAD x_zoom_param_id="zx" y_offset_param_id="oy"/>)", {"zx", "oy"}, {}},
        {R"(<GRID x_param_info_id="gx" z_param_info_id="gz"/>)", {"gx", "gz"}, {}},
        {R"(<RULER param_info_id="r"/>)", {"r"}, {}},
        {R"(<XY_CURVES_GRAPH x_curve_id="cx" y_curve_id="cy"/>)", {"cx", "cy"}, {}},
        {R"(<CURVE_GRAPH curve_id="c"/>)", {"c"}, {}},
        {R"(<COLOR_SURFACE_3D surface_id="f"/>)", {"f"}, {}},
        {R"(<SYSTEM_ACTION_BUTTON action_id="a1" action="a2" right_click_action_id="a3"/>)", {"a1", "a2", "a3"}, {}},
        {R"(<MENU_ITEM action_id="m" checked_param_id="c"/>)", {"m", "c"}, {}},
        {R"(<FILE_SELECT_MENU file_path_string_id="p" file_name_string_id="n" drop_target_ids=""/>)", {"p", "n"},
         {"alive"}},
        {R"(<VIEW_3D id="v" persistent_viewpoint="true"/>)", {"v.transform.tx", "v.transform.rz"}, {}},
        {R"(<VIEW_3D id="" persistent_viewpoint="true"/>)", {}, {".transform.tx"}},
        {R"(<VIEW_3D id="v"/>)", {}, {"v.transform.tx"}},
        {R"(<CANVAS requires="q;r"/>)", {"q", "r"}, {}},
        {R"(<GL_OBJECT_3D requires="g"/>)", {"g"}, {}},
        {R"(<ROW><IMAGE_PARAM_SLIDER param_id="inner"/></ROW>)", {"inner"}, {}},
    };
    for (const Case& c : cases)
    {
        // A new widget for every row keeps marks from leaking: the first row marks "a", which the
        // second row expects to be unmarked.
        CGUISkinWidget widget;
        const std::string skin = std::string("<SKIN>") + c.element + "</SKIN>";
        // Only the pre-parse runs, so the names need not exist. A full load of a skin with an
        // unknown name would fail.
        ASSERT_TRUE(widget.GetLoader().PreParseString(skin.c_str())) << c.element;
        for (const char* identifier : c.required)
            EXPECT_TRUE(IsRequired(widget, identifier)) << c.element << " " << identifier;
        for (const char* identifier : c.notRequired)
            EXPECT_FALSE(IsRequired(widget, identifier)) << c.element << " " << identifier;
    }
}

// The scale becomes part of an identifier, and identifiers match by text, so the digits must be
// exact. 1.5 has an exact binary form and its trailing zeros are dropped, while 1.1 is stored as
// the nearest double and shows it at twenty significant digits: 1.1000000000000000888.
TEST_F(CGUISkinWidgetTest, ThePreParseNamesTheRootScaleInTwentyDigits)
{
    struct Case
    {
        double scale;
        const char* text;
    };
    for (const Case& c : {Case{1.0, "1"}, Case{2.0, "2"}, Case{1.5, "1.5"}, Case{1.1, "1.1000000000000000888"}})
    {
        CGUISkinWidget widget;
        // The pre-parse call takes no scale, so it is set on the skin data first.
        widget.GetSkinData().SetScaleFactor(c.scale);
        ASSERT_TRUE(widget.GetLoader().PreParseString(
            R"(<SKIN><REQUIRED_OBJECTS object_ids="scale$PIXEL_SCALE_FACTOR$"/></SKIN>)"));
        EXPECT_TRUE(IsRequired(widget, (std::string("scale") + c.text).c_str())) << c.scale;
    }
}

TEST_F(CGUISkinWidgetTest, ASkinBuildsOnlyTheParametersItUses)
{
    std::string skin = "<SKIN>";
    for (int index = 0; index < 40; ++index)
        skin += "<PARAM id=\"p" + std::to_string(index) + "\"/>";
    skin += R"(<IMAGE_PARAM_KNOB param_id="p3"/><PARAM_TEXT param_id="p17"/><IMAGE_PARAM_SLIDER param_id="p39"/></SKIN>)";
    CGUISkinWidget widget;
    ASSERT_TRUE(widget.LoadSkin(skin.c_str(), false, 1.0));
    // Collecting the names in index order and comparing the whole list catches a missing parameter
    // and a superfluous one alike. Of the forty declared, the three that elements refer to must
    // remain.
    std::vector<std::string> built;
    for (int index = 0; index < 40; ++index)
    {
        const std::string name = "p" + std::to_string(index);
        if (widget.GetSkinData().GetSkinModel().GetObjects().GetObject(name.c_str()) != nullptr)
            built.push_back(name);
    }
    EXPECT_EQ(built, (std::vector<std::string>{"p3", "p17", "p39"}));
}

TEST_F(CGUISkinWidgetTest, TheSkinElementSetsTheWidgetsSettings)
{
    struct Case
    {
        const char* attributes;
        double opacity;
        std::int32_t priority;
    };
    // Opacity accepts a percentage or a plain number and is clamped to 0 to 1, so "2" gives 1 and
    // "-1" gives 0. An empty value means fully opaque, the same as no attribute. The refresh
    // priority is 0 for low, 1 for normal and 2 for high, and 0 when not given.
    const Case cases[] = {
        {R"(window.opacity="50%")", 0.5, 0},  {R"(window.opacity="2")", 1.0, 0},
        {R"(window.opacity="-1")", 0.0, 0},   {R"(window.opacity="0.25")", 0.25, 0},
        {R"(window.opacity="")", 1.0, 0},     {R"(refresh_priority="low")", 1.0, 0},
        {R"(refresh_priority="normal")", 1.0, 1}, {R"(refresh_priority="high")", 1.0, 2},
    };
    for (const Case& c : cases)
    {
        CGUISkinWidget widget;
        const std::string skin = std::string("<SKIN ") + c.attributes + "/>";
        ASSERT_TRUE(widget.LoadSkin(skin.c_str(), false, 1.0)) << c.attributes;
        EXPECT_DOUBLE_EQ(widget.GetWindowOpacity(), c.opacity) << c.attributes;
        EXPECT_EQ(widget.GetSkinData().GetRefreshPriority(), c.priority) << c.attributes;
    }
}

TEST_F(CGUISkinWidgetTest, TheWindowObjectsAreExposedWhenTheSkinNamesThem)
{
    CGUISkinWidget widget;
    // The REQUIRED_OBJECTS element is what marks the two window objects here, as no other element
    // refers to them.
    ASSERT_TRUE(widget.LoadSkin(R"(<SKIN window.opacity="40%"><REQUIRED_OBJECTS object_ids="window.opacity;window.loaded"/></SKIN>)",
                                false, 1.0));
    auto* opacity = FindObject<AppEngine::ISkinModel::ICaptureParam>(widget, "window.opacity");
    auto* loaded = FindObject<AppEngine::ISkinModel::IConstCaptureParam>(widget, "window.loaded");
    ASSERT_NE(opacity, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_DOUBLE_EQ(opacity->GetValue(), 0.4);
    // The attribute sets the parameter's default as well as its value, so resetting it would give
    // 0.4 and not 1.
    EXPECT_DOUBLE_EQ(opacity->GetInfo().GetDefaultValue(), 0.4);
    EXPECT_DOUBLE_EQ(loaded->GetValue(), 0.0);
    // The parameter writes through to the widget: setting it changes the window opacity without
    // another load.
    opacity->SetValue(0.75);
    EXPECT_DOUBLE_EQ(widget.GetWindowOpacity(), 0.75);

    CGUISkinWidget other;
    ASSERT_TRUE(other.LoadSkin(R"(<SKIN><REQUIRED_OBJECTS object_ids="window.opacity"/></SKIN>)", false, 1.0));
    auto* defaulted = FindObject<AppEngine::ISkinModel::ICaptureParam>(other, "window.opacity");
    ASSERT_NE(defaulted, nullptr);
    EXPECT_DOUBLE_EQ(defaulted->GetInfo().GetDefaultValue(), 1.0);
}

TEST_F(CGUISkinWidgetTest, ASkinWithoutColourIsBlackAndATransparentOneShowsNothing)
{
    CGUISkinWidget black;
    ASSERT_TRUE(black.LoadSkin(R"(<SKIN width="10" height="10"/>)", false, 1.0));
    EXPECT_EQ(BackgroundPixel(black, 5, 5), 0xFF000000u);
    CGUISkinWidget transparent;
    ASSERT_TRUE(transparent.LoadSkin(R"(<SKIN width="10" height="10" transparent="true"/>)", false, 1.0));
    // Zero in all four channels, unlike the skin above, whose black has full alpha.
    EXPECT_EQ(BackgroundPixel(transparent, 5, 5), 0u);
}

TEST_F(CGUISkinWidgetTest, ABackgroundPictureGivesItsSizeOrFillsTheGivenOne)
{
    // A 30 x 20 picture: red, with a blue last column that shows where it repeats.
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 20);
    cairo_t* cairo = cairo_create(picture);
    cairo_set_source_rgb(cairo, 1, 0, 0);
    cairo_paint(cairo);
    cairo_set_source_rgb(cairo, 0, 0, 1);
    // The blue column is the last of the thirty, at x = 29.
    cairo_rectangle(cairo, 29, 0, 1, 20);
    cairo_fill(cairo);
    cairo_destroy(cairo);
    ASSERT_EQ(cairo_surface_write_to_png(picture, (Folder() / "back.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(picture);

    struct Case
    {
        const char* attributes;
        double scale;
        Core::C2DSize size;
        int x, y;
        std::uint32_t pixel;
    };
    // Without a size the skin takes the picture's, multiplied by the scale. When repeated, x = 59
    // is 29 + 30, the blue column of the second tile. When stretched to 90 x 40, the point 45, 20
    // comes from 15, 10 in the picture, which is red.
    const Case cases[] = {
        {"", 1.0, {30, 20}, 5, 5, 0xFFFF0000u},
        {"", 2.0, {60, 40}, 10, 10, 0xFFFF0000u},
        {R"(repeat="true" width="100" height="50")", 1.0, {100, 50}, 59, 45, 0xFF0000FFu},
        {R"(stretch="true" width="90" height="40")", 1.0, {90, 40}, 45, 20, 0xFFFF0000u},
    };
    for (const Case& c : cases)
    {
        // The skin is loaded from a file because it names its picture relative to the folder that
        // both are written to.
        const std::string path =
            Write("skin.xml", std::string(R"(<SKIN background_image="back.png" )") + c.attributes + "/>");
        CGUISkinWidget widget;
        ASSERT_TRUE(widget.LoadSkinFile(path.c_str(), c.scale)) << c.attributes;
        EXPECT_EQ(RootSize(widget), c.size) << c.attributes << " at " << c.scale;
        EXPECT_EQ(BackgroundPixel(widget, c.x, c.y), c.pixel) << c.attributes << " at " << c.scale;
    }
}

TEST_F(CGUISkinWidgetTest, TheBufferingDefineFollowsTheAppKitRelease)
{
    // The release number is a global that the loop overwrites, so it is kept here and put back at
    // the end for the tests that follow.
    const double saved = NativeUI::NSAppKitVersionNumber;
    struct Case
    {
        double release;
        const char* define;
    };
    // The two rows on either side of 1343 pin the boundary: below it the define reads "true", from
    // it on "false".
    for (const Case& c : {Case{1342.0, "true"}, Case{1343.0, "false"}, Case{2299.0, "false"}})
    {
        NativeUI::NSAppKitVersionNumber = c.release;
        CGUISkinWidget widget;
        // The define is made visible by using it as a parameter's name. The parameter is
        // persistent, so it is built without any element using it.
        ASSERT_TRUE(widget.LoadSkin(
            R"(<SKIN><PARAM id="b" persistent="true" name="$_blend_mode_requires_buffering_$"/></SKIN>)", false, 1.0));
        auto* param = FindObject<AppEngine::ISkinModel::ICaptureParam>(widget, "b");
        ASSERT_NE(param, nullptr);
        EXPECT_STREQ(param->GetObjectInfo().GetName(), c.define) << c.release;
    }
    NativeUI::NSAppKitVersionNumber = saved;
}

TEST_F(CGUISkinWidgetTest, ACustomElementIsBuiltByItsFactoryAndThePreParseMakesWhatItNames)
{
    // Declared before the widget and so destroyed after it, since the widget is handed its
    // address.
    Corvel::Test::CAskingWidgetFactory factory;
    CGUISkinWidget widget;
    // The tag must be registered before the load, as both passes have to recognise the element.
    ASSERT_TRUE(widget.AddCustomWidgetFactory("GAUGE", &factory, false));
    const char* skin = R"(<SKIN><PARAM id="gain"/><PARAM id="dragged"/><PARAM id="unused"/>
        <GAUGE asks="gain" drag_source_ids="dragged"/></SKIN>)";
    // The second round shows that the factory registration outlives an unload and that a repeated
    // load goes through both passes again.
    for (int load = 0; load < 2; ++load)
    {
        // Cleared so that each round counts only its own connects.
        factory.connects.clear();
        ASSERT_TRUE(widget.LoadSkin(skin, false, 1.0)) << "load " << load;
        EXPECT_EQ(CountCustomWidgets(*widget.GetRootLightWidget()), 1) << "load " << load;
        ASSERT_EQ(factory.connects.size(), 2u) << "one pre-parse connect, one at link time; load " << load;
        EXPECT_FALSE(factory.connects[0].found) << "the pre-parse only marks";
        EXPECT_EQ(LinkedAsks(factory), std::vector<std::string>{"gain"}) << "load " << load;
        EXPECT_NE(FindObject<AppEngine::ISkinModel::ICaptureParam>(widget, "dragged"), nullptr)
            << "what every widget names is required too; load " << load;
        EXPECT_EQ(FindObject<AppEngine::ISkinModel::ICaptureParam>(widget, "unused"), nullptr) << "load " << load;
        widget.UnloadSkin();
    }
}

// One collection markup and what its custom elements are expected to ask for. The length of
// linkedAsks is also the number of wrappers expected in the widget tree, so it stays empty for
// markup without a GAUGE.
struct SCollectionLoadCase
{
    // Becomes the suffix of the test's name, so it must be unique among the cases and made of
    // letters and digits only.
    const char* name;
    const char* markup;
    std::vector<std::string> linkedAsks;
};

class CGUISkinWidgetCollectionTest : public CGUISkinWidgetTest,
                                     public ::testing::WithParamInterface<SCollectionLoadCase>
{
};

TEST_P(CGUISkinWidgetCollectionTest, TheItemsObjectsAndCustomElementsAreBuiltByTheTwoPassLoad)
{
    Corvel::Test::CAskingWidgetFactory factory;
    CGUISkinWidget widget;
    ASSERT_TRUE(widget.AddCustomWidgetFactory("GAUGE", &factory, false));
    // The extra parameter is referred to by nothing and shows that items needing their objects do
    // not cause everything else to be built.
    const std::string skin = std::string("<SKIN>") + GetParam().markup + R"(<PARAM id="unused"/></SKIN>)";
    ASSERT_TRUE(widget.LoadSkin(skin.c_str(), false, 1.0));
    for (const char* identifier : {"rows[0].level", "rows[1].level"})
        EXPECT_NE(FindObject<AppEngine::ISkinModel::ICaptureParam>(widget, identifier), nullptr) << identifier;
    EXPECT_EQ(FindObject<AppEngine::ISkinModel::ICaptureParam>(widget, "unused"), nullptr);
    // The item built for the script pre-compile is gone before the first items are made.
    std::vector<std::string> linked = LinkedAsks(factory);
    // That item has no index in its name, so its asks are recognised as "rows[].level" and all
    // removed. What is left must be the real items' asks in order, item 0 before item 1.
    std::erase(linked, "rows[].level");
    EXPECT_EQ(linked, GetParam().linkedAsks);
    EXPECT_EQ(CountCustomWidgets(*widget.GetRootLightWidget()), static_cast<int>(GetParam().linkedAsks.size()));
}

// Every markup yields the same identifiers, rows[0].level and rows[1].level, so one test body
// serves them all. FOREACH takes its two items from "src" but names them after its own id. In the
// nested case item_name="row" turns the variable into $row_id$, which keeps the inner items apart
// from the outer one.
INSTANTIATE_TEST_SUITE_P(
    Content, CGUISkinWidgetCollectionTest,
    ::testing::Values(
        SCollectionLoadCase{"ParamText",
                            R"(<COLLECTION id="rows" count="2"><PARAM id="$item_id$.level"/>)"
                            R"(<PARAM_TEXT param_id="$item_id$.level"/></COLLECTION>)",
                            {}},
        SCollectionLoadCase{"CustomElement",
                            R"(<COLLECTION id="rows" count="2"><PARAM id="$item_id$.level"/>)"
                            R"(<GAUGE asks="$item_id$.level"/></COLLECTION>)",
                            {"rows[0].level", "rows[1].level"}},
        SCollectionLoadCase{"ForEachCustomElement",
                            R"(<COLLECTION id="src" count="2"/><FOREACH id="rows" collection_id="src">)"
                            R"(<PARAM id="$item_id$.level"/><GAUGE asks="$item_id$.level"/></FOREACH>)",
                            {"rows[0].level", "rows[1].level"}},
        SCollectionLoadCase{"NestedCustomElement",
                            R"(<COLLECTION id="outer" count="1"><COLLECTION id="rows" count="2" item_name="row">)"
                            R"(<PARAM id="$row_id$.level"/><GAUGE asks="$row_id$.level"/></COLLECTION></COLLECTION>)",
                            {"rows[0].level", "rows[1].level"}}),
    [](const auto& info) { return std::string(info.param.name); });

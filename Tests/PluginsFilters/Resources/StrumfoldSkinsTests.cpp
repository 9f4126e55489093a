// The factory skin as the product ships it: it loads cleanly at every zoom the editor
// offers, names each input of the product and nothing else of the plug-in, gives every
// input the control its kind calls for, and its pickup menu lists every model.

#include "Tests/PluginsFilters/Resources/StrumfoldSkinFixture.h"

#include "DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "DataModel/GUIWidgets/CGUIImageParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUIStringViewer.h"
#include "DataModel/IConstParamInfo.h"
#include "Core/IRefreshTime.h"
#include "Runtime/IDynamicObject.h"
#include "Graphics/CairoDrawSurface.h"
#include "Tests/Support/FontLibrarySuppressions.h"
#include "Tests/Support/ParamValueText.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

// Fontconfig links its process-wide caches by encoded offsets the checker cannot follow.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this hook by its exact C name and reads one type:pattern entry per line.
    // The pattern is matched against the frames of the leaking allocation's stack, so leaks with
    // no frame in that library still fail the run.
    return "leak:libfontconfig.so\n";
}

// The ThreadSanitizer counterpart of the hook above. Its list is a shared constant, so a change to
// it also affects the About window tests.
extern "C" const char* __tsan_default_suppressions()
{
    return Corvel::Test::kFontLibraryRaceSuppressions;
}

using namespace Corvel;
using namespace Corvel::Test;
using DataModel::Objects::IConstParamInfo;

namespace {

// The skin's root drawn into a picture of its own size, kept under the tests' folder.
void SavePicture(AppEngine::CGUISkinWidget& widget, const std::string& name)
{
    // A skin must be loaded before this is called, because the root is dereferenced without a
    // check.
    GUI::ILightWidget& root = *widget.GetRootLightWidget();
    const Core::C2DSize size = root.GetSize();
    // The root's size already includes the zoom: at 0.7 the picture is 504 by 224 pixels.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
    cairo_t* cairo = cairo_create(image);
    {
        // The inner scope destroys the draw surface while the cairo context it was built on still
        // exists, and before the image is flushed and written.
        std::unique_ptr<Graphics::IDrawSurface> surface(Graphics::NewCairoDrawSurface(cairo));
        root.GetRecursiveGraphics()->Draw(*surface);
    }
    cairo_surface_flush(image);
    const char* folder = std::getenv("CORVEL_TEST_TMP");
    // The write's status is not tested, so the pictures are there to be looked at and do not
    // decide whether a test passes.
    cairo_surface_write_to_png(image, (std::string(folder ? folder : "/tmp") + "/" + name).c_str());
    cairo_destroy(cairo);
    cairo_surface_destroy(image);
}

} // namespace

TEST_F(CStrumfoldSkinTest, TheFactorySkinLoadsWithoutErrorsOrWarningsAtEveryZoom)
{
    const struct
    {
        double scale;
        const char* picture;
    } zooms[] = {{0.7, "StrumfoldSkin_70.png"}, {1.0, "StrumfoldSkin_100.png"}, {2.0, "StrumfoldSkin_200.png"}};
    for (const auto& zoom : zooms)
    {
        SCOPED_TRACE(zoom.scale);
        ASSERT_TRUE(Load(kDefaultSkin, zoom.scale));
        EXPECT_EQ(m_Alerts.shown, std::vector<std::string>{});
        const Core::C2DSize size = m_Widget.GetRootLightWidget()->GetSize();
        // The skin's base size is 720 by 320, rounded to whole pixels after scaling: 2.0 gives
        // 1440 by 640.
        EXPECT_EQ(size.width, std::lround(720 * zoom.scale));
        EXPECT_EQ(size.height, std::lround(320 * zoom.scale));
        SavePicture(m_Widget, zoom.picture);
        // Unloading comes after the picture, which needs the live root. The alerts are cleared
        // last, so each zoom starts with an empty list and cannot be blamed for an earlier one's
        // reports.
        m_Widget.UnloadSkin();
        m_Alerts.shown.clear();
    }
}

TEST_F(CStrumfoldSkinTest, TheFactorySkinNamesEveryInputOfTheProductAndNoOtherPluginObject)
{
    const std::vector<std::string> required = PreParse(kDefaultSkin);
    ASSERT_NE(m_Required, nullptr);
    std::set<std::string> plugin;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const std::string& identifier : required)
        if (identifier.rfind("dsp.", 0) == 0)
            plugin.insert(identifier);
    std::set<std::string> inputs;
    for (std::int32_t n = 1; n <= InputCount(); ++n)
        inputs.insert(Input(n));
    // Comparing whole sets fails both for an input the skin leaves out and for an extra plug-in
    // object it names.
    EXPECT_EQ(plugin, inputs);
    // The fixed number catches a change in the product's input count, which the comparison above
    // would follow silently if the skin changed too. It also fails if two inputs share an
    // identifier.
    EXPECT_EQ(inputs.size(), 14u);

    // Whatever else it names, the editor offers; the set also holds the dotted parents.
    std::set<std::string> editor;
    for (const SEditorObject& object : kEditorObjects)
        editor.insert(object.identifier);
    // If current_preset.name is required, current_preset counts as its parent. The added dot keeps
    // a name that is merely the beginning of a longer one from passing as a parent.
    const auto isParent = [&](const std::string& identifier) {
        return std::any_of(required.begin(), required.end(),
                           [&](const std::string& other) { return other.rfind(identifier + ".", 0) == 0; });
    };
    for (const std::string& identifier : required)
    {
        if (identifier.rfind("dsp.", 0) != 0 && !isParent(identifier))
        {
            EXPECT_EQ(editor.count(identifier), 1u) << identifier;
        }
    }
    // Among them, each input's MIDI and automation menu, which its control's right click opens.
    for (std::int32_t n = 1; n <= InputCount(); ++n)
    {
        const std::string setup = "Show_" + Input(n) + "_ControlSetup";
        EXPECT_NE(std::find(required.begin(), required.end(), setup), required.end()) << setup;
    }
}

namespace
{

// The right-click action of a control, or null for a widget that is none.
const DataModel::Objects::IConstAction* RightClickActionOf(GUI::ILightWidget& widget)
{
    using namespace DataModel::GUIWidgets;
    // Each class of control is tried in turn, as the getter is called on the concrete type. A new
    // class of control needs its own branch here, or it falls through to the null at the end.
    if (auto* knob = dynamic_cast<CGUIImageParamKnob*>(&widget))
        return knob->GetRightClickActionControl().GetAction();
    if (auto* button = dynamic_cast<CGUIImageParamButton*>(&widget))
        return button->GetRightClickActionControl().GetAction();
    if (auto* menu = dynamic_cast<CGUIImageParamDropDownList*>(&widget))
        return menu->GetRightClickActionControl().GetAction();
    return nullptr;
}

} // namespace

// Each control is traced by the address of the object it controls to an input number, and from
// there to the action recorded under that input's setup identifier.
TEST_F(CStrumfoldSkinTest, EachControlsRightClickRunsTheMIDIAndAutomationMenuOfItsOwnInput)
{
    ASSERT_TRUE(Load(kDefaultSkin, 1.0));
    int bound = 0;
    ForEachLightWidget(*m_Widget.GetRootLightWidget(), [&](GUI::ILightWidget& widget) {
        const auto [kind, object] = ControlOf(widget);
        if (kind == kNone)
            return;
        // Inputs count from 1, so 0 can stand for a control bound to no input.
        std::int32_t input = 0;
        for (std::int32_t n = 1; n <= InputCount(); ++n)
            if (InputParam(n) == object)
                input = n;
        // A failed assertion inside the lambda leaves only the lambda, so the walk goes on to the
        // next widget. The count at the end then falls short as well.
        ASSERT_NE(input, 0);
        const std::string setup = "Show_" + Input(input) + "_ControlSetup";
        // The key is checked first because operator[] would add an empty entry for a missing
        // identifier.
        ASSERT_EQ(m_EditorActions.count(setup), 1u) << setup;
        EXPECT_EQ(RightClickActionOf(widget), m_EditorActions[setup]) << setup;
        ++bound;
    });
    // Without this count, a skin with no controls at all would pass.
    EXPECT_EQ(bound, 14);
}

TEST_F(CStrumfoldSkinTest, EveryInputHasOneControlOfTheKindItsValuesCallFor)
{
    ASSERT_TRUE(Load(kDefaultSkin, 1.0));
    // Keyed by the controlled object, with a list as the value, so that a second control for the
    // same input stays visible.
    std::map<const void*, std::vector<EControl>> controls;
    ForEachLightWidget(*m_Widget.GetRootLightWidget(), [&](GUI::ILightWidget& widget) {
        const auto [kind, object] = ControlOf(widget);
        if (kind != kNone)
            controls[object].push_back(kind);
    });
    // This has to come before the loop below, whose operator[] adds an entry for every input
    // without a control and would hide the shortfall.
    EXPECT_EQ(controls.size(), static_cast<std::size_t>(InputCount())) << "no control for anything but an input";

    int knobs = 0, switches = 0, menus = 0;
    for (std::int32_t n = 1; n <= InputCount(); ++n)
    {
        SCOPED_TRACE(Input(n));
        const std::int32_t type = InputInfo(n).GetValueType();
        const EControl expected = type == DataModel::Objects::kParamBoolean   ? kSwitch
                                  : type == DataModel::Objects::kParamInteger ? kMenu
                                                                              : kKnob;
        // The one-element list covers three failures: no control gives an empty list, two controls
        // give two entries, and a wrong kind gives a different element.
        EXPECT_EQ(controls[InputParam(n)], std::vector<EControl>{expected});
        // A comparison adds 0 or 1, so each input raises exactly one of the three totals, which
        // together make 14.
        knobs += expected == kKnob;
        switches += expected == kSwitch;
        menus += expected == kMenu;
    }
    EXPECT_EQ(knobs, 9);
    EXPECT_EQ(switches, 3);
    EXPECT_EQ(menus, 2);
}

TEST_F(CStrumfoldSkinTest, ThePickupToMenuListsEveryModelWithTheCurrentOneCheckedAndSetsTheChoice)
{
    ASSERT_TRUE(Load(kDefaultSkin, 1.0));
    // The product's constant counts from 0 while InputParam counts from 1.
    const std::int32_t pickupTo = PluginsFilters::CStrumfold::kPickupTo + 1;
    DataModel::Objects::CCaptureParam* param = InputParam(pickupTo);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->GetInfo().GetName(), std::string("Pickup To"));

    DataModel::GUIWidgets::CGUIImageParamDropDownList* menu = nullptr;
    ForEachLightWidget(*m_Widget.GetRootLightWidget(), [&](GUI::ILightWidget& widget) {
        auto* candidate = dynamic_cast<DataModel::GUIWidgets::CGUIImageParamDropDownList*>(&widget);
        if (candidate != nullptr && candidate->GetControl().GetControlledObject() == param)
            menu = candidate;
    });
    ASSERT_NE(menu, nullptr);

    const IConstParamInfo& info = param->GetInfo();
    // Both ends of the range are values, hence the added one: a span of 28 gives 29 names.
    const int names = static_cast<int>(info.GetMaxValue() - info.GetMinValue()) + 1;
    EXPECT_EQ(names, 29);
    // The cases go from the first model to the last, between two in the middle, and through a menu
    // closed without a choice, for which -1 stands.
    const struct
    {
        double current;
        long choice;
    } cases[] = {{0.0, 28}, {11.0, 3}, {28.0, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.current);
        param->SetValue(c.current);
        // The answer has to be in place before Execute opens the menu. A new one for each case
        // starts with empty titles and checks.
        CMenuAnswer reader(c.choice);
        menu->GetMenuAction().Execute();
        // Asserted rather than expected, because the loop below indexes the titles up to this
        // count.
        ASSERT_EQ(reader.titles.size(), static_cast<std::size_t>(names));
        for (int i = 0; i < names; ++i)
            EXPECT_EQ(reader.titles[i], ParamValueText(info, info.GetMinValue() + i)) << i;
        EXPECT_EQ(reader.checked, std::vector<long>{static_cast<long>(c.current)});
        // With 11 current and 3 chosen the value becomes 3; with -1 it stays at 28.
        EXPECT_DOUBLE_EQ(param->GetValue(), c.choice < 0 ? c.current : double(c.choice));
    }
}

TEST_F(CStrumfoldSkinTest, ThePresetBarShowsThePresetsNameBetweenPreviousAndNextAndOpensThePresetsMenuAndARightClickTheMainMenu)
{
    ASSERT_TRUE(Load(kDefaultSkin, 1.0));
    using namespace DataModel::GUIWidgets;
    // The map sorts the buttons by their x position, so walking it gives them from left to right
    // whatever order the skin lists them in.
    std::map<int, const void*> buttonsByPosition;
    std::vector<CGUIStringViewer*> names;
    ForEachLightWidget(*m_Widget.GetRootLightWidget(), [&](GUI::ILightWidget& widget) {
        auto* button = dynamic_cast<CGUIImageActionButton*>(&widget);
        // Drop-down lists are left out, so that the menus of the inputs cannot be counted among
        // the bar's buttons.
        if (button != nullptr && dynamic_cast<CGUIImageParamDropDownList*>(&widget) == nullptr)
            buttonsByPosition[widget.GetPosition().x] = button->GetActionControl().GetAction();
        if (auto* viewer = dynamic_cast<CGUIStringViewer*>(&widget))
            names.push_back(viewer);
    });

    std::vector<const void*> actions;
    for (const auto& [x, action] : buttonsByPosition)
        actions.push_back(action);
    EXPECT_EQ(actions, (std::vector<const void*>{m_EditorObjects["PreviousPreset"], m_EditorObjects["NextPreset"],
                                                 m_EditorObjects["OpenPresetsMenu"]}));
    ASSERT_EQ(names.size(), 1u);
    // The stand-in holds its own identifier as its text.
    EXPECT_STREQ(names[0]->GetViewer().GetValue(), "current_preset.name");
    // The second button is reached through std::next below, which needs the entries to exist. The
    // name must lie to the right of the first button and to the left of the second.
    ASSERT_EQ(buttonsByPosition.size(), 3u);
    const int x = names[0]->GetPosition().x;
    EXPECT_LT(buttonsByPosition.begin()->first, x);
    EXPECT_GT(std::next(buttonsByPosition.begin())->first, x);
    EXPECT_EQ(m_Widget.GetRightClickAction(), m_EditorObjects["OpenMenu"]) << "a right click opens the main menu";
}

TEST_F(CStrumfoldSkinTest, TheFactorySkinHandsTheModelsWorkToTheWidgetsWithinAFrameOf16Milliseconds)
{
    ASSERT_TRUE(Load(kDefaultSkin, 1.0));
    Runtime::IDynamicObject* thread =
        m_Widget.GetSkinData().GetSkinModel().GetObjects().GetObject("corvelUI.model_thread");
    ASSERT_NE(thread, nullptr);
    // The cast is unchecked, so its type must agree with the interface asked for by ID.
    auto* refresh = static_cast<Core::IRefreshTime*>(thread->GetInterface(AppEngine::kRefreshTimeInterfaceID));
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->GetRefreshTime(), 16u);
    // The skin's own setting, not the widget's default of 50 ms.
    m_Widget.UnloadSkin();
    ASSERT_TRUE(m_Widget.LoadSkin(R"(<SKIN width="10" height="10" show_messages="false"/>)", false, 1.0));
    // Both pointers are fetched again, because the earlier ones came from the model of the skin
    // that has been unloaded. The small skin sets no refresh time, which leaves the default to be
    // seen.
    thread = m_Widget.GetSkinData().GetSkinModel().GetObjects().GetObject("corvelUI.model_thread");
    ASSERT_NE(thread, nullptr);
    refresh = static_cast<Core::IRefreshTime*>(thread->GetInterface(AppEngine::kRefreshTimeInterfaceID));
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->GetRefreshTime(), 50u);
}

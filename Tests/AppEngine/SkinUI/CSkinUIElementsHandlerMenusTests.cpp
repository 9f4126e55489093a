#include <gtest/gtest.h>

#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "DataModel/IConstAction.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeString.h"
#include "Platform/NativeUI/NativeView.h"
#include "Tests/AppEngine/SkinUI/ParamSkinFixture.h"
#include "Tests/GUI/RecordingWidget.h"
#include "Tests/Support/CEventCounter.h"

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

using NativeUI::id;

// Answers the menu that a pop-up opens, as the user would, without a display.
class CMenuAnswer : public NativeUI::INativeMenuTrackingHook
{
public:
    explicit CMenuAnswer(std::function<void(id)> answer) : m_Answer(std::move(answer))
    {
        NativeUI::NativeUISetMenuTrackingHook(this);
    }
    ~CMenuAnswer() override { NativeUI::NativeUISetMenuTrackingHook(nullptr); }
    CMenuAnswer(const CMenuAnswer&) = delete;
    CMenuAnswer& operator=(const CMenuAnswer&) = delete;
    void MenuOpened(id menu, unsigned long) override
    {
        ++opened;
        m_Answer(menu);
    }
    int opened = 0;

private:
    std::function<void(id)> m_Answer;
};

long ItemCount(id menu)
{
    return NativeUI::objc_msgSend<long>(menu, NativeUI::sel_registerName("numberOfItems"));
}
id ItemAt(id menu, long index)
{
    return NativeUI::objc_msgSend<id, long>(menu, NativeUI::sel_registerName("itemAtIndex:"), index);
}
std::string Title(id menu, long index)
{
    const char* text =
        NativeUI::NativeUIStringText(NativeUI::objc_msgSend<id>(ItemAt(menu, index), NativeUI::sel_registerName("title")));
    return text != nullptr ? text : "";
}
id SubMenu(id menu, long index)
{
    return NativeUI::objc_msgSend<id>(ItemAt(menu, index), NativeUI::sel_registerName("submenu"));
}
long State(id menu, long index)
{
    return NativeUI::objc_msgSend<long>(ItemAt(menu, index), NativeUI::sel_registerName("state"));
}
std::vector<std::string> Titles(id menu)
{
    std::vector<std::string> titles;
    for (long i = 0; i < ItemCount(menu); ++i)
        titles.push_back(Title(menu, i));
    return titles;
}

// A skin whose menus have a native view to pop up over.
struct SMenuSkin : Corvel::Test::SParamSkin
{
    SMenuSkin()
    {
        host = NativeUI::NativeUICreateView(CGRect{{0, 0}, {200, 100}});
        view.Create(host);
        CSkinUIElementsHandler::CHandlerState state;
        state.cell = &rootCell;
        state.explicitContext.widget = &view;
        handler.RestoreState(state);
    }
    ~SMenuSkin()
    {
        skinData.Clear();
        view.DestroyNativeObject();
        NativeUI::objc_msgSend(host, NativeUI::sel_registerName("release"));
    }
    SMenuSkin(const SMenuSkin&) = delete;
    SMenuSkin& operator=(const SMenuSkin&) = delete;

    void Run(const char* action)
    {
        auto* found = Find<DataModel::Objects::IConstAction>(action, DataModel::ModelInterfaceIDs::kConstAction);
        ASSERT_NE(found, nullptr) << action;
        found->Execute();
    }
    // Pops the menu up and hands what it shows to the answer; the number of menus shown.
    int Popup(const char* action, const std::function<void(id)>& answer)
    {
        CMenuAnswer hook([&](id menu) {
            answer(menu);
            NativeUI::NativeUICancelMenuTracking();
        });
        Run(action);
        return hook.opened;
    }

    id host = nullptr;
    Corvel::Test::CRecordingWidget view{false};
};

TEST(SkinMenus, NestedItemsMakeASubMenuTitledWithTheOuterNameAndActionItemsShowTheActionsName)
{
    SMenuSkin skin;
    ASSERT_TRUE(skin.Load(R"(<POPUP_MENU id="menu" name="Open">)"
                          R"(<MENU_ITEM name="Ignored" action_id="gain.ResetValue"/>)"
                          R"(<MENU_ITEM name="Plain" action="gain.ResetValue"/>)"
                          R"(<MENU_SEPARATOR/>)"
                          R"(<MENU_ITEM name="More" action_id="gain.ResetValue">)"
                          R"(<MENU_ITEM name="Deeper"><MENU_ITEM name="Inner"/></MENU_ITEM>)"
                          R"(</MENU_ITEM></POPUP_MENU>)"))
        << ::testing::PrintToString(skin.Messages(0));
    std::vector<std::string> top, more, deeper;
    EXPECT_EQ(skin.Popup("menu.Popup",
                         [&](id menu) {
                             top = Titles(menu);
                             ASSERT_NE(SubMenu(menu, 3), nullptr);
                             more = Titles(SubMenu(menu, 3));
                             ASSERT_NE(SubMenu(SubMenu(menu, 3), 0), nullptr);
                             deeper = Titles(SubMenu(SubMenu(menu, 3), 0));
                         }),
              1);
    EXPECT_EQ(top, (std::vector<std::string>{"Reset", "Plain", "", "More"}));
    EXPECT_EQ(more, std::vector<std::string>{"Deeper"});
    EXPECT_EQ(deeper, std::vector<std::string>{"Inner"});
}

TEST(SkinMenus, ChoosingAnActionEntryRunsItOnceInsideOneGestureAndNotifiesItemSelected)
{
    SMenuSkin skin;
    ASSERT_TRUE(skin.Load(R"(<POPUP_MENU id="menu"><MENU_ITEM action_id="gain.ResetValue"/></POPUP_MENU>)"))
        << ::testing::PrintToString(skin.Messages(0));
    Corvel::Test::CEventCounter selected(*skin.Event("menu.item_selected"));
    skin.Gain().SetValue(12.0);
    bool capturedWhileShown = false;
    CMenuAnswer hook([&](id menu) {
        capturedWhileShown = skin.skinData.IsCaptured();
        NativeUI::NativeUIChooseMenuItem(menu, 0);
    });
    skin.Run("menu.Popup");
    EXPECT_EQ(hook.opened, 1);
    EXPECT_TRUE(capturedWhileShown);
    EXPECT_FALSE(skin.skinData.IsCaptured());
    EXPECT_DOUBLE_EQ(skin.Gain().GetValue(), 0.0);
    EXPECT_EQ(selected.Count(), 1);
}

TEST(SkinMenus, WithoutAParentViewThePopupShowsNothingAndLeavesNoCaptureOpen)
{
    Corvel::Test::SParamSkin skin; // its root light widget lies in no native widget
    ASSERT_TRUE(skin.Load(R"(<POPUP_MENU id="menu"><MENU_ITEM name="A"/></POPUP_MENU>)"));
    CMenuAnswer hook([](id) { NativeUI::NativeUICancelMenuTracking(); });
    auto* popup = skin.Find<DataModel::Objects::IConstAction>("menu.Popup", DataModel::ModelInterfaceIDs::kConstAction);
    ASSERT_NE(popup, nullptr);
    popup->Execute();
    EXPECT_EQ(hook.opened, 0);
    EXPECT_FALSE(skin.skinData.IsCaptured());
}

TEST(SkinMenus, MisplacedOrUnboundElementsFailTheLoadWithTheirMessage)
{
    const struct
    {
        const char* markup;
        const char* error;
    } cases[] = {
        {R"(<POPUP_MENU><POPUP_MENU/></POPUP_MENU>)", "Cannot instantiate a popup menu within another"},
        {R"(<MENU_ITEM name="A"/>)", "Cannot instantiate a menu item outside of a menu"},
        {R"(<MENU_SEPARATOR/>)", "Cannot instantiate a menu item outside of a menu"},
        {R"(<POPUP_MENU><MENU_ITEM action_id="nothing"/></POPUP_MENU>)",
         "nothing: Unknown identifier (object does not exist)."},
        {R"(<POPUP_MENU><MENU_ITEM name="A" checked_param_id="nothing"/></POPUP_MENU>)",
         "nothing: Unknown identifier (object does not exist)."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.markup);
        Corvel::Test::SParamSkin skin;
        const bool loaded = skin.Load(c.markup);
        const std::vector<std::string> errors = skin.Messages(0);
        EXPECT_FALSE(loaded && errors.empty());
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << ::testing::PrintToString(errors);
    }
}

TEST(SkinMenus, AnUnknownActionAddsActionNotFound)
{
    SMenuSkin skin;
    skin.Load(R"(<POPUP_MENU id="menu"><MENU_ITEM name="A" action_id="nothing"/></POPUP_MENU>)");
    std::vector<std::string> titles;
    skin.Popup("menu.Popup", [&](id menu) { titles = Titles(menu); });
    EXPECT_EQ(titles, std::vector<std::string>{"Action Not Found"});
}

TEST(SkinMenus, AnEntryIsCheckedWhileItsParameterIsNotZeroAndFollowsItsChanges)
{
    const struct
    {
        double value;
        long state;
    } cases[] = {{0.5, 1}, {0.0, 0}, {-1.0, 1}, {1.0, 1}};
    SMenuSkin skin;
    ASSERT_TRUE(skin.Load(R"(<POPUP_MENU id="menu"><MENU_ITEM name="On" checked_param_id="on"/></POPUP_MENU>)",
                          R"(<PARAM id="on" min="-1" max="1" default="0"/>)"))
        << ::testing::PrintToString(skin.Messages(0));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        skin.Param("on")->SetValue(c.value);
        long state = -1;
        skin.Popup("menu.Popup", [&](id menu) { state = State(menu, 0); });
        EXPECT_EQ(state, c.state);
    }
}

// A folder of two wave files and a text file.
struct SFileMenuSkin : SMenuSkin
{
    SFileMenuSkin() : folder({"a.wav", "b.wav", "c.txt"}) {}
    bool Load(const char* extra)
    {
        const std::string markup = R"(<FILE_SELECT_MENU id="files" directories=")" + folder.path.string() +
                                   R"(" file_types="*.wav" file_path_string_id="path" file_name_string_id="name" )" +
                                   extra + "</FILE_SELECT_MENU>";
        return SMenuSkin::Load(markup, R"(<STRING id="path"/><STRING id="name"/>)");
    }
    std::vector<std::string> Shown()
    {
        std::vector<std::string> titles;
        Popup("files.Popup", [&](id menu) { titles = Titles(menu); });
        return titles;
    }
    std::string Text(const char* name) { return ConstString(name)->GetValue(); }
    Corvel::Test::SPictureFolder folder;
};

TEST(SkinMenus, AFileMenuListsItsFilesAroundItsOwnEntriesAndWithoutScanOnLoadOnlyAfterRefresh)
{
    const struct
    {
        const char* attributes;
        std::vector<std::string> atLoad;
        std::vector<std::string> afterRefresh;
    } cases[] = {
        {R"(>)", {"a", "b"}, {"a", "b"}},
        {R"(scan_on_load="false">)", {}, {"a", "b"}},
        {R"(scan_on_load="0"><MENU_ITEM name="Extra"/>)", {}, {"a", "b", "Extra"}},
        {R"(><MENU_ITEM name="Extra"/>)", {"a", "b", "Extra"}, {"a", "b", "Extra"}},
        {R"(show_subitems_before="true"><MENU_ITEM name="Extra"/>)", {"Extra", "a", "b"}, {"Extra", "a", "b"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        SFileMenuSkin skin;
        ASSERT_TRUE(skin.Load(c.attributes)) << ::testing::PrintToString(skin.Messages(0));
        EXPECT_EQ(skin.Shown(), c.atLoad);
        skin.Run("files.Refresh");
        EXPECT_EQ(skin.Shown(), c.afterRefresh);
    }
}

TEST(SkinMenus, WritingAValidSelectedFileIndexSelectsThatFileAndAnyOtherIndexChangesNothing)
{
    SFileMenuSkin skin;
    ASSERT_TRUE(skin.Load(">")) << ::testing::PrintToString(skin.Messages(0));
    auto* index = skin.Param("files.selected_file_index");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->GetValue(), -1.0);
    EXPECT_EQ(index->GetInfo().GetMinValue(), -1.0);
    EXPECT_EQ(index->GetInfo().GetMaxValue(), 1.0) << "two files";
    Corvel::Test::CEventCounter selected(*skin.Event("files.item_selected"));

    index->SetValue(1.0);
    EXPECT_EQ(skin.Text("path"), (skin.folder.path / "b.wav").string());
    EXPECT_EQ(skin.Text("name"), "b");
    EXPECT_EQ(selected.Count(), 1);

    // Past the end is clamped to the last file, already selected; -1 selects nothing.
    for (const double outside : {2.0, -1.0})
    {
        SCOPED_TRACE(outside);
        index->SetValue(outside);
        EXPECT_EQ(skin.Text("path"), (skin.folder.path / "b.wav").string());
        EXPECT_EQ(selected.Count(), 1);
    }
}

} // namespace
} // namespace Corvel::AppEngine

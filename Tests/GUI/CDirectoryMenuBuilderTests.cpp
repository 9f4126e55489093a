#include "GUI/CDirectoryMenuBuilder.h"
#include "GUI/CMenu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "Tests/GUI/RecordingMenu.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/System/TemporaryFolder.h"

using Corvel::AppEngine::CDirectoryMenuBuilder;
using Corvel::Containers::CNamedAttributes;
using Corvel::DataModel::Objects::CAction;
using Corvel::DataModel::Objects::CCaptureParam;
using Corvel::DataModel::Objects::CCaptureString;
using Corvel::Test::CEventCounter;
using Corvel::Test::CRecordingMenu;
using Corvel::Test::CTemporaryFolder;
using Titles = std::vector<std::string>;

namespace {

CNamedAttributes Attributes(const char* directories, const char* fileTypes, const char* roots = nullptr)
{
    CNamedAttributes attributes;
    if (directories != nullptr)
        attributes.SetValue("directories", directories);
    if (fileTypes != nullptr)
        attributes.SetValue("file_types", fileTypes);
    if (roots != nullptr)
        attributes.SetValue("root_path", roots);
    return attributes;
}

// A menu, its builder and the objects a skin binds.
struct CBuiltMenu
{
    CBuiltMenu()
    {
        selection.GetInfo().SetMinValue(0);
        selection.GetInfo().SetMaxValue(100);
        root.GetInfo().SetMinValue(-1);
        root.GetInfo().SetMaxValue(10);
        root.SetValue(-1);
    }
    ~CBuiltMenu() { builder.Disconnect(); }
    void Bind()
    {
        builder.SetRootIndexParam(&root);
        builder.SetFileNameString(&name);
        builder.SetSelectionParam(&selection);
        builder.SetFilePathString(&path);
    }
    void Build(const CNamedAttributes& attributes)
    {
        builder.Configure(attributes);
        builder.Refresh();
    }
    std::vector<std::string> Checked() const
    {
        std::vector<std::string> checked;
        menu.CollectChecked(checked);
        return checked;
    }

    CRecordingMenu menu{"Files"};
    CDirectoryMenuBuilder builder{&menu, &CRecordingMenu::Create};
    CCaptureString path;
    CCaptureString name;
    CCaptureParam selection;
    CCaptureParam root;
};

std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }

} // namespace

TEST(CDirectoryMenuBuilder, ListsOnlyTheFileTypesOfItsFilterComparedWithCase)
{
    CTemporaryFolder folder;
    for (const char* file : {"a.wav", "b.aif", "c.txt", "D.WAV", "e.wav.txt"})
        folder.MakeFile(file);
    const struct
    {
        const char* fileTypes;
        Titles titles;
    } cases[] = {
        {"*.wav;*.aif", {"a", "b"}},
        {"*.WAV", {"D"}},
        {"*.wav;*.*;*.aif", {"D", "a", "b", "c", "e.wav"}},
        {nullptr, {"D", "a", "b", "c", "e.wav"}},
        {"*.txt", {"c", "e.wav"}},
    };
    for (const auto& c : cases) {
        CBuiltMenu built;
        built.Build(Attributes(folder.Path().c_str(), c.fileTypes));
        EXPECT_EQ(built.menu.Titles(), c.titles) << Text(c.fileTypes);
        EXPECT_EQ(built.builder.GetEntryCount(), static_cast<int>(c.titles.size())) << Text(c.fileTypes);
    }
}

TEST(CDirectoryMenuBuilder, HidesDotFilesButListsDotFoldersAsSubMenusBeforeTheFiles)
{
    CTemporaryFolder folder;
    folder.MakeFile(".hidden");
    folder.MakeFile("z.wav");
    folder.MakeFile(".kits/k.wav");
    folder.MakeFolder("Empty");

    CBuiltMenu built;
    built.Build(Attributes(folder.Path().c_str(), nullptr));

    EXPECT_EQ(built.menu.Titles(), (Titles{".kits", "Empty", "z"}));
    ASSERT_NE(built.menu.SubMenuAt(0), nullptr);
    EXPECT_EQ(built.menu.SubMenuAt(0)->Titles(), Titles{"k"});
    EXPECT_EQ(built.menu.SubMenuAt(1)->GetItemCount(), 0);
}

TEST(CDirectoryMenuBuilder, ByDefaultASubFolderBecomesAMenuOfItsOwn)
{
    CTemporaryFolder folder;
    folder.MakeFile("Kits/k.wav");
    folder.MakeFile("Kits/l.wav");

    CRecordingMenu menu{"Files"};
    CDirectoryMenuBuilder builder(&menu);
    builder.Configure(Attributes(folder.Path().c_str(), nullptr));
    builder.Refresh();

    ASSERT_EQ(menu.Items().size(), 1u);
    auto* kits = dynamic_cast<Corvel::GUI::CMenu*>(menu.Items()[0].subMenu);
    ASSERT_NE(kits, nullptr);
    EXPECT_TRUE(menu.Items()[0].owned);
    EXPECT_STREQ(kits->GetTitle(), "Kits");
    EXPECT_EQ(kits->GetItemCount(), 2);
}

TEST(CDirectoryMenuBuilder, WritesAFileRelativeToTheRootThatHoldsIt)
{
    CTemporaryFolder folder;
    folder.MakeFile("r1/one.wav");
    folder.MakeFile("r2/x/y/deep.wav");
    const std::string r1 = folder / "r1";
    const std::string r2 = folder / "r2";
    const std::string both = r1 + ";" + r2;

    CBuiltMenu built;
    built.Bind();
    built.Build(Attributes(both.c_str(), "*.wav", both.c_str()));
    CEventCounter pathCaptures(built.path.GetCaptureBegunEvent());
    CEventCounter rootCaptures(built.root.GetCaptureBegunEvent());

    built.menu.Choose({1, 0, 0});

    EXPECT_STREQ(built.path.GetValue(), "x/y/deep.wav");
    EXPECT_EQ(built.root.GetValue(), 1);
    EXPECT_STREQ(built.name.GetValue(), "deep");
    EXPECT_EQ(built.selection.GetValue(), 1);
    EXPECT_EQ(pathCaptures.Count(), 1);
    EXPECT_EQ(rootCaptures.Count(), 1);
    EXPECT_FALSE(built.path.IsCaptured());
    EXPECT_EQ(built.Checked(), Titles{"x/y/deep"});
}

TEST(CDirectoryMenuBuilder, ARootOnlyHoldsPathsWhoseFolderMatchesItsCase)
{
    CTemporaryFolder folder;
    folder.MakeFile("A/x.wav");
    const std::string files = folder / "A";
    const std::string lower = folder / "a";

    CBuiltMenu built;
    built.Bind();
    built.Build(Attributes(files.c_str(), nullptr, lower.c_str()));
    built.menu.Choose({0});

    EXPECT_EQ(Text(built.path.GetValue()), files + "/x.wav");
    EXPECT_EQ(built.root.GetValue(), -1);
}

TEST(CDirectoryMenuBuilder, TheRootIndexDecidesBetweenTwoFilesOfOnePath)
{
    CTemporaryFolder folder;
    folder.MakeFile("r1/kit.wav");
    folder.MakeFile("r2/kit.wav");
    const std::string both = (folder / "r1") + ";" + (folder / "r2");
    for (const int root : {0, 1}) {
        CBuiltMenu built;
        built.Bind();
        built.Build(Attributes(both.c_str(), nullptr, both.c_str()));
        built.root.SetValue(root);
        built.path.SetValue("kit.wav");

        EXPECT_EQ(built.builder.GetSelectedIndex(), root);
        EXPECT_EQ(built.Checked(), Titles{"kit"}) << root;
        EXPECT_TRUE(built.menu.Items()[static_cast<std::size_t>(root)].checked) << root;
    }
}

TEST(CDirectoryMenuBuilder, WithoutCheckMarksAChoiceIsWrittenButNeverChecked)
{
    CTemporaryFolder folder;
    folder.MakeFile("a.wav");
    folder.MakeFile("b.wav");

    CBuiltMenu built;
    built.builder.m_CheckSelected = false;
    built.Bind();
    built.Build(Attributes(folder.Path().c_str(), nullptr));
    built.menu.Choose({1});
    built.builder.Refresh();
    built.selection.SetValue(0);

    EXPECT_EQ(Text(built.path.GetValue()), folder / "a.wav");
    EXPECT_TRUE(built.Checked().empty());
}

// A bound menu of two files.
class CTwoFilesMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.MakeFile("a.wav");
        folder.MakeFile("b.wav");
        built.Bind();
        built.Build(Attributes(folder.Path().c_str(), nullptr));
    }
    CTemporaryFolder folder;
    CBuiltMenu built;
};

TEST_F(CTwoFilesMenu, APathSetElsewhereChecksItsItemAndAnUnknownOneClearsIt)
{
    built.path.SetValue((folder / "b.wav").c_str());
    EXPECT_EQ(built.Checked(), Titles{"b"});
    EXPECT_EQ(built.selection.GetValue(), 1);

    built.path.SetValue((folder / "gone.wav").c_str());
    EXPECT_TRUE(built.Checked().empty());
    EXPECT_EQ(built.builder.GetSelectedIndex(), -1);
}

TEST_F(CTwoFilesMenu, TheSelectionParameterSelectsAndTellsTheMenu)
{
    CEventCounter selected(built.menu.GetItemSelectedEvent());
    built.selection.SetValue(1);

    EXPECT_EQ(Text(built.path.GetValue()), folder / "b.wav");
    EXPECT_EQ(built.Checked(), Titles{"b"});
    EXPECT_EQ(selected.Count(), 1);
}

TEST(CDirectoryMenuBuilder, TheSelectionMaximumFollowsTheFileCount)
{
    CTemporaryFolder folder;
    folder.MakeFile("a.wav");
    folder.MakeFile("sub/b.wav");

    CBuiltMenu built;
    built.Bind();
    built.Build(Attributes(folder.Path().c_str(), nullptr));
    EXPECT_EQ(built.selection.GetInfo().GetMaxValue(), 1);

    folder.MakeFile("sub/c.wav");
    folder.MakeFile("d.wav");
    built.builder.Refresh();
    EXPECT_EQ(built.selection.GetInfo().GetMaxValue(), 3);
}

TEST(CDirectoryMenuBuilder, RecordedItemsKeepTheirStateAndPlaceAcrossRefreshes)
{
    CTemporaryFolder folder;
    folder.MakeFile("a.wav");
    for (const bool first : {true, false}) {
        CBuiltMenu built;
        built.builder.m_SubItemsFirst = first;
        auto* open = new CAction(nullptr);
        open->GetInfo().SetName("Open...");
        built.builder.m_RecordedMenu.AddItem(open, true, nullptr);
        built.builder.m_RecordedMenu.AddSeparator();
        built.builder.m_RecordedMenu.SetItemEnabled(0, false);
        built.Build(Attributes(folder.Path().c_str(), nullptr));
        built.builder.Refresh();

        const Titles expected = first ? Titles{"Open...", "", "a"} : Titles{"a", "Open...", ""};
        EXPECT_EQ(built.menu.Titles(), expected) << first;
        const std::size_t item = first ? 0 : 1;
        EXPECT_FALSE(built.menu.Items()[item].enabled) << first;
        // The recorded menu keeps the item: the rebuilt menu only borrows it.
        EXPECT_FALSE(built.menu.Items()[item].owned) << first;

        built.builder.m_RecordedMenu.SetItemEnabled(0, true);
        EXPECT_TRUE(built.menu.Items()[item].enabled) << first;
    }
}

TEST(CDirectoryMenuBuilder, TheConfigurationKeyListsTheNormalisedLists)
{
    const struct
    {
        const char* directories;
        const char* fileTypes;
        const char* roots;
        const char* key;
    } cases[] = {
        {"/r1/", "*.aif;*.wav", "/r1;/r2", "directories=[/r1]-filetypes=[.aif.wav]-root_path=[/r1/r2]"},
        {"/a/./b;/c", "*.wav;*.*;*.aif", nullptr, "directories=[/a/b/c]-filetypes=[]-root_path=[]"},
        {nullptr, nullptr, nullptr, "directories=[]-filetypes=[]-root_path=[]"},
        // Empty pieces name no folder and no type.
        {";;", ";*.;;", ";", "directories=[]-filetypes=[.]-root_path=[]"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CDirectoryMenuBuilder::GetConfigurationKey(Attributes(c.directories, c.fileTypes, c.roots)), c.key)
            << c.key;
}

TEST(CDirectoryMenuBuilder, AScanStopsAtItsDepthAndSaysSo)
{
    CTemporaryFolder folder;
    std::string deep;
    for (int level = 0; level < CDirectoryMenuBuilder::kMaxDepth + 2; ++level)
        deep += "d/";
    folder.MakeFile(deep + "bottom.wav");
    folder.MakeFile("d/top.wav");

    CBuiltMenu built;
    Corvel::CoreUtilities::CMemMessageLog log;
    built.builder.SetMessageLog(&log);
    built.Build(Attributes(folder.Path().c_str(), nullptr));

    int depth = 0;
    for (CRecordingMenu* menu = &built.menu; menu->GetItemCount() > 0 && menu->Items()[0].subMenu != nullptr;
         menu = menu->SubMenuAt(0))
        ++depth;
    EXPECT_EQ(depth, CDirectoryMenuBuilder::kMaxDepth);
    EXPECT_EQ(built.menu.SubMenuAt(0)->Titles(), (Titles{"d", "top"}));
    EXPECT_EQ(log.CountMessages(1), 1u);
}

TEST(CDirectoryMenuBuilder, AScanStopsAtItsItemCountAndSaysSo)
{
    CTemporaryFolder folder;
    for (int i = 0; i <= CDirectoryMenuBuilder::kMaxItems; ++i)
        folder.MakeFile("f" + std::to_string(i) + ".wav");

    CBuiltMenu built;
    Corvel::CoreUtilities::CMemMessageLog log;
    built.builder.SetMessageLog(&log);
    built.Build(Attributes(folder.Path().c_str(), nullptr));

    EXPECT_EQ(built.builder.GetEntryCount(), CDirectoryMenuBuilder::kMaxItems);
    EXPECT_EQ(built.menu.GetItemCount(), CDirectoryMenuBuilder::kMaxItems);
    EXPECT_EQ(log.CountMessages(1), 1u);
}

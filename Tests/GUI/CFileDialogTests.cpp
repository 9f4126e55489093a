#include "GUI/CFileDialog.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GUI/CFileOpenDialog.h"
#include "GUI/CFileSaveDialog.h"

using Corvel::Core::CCharString;
using Corvel::GUI::Dialogs::CFileDialog;
using Corvel::GUI::Dialogs::CFileOpenDialog;
using Corvel::GUI::Dialogs::CFileSaveDialog;

namespace {

// No allowed types at all (every type) reads as nullopt.
std::optional<std::vector<std::string>> AllowedTypes(const CFileDialog& dialog)
{
    const std::vector<CCharString>* types = dialog.GetAllowedTypes();
    if (types == nullptr)
        return std::nullopt;
    std::vector<std::string> names;
    for (const CCharString& type : *types)
        names.emplace_back(type.GetString());
    return names;
}

using Types = std::optional<std::vector<std::string>>;

} // namespace

TEST(CFileDialog, FileTypesGrowWithEachCallUntilAWildcardOrAnEmptyPartAllowsEverything)
{
    const struct
    {
        std::vector<const char*> calls;
        Types allowed;
    } cases[] = {
        {{}, std::nullopt},
        {{"*"}, std::nullopt},
        {{"*.*"}, std::nullopt},
        {{"*.preset;"}, std::nullopt},
        {{";*.preset"}, std::nullopt},
        {{"*.a;;*.b"}, std::nullopt},
        {{"*.a"}, Types({"a"})},
        {{"*.a", "*.b"}, Types({"a", "b"})},
        {{"*.preset;*.xml"}, Types({"preset", "xml"})},
        {{"*.tar.gz"}, Types({"tar.gz"})},
        {{"*.a;*;*.b"}, std::nullopt},
        // A dialog that had no types keeps an empty array; one with types keeps them.
        {{""}, Types(std::vector<std::string>{})},
        {{"*.a", ""}, Types({"a"})},
        // After everything was allowed, a later pattern starts a list of its own.
        {{"*.a", "*", "*.c"}, Types({"c"})},
    };
    for (const auto& c : cases) {
        CFileOpenDialog dialog;
        std::string calls;
        for (const char* patterns : c.calls) {
            dialog.SetFileTypes(patterns);
            calls += std::string("\"") + patterns + "\" ";
        }
        EXPECT_EQ(AllowedTypes(dialog), c.allowed) << calls;
    }
}

TEST(CFileDialog, FileTypesWithADescriptionAllowTheirPatterns)
{
    CFileOpenDialog dialog;
    dialog.SetFileTypes("Skin Files (*.xml)", "*.xml");
    EXPECT_EQ(AllowedTypes(dialog), Types({"xml"}));
    dialog.SetFileTypes("All", "*");
    EXPECT_EQ(AllowedTypes(dialog), std::nullopt);
}

TEST(CFileDialog, AFullPathInitialFileOpensInItsFolderWithItsNameAndTheRootStaysAFolder)
{
    const struct
    {
        const char* folder;
        const char* file;
        const char* startFolder;
        const char* startName;
    } cases[] = {
        {nullptr, "/A/b/Lead.preset", "/A/b/", "Lead.preset"},
        {"/A", "Lead.preset", "/A", "Lead.preset"},
        {"/A", "/B/x.txt", "/B/", "x.txt"},
        {"/A/./b//", nullptr, "/A/b", ""},
        {"/", nullptr, "/", ""},
        {"//", "Lead.preset", "/", "Lead.preset"},
        {"/A", "/B/c/../Lead.preset", "/B/", "Lead.preset"},
        {nullptr, "Lead.preset", "", "Lead.preset"},
        {nullptr, nullptr, "", ""},
    };
    for (const auto& c : cases) {
        CFileSaveDialog dialog;
        dialog.SetInitialFolder(c.folder);
        dialog.SetInitialFile(c.file);
        CCharString folder("unset"), name("unset");
        dialog.GetStartLocation(folder, name);
        EXPECT_STREQ(folder.GetString(), c.startFolder) << (c.folder ? c.folder : "null") << " + " << (c.file ? c.file : "null");
        EXPECT_STREQ(name.GetString(), c.startName) << (c.folder ? c.folder : "null") << " + " << (c.file ? c.file : "null");
    }
}

TEST(CFileDialog, TheDefaultExtensionIsAddedWhenTheLastComponentHasNone)
{
    const struct
    {
        const char* extension;
        const char* chosen;
        const char* shown;
    } cases[] = {
        {"preset", "Lead", "Lead.preset"},
        {"preset", "/home/me/Lead", "/home/me/Lead.preset"},
        {"preset", "/home/me/my.presets/Lead", "/home/me/my.presets/Lead.preset"},
        {"preset", "/a.b/c.d/e", "/a.b/c.d/e.preset"},
        {"preset", "/home/me/Lead.xml", "/home/me/Lead.xml"},
        {"preset", "/home/me/my.presets/Lead.preset", "/home/me/my.presets/Lead.preset"},
        {"", "/home/me/Lead", "/home/me/Lead"},
        {nullptr, "/home/me/Lead", "/home/me/Lead"},
    };
    for (const auto& c : cases) {
        CFileSaveDialog dialog;
        dialog.SetDefaultExtension(c.extension);
        EXPECT_STREQ(dialog.CompletePath(c.chosen).GetString(), c.shown) << c.chosen;
    }
}

TEST(CFileDialog, SettingsKeepTheirValuesWithoutAPanel)
{
    CFileSaveDialog dialog;
    EXPECT_TRUE(dialog.GetTreatPackagesAsDirectories());
    dialog.SetTreatPackagesAsDirectories(false);
    dialog.SetDefaultExtension("preset");
    dialog.SetInitialFolder("/A/");
    dialog.SetTitle("Export");
    dialog.SetOpenDialog(false);
    EXPECT_FALSE(dialog.GetTreatPackagesAsDirectories());
    EXPECT_STREQ(dialog.GetDefaultExtension().GetString(), "preset");
    EXPECT_STREQ(dialog.GetInitialFolder().GetString(), "/A");
    dialog.SetInitialFolder(nullptr);
    EXPECT_TRUE(dialog.GetInitialFolder().IsEmpty());
}

TEST(CFileDialog, ShowWithoutADisplayGivesNoPath)
{
    CFileOpenDialog dialog;
    char before[] = "before";
    char* path = before;
    EXPECT_FALSE(dialog.Show(nullptr, &path));
    EXPECT_EQ(path, nullptr);
    EXPECT_FALSE(dialog.Show(nullptr, nullptr));
}

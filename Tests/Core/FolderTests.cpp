#include "Core/Folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Corvel::Containers {
namespace {

using CPresetFolder = Folder<int, int>;

// A factory tree: two presets at the top, a folder "Lead" with one preset and a
// folder "Drive" inside it.
CPresetFolder MakeTree()
{
    CPresetFolder root("Factory Presets");
    root.SetItemCount(2);
    root.GetItem(0) = 0;
    root.GetItem(1) = 3;
    root.SetSubFolderCount(1);
    CPresetFolder& lead = root.GetSubFolder(0);
    lead.SetName("Lead");
    lead.SetItemCount(1);
    lead.GetItem(0) = 1;
    lead.SetSubFolderCount(1);
    lead.GetSubFolder(0).SetName("Drive");
    return root;
}

std::string Describe(const IFolder<int>& folder)
{
    std::string text = std::string(folder.GetName()) + "(";
    for (std::int32_t i = 0; i < folder.GetItems().GetCount(); ++i)
        text += std::to_string(folder.GetItems().GetAt(i)) + " ";
    for (std::int32_t i = 0; i < folder.GetSubFolders().GetCount(); ++i)
        text += Describe(folder.GetSubFolders().GetAt(i));
    return text + ")";
}

TEST(Folder, HoldsANamedTreeThroughItsInterface)
{
    const CPresetFolder root = MakeTree();
    EXPECT_EQ(Describe(root), "Factory Presets(0 3 Lead(1 Drive()))");
    EXPECT_STREQ(CPresetFolder().GetName(), "");
}

TEST(Folder, CopiesTheWholeSubtreeIndependently)
{
    CPresetFolder root = MakeTree();
    CPresetFolder copy(root);
    CPresetFolder assigned;
    assigned = root;
    root.GetSubFolder(0).GetSubFolder(0).SetName("Fuzz");
    root.GetSubFolder(0).GetItem(0) = 9;
    EXPECT_EQ(Describe(copy), "Factory Presets(0 3 Lead(1 Drive()))");
    EXPECT_EQ(Describe(assigned), "Factory Presets(0 3 Lead(1 Drive()))");
    EXPECT_EQ(Describe(root), "Factory Presets(0 3 Lead(9 Fuzz()))");
}

TEST(Folder, ResizingKeepsTheLeadingEntriesAndStartsNewOnesEmpty)
{
    CPresetFolder root = MakeTree();
    root.SetItemCount(3);
    EXPECT_EQ(Describe(root), "Factory Presets(0 3 0 Lead(1 Drive()))");

    // Cut and grown again within the same storage: no old entry comes back.
    root.SetItemCount(1);
    root.SetSubFolderCount(0);
    root.SetItemCount(3);
    root.SetSubFolderCount(1);
    EXPECT_EQ(Describe(root), "Factory Presets(0 0 0 ())");

    // The interface's writable access reaches the entries.
    root.GetItems().GetAt(2) = 5;
    EXPECT_EQ(root.GetItem(2), 5);
}

} // namespace
} // namespace Corvel::Containers

// Rebuilding a file menu over 500 folders and 10 000 files (three in four passing a filter of
// two types), against a plain std::filesystem walk that sorts each folder the same way, keeps
// the same files and builds the same tree of titles and root-relative paths. Goal: at most 2x.

#include "GUI/CDirectoryMenuBuilder.h"

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Core/CNamedAttributes.h"
#include "Tests/GUI/RecordingMenu.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include <stdlib.h>

using namespace Corvel;

namespace
{

constexpr int kTopFolders = 20;
constexpr int kSubFolders = 24;   // per top folder: 20 + 480 = 500 folders
constexpr int kFilesPerFolder = 20; // 500 x 20 = 10 000 files
const char* const kExtensions[] = {".wav", ".aif", ".wav", ".txt"};

// The tree, made once per run and removed at exit.
const std::string& TreeRoot()
{
    static std::string root;
    static const bool made = []
    {
        std::string pattern = "/tmp/corvel-bench-dirmenu-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return false;
        root = pattern;
        std::atexit(+[]
                    {
                        std::error_code ignored;
                        std::filesystem::remove_all(root, ignored);
                    });
        auto fill = [](const std::string& folder)
        {
            for (int f = 0; f < kFilesPerFolder; ++f)
                std::ofstream(folder + "/Take " + std::to_string(f) + kExtensions[f % 4]);
        };
        for (int t = 0; t < kTopFolders; ++t)
        {
            const std::string top = root + "/Bank " + std::to_string(t);
            std::filesystem::create_directories(top);
            fill(top);
            for (int s = 0; s < kSubFolders; ++s)
            {
                const std::string sub = top + "/Kit " + std::to_string(s);
                std::filesystem::create_directories(sub);
                fill(sub);
            }
        }
        return true;
    }();
    (void)made;
    return root;
}

// --- the yardstick ---

struct SNode
{
    std::string title;
    std::vector<std::unique_ptr<SNode>> folders;
    struct SFile
    {
        std::string title;
        std::string path;
    };
    std::vector<SFile> files;
};

// The order of names before their last dot, as the menu's folder walker sorts.
bool NameBefore(const std::string& a, const std::string& b)
{
    const std::size_t da = a.rfind('.');
    const std::size_t db = b.rfind('.');
    if (da == std::string::npos || db == std::string::npos)
        return a < b;
    const std::size_t n = std::min(da, db);
    const int c = a.compare(0, n, b, 0, n);
    if (c != 0)
        return c < 0;
    return da < db;
}

void Walk(const std::string& folder, const std::string& root, const std::unordered_set<std::string>& types, SNode& node)
{
    struct SEntry
    {
        std::string name;
        bool folder;
    };
    std::vector<SEntry> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::error_code kind;
        entries.push_back({it->path().filename().string(), it->is_directory(kind)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SEntry& a, const SEntry& b) { return NameBefore(a.name, b.name); });
    for (const SEntry& entry : entries)
        if (entry.folder)
        {
            auto child = std::make_unique<SNode>();
            child->title = entry.name;
            Walk(folder + "/" + entry.name, root, types, *child);
            node.folders.push_back(std::move(child));
        }
    for (const SEntry& entry : entries)
    {
        if (entry.folder)
            continue;
        const std::size_t dot = entry.name.rfind('.');
        const std::string extension = dot == std::string::npos ? std::string() : entry.name.substr(dot);
        if (!types.empty() && types.count(extension) == 0)
            continue;
        std::string title = entry.name.substr(0, dot);
        if (title.empty())
            continue;
        std::string path = folder + "/" + entry.name;
        if (path.compare(0, root.size() + 1, root + "/") == 0)
            path.erase(0, root.size() + 1);
        node.files.push_back({std::move(title), std::move(path)});
    }
}

void BM_DirectoryMenu_RefreshOverFilesystemWalk(benchmark::State& state)
{
    const std::string& root = TreeRoot();
    Test::CRecordingMenu menu("Files");
    AppEngine::CDirectoryMenuBuilder builder(&menu, &Test::CRecordingMenu::Create);
    Containers::CNamedAttributes attributes;
    attributes.SetValue("directories", root.c_str());
    attributes.SetValue("file_types", "*.wav;*.aif");
    attributes.SetValue("root_path", root.c_str());
    builder.Configure(attributes);
    const std::unordered_set<std::string> types{".wav", ".aif"};

    // The menu holds an entry for every file the plain walk finds.
    {
        builder.Refresh();
        SNode tree;
        Walk(root, root, types, tree);
        std::size_t files = 0;
        std::vector<const SNode*> open{&tree};
        while (!open.empty())
        {
            const SNode* node = open.back();
            open.pop_back();
            files += node->files.size();
            for (const auto& folder : node->folders)
                open.push_back(folder.get());
        }
        if (!Bench::CheckSameResult(state, files > 0 && std::size_t(builder.GetEntryCount()) == files,
                                    "the menu and the plain walk found different files"))
        {
            builder.Disconnect();
            return;
        }
    }
    Bench::CPairedTimes times("filesystem_walk", 1);
    times.Run(
        state,
        [&]
        {
            builder.Refresh();
            benchmark::DoNotOptimize(builder.GetEntryCount());
        },
        [&]
        {
            SNode tree;
            Walk(root, root, types, tree);
            benchmark::DoNotOptimize(tree.folders.size());
        });
    builder.Disconnect();
    state.counters["files"] = builder.GetEntryCount();
}
BENCHMARK(BM_DirectoryMenu_RefreshOverFilesystemWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

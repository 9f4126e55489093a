// An open panel shown on a folder of 10 000 files (three in four of the allowed type) and 100
// folders: the listing read, filtered, sorted and its first page drawn, against a plain
// std::filesystem listing with the same filter and the same byte-wise sort. Goal: at most 2x.

#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeOpenPanel.h"
#include "Platform/NativeUI/ObjCRuntime.h"

#include "Bench/GUI/CBenchDisplay.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>
#include <strings.h>

using namespace Corvel;

namespace
{

constexpr int kFiles = 10000;
constexpr int kFolders = 100;
const char* const kPresetExtensions[] = {".preset", ".PRESET", ".preset", ".txt"};

// The folder, made once per run and removed at exit.
const std::string& Folder()
{
    static std::string folder;
    static const bool made = []
    {
        std::string pattern = "/tmp/corvel-bench-filepanel-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return false;
        folder = pattern;
        std::atexit(+[]
                    {
                        std::error_code ignored;
                        std::filesystem::remove_all(folder, ignored);
                    });
        for (int f = 0; f < kFiles; ++f)
            std::ofstream(folder + "/Take " + std::to_string(f) + kPresetExtensions[f % 4]);
        for (int d = 0; d < kFolders; ++d)
            std::filesystem::create_directory(folder + "/Bank " + std::to_string(d));
        return true;
    }();
    (void)made;
    return folder;
}

// --- the yardstick ---

struct SEntry
{
    std::string name;
    bool folder;
};

bool HasType(const std::string& name, const std::string& type)
{
    return name.size() > type.size() + 1 && name[name.size() - type.size() - 1] == '.' &&
           strcasecmp(name.c_str() + name.size() - type.size(), type.c_str()) == 0;
}

std::vector<SEntry> PlainListing(const std::string& folder, const std::string& type)
{
    std::vector<SEntry> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code kind;
        const bool isFolder = it->is_directory(kind);
        if (!isFolder && !HasType(name, type))
            continue;
        entries.push_back({std::move(name), isFolder});
    }
    std::sort(entries.begin(), entries.end(), [](const SEntry& a, const SEntry& b) { return a.name < b.name; });
    return entries;
}

void BM_OpenPanel_ShowFolderOverFilesystemListing(benchmark::State& state)
{
    Bench::CBenchDisplay display(state);
    if (!display.IsReady())
        return;
    const std::string& folder = Folder();
    NativeUI::id panel = NativeUI::NativeUICreateOpenPanel();
    NativeUI::objc_msgSend<void, NativeUI::BOOL>(panel, NativeUI::sel_registerName("setCanChooseFiles:"), NativeUI::YES);
    const char* types[] = {"preset", nullptr};
    NativeUI::objc_msgSend<void, const char* const*>(panel, NativeUI::sel_registerName("setAllowedFileTypes:"), types);

    auto show = [&]
    {
        NativeUI::objc_msgSend<void, const char*>(panel, NativeUI::sel_registerName("setDirectoryURL:"),
                                                  folder.c_str());
        NativeUI::NativeUIDisplayWindow(panel, true);
        benchmark::ClobberMemory();
    };
    // The panel lists the names the plain listing finds, in its order.
    show();
    {
        const std::vector<std::string> listed = NativeUI::NativeUIOpenPanelEntries(panel);
        const std::vector<SEntry> plain = PlainListing(folder, "preset");
        bool same = listed.size() == plain.size() && !plain.empty();
        for (std::size_t i = 0; same && i < plain.size(); ++i)
            same = listed[i] == plain[i].name;
        if (!Bench::CheckSameResult(state, same, "the panel and the plain listing show different entries"))
        {
            NativeUI::objc_msgSend(panel, NativeUI::sel_registerName("release"));
            return;
        }
    }
    Bench::CPairedTimes times("filesystem_listing", 1);
    times.Run(
        state,
        show,
        [&]
        {
            std::vector<SEntry> entries = PlainListing(folder, "preset");
            benchmark::DoNotOptimize(entries.data());
        });
    state.counters["listed"] = static_cast<double>(NativeUI::NativeUIOpenPanelEntries(panel).size());
    state.counters["plain_listed"] = static_cast<double>(PlainListing(folder, "preset").size());
    NativeUI::objc_msgSend(panel, NativeUI::sel_registerName("release"));
}
BENCHMARK(BM_OpenPanel_ShowFolderOverFilesystemListing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

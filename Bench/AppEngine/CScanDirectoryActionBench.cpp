// A recursive "ScanDirectory" over 10 000 files in 100 folders against the plain walk a
// good engineer would write with std::filesystem: each folder read whole, sorted with the
// same extension-blind name order, files recorded as (root, folder, name), subfolders
// walked depth first. Goal: at most 2x. The collection takes the count only, so both
// sides pay for reading, sorting and recording the entries and nothing else.

#include "AppEngine/CScanDirectoryAction.h"

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/ICollection.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Tests/Support/CCountedCollection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;

namespace
{

namespace fs = std::filesystem;

// The action and the plain walk go over one shared temporary tree of empty files. The action finds
// its collection through a minimal model that knows a single id, and the walk fills a vector of
// its own. Both counts are checked against the product of these two constants, once before the
// timing and once after it. The action has to be disconnected while that model still exists.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

// The tree, made once and removed at exit.
const std::string& Tree()
{
    static std::string root;
    // Initialised on the first call only, so repetitions reuse the tree. root has to be declared
    // above it, because the lambda fills it in.
    static const bool made = []
    {
        std::string pattern = "/tmp/corvel-bench-scan-XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
        // On failure root stays empty and no tree is made.
        if (mkdtemp(pattern.data()) == nullptr)
            return false;
        root = pattern;
        for (int folder = 0; folder < kFolders; ++folder)
        {
            const std::string path = root + "/Kit " + std::to_string(folder);
            fs::create_directory(path);
            // Each stream is a temporary that creates an empty file and closes it at once.
            for (int file = 0; file < kFilesPerFolder; ++file)
                std::ofstream(path + "/Sample " + std::to_string(file) + ".wav");
        }
        // Registered after root was constructed, so at exit the handler runs before root is
        // destroyed and can still read the path. The plus sign turns the lambda into the plain
        // function pointer atexit takes.
        std::atexit(+[]
                    {
                        std::error_code ignored;
                        fs::remove_all(root, ignored);
                    });
        return true;
    }();
    (void)made;
    return root;
}

class CCollectionObject : public Runtime::IDynamicObject
{
public:
    // The cast to ICollection comes before the conversion to void*, because the receiver can only
    // cast back to that very type; the address of the concrete collection might differ from that
    // of its base.
    const void* GetInterface(const char* id) const override
    {
        return std::strcmp(id, DataModel::ModelInterfaceIDs::kCollection) == 0
                   ? static_cast<const DataModel::ICollection*>(&collection)
                   : nullptr;
    }
    void* GetInterface(const char* id) override
    {
        return std::strcmp(id, DataModel::ModelInterfaceIDs::kCollection) == 0
                   ? static_cast<DataModel::ICollection*>(&collection)
                   : nullptr;
    }
    Test::CCountedCollection collection;
};

// Answers to "files" alone, the id given in files_collection_id, and offers neither a thread
// invoker nor a timer provider.
class CModel : public AppEngine::IAppModelConnect
{
public:
    Runtime::IDynamicObject* GetObject(const char* id) override
    {
        return std::strcmp(id, "files") == 0 ? &files : nullptr;
    }
    System::IThreadInvoker* GetThreadInvoker() override { return nullptr; }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }
    CCollectionObject files;
};

// The yardstick's record and its order: the name before the last '.', then the shorter base.
struct SEntry
{
    std::string root;
    std::string relativeFolder;
    std::string name;
};

struct SListed
{
    std::string name;
    bool isFolder;
};

// With a dot in both names, only the parts before the last one count. Sample 1.wav against Sample
// 10.wav: the first 8 characters match and 8 < 9, so Sample 1 comes first. Sample 10 still
// precedes Sample 2, since the digits compare as text. If either name has no dot, as with the Kit
// folders, whole names are compared.
bool ComesBefore(const SListed& x, const SListed& y)
{
    const auto dx = x.name.rfind('.');
    const auto dy = y.name.rfind('.');
    if (dx == std::string::npos || dy == std::string::npos)
        return x.name < y.name;
    const int comparison = std::strncmp(x.name.c_str(), y.name.c_str(), std::min(dx, dy));
    return comparison < 0 || (comparison == 0 && dx < dy);
}

// relativeFolder is empty at the top and grows by one name per level, so a file is recorded as
// root, "Kit 3", "Sample 7.wav".
void PlainWalk(const std::string& root, const std::string& relativeFolder, std::vector<SEntry>& files)
{
    std::vector<SListed> listed;
    std::error_code error;
    const std::string folder = relativeFolder.empty() ? root : root + "/" + relativeFolder;
    // A folder that cannot be opened sets error at once and counts as empty. The iterator is gone
    // before the recursion below, so only one folder is open at a time.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        listed.push_back({it->path().filename().string(), it->is_directory(error)});
    // Names that differ only in extension are equal to ComesBefore; the stable sort keeps them in
    // the order they were read.
    std::stable_sort(listed.begin(), listed.end(), ComesBefore);
    for (const SListed& entry : listed)
    {
        if (!entry.isFolder)
            files.push_back({root, relativeFolder, entry.name});
        else
            PlainWalk(root, relativeFolder.empty() ? entry.name : relativeFolder + "/" + entry.name, files);
    }
}

void BM_ScanDirectory(benchmark::State& state)
{
    const std::string& root = Tree();
    Containers::CNamedAttributes attributes;
    attributes.SetValue("root_path", root.c_str());
    attributes.SetValue("files_collection_id", "files");
    attributes.SetValue("recursive", "true");
    AppEngine::ModelActions::CScanDirectoryActionFactory factory;
    std::unique_ptr<AppEngine::ICustomAction> action(factory.Create(attributes));
    CModel model;
    if (!action || !action->Connect(model))
    {
        state.SkipWithError("the action did not connect");
        return;
    }
    // Lives outside the lambda so that the last walk's count can be checked after the timing.
    std::size_t plainCount = 0;
    auto plainWalk = [&]
    {
        // A new vector for each walk, so its growth is part of the measured time.
        std::vector<SEntry> files;
        PlainWalk(root, std::string(), files);
        plainCount = files.size();
        benchmark::DoNotOptimize(files.data());
    };
    // The collection keeps the count alone: both sides must count every file of the tree.
    action->Execute();
    plainWalk();
    if (!Bench::CheckSameResult(state,
                                model.files.collection.GetCount() == kFolders * kFilesPerFolder &&
                                    plainCount == static_cast<std::size_t>(kFolders * kFilesPerFolder),
                                "the scan and the plain walk found different files"))
    {
        action->Disconnect();
        return;
    }
    Bench::CPairedTimes times("std_filesystem", 1);
    times.Run(state, [&] { action->Execute(); }, plainWalk);
    // The count must still be exactly 10,000 after many runs, so a scan that added to the previous
    // result would fail here.
    if (model.files.collection.GetCount() != kFolders * kFilesPerFolder ||
        plainCount != static_cast<std::size_t>(kFolders * kFilesPerFolder))
        state.SkipWithError("a side missed files");
    // model is declared after action and is therefore destroyed first; disconnecting here ends the
    // link while both exist.
    action->Disconnect();
    // Makes 10,000 files per iteration, reported as a rate.
    state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_ScanDirectory)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(5);

} // namespace

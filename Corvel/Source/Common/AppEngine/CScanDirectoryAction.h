#pragma once

#include "AppEngine/CBaseCustomAction.h"
#include "AppEngine/CBaseCustomActionFactory.h"
#include "Core/CCharString.h"
#include "Core/CCharStringArray.h"
#include "Core/TCommand.h"
#include "System/CCancellableThreadInvoker.h"
#include "System/CCommandThread.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Corvel::DataModel
{
class ICollection;
}

namespace Corvel::AppEngine::ModelActions
{

// Lists a folder into the skin's collections: files into one, subfolders into another
// (or both into one), each item with its name, relative, root-relative and absolute
// path. Threaded, the walk runs on the action's own thread and the results reach the
// model's thread in one delivery once the walk is complete.
class CScanDirectoryAction : public CBaseCustomAction
{
public:
    struct SSettings
    {
        Core::CCharString directoryStringId;
        Core::CCharString wildcardsStringId;
        Core::CCharString wildcards; // ';'-separated patterns over the relative path
        Core::CCharString fileTypes; // ';'-separated "*.ext"; empty takes every file
        Core::CCharStringArray rootPaths;
        bool recursive = false;
        bool threaded = false;
        bool fileExtensions = false;
        Core::CCharString filesCollectionId;
        Core::CCharString foldersCollectionId;
    };

    // Links are never followed and a walk goes no deeper than this many folders below
    // its start, so a scan always ends.
    static constexpr int kMaxDepth = 64;

    explicit CScanDirectoryAction(const SSettings& settings);
    ~CScanDirectoryAction() override;
    CScanDirectoryAction(const CScanDirectoryAction&) = delete;
    CScanDirectoryAction& operator=(const CScanDirectoryAction&) = delete;

    void Execute() override;
    // True when the files collection resolved.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    struct SEntry
    {
        Core::CCharString root;
        Core::CCharString relativeFolder;
        Core::CCharString name;
    };
    // One scan's settings and results; the walk owns it until its delivery does.
    struct SScan
    {
        Core::CCharString directory;
        bool hasDirectory = false;
        Core::CCharString wildcards;
        Core::CCharString fileTypes;
        bool listFiles = false;
        bool listFolders = false;
        bool foldersWithFiles = false; // one collection receives both
        std::vector<SEntry> files;
        std::vector<SEntry> folders;
    };
    class CDelivery;

    void StopScan();
    void RunThreadedScan();
    // False when the scan was stopped or ran out of memory: nothing to deliver.
    bool Walk(SScan& scan);
    void WalkFolder(SScan& scan, const Core::CCharString& root, const Core::CCharString& relativeFolder,
                    int depth);
    bool MatchesWildcards(const SScan& scan, const char* relativePath) const;
    void Deliver(SScan& scan);
    void Fill(DataModel::ICollection& collection, const std::vector<SEntry>& entries);

    SSettings m_Settings;
    LookupKinds::IConstString* m_pDirectoryString = nullptr;
    LookupKinds::IConstString* m_pWildcardsString = nullptr;
    DataModel::ICollection* m_pFiles = nullptr;
    DataModel::ICollection* m_pFolders = nullptr;
    std::unique_ptr<System::CCancellableThreadInvoker> m_pInvoker;
    Core::TCommand<CScanDirectoryAction> m_ScanCommand{this, &CScanDirectoryAction::RunThreadedScan};
    std::atomic<bool> m_Running{false};
    System::CCommandThread m_Thread{&m_ScanCommand, 0, false};
    // Handed to the thread before it starts; the thread takes it over.
    std::unique_ptr<SScan> m_pThreadScan;
};

class CScanDirectoryActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::AppEngine::ModelActions

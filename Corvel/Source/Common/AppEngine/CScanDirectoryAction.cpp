#include "AppEngine/CScanDirectoryAction.h"

#include "Core/CStringTokenizer.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "DataModel/ICollection.h"
#include "DataModel/ICollectionItem.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "System/CSortedDirectoryWalker.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

#include <cstring>
#include <new>
#include <utility>

namespace Corvel::AppEngine::ModelActions
{

namespace
{

const char* const kItemFields[] = {"[].name", "[].path", "[].relative_path", "[].absolute_path"};

// Asks for the item fields of a collection that is not there yet: during the
// pre-parse pass this makes the build create them.
void RequireItemFields(IAppModelConnect& model, const Core::CCharString& collectionId)
{
    for (const char* field : kItemFields)
    {
        Core::CCharString identifier(collectionId);
        identifier.Append(field);
        model.GetObject(identifier.GetString());
    }
}

// One edit gesture on the item's field, when the item has it as a writable string.
void SetField(DataModel::ICollectionItem& item, const char* field, const char* value)
{
    Runtime::IDynamicObject* object = item.FindObject(field);
    if (object == nullptr)
        return;
    auto* text = static_cast<LookupKinds::IString*>(object->GetInterface(DataModel::ModelInterfaceIDs::kString));
    if (text == nullptr)
        return;
    text->BeginCapture();
    text->SetValue(value);
    text->EndCapture();
}

} // namespace

// Hands one complete scan to the model's thread; a cancelled one only frees it.
class CScanDirectoryAction::CDelivery : public Core::ICommand
{
public:
    CDelivery(CScanDirectoryAction& action, std::unique_ptr<SScan> scan) : m_Action(action), m_pScan(std::move(scan))
    {
    }
    void Execute() override { m_Action.Deliver(*m_pScan); }

private:
    CScanDirectoryAction& m_Action;
    std::unique_ptr<SScan> m_pScan;
};

CScanDirectoryAction::CScanDirectoryAction(const SSettings& settings) : m_Settings(settings)
{
}

CScanDirectoryAction::~CScanDirectoryAction()
{
    Disconnect();
}

bool CScanDirectoryAction::Connect(IAppModelConnect& model)
{
    if (m_Settings.threaded && m_pInvoker == nullptr && model.GetThreadInvoker() != nullptr)
        m_pInvoker.reset(new (std::nothrow) System::CCancellableThreadInvoker(model.GetThreadInvoker()));
    if (!m_Settings.wildcardsStringId.IsEmpty())
        m_pWildcardsString = ResolveObject<LookupKinds::IConstString>(model, m_Settings.wildcardsStringId, "string");
    if (!m_Settings.directoryStringId.IsEmpty())
        m_pDirectoryString = ResolveObject<LookupKinds::IConstString>(model, m_Settings.directoryStringId, "string");
    if (!m_Settings.filesCollectionId.IsEmpty())
    {
        m_pFiles = ResolveObject<DataModel::ICollection>(model, m_Settings.filesCollectionId, "collection");
        if (m_pFiles == nullptr)
            RequireItemFields(model, m_Settings.filesCollectionId);
    }
    if (!m_Settings.foldersCollectionId.IsEmpty())
    {
        m_pFolders = ResolveObject<DataModel::ICollection>(model, m_Settings.foldersCollectionId, "collection");
        if (m_pFolders == nullptr)
            RequireItemFields(model, m_Settings.foldersCollectionId);
    }
    return m_pFiles != nullptr;
}

void CScanDirectoryAction::Disconnect()
{
    StopScan();
    if (m_pInvoker != nullptr)
    {
        m_pInvoker->SetAccepting(false);
        m_pInvoker->CancelAll();
        m_pInvoker.reset();
    }
    m_pDirectoryString = nullptr;
    m_pWildcardsString = nullptr;
    m_pFiles = nullptr;
    m_pFolders = nullptr;
}

void CScanDirectoryAction::StopScan()
{
    // The walk looks at the flag before every entry and while a folder is read, so
    // the wait is short.
    m_Running.store(false);
    m_Thread.Wait(-1);
    m_pThreadScan.reset();
}

void CScanDirectoryAction::Execute()
{
    if (m_pWildcardsString != nullptr)
    {
        m_Settings.wildcards = m_pWildcardsString->GetValue();
        System::NormalizePath(m_Settings.wildcards);
    }
    if (m_Settings.fileTypes == "*.*")
        m_Settings.fileTypes.Clear();
    if (m_pFiles == nullptr && m_pFolders == nullptr)
        return;
    StopScan();

    // The walk sees a copy of what it needs, so no model object is read off its thread.
    std::unique_ptr<SScan> scan(new (std::nothrow) SScan);
    if (scan == nullptr)
        return;
    scan->wildcards = m_Settings.wildcards;
    scan->fileTypes = m_Settings.fileTypes;
    scan->listFiles = m_pFiles != nullptr;
    scan->listFolders = m_pFolders != nullptr;
    scan->foldersWithFiles = m_pFolders == m_pFiles;
    if (m_pDirectoryString != nullptr)
    {
        scan->hasDirectory = true;
        scan->directory = m_pDirectoryString->GetValue();
    }
    m_Running.store(true);

    // Without the model's invoker a threaded scan could only deliver from its own
    // thread: it runs here instead.
    if (m_Settings.threaded && m_pInvoker != nullptr)
    {
        m_pThreadScan = std::move(scan);
        m_Thread.Start(-1.0f);
        if (m_Thread.GetHandle() != 0)
            return;
        scan = std::move(m_pThreadScan);
        if (scan == nullptr)
            return;
    }
    if (Walk(*scan))
        Deliver(*scan);
}

void CScanDirectoryAction::RunThreadedScan()
{
    std::unique_ptr<SScan> scan = std::move(m_pThreadScan);
    if (scan == nullptr || !Walk(*scan))
        return;
    auto* delivery = new (std::nothrow) CDelivery(*this, std::move(scan));
    if (delivery != nullptr)
        m_pInvoker->Post(delivery, 1);
}

bool CScanDirectoryAction::Walk(SScan& scan)
{
    try
    {
        const Core::CCharStringArray& roots = m_Settings.rootPaths;
        if ((scan.hasDirectory && !scan.directory.IsEmpty()) || roots.GetCount() == 0)
        {
            Core::CCharString start(scan.directory);
            System::NormalizePath(start);
            System::ResolvePathInList(roots, start, true, -1);
            WalkFolder(scan, start, Core::CCharString(), 0);
        }
        else
        {
            for (int index = 0; index < roots.GetCount(); ++index)
                WalkFolder(scan, roots[index], Core::CCharString(), 0);
        }
        return m_Running.load();
    }
    catch (const std::bad_alloc&)
    {
        scan.files.clear();
        scan.folders.clear();
        return false;
    }
}

void CScanDirectoryAction::WalkFolder(SScan& scan, const Core::CCharString& root,
                                      const Core::CCharString& relativeFolder, int depth)
{
    // One collection for both: folders join the files in walk order.
    std::vector<SEntry>& folderEntries = scan.foldersWithFiles ? scan.files : scan.folders;

    Core::CCharString folder(root);
    if (!relativeFolder.IsEmpty())
        System::AppendPathComponent(folder, relativeFolder);
    System::CSortedDirectoryWalker walker(folder, 1);
    walker.SetKeepReading(&m_Running);
    for (walker.First(); !walker.IsEnd() && m_Running.load(); walker.Next())
    {
        const char* name = walker.GetCurrent();
        Core::CCharString relativePath(relativeFolder);
        System::AppendPathComponent(relativePath, name);
        if (!walker.IsCurrentDirectory())
        {
            if (!scan.listFiles)
                continue;
            System::NormalizePath(relativePath);
            if (!scan.wildcards.IsEmpty() && !MatchesWildcards(scan, relativePath))
                continue;
            if (!scan.fileTypes.IsEmpty())
            {
                Core::CCharString type("*");
                type.Append(Core::CCharString(System::GetFileExtension(relativePath), true));
                if (!Core::ContainsWord(type, scan.fileTypes, ';'))
                    continue;
            }
            scan.files.push_back(SEntry{root, relativeFolder, name});
            continue;
        }
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (scan.listFolders && (scan.wildcards.IsEmpty() || MatchesWildcards(scan, relativePath)))
            folderEntries.push_back(SEntry{root, relativeFolder, name});
        if (m_Settings.recursive && depth + 1 < kMaxDepth)
            WalkFolder(scan, root, relativePath, depth + 1);
    }
}

bool CScanDirectoryAction::MatchesWildcards(const SScan& scan, const char* relativePath) const
{
    Core::CStringTokenizer patterns(scan.wildcards, ';');
    for (patterns.First(); !patterns.IsEnd(); patterns.Next())
    {
        const Core::CCharString& pattern = patterns.GetToken();
        if (!pattern.IsEmpty() && Core::WildcardMatch(relativePath, pattern, false, '\0'))
            return true;
    }
    return false;
}

void CScanDirectoryAction::Deliver(SScan& scan)
{
    if (m_pFolders != nullptr && m_pFolders != m_pFiles)
        Fill(*m_pFolders, scan.folders);
    scan.folders.clear();
    if (m_pFiles != nullptr)
        Fill(*m_pFiles, scan.files);
    scan.files.clear();
}

void CScanDirectoryAction::Fill(DataModel::ICollection& collection, const std::vector<SEntry>& entries)
{
    collection.SetCount(static_cast<std::int32_t>(entries.size()));
    for (std::size_t index = 0; index < entries.size(); ++index)
    {
        const auto i = static_cast<std::int32_t>(index);
        if (i >= collection.GetCount())
            collection.SetCount(i + 1);
        if (i >= collection.GetCount())
            continue;
        DataModel::ICollectionItem* item = collection.GetItem(i);
        if (item == nullptr)
            continue;
        const SEntry& entry = entries[index];
        Core::CCharString name(entry.name);
        if (!m_Settings.fileExtensions)
            name = Core::CCharString(System::GetFileNameWithoutExtension(entry.name), true);
        Core::CCharString relativePath(entry.relativeFolder);
        System::AppendPathComponent(relativePath, entry.name);
        Core::CCharString absolutePath(entry.root);
        System::AppendPathComponent(absolutePath, relativePath);
        System::NormalizePath(absolutePath);
        Core::CCharString path(absolutePath);
        System::MakePathRelativeToList(m_Settings.rootPaths, path);

        SetField(*item, "name", name);
        SetField(*item, "relative_path", relativePath);
        SetField(*item, "absolute_path", absolutePath);
        SetField(*item, "path", path);
    }
}

ICustomActionFactory* CScanDirectoryActionFactory::Clone() const
{
    return new (std::nothrow) CScanDirectoryActionFactory();
}

ICustomAction* CScanDirectoryActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    CScanDirectoryAction::SSettings settings;
    settings.directoryStringId = attributes.GetValue("directory_string_id");
    settings.wildcardsStringId = attributes.GetValue("wildcards_string_id");
    settings.wildcards = attributes.GetValue("wildcards");
    System::NormalizePath(settings.wildcards);
    settings.fileTypes = attributes.GetValue("file_types");
    System::SplitStringList(settings.rootPaths, attributes.GetValue("root_path"), ';');
    settings.recursive = Containers::IsAttributeTrue(attributes, "recursive");
    settings.threaded = Containers::IsAttributeTrue(attributes, "threaded");
    settings.fileExtensions = Containers::IsAttributeTrue(attributes, "file_extensions");
    settings.filesCollectionId = attributes.GetValue("files_collection_id");
    settings.foldersCollectionId = attributes.GetValue("dirs_collection_id");
    return new (std::nothrow) CScanDirectoryAction(settings);
}

} // namespace Corvel::AppEngine::ModelActions

#include "AppEngine/ModelTagsWorker.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/CWorkerSkinModel.h"
#include "AppEngine/FindTypedObject.h"
#include "AppEngine/ModelExposure.h"
#include "AppEngine/ModelTagRegistration.h"
#include "System/PathAttribute.h"

#include <memory>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

constexpr char kTagName[] = "WORKER_MODEL";

// Starts the worker once the parent's links are made; the parent owns the worker.
class CWorkerModelPostBuildCommand : public CSkinModelFactory::Command
{
public:
    explicit CWorkerModelPostBuildCommand(CWorkerSkinModel* worker) : m_pWorker(worker) {}
    bool Execute() override
    {
        if (m_pWorker != nullptr)
            m_pWorker->Start();
        return true;
    }

private:
    CWorkerSkinModel* m_pWorker;
};

struct SPathDeleter
{
    void operator()(char* path) const { delete[] path; }
};

// Gives the worker's dictionary the parent's log for the time of the build only: the
// worker thread must not write to a log that belongs to the loading thread.
class CBuildLogScope
{
public:
    CBuildLogScope(CSkinModel& model, Core::IMessageLog* log) : m_Model(model) { m_Model.SetMessageLog(log); }
    ~CBuildLogScope() { m_Model.SetMessageLog(nullptr); }
    CBuildLogScope(const CBuildLogScope&) = delete;
    CBuildLogScope& operator=(const CBuildLogScope&) = delete;

private:
    CSkinModel& m_Model;
};

// Exposes each model of the ";"-separated list to the worker, stopping at the first
// that is missing or cannot be exposed (an empty item is a missing identifier).
bool ImportModels(CSkinModelFactory& parent, CSkinModelFactory& worker, const char* list)
{
    if (list == nullptr || *list == '\0')
        return true;
    IAppObjectsDictionary* dictionary = parent.GetLookupDictionary();
    const std::string text(list);
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = text.find(';', start);
        const std::string identifier = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        ISkinModel* imported =
            dictionary != nullptr ? FindTypedObject<ISkinModel>(*dictionary, identifier.c_str(), true) : nullptr;
        if (imported == nullptr)
        {
            // The lookup writes its message to the dictionary's log; without one, it is written here.
            if (dictionary == nullptr || dictionary->GetMessageLog() == nullptr)
            {
                const bool exists = dictionary != nullptr &&
                                    FindTypedObject<Runtime::IDynamicObject>(*dictionary, identifier.c_str(), false);
                parent.LogError(identifier + (exists ? ": Unknown model identifier (wrong object type)."
                                                     : ": Unknown identifier (object does not exist)."));
            }
            return false;
        }
        if (!DataModel::ExposeNamedObjectsToThread(*worker.GetModel(), *imported, worker.GetRequiredObjects()))
        {
            parent.LogError(std::string(kTagName) + ": cannot import model " + identifier);
            return false;
        }
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// Builds the worker's model from its file; the worker stays disabled.
bool BuildWorker(CSkinModelFactory& parent, CWorkerSkinModel& worker, const char* path,
                 const Containers::IConstNamedAttributes& attributes)
{
    Core::IMessageLog* log = parent.GetMessageLog();
    CSkinParser parser(log);
    CSkinModelFactory factory(log, &parser, &worker.GetModel());
    factory.SetEnableAfterBuild(false);
    CBuildLogScope logScope(worker.GetModel(), log);

    if (!factory.PreParse(path))
    {
        parent.LogError(std::string(kTagName) + ": cannot read worker model file " + path);
        return false;
    }
    if (!ImportModels(parent, factory, attributes.GetValue("imported_models")))
        return false;
    // The pass writes "Fatal error: model parsing failed" itself.
    return factory.Parse(path, true);
}

} // namespace

bool StartWorkerModel(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes)
{
    CSkinParser* parser = factory.GetParser();
    const std::unique_ptr<char, SPathDeleter> path(
        Containers::GetPathAttribute(attributes, "src", parser != nullptr ? parser->GetRootPath() : nullptr));
    if (path == nullptr || *path == '\0')
    {
        factory.LogError("cannot create worker model, src field is empty");
        return false;
    }
    // The skin's own files only, as for its includes and scripts: the worker is left out.
    if (parser == nullptr || !parser->IsAllowedDocumentPath(Core::CCharString(path.get())))
    {
        factory.LogError(std::string(kTagName) + ": '" + path.get() + "' lies outside the skin's folder and is not read");
        return true;
    }
    ISkinModel* parent = factory.GetModel();
    if (parent == nullptr)
        return true;

    std::unique_ptr<CWorkerSkinModel> worker(new (std::nothrow) CWorkerSkinModel());
    if (worker == nullptr)
    {
        factory.LogError(std::string(kTagName) + ": out of memory");
        return true;
    }
    if (!worker->StartThread())
    {
        factory.LogError(std::string(kTagName) + ": cannot start the worker thread");
        return true;
    }
    if (!BuildWorker(factory, *worker, path.get(), attributes))
        return true;

    if (const char* id = attributes.GetValue("id"))
        worker->GetModel().SetName(id);
    CWorkerSkinModel* owned = worker.release();
    parent->AddDisconnectable(owned, 1);
    // The parent owns the worker from here on: a refused exposure (a name taken in the
    // parent) leaves it running for what it does on its own.
    if (!DataModel::ExposeNamedObjectsToThread(*parent, owned->GetModel(), factory.GetRequiredObjects()))
        factory.LogError(std::string(kTagName) + ": cannot expose the worker model's objects");
    if (auto* command = new (std::nothrow) CWorkerModelPostBuildCommand(owned))
        factory.GetPostBuildCommands().emplace_back(command);
    else
        factory.LogError(std::string(kTagName) + ": out of memory");
    return true;
}

void RegisterWorkerModelTag(CSkinModelFactory& factory, CSkinParser& parser)
{
    static const SModelTag kTags[] = {{kTagName, StartWorkerModel}};
    RegisterModelTagHandlers(factory, parser, kTags, sizeof(kTags) / sizeof(kTags[0]));
}

} // namespace Corvel::AppEngine

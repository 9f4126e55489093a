#include "Audio/Plugin/CAudioPluginModel.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include <boost/unordered_map.hpp>

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/ParseModelDocument.h"
#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/PluginSkinVariables.h"
#include "Core/CEventProvider.h"
#include "Core/CMemMessageLog.h"
#include "Core/TDestroyAdapter.h"
#include "Serialization/CEmptyDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "System/FileHelpers.h"
#include "System/PathHelpers.h"

namespace Corvel::Audio::Plugin
{

namespace
{

using AppEngine::CSkinModel;

constexpr int kErrorMessage = 0;

// Runs a callable as a command; lives on the caller's stack while the loop runs it.
template <class Work> class TWorkCommand final : public Core::ICommand
{
public:
    explicit TWorkCommand(Work& work) : m_Work(work) {}
    void Execute() override { m_Work(); }

private:
    Work& m_Work;
};

// A shared or global model and the plug-in models that use it.
struct CSharedModelEntry
{
    Core::CEventProvider event;
    std::unique_ptr<CSkinModel> model;
    int count = 0;
};

using CSharedModels = boost::unordered_map<std::string, std::unique_ptr<CSharedModelEntry>>;

// Used on the models thread only.
CSharedModels& SharedModels()
{
    static CSharedModels s_Models = []
    {
        CSharedModels models(16);
        models.max_load_factor(1.0f);
        return models;
    }();
    return s_Models;
}

void ReleaseSharedModel(const char* path)
{
    CSharedModels& models = SharedModels();
    const auto found = models.find(path);
    if (found == models.end())
        return;
    CSharedModelEntry& entry = *found->second;
    --entry.count;
    entry.event.Notify();
    if (entry.count <= 0)
        models.erase(found);
}

// The document reader hands its hook the factory's application face; the plug-in hook
// wants the factory itself. Set around each read on the models thread.
thread_local PluginModelHook t_PluginHook = nullptr;

void CallPluginHook(AppEngine::ICustomAppModel* factory, const char* path)
{
    if (t_PluginHook != nullptr)
        t_PluginHook(dynamic_cast<AppEngine::CSkinModelFactory*>(factory), path);
}

bool HoldsError(const CoreUtilities::CMemMessageLog& log)
{
    return log.CountMessages(kErrorMessage) > 0;
}

} // namespace

// Keeps a global model's values in its file: read once when the model is first read in
// the process, written after every change. Owned by the model.
class CAudioPluginModel::CGlobalValuesFile
{
public:
    CGlobalValuesFile(CSkinModel& model, const char* path) : m_Model(model), m_Path(path)
    {
        m_Name = model.GetName();
        if (m_Name.IsEmpty())
            m_Name = Core::CCharString(System::GetFileNameWithoutExtension(path), true);
        Serialization::CXmlDataObject document(kRootName);
        if (document.LoadFile(path))
            document.ReadObject(m_Name, model);
        if (Core::IEventProvider* changed = model.GetPersistentValueChangedEvent())
            changed->Connect(m_ChangeCommand);
    }
    ~CGlobalValuesFile()
    {
        if (Core::IEventProvider* changed = m_Model.GetPersistentValueChangedEvent())
            changed->DisconnectAll(&m_ChangeCommand);
    }
    CGlobalValuesFile(const CGlobalValuesFile&) = delete;
    CGlobalValuesFile& operator=(const CGlobalValuesFile&) = delete;

private:
    static constexpr const char* kRootName = "Global";

    void OnChanged()
    {
        m_Dirty = true;
        if (!m_Dirty)
            return;
        m_Dirty = false;
        Serialization::CXmlDataObject document(kRootName);
        if (!document.WriteObject(m_Name, m_Model))
            return;
        // Written beside the file and moved over it, so that a failed save leaves the
        // previous values whole.
        Core::CCharString temporary(m_Path);
        temporary.Append(".tmp");
        if (document.SaveFile(temporary))
        {
            if (std::rename(temporary, m_Path) != 0)
                std::remove(temporary);
        }
        else
        {
            std::remove(temporary);
        }
    }

    CSkinModel& m_Model;
    Core::CCharString m_Path;
    Core::CCharString m_Name;
    bool m_Dirty = false;
    Core::TCommand<CGlobalValuesFile> m_ChangeCommand{this, &CGlobalValuesFile::OnChanged};
};

CAudioPluginModel::CAudioPluginModel(PluginModelHook modelHook) : m_ModelHook(modelHook) {}

CAudioPluginModel::~CAudioPluginModel()
{
    Run([this] { UnloadAll(); });
    m_pLoop.store(nullptr);
    m_Thread.Release();
}

template <class Work> bool CAudioPluginModel::Run(Work work) const
{
    System::CMessageLoopThread* loop = m_pLoop.load();
    if (loop == nullptr)
        return false;
    TWorkCommand<Work> command(work);
    return loop->Invoke(&command, 0);
}

System::CMessageLoopThread* CAudioPluginModel::TakeThread()
{
    System::CMessageLoopThread* loop = m_Thread.Get();
    m_pLoop.store(loop);
    return loop;
}

bool CAudioPluginModel::IsLoadable(const char* path)
{
    return path != nullptr && path[0] != '\0' && System::FileExists(path);
}

bool CAudioPluginModel::IsEnabled() const
{
    bool enabled = true;
    Run(
        [this, &enabled]
        {
            if (const CSkinModel* model = m_pInstanceModel.load())
                enabled = model->IsEnabled();
        });
    return enabled;
}

void CAudioPluginModel::SetEnabled(bool enabled)
{
    Run(
        [this, enabled]
        {
            if (CSkinModel* model = m_pInstanceModel.load())
                model->SetEnabled(enabled);
        });
}

bool CAudioPluginModel::Serialize(Serialization::IWriteDataStream& stream) const
{
    if (m_pInstanceModel.load() == nullptr)
        return true;
    Run(
        [this, &stream]
        {
            const CSkinModel* model = m_pInstanceModel.load();
            if (model == nullptr)
                return;
            const char* name = model->GetName();
            stream.WriteObject(name[0] != '\0' ? name : "model", *model);
        });
    return true;
}

bool CAudioPluginModel::DeSerialize(const Serialization::IReadDataStream& stream)
{
    if (m_pInstanceModel.load() == nullptr)
        return true;
    Run(
        [this, &stream]
        {
            CSkinModel* model = m_pInstanceModel.load();
            if (model == nullptr)
                return;
            const char* name = model->GetName();
            if (stream.ReadObject(name[0] != '\0' ? name : "model", *model) || stream.IsPartial())
                return;
            const Serialization::CEmptyDataObject empty(stream.IsPartial(), stream.GetContext());
            model->DeSerialize(empty);
        });
    return true;
}

const char* CAudioPluginModel::GetModelFilePath() const
{
    const IAudioPluginDataPath* paths = m_Connections.GetFilePaths();
    return paths != nullptr ? paths->GetModelFilePath() : "";
}

const char* CAudioPluginModel::GetSharedModelFilePath() const
{
    const IAudioPluginDataPath* paths = m_Connections.GetFilePaths();
    return paths != nullptr ? paths->GetSharedModelFilePath() : "";
}

const char* CAudioPluginModel::GetGlobalModelFilePath() const
{
    const IAudioPluginDataPath* paths = m_Connections.GetFilePaths();
    return paths != nullptr ? paths->GetGlobalModelFilePath() : "";
}

void CAudioPluginModel::SetConnections(const IPluginGUIConnections* connections)
{
    if (connections == nullptr)
    {
        m_Connections.CopyFrom(nullptr);
        Run([this] { UnloadAll(); });
        return;
    }
    m_Connections.CopyFrom(connections);

    const char* globalPath = GetGlobalModelFilePath();
    if (m_pGlobalModel.load() == nullptr && IsLoadable(globalPath) && TakeThread() != nullptr)
        Run([this, globalPath] { LoadGlobal(globalPath); });

    const char* sharedPath = GetSharedModelFilePath();
    if (m_pSharedModel.load() == nullptr && IsLoadable(sharedPath) && TakeThread() != nullptr)
        Run([this, sharedPath] { LoadShared(sharedPath); });

    if (m_pInstanceModel.load() != nullptr)
        Run([this] { UnloadInstance(); });
    const char* instancePath = GetModelFilePath();
    if (IsLoadable(instancePath) && TakeThread() != nullptr)
        Run([this, instancePath] { LoadInstance(instancePath); });
}

void CAudioPluginModel::Shutdown()
{
    Run(
        [this]
        {
            UnloadInstance();
            UnloadShared();
        });
}

void CAudioPluginModel::LoadInstance(const char* path)
{
    System::CMessageLoopThread* loop = m_pLoop.load();
    auto* model = new (std::nothrow)
        CSkinModel(nullptr, &loop->GetTimerSerializer(), loop, m_Connections.GetCustomPropertyInitFactory());
    if (model == nullptr)
        return;
    m_pInstanceModel.store(model);
    m_InstancePath = path;

    CoreUtilities::CMemMessageLog log;
    model->SetMessageLog(&log);
    LoadPluginModelFile(path, model, m_Connections, &log, nullptr, nullptr, m_pSharedModel.load(),
                        m_pGlobalModel.load(), m_ModelHook);
    loop->GetTimerSerializer().ResetCounters();
    model->SetMessageLog(nullptr);

    if (HoldsError(log))
    {
        m_pInstanceModel.store(nullptr);
        delete model;
        m_InstancePath.Clear();
        return;
    }
    model->GetPersistentValueChangedEvent()->Connect(m_ChangedCommand);
    model->GetStateChangedEvent()->Connect(m_SecondChangedCommand);
    model->GetEnabledChangedEvent()->Connect(m_EnabledChangedCommand);
}

CSkinModel* CAudioPluginModel::AcquireShared(const char* path, bool& newlyRead)
{
    newlyRead = false;
    CSharedModels& models = SharedModels();
    if (const auto found = models.find(path); found != models.end())
    {
        CSharedModelEntry& entry = *found->second;
        ++entry.count;
        entry.event.Notify();
        return entry.model.get();
    }

    System::CMessageLoopThread* loop = m_pLoop.load();
    auto entry = std::unique_ptr<CSharedModelEntry>(new (std::nothrow) CSharedModelEntry);
    if (entry == nullptr)
        return nullptr;
    // No custom-property factory: the model outlives the instance that read it.
    entry->model.reset(new (std::nothrow) CSkinModel(nullptr, &loop->GetTimerSerializer(), loop, nullptr));
    if (entry->model == nullptr)
        return nullptr;
    entry->count = 1;

    CoreUtilities::CMemMessageLog log;
    t_PluginHook = m_ModelHook;
    AppEngine::ParseModelDocument(path, entry->model.get(), &log,
                                  m_ModelHook != nullptr ? &CallPluginHook : nullptr);
    t_PluginHook = nullptr;
    loop->GetTimerSerializer().ResetCounters();
    if (HoldsError(log))
        return nullptr;

    CSkinModel* model = entry->model.get();
    try
    {
        models.emplace(path, std::move(entry));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    newlyRead = true;
    return model;
}

void CAudioPluginModel::LoadShared(const char* path)
{
    m_SharedPath = path;
    bool newlyRead = false;
    CSkinModel* model = AcquireShared(path, newlyRead);
    m_pSharedModel.store(model);
    if (model == nullptr)
    {
        m_SharedPath.Clear();
        return;
    }
    model->GetPersistentValueChangedEvent()->Connect(m_ChangedCommand);
    model->GetStateChangedEvent()->Connect(m_SecondChangedCommand);
}

void CAudioPluginModel::LoadGlobal(const char* path)
{
    m_GlobalPath = path;
    bool newlyRead = false;
    CSkinModel* model = AcquireShared(path, newlyRead);
    m_pGlobalModel.store(model);
    if (model == nullptr)
    {
        m_GlobalPath.Clear();
        return;
    }
    const IAudioPluginDataPath* paths = m_Connections.GetFilePaths();
    if (!newlyRead || paths == nullptr)
        return;

    const char* folder = paths->GetPreferencesFolderPath();
    if (folder == nullptr || folder[0] == '\0')
        return;
    System::CreateDirectoryRecursive(folder);
    Core::CCharString name(model->GetName());
    if (name.IsEmpty())
        name = Core::CCharString(System::GetFileName(path), true);
    name.Append(".xml");
    Core::CCharString valuesPath(folder);
    System::AppendPathComponent(valuesPath, name);

    auto* values = new (std::nothrow) CGlobalValuesFile(*model, valuesPath);
    if (values == nullptr)
        return;
    auto* adapter = new (std::nothrow) CoreUtilities::TDestroyAdapter<CGlobalValuesFile>(values);
    if (adapter == nullptr)
    {
        delete values;
        return;
    }
    model->AdoptObject(adapter);
}

void CAudioPluginModel::UnloadInstance()
{
    CSkinModel* model = m_pInstanceModel.exchange(nullptr);
    if (model == nullptr)
        return;
    model->GetPersistentValueChangedEvent()->DisconnectAll(&m_ChangedCommand);
    model->GetStateChangedEvent()->DisconnectAll(&m_SecondChangedCommand);
    model->GetEnabledChangedEvent()->DisconnectAll(&m_EnabledChangedCommand);
    delete model;
    m_InstancePath.Clear();
}

void CAudioPluginModel::UnloadShared()
{
    CSkinModel* model = m_pSharedModel.exchange(nullptr);
    if (model == nullptr)
        return;
    model->GetPersistentValueChangedEvent()->DisconnectAll(&m_ChangedCommand);
    model->GetStateChangedEvent()->DisconnectAll(&m_SecondChangedCommand);
    ReleaseSharedModel(m_SharedPath);
    m_SharedPath.Clear();
}

void CAudioPluginModel::UnloadGlobal()
{
    if (m_pGlobalModel.exchange(nullptr) == nullptr)
        return;
    ReleaseSharedModel(m_GlobalPath);
    m_GlobalPath.Clear();
}

void CAudioPluginModel::UnloadAll()
{
    UnloadInstance();
    UnloadShared();
    UnloadGlobal();
}

} // namespace Corvel::Audio::Plugin

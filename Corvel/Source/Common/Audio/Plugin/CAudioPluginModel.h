#pragma once

#include <atomic>
#include <memory>

#include "Audio/Plugin/CAudioPluginSetup.h"
#include "Audio/Plugin/CGUIConnections.h"
#include "Audio/Plugin/IAudioPluginModel.h"
#include "Core/CCharString.h"
#include "Core/TCommand.h"
#include "Core/TSingletonInstance.h"
#include "System/CCriticalSection.h"
#include "System/CMTEventProvider.h"
#include "System/CMessageLoopThread.h"

namespace Corvel::Audio::Plugin
{

class CAudioPluginModel;

// The one thread of the process on which every plug-in model loads, runs, saves and
// unloads its skin models: the first plug-in model that needs it starts it, the last
// one to go stops it.
using CPluginModelsThread =
    Core::TSingletonInstance<System::CMessageLoopThread, CAudioPluginModel, System::CCriticalSection>;

// The plug-in's skin models read from its bundle: "model.model" for this instance
// (saved with its state), "shared.model" shared by every instance of the process that
// names the same file, and "global.model", shared the same way, whose values are kept
// in "<name>.xml" in the preferences folder across sessions. Every step that touches a
// skin model runs on the models thread while the caller waits; a document that logs an
// error while it is read is dropped as if it did not exist.
class CAudioPluginModel : public virtual IAudioPluginModel
{
public:
    // The hook (may be null) sees each document's factory before the document is read.
    explicit CAudioPluginModel(PluginModelHook modelHook = nullptr);
    ~CAudioPluginModel() override;
    CAudioPluginModel(const CAudioPluginModel&) = delete;
    CAudioPluginModel& operator=(const CAudioPluginModel&) = delete;

    // The instance model's switch; enabled, and unswitchable, without one.
    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() const override { return m_EnabledChangedEvent; }
    void SetEnabled(bool enabled) override;

    AppEngine::CSkinModel* GetInstanceModel() override { return m_pInstanceModel.load(); }
    const AppEngine::CSkinModel* GetInstanceModel() const override { return m_pInstanceModel.load(); }
    AppEngine::CSkinModel* GetSharedModel() override { return m_pSharedModel.load(); }
    const AppEngine::CSkinModel* GetSharedModel() const override { return m_pSharedModel.load(); }
    AppEngine::CSkinModel* GetGlobalModel() override { return m_pGlobalModel.load(); }
    const AppEngine::CSkinModel* GetGlobalModel() const override { return m_pGlobalModel.load(); }

    Core::IEventProvider& GetChangedEvent() override { return m_ChangedEvent; }
    Core::IEventProvider& GetSecondChangedEvent() override { return m_SecondChangedEvent; }

    // The instance model as the object named after it ("model" when unnamed); nothing
    // without one. Always true.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A complete stream without that object resets the instance model. Always true.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    const char* GetModelFilePath() const override;
    const char* GetSharedModelFilePath() const override;
    const char* GetGlobalModelFilePath() const override;

    // With connections: loads the global and shared models when not loaded yet and
    // (re)loads the instance model, each when its file exists. Null unloads all three.
    void SetConnections(const IPluginGUIConnections* connections) override;
    void Shutdown() override;

private:
    class CGlobalValuesFile;

    // Runs the work on the models thread and waits; false when there is no thread.
    template <class Work> bool Run(Work work) const;
    System::CMessageLoopThread* TakeThread();
    static bool IsLoadable(const char* path);

    void LoadInstance(const char* path);
    void LoadShared(const char* path);
    void LoadGlobal(const char* path);
    void UnloadInstance();
    void UnloadShared();
    void UnloadGlobal();
    void UnloadAll();
    // Gets the registry's model of the path, reading it the first time; null when the
    // document could not be read. newlyRead tells whether this call read it.
    AppEngine::CSkinModel* AcquireShared(const char* path, bool& newlyRead);

    void OnChanged() { m_ChangedEvent.Notify(); }
    void OnSecondChanged() { m_SecondChangedEvent.Notify(); }
    void OnEnabledChanged() { m_EnabledChangedEvent.Notify(); }

    PluginModelHook m_ModelHook;
    CGUIConnections m_Connections;
    // Written on the models thread while the caller waits; read from any thread.
    std::atomic<AppEngine::CSkinModel*> m_pInstanceModel{nullptr};
    std::atomic<AppEngine::CSkinModel*> m_pSharedModel{nullptr};
    std::atomic<AppEngine::CSkinModel*> m_pGlobalModel{nullptr};
    // Models thread only.
    Core::CCharString m_InstancePath;
    Core::CCharString m_SharedPath;
    Core::CCharString m_GlobalPath;

    System::CMTEventProvider m_ChangedEvent;
    System::CMTEventProvider m_SecondChangedEvent;
    mutable System::CMTEventProvider m_EnabledChangedEvent;
    Core::TCommand<CAudioPluginModel> m_ChangedCommand{this, &CAudioPluginModel::OnChanged};
    Core::TCommand<CAudioPluginModel> m_SecondChangedCommand{this, &CAudioPluginModel::OnSecondChanged};
    Core::TCommand<CAudioPluginModel> m_EnabledChangedCommand{this, &CAudioPluginModel::OnEnabledChanged};

    // The handle is used by the thread that connects and destroys the model; others
    // reach the loop through the pointer, which is set once the handle has it.
    CPluginModelsThread m_Thread;
    std::atomic<System::CMessageLoopThread*> m_pLoop{nullptr};
};

} // namespace Corvel::Audio::Plugin

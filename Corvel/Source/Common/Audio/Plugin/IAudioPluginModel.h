#pragma once

#include "Core/IEnable.h"
#include "Core/IEventProvider.h"
#include "Serialization/ISerializable.h"

namespace Corvel::AppEngine
{
class CSkinModel;
}

namespace Corvel::Audio::Plugin
{

class IPluginGUIConnections;

// The plug-in's own data model: up to three skin models read from the bundle (one
// per instance, one shared per file, one global whose values outlive the process),
// loaded and run on one models thread of the process. Its state is the "model"
// section of the plug-in state document; its enable switch is the instance model's.
class IAudioPluginModel : public virtual Core::IEnable, public virtual Serialization::ISerializable
{
public:
    ~IAudioPluginModel() override = default;

    // Null when not loaded.
    virtual AppEngine::CSkinModel* GetInstanceModel() = 0;
    virtual const AppEngine::CSkinModel* GetInstanceModel() const = 0;
    virtual AppEngine::CSkinModel* GetSharedModel() = 0;
    virtual const AppEngine::CSkinModel* GetSharedModel() const = 0;
    virtual AppEngine::CSkinModel* GetGlobalModel() = 0;
    virtual const AppEngine::CSkinModel* GetGlobalModel() const = 0;

    // Forwarded from the instance and shared models.
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual Core::IEventProvider& GetSecondChangedEvent() = 0;

    // The files of the connected plug-in; empty when not connected.
    virtual const char* GetModelFilePath() const = 0;
    virtual const char* GetSharedModelFilePath() const = 0;
    virtual const char* GetGlobalModelFilePath() const = 0;

    // Not owned; null detaches and unloads. The record outlives the model's use of it.
    virtual void SetConnections(const IPluginGUIConnections* connections) = 0;
    // Unloads the instance and shared models; called once, on the thread that made
    // the plug-in, before the main filter goes.
    virtual void Shutdown() = 0;
};

} // namespace Corvel::Audio::Plugin

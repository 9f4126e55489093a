#pragma once

#include "Serialization/ISerializable.h"

namespace Corvel::Audio::Plugin
{

class IPluginGUIConnections;

// The plug-in's editor as the plug-in core owns it. The core attaches it to the
// instance, detaches it again and carries its state (the "GUI" object of the state
// document); the wrappers open and show it.
class ICustomPluginGUI : public virtual Serialization::ISerializable
{
public:
    // Not owned; null detaches. The editor copies the record.
    virtual void SetConnections(const IPluginGUIConnections* connections) = 0;
    // The editor's own state. An editor that keeps none writes and reads nothing.
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
    // Bracket a state restore, called on the restoring thread; the editor refreshes
    // itself on its own thread.
    virtual void OnRestoreStateBegin() {}
    virtual void OnRestoreStateEnd() {}
    ~ICustomPluginGUI() override = default;
};

} // namespace Corvel::Audio::Plugin

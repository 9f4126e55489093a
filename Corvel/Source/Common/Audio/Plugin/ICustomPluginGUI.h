#pragma once

#include <cstdint>

#include "AppEngine/ICustomActionFactory.h"
#include "Serialization/ISerializable.h"

namespace Corvel::Core
{
class IEventProvider;
}

namespace Corvel::Audio::Plugin
{

class IPluginGUIConnections;

// The plug-in's editor as the plug-in core owns it. The core attaches it to the
// instance, detaches it again, carries its state (the "GUI" object of the state
// document) and tells it of preset loads and saves; the wrappers open and show it
// through its native face (IPluginGUI), when it has one.
// An editor without a skin of its own keeps the answers given here: no state, no
// view, nothing to show.
class ICustomPluginGUI : public virtual Serialization::ISerializable
{
public:
    // The editor's own state; true unless it could not be written.
    virtual bool SaveState(Serialization::IWriteDataStream& stream) const { return Serialize(stream); }
    ~ICustomPluginGUI() override = default;
    // Not owned; null detaches. The editor copies the record.
    virtual void SetConnections(const IPluginGUIConnections* connections) = 0;
    // Moves the view to (left, top) and sizes it (right - left) x (bottom - top).
    virtual void SetBounds(std::int32_t /*left*/, std::int32_t /*top*/, std::int32_t /*right*/,
                           std::int32_t /*bottom*/)
    {
    }
    virtual void Idle() {}
    virtual const char* GetTypeName() const { return ""; }
    // The native view, null before it exists.
    virtual void* GetNativeHandle() { return nullptr; }
    // Fired when the editor's state changed; null for an editor without state of its own.
    virtual Core::IEventProvider* GetStateChangedEvent() { return nullptr; }
    virtual double GetWindowOpacity() const { return 1.0; }
    // Null for an editor whose opacity never changes.
    virtual Core::IEventProvider* GetWindowOpacityEvent() { return nullptr; }
    // Called by the core after it loaded or saved a preset, from any thread.
    virtual void OnPresetLoaded() {}
    virtual void OnPresetSaved() {}
    virtual bool DeSerializeFrom(const Serialization::IReadDataStream& stream) { return DeSerialize(stream); }
    // The factory is destroyed when it was handed over owned and the editor has no
    // skin to register it with.
    virtual void RegisterCustomActionType(const char* /*name*/, AppEngine::ICustomActionFactory* factory, bool owned)
    {
        if (owned)
            delete factory;
    }
    // A preprocessor variable for the editor's next skin load.
    virtual void SetDefine(const char* /*name*/, const char* /*value*/) {}
    // Another editor of the same instance, for a host that shows a second view of it: its own
    // skin and widgets over this editor's connections, starting from this editor's state.
    // Owned by the caller, who destroys it before the instance detaches its editor. Null for
    // an editor that shows one view only. Main thread.
    virtual ICustomPluginGUI* CreateViewEditor() { return nullptr; }
    virtual void ShowAbout() {}
    virtual void OpenSkinsPage() {}
    virtual void OpenProductPage() {}
    virtual void OpenManual() {}
    virtual void OpenMainMenu() {}
    virtual void OpenPresetsMenu() {}
    virtual void OpenLegalInfo() {}
    virtual void WriteSkinSettings(Serialization::IWriteDataStream& /*stream*/) const {}
    virtual void ReadSkinSettings(const Serialization::IReadDataStream& /*stream*/) {}
    virtual void ApplyPresetLoaded() {}
    virtual void ApplyPresetSaved() {}

    // The editor's own state. An editor that keeps none writes and reads nothing.
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
    // Bracket a state restore, called on the restoring thread; the editor refreshes
    // itself on its own thread.
    virtual void OnRestoreStateBegin() {}
    virtual void OnRestoreStateEnd() {}
};

} // namespace Corvel::Audio::Plugin

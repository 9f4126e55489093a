#pragma once

#include <atomic>
#include <cstdint>

#include "Audio/MIDI/IMIDICCSetting.h"
#include "Audio/Plugin/IPluginGUIConnections.h"
#include "DataModel/CParamInfo.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "System/CMTEventProvider.h"

namespace CorvelExt::AUPlugin
{

// One plug-in parameter as the host's Audio Unit parameter: the plug-in core's host
// adapter of that parameter. Values set by the core or the editor are stored in the
// instance's parameter (the host sees them) with begin and end gestures as parameter
// events; values from the host reach the core through SetFromHost. The host's scale is
// the controller position 0..1 of the parameter's MIDI CC setting.
class CAUParamAdapter : public virtual Corvel::Audio::Plugin::IPluginGUIConnections::IParam
{
public:
    using IConstParamInfo = Corvel::DataModel::Objects::IConstParamInfo;
    using IMIDICCSetting = Corvel::Audio::Plugin::IMIDICCSetting;

    // Copies the description's properties and shares its metadata; the value starts at
    // the description's default. The setting is not owned and outlives the adapter; the
    // instance may be null (nothing is reported then).
    CAUParamAdapter(AudioComponentInstance instance, AudioUnitScope scope, AudioUnitElement element,
                    const IConstParamInfo& description, const IMIDICCSetting& setting,
                    AudioUnitParameterID id);
    CAUParamAdapter(const CAUParamAdapter&) = delete;
    CAUParamAdapter& operator=(const CAUParamAdapter&) = delete;
    ~CAUParamAdapter() override;

    // ---- the data model's capture object (the core's side) ----
    Corvel::Core::IEventProvider& GetValueChangedEvent() const override;
    double GetValue() const override;
    const Corvel::DataModel::IConstObjectInfo& GetObjectInfo() const override;
    const IConstParamInfo& GetInfo() const override;
    char* GetValueAsText() const override;
    bool SetValueFromText(const char* text) override;
    // Stores the value, sets the host's parameter, sends a value-change event while a
    // gesture runs and tells the listeners; an equal value does nothing.
    void SetValue(double value) override; // audio thread
    void BeginCapture() override;         // audio thread
    void EndCapture() override;           // audio thread
    bool IsCaptured() const override;
    Corvel::Core::IEventProvider& GetCaptureBegunEvent() const override;
    Corvel::Core::IEventProvider& GetCaptureEndedEvent() const override;

    // The host's name for SetValue: the value, with its event while a gesture runs.
    void SetValueAndNotifyHost(double value); // audio thread

    // ---- the host's side ----
    // A host value that differs from the current one is stored and the listeners are
    // told; the host is not called back.
    void SetFromHost(AudioUnitParameterValue hostValue);           // audio thread
    AudioUnitParameterValue ToHostValue(double value) const;       // audio thread
    double FromHostValue(AudioUnitParameterValue hostValue) const; // audio thread

    AudioUnitParameterID GetID() const { return m_ID; }
    const IMIDICCSetting& GetControlSettings() const { return *m_pSetting; }

private:
    void SendHostEvent(AudioUnitEventType type) const; // audio thread

    AudioUnitParameterID m_ID;
    AudioComponentInstance m_Instance;
    AudioUnitScope m_Scope;
    AudioUnitElement m_Element;
    Corvel::DataModel::Objects::CParamInfo m_Info;
    const IMIDICCSetting* m_pSetting;
    mutable Corvel::System::CMTEventProvider m_ValueChanged;
    mutable Corvel::System::CMTEventProvider m_CaptureBegun;
    mutable Corvel::System::CMTEventProvider m_CaptureEnded;
    // Set by the core's threads and the host's: atomics, not plain fields.
    std::atomic<bool> m_Capturing{false};
    std::atomic<double> m_Value{0.0};
};

} // namespace CorvelExt::AUPlugin

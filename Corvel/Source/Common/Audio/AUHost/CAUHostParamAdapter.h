#pragma once

#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IParamPositionMapper.h"
#include "DataModel/IParamValueToText.h"
#include "DataModel/TICaptureObject.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "System/CMTEventProvider.h"

#include <atomic>
#include <cstdint>

namespace Corvel::Audio::AUHost
{

// One global-scope parameter of a hosted Audio Unit as a data-model capture object holding
// plain values in the unit's own units. Values are read and written on the unit itself;
// changes, whoever makes them, come back through an event listener on the main run loop.
// Elements live in the collection's array (CAUHostParamsAdapter), which never moves them.
class CAUHostParamAdapter
    : public virtual DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>
{
public:
    using IConstParamInfo = DataModel::Objects::IConstParamInfo;
    using IParamValueToText = DataModel::Objects::IParamValueToText;
    using IParamPositionMapper = DataModel::Objects::IParamPositionMapper;

    // The descriptor, read from the unit's parameter info; also the value-to-text
    // converter. Instance and parameter id are read through the owner.
    class CAUParamInfoAdapter : public virtual IConstParamInfo, public IParamValueToText
    {
    public:
        explicit CAUParamInfoAdapter(CAUHostParamAdapter& owner);
        // Same owner, texts, range and type; shares the value strings and clones the
        // position mapper. Must not outlive the owner.
        CAUParamInfoAdapter(const CAUParamInfoAdapter& other);
        CAUParamInfoAdapter& operator=(const CAUParamInfoAdapter&) = delete;
        ~CAUParamInfoAdapter() override;

        const char* GetName() const override;
        // Always empty.
        const char* GetComment() const override;
        const Runtime::IClonableNamedObjectsFactory* GetMetadata() const override;
        Core::IEventProvider& GetEventProvider() const override;
        std::int32_t GetValueType() const override;
        const char* GetUnit() const override;
        const IParamValueToText* GetValueToText() const override;
        // Linear or logarithmic over the range once the info was read; before that (or
        // when it could not be read) a linear mapper over the empty range, never null.
        const IParamPositionMapper* GetPositionMapper() const override;
        double GetMinValue() const override;
        double GetDefaultValue() const override;
        double GetMaxValue() const override;

        // The unit's name of an indexed value, else the unit's own text for the value,
        // else the value formatted by type.
        void ValueToText(char*& text, double value) const override;
        // The unit's reading of the text, else the text parsed by type; false for null
        // text or without an instance.
        bool TextToValue(const char* text, double& value) const override;
        IParamValueToText* Clone() const override;

        // Reads the parameter info again from the owner's instance; nothing changes when
        // there is none or the info cannot be read.
        void RefreshAUParamInfo();

        // The unit's names of the values of an indexed parameter (not retained); null when
        // it has none.
        CFArrayRef GetValueStrings() const { return m_ValueStrings; }

    private:
        void ReleaseValueStrings();

        CAUHostParamAdapter* m_pOwner;
        Core::CCharString m_Name;
        Core::CCharString m_Unit;
        Core::CCharString m_Comment;
        double m_MinValue = 0.0;
        double m_MaxValue = 0.0;
        double m_DefaultValue = 0.0;
        // Parameter info is read at attach time only: never notified.
        mutable Core::CEventProvider m_InfoChanged;
        IParamPositionMapper* m_pPositionMapper = nullptr;
        std::int32_t m_ValueType = DataModel::Objects::kParamReal;
        // One reference held.
        CFArrayRef m_ValueStrings = nullptr;
    };

    CAUHostParamAdapter();
    CAUHostParamAdapter(const CAUHostParamAdapter&) = delete;
    CAUHostParamAdapter& operator=(const CAUHostParamAdapter&) = delete;
    // Disposes the listener, so that no event reaches a destroyed adapter.
    ~CAUHostParamAdapter() override;

    // Binds the adapter to a parameter of the instance (not owned), creates its event
    // listener and reads its info. A null instance detaches: the listener is disposed and
    // the adapter answers as without an instance; the descriptor keeps what it had.
    void AttachAUParameter(AudioUnit instance, AudioUnitParameterID id);

    Core::IEventProvider& GetValueChangedEvent() const override;
    // The unit's current value; 0.0 without an instance or when the unit refuses.
    double GetValue() const override; // audio thread
    const IConstParamInfo& GetInfo() const override;
    const DataModel::IConstObjectInfo& GetObjectInfo() const override;
    char* GetValueAsText() const override;
    bool SetValueFromText(const char* text) override;
    // A changed value goes to the unit and an event is queued for every listener of the
    // parameter, ours included; listeners are told on the main run loop.
    void SetValue(double value) override; // audio thread
    // Gestures are announced as events; the capture listeners hear them when the event
    // comes back through the listener.
    void BeginCapture() override;
    void EndCapture() override;
    bool IsCaptured() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;

    AudioUnit GetInstance() const { return m_Instance.load(std::memory_order_acquire); } // audio thread
    AudioUnitParameterID GetParameterID() const { return m_ParameterID.load(std::memory_order_acquire); }
    // Whether an event listener is in place (false without an instance or when it could
    // not be created).
    bool HasListener() const { return m_Listener != nullptr; }

private:
    static void AUParameterEventCallback(void* userData, void* object, const AudioUnitEvent* event,
                                         UInt64 eventHostTime, AudioUnitParameterValue parameterValue);
    void DisposeListener();
    // Queues an event of the type for this parameter on the unit's listeners.
    void NotifyEvent(AudioUnitEventType type) const; // audio thread

    std::atomic<AudioUnitParameterID> m_ParameterID{0};
    std::atomic<AudioUnit> m_Instance{nullptr};
    // Created and disposed on the main thread only.
    AUEventListenerRef m_Listener = nullptr;
    mutable System::CMTEventProvider m_ValueChanged;
    mutable System::CMTEventProvider m_CaptureBegun;
    mutable System::CMTEventProvider m_CaptureEnded;
    // Written by the gesture calls on any thread and by the listener on the main thread.
    std::atomic<bool> m_bCaptured{false};
    CAUParamInfoAdapter m_Descriptor;
};

} // namespace Corvel::Audio::AUHost

#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IParamPositionMapper.h"
#include "DataModel/IParamValueToText.h"
#include "DataModel/TICaptureObject.h"
#include "Platform/VST3/VST3Controller.h"
#include "System/CMTEventProvider.h"

namespace Corvel::Audio::VST3Host
{

// One entry of the collection's value cache. value: the normalised value that edits leave
// for the audio processor. restored: what the last restore left there, which the plug-in
// has already; an edit after the restore makes it NaN, so that the edit is sent even when
// it goes back to the restored value.
struct CVST3CachedValue
{
    std::atomic<double> value{0.0};
    std::atomic<double> restored{0.0};

    void Edit(double normalized)
    {
        value.store(normalized, std::memory_order_relaxed);
        restored.store(std::numeric_limits<double>::quiet_NaN(), std::memory_order_relaxed);
    }
};

// One parameter of a hosted VST3 plug-in as a data-model capture object. The model sees
// plain values in the plug-in's own units; the controller and the collection's value cache
// hold normalised ones. Elements live in the collection's array (CVST3HostParamsAdapter),
// which attaches them once and never moves them.
class CVST3HostParamAdapter
    : public virtual DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>
{
public:
    using IConstParamInfo = DataModel::Objects::IConstParamInfo;

    // Positions are the controller's normalised values.
    class CVST3PositionMapper : public DataModel::Objects::IParamPositionMapper
    {
    public:
        explicit CVST3PositionMapper(const CVST3HostParamAdapter& owner) : m_pOwner(&owner) {}

        double ValueToPosition(double value) const override;
        double PositionToValue(double position) const override;
        // Refers to the same parameter; must not outlive it.
        IParamPositionMapper* Clone() const override;

    private:
        const CVST3HostParamAdapter* m_pOwner;
    };

    // The descriptor, read once from the controller; also the parameter's value-to-text
    // converter.
    class CVST3ParamInfoAdapter : public virtual IConstParamInfo, public DataModel::Objects::IParamValueToText
    {
    public:
        explicit CVST3ParamInfoAdapter(CVST3HostParamAdapter& owner);
        CVST3ParamInfoAdapter(const CVST3ParamInfoAdapter&) = delete;
        CVST3ParamInfoAdapter& operator=(const CVST3ParamInfoAdapter&) = delete;
        ~CVST3ParamInfoAdapter() override;

        // Reads the owner's parameter info from its controller and keeps name, unit and
        // comment as UTF-8.
        void Init();

        const char* GetName() const override;
        const char* GetComment() const override;
        const Runtime::IClonableNamedObjectsFactory* GetMetadata() const override;
        Core::IEventProvider& GetEventProvider() const override;
        std::int32_t GetValueType() const override;
        const char* GetUnit() const override;
        const IParamValueToText* GetValueToText() const override;
        const DataModel::Objects::IParamPositionMapper* GetPositionMapper() const override;
        double GetMinValue() const override;
        double GetDefaultValue() const override;
        double GetMaxValue() const override;

        // The plug-in's text of the plain value; by value type when the plug-in has none.
        // Null without a controller.
        void ValueToText(char*& text, double value) const override;
        // The plug-in's reading of the text, as a plain value.
        bool TextToValue(const char* text, double& value) const override;
        // A converter on the same parameter (texts not copied); must not outlive it.
        IParamValueToText* Clone() const override;

    private:
        CVST3HostParamAdapter* m_pOwner;
        Core::CCharString m_Unit;
        Core::CCharString m_Name;
        Core::CCharString m_Comment;
        // The description never changes: never notified.
        mutable Core::CEventProvider m_InfoChanged;
        CVST3PositionMapper m_Mapper;
    };

    CVST3HostParamAdapter();
    CVST3HostParamAdapter(const CVST3HostParamAdapter&) = delete;
    CVST3HostParamAdapter& operator=(const CVST3HostParamAdapter&) = delete;
    ~CVST3HostParamAdapter() override;

    // ---- the data model's capture object ----
    Core::IEventProvider& GetValueChangedEvent() const override;
    // Asks the controller every time; 0.0 without one.
    double GetValue() const override;
    const IConstParamInfo& GetInfo() const override;
    const DataModel::IConstObjectInfo& GetObjectInfo() const override;
    char* GetValueAsText() const override;
    bool SetValueFromText(const char* text) override;
    // Sends a changed value to the controller and the cache and notifies once; nothing for
    // a read-only parameter.
    void SetValue(double plain) override;
    void BeginCapture() override;
    void EndCapture() override;
    bool IsCaptured() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;

    // Sends the value to the controller and the cache, always (unless read-only), telling
    // no listener.
    void SetValueWithoutNotify(double plain);

    // ---- the collection's side ----
    // Binds the element to its controller (not owned), index and cache entry, and reads
    // the descriptor.
    void Attach(VST3::IEditController* controller, std::int32_t index, CVST3CachedValue* valueSlot);
    // From now on the element answers as without a controller.
    void Detach();
    // The plug-in changed the value itself: listeners are told unless a SetValue of ours
    // is in progress and will tell them.
    void NotifyValueChangedByPlugin();

    std::int32_t GetIndex() const { return m_Index; }
    VST3::ParamID GetParamID() const { return m_Info.id; }
    // The controller's record as read at construction (zeroed when it could not be read).
    const VST3::ParameterInfo& GetParameterInfo() const { return m_Info; }
    // The plug-in reports the value and refuses it from hosts: writes from our side are ignored.
    bool IsReadOnly() const { return (m_Info.flags & VST3::ParameterInfo::kIsReadOnly) != 0; }

private:
    VST3::IEditController* GetController() const;
    double ToPlain(double normalized) const;
    double ToNormalized(double plain) const;
    void StoreInCache(double normalized);
    // setParamNormalized with the guard raised, so that an echo of the plug-in does not
    // notify.
    void SendToController(VST3::IEditController* controller, double normalized);

    std::int32_t m_Index = 0;
    VST3::ParameterInfo m_Info{};
    std::atomic<VST3::IEditController*> m_pController{nullptr};
    mutable System::CMTEventProvider m_ValueChanged;
    mutable System::CMTEventProvider m_CaptureBegun;
    mutable System::CMTEventProvider m_CaptureEnded;
    std::atomic<std::int32_t> m_Captured{0};
    std::atomic<std::int32_t> m_NotificationGuard{0};
    CVST3ParamInfoAdapter m_Descriptor;
    std::atomic<CVST3CachedValue*> m_pValueSlot{nullptr};
};

} // namespace Corvel::Audio::VST3Host

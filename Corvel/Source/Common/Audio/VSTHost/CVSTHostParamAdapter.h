#pragma once

#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "DataModel/CLinearPositionMapper.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IParamValueToText.h"
#include "DataModel/TICaptureObject.h"
#include "Platform/VST2/VST2Interface.h"
#include "System/CMTEventProvider.h"

#include <atomic>
#include <cstdint>

namespace Corvel::Audio::VSTHost
{

// A new[] copy of the text in which every invalid UTF-8 sequence is replaced by U+FFFD;
// null for null. Plug-ins hand us texts in whatever encoding they like.
char* ReplaceInvalidUTF8(const char* text);

// One parameter of a hosted VST2 plug-in as a data-model capture object whose value is
// the plug-in's normalised value (0..1). Elements live in the collection's array
// (CVSTHostParamsAdapter), which initialises them once and never moves them.
class CVSTHostParamAdapter
    : public virtual DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>
{
public:
    using IConstParamInfo = DataModel::Objects::IConstParamInfo;

    // Name, unit and value texts; percent texts unless the plug-in answers the
    // vendor-specific display requests.
    class CVSTParamInfoAdapter : public virtual IConstParamInfo, public DataModel::Objects::IParamValueToText
    {
    public:
        explicit CVSTParamInfoAdapter(const CVSTHostParamAdapter& owner);
        CVSTParamInfoAdapter(const CVSTParamInfoAdapter&) = delete;
        CVSTParamInfoAdapter& operator=(const CVSTParamInfoAdapter&) = delete;
        ~CVSTParamInfoAdapter() override;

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

        void ValueToText(char*& text, double value) const override;
        bool TextToValue(const char* text, double& value) const override;
        // A converter on the same parameter in its initial state (percent texts); must not
        // outlive the parameter.
        IParamValueToText* Clone() const override;

        // Reads name and unit again from the plug-in.
        void Refresh();
        bool HasVendorSpecific() const { return m_bVendorSpecific; }
        void SetVendorSpecific(bool on) { m_bVendorSpecific = on; }
        bool IsPercent() const { return m_bPercent; }

    private:
        bool m_bVendorSpecific = false;
        const CVSTHostParamAdapter* m_pOwner;
        Core::CCharString m_Unit;
        Core::CCharString m_Name;
        Core::CCharString m_Comment;
        // Name and unit are re-read only when the vendor-specific flag changes: never
        // notified.
        mutable Core::CEventProvider m_InfoChanged;
        DataModel::Objects::CLinearPositionMapper m_Mapper;
        bool m_bPercent = true;
    };

    CVSTHostParamAdapter();
    CVSTHostParamAdapter(const CVSTHostParamAdapter&) = delete;
    CVSTHostParamAdapter& operator=(const CVSTHostParamAdapter&) = delete;
    ~CVSTHostParamAdapter() override;

    // Binds the element to the effect (not owned), the host call-back and its index, and
    // reads descriptor and label.
    void Init(Platform::VST2::AEffect* effect, Platform::VST2::audioMasterCallback hostCallback,
              std::int32_t index);

    Core::IEventProvider& GetValueChangedEvent() const override;
    // Asks the plug-in every time; 0.0 without an effect.
    double GetValue() const override;
    const IConstParamInfo& GetInfo() const override;
    const DataModel::IConstObjectInfo& GetObjectInfo() const override;
    // The plug-in's display text and label, or the percent of the value.
    char* GetValueAsText() const override;
    bool SetValueFromText(const char* text) override;
    // A changed value goes to the plug-in and, as the plug-in's own automation would, to
    // the host call-back.
    void SetValue(double value) override;
    void BeginCapture() override;
    void EndCapture() override;
    bool IsCaptured() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;

    // ---- from the host call-back, on whatever thread the plug-in calls from ----
    void NotifyValueChanged();
    void OnPluginBeginEdit();
    void OnPluginEndEdit();

    void SetCockosExtensions(bool on);

    std::int32_t GetIndex() const { return m_Index; }
    Platform::VST2::AEffect* GetEffect() const { return m_pEffect; }
    const char* GetLabel() const { return m_Label.GetString(); }

private:
    Platform::VST2::VstIntPtr Dispatch(std::int32_t opcode, Platform::VST2::VstIntPtr value, void* ptr,
                                       float opt) const;

    std::int32_t m_Index = 0;
    Platform::VST2::AEffect* m_pEffect = nullptr;
    mutable System::CMTEventProvider m_ValueChanged;
    mutable System::CMTEventProvider m_CaptureBegun;
    mutable System::CMTEventProvider m_CaptureEnded;
    std::atomic<bool> m_bCaptured{false};
    Platform::VST2::audioMasterCallback m_HostCallback = nullptr;
    CVSTParamInfoAdapter m_Descriptor;
    Core::CCharString m_Label;
};

} // namespace Corvel::Audio::VSTHost

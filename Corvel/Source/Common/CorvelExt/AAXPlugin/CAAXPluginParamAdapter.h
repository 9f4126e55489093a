#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "Audio/Plugin/IPluginGUIConnections.h"
#include "Core/CCharString.h"
#include "DataModel/CParamInfo.h"
#include "System/CMTEventProvider.h"

namespace CorvelExt::AAXPlugin
{

class CAAXPluginParameter;

// One plug-in parameter on the AAX side: the core's host adapter of that parameter. The
// core writes the plug-in's values into it and reads the host's from it; values, edit
// gestures and host echoes become AAX parameter calls and back.
class CAAXPluginParamAdapter : public virtual Corvel::Audio::Plugin::IPluginGUIConnections::IParam
{
public:
    using IConstParamInfo = Corvel::DataModel::Objects::IConstParamInfo;

    // The longest identifier the host keeps, in bytes.
    static constexpr std::int32_t kMaxIdentifierLength = 31;

    // Copies the description and attaches its metadata (not owned); the value starts at the
    // description's default. The identifier is given by the collection that fills it.
    explicit CAAXPluginParamAdapter(const IConstParamInfo& description);
    CAAXPluginParamAdapter(const CAAXPluginParamAdapter&) = delete;
    CAAXPluginParamAdapter& operator=(const CAAXPluginParamAdapter&) = delete;
    ~CAAXPluginParamAdapter() override;

    // ---- the data model's capture object ----
    Corvel::Core::IEventProvider& GetValueChangedEvent() const override;
    double GetValue() const override; // audio thread
    const Corvel::DataModel::IConstObjectInfo& GetObjectInfo() const override;
    const IConstParamInfo& GetInfo() const override;
    char* GetValueAsText() const override;
    bool SetValueFromText(const char* text) override;
    // The plug-in sets the parameter: the host hears it as a touch, a set-value request
    // and a release, or, before it is connected, through an immediate update.
    void SetValue(double value) override;
    void BeginCapture() override;
    void EndCapture() override;
    bool IsCaptured() const override;
    Corvel::Core::IEventProvider& GetCaptureBegunEvent() const override;
    Corvel::Core::IEventProvider& GetCaptureEndedEvent() const override;

    // ---- the AAX side ----
    // Not owned; null unbinds.
    void SetParameter(CAAXPluginParameter* parameter);
    CAAXPluginParameter* GetParameter() const;
    // Unbinds the parameter only when it is the bound one (a parameter going away).
    void Unbind(const CAAXPluginParameter* parameter);
    // Set before the AAX parameter is made, never while the host reads it.
    void SetIdentifier(const char* identifier);
    const char* GetIdentifier() const { return m_Identifier.GetString(); }
    // An output value from the plug-in, published without telling the host's automation.
    void UpdateFromPlugin(double value); // audio thread
    // The host set the parameter. Its echo of a value the plug-in posted comes back
    // rounded to the host's resolution and does not overwrite the plug-in's exact value.
    void OnHostValue(double normalized);

    // The identifier text for a name: at most kMaxIdentifierLength bytes, cut at a whole
    // UTF-8 character; when isTaken reports the text as used, the tail gives way to "~2",
    // "~3", ... until a free text is found.
    template <class Taken>
    static Corvel::Core::CCharString MakeIdentifier(const char* name, const Taken& isTaken);

private:
    static Corvel::Core::CCharString CutIdentifier(const char* text, std::int32_t maximum);

    std::atomic<CAAXPluginParameter*> m_pParameter{nullptr};
    Corvel::DataModel::Objects::CParamInfo m_Info;
    mutable Corvel::System::CMTEventProvider m_ValueChanged;
    mutable Corvel::System::CMTEventProvider m_CaptureBegun;
    mutable Corvel::System::CMTEventProvider m_CaptureEnded;
    std::atomic<std::uint8_t> m_Capturing{0};
    // Written by the host's threads and the core's.
    std::atomic<double> m_Value{0.0};
    Corvel::Core::CCharString m_Identifier;
};

template <class Taken>
Corvel::Core::CCharString CAAXPluginParamAdapter::MakeIdentifier(const char* name, const Taken& isTaken)
{
    Corvel::Core::CCharString identifier = CutIdentifier(name != nullptr ? name : "", kMaxIdentifierLength);
    for (std::int32_t n = 2; isTaken(identifier.GetString()) && n < 1000000; ++n)
    {
        char suffix[16];
        const int length = std::snprintf(suffix, sizeof(suffix), "~%d", n);
        identifier = CutIdentifier(name != nullptr ? name : "", kMaxIdentifierLength - length);
        identifier.Append(suffix);
    }
    return identifier;
}

} // namespace CorvelExt::AAXPlugin

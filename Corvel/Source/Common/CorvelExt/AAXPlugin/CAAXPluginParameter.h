#pragma once

#include <cstdint>

#include "DataModel/IConstParamInfo.h"
#include "Platform/AAX/AAX_CParameter.h"
#include "System/CCriticalSection.h"

namespace CorvelExt::AAXPlugin
{

class CAAXPluginParamAdapter;

// One plug-in parameter as the AAX host sees it, bound to its adapter: the host's values
// reach the adapter, and the plug-in's values reach the host through the adapter. The
// names may change while the host reads them and are guarded by their own lock.
class CAAXPluginParameter : public AAX_CParameter<double>
{
public:
    using IConstParamInfo = Corvel::DataModel::Objects::IConstParamInfo;

    // Identified by the adapter's identifier and named prefix + the description's name;
    // binds itself to the adapter. Neither the adapter nor the description is owned; both
    // outlive the parameter.
    CAAXPluginParameter(CAAXPluginParamAdapter& adapter, const IConstParamInfo& description,
                        const char* prefix);
    // Unbinds the adapter when it is still bound to this parameter.
    ~CAAXPluginParameter() override;

    AAX_CString Name() const override;
    void SetName(const AAX_CString& name) override;
    AAX_CString ShortenedName(std::int32_t length) const override;
    // The host's value, then the adapter hears of it.
    void UpdateNormalizedValue(double normalizedValue) override;
    // The same without the host being told.
    virtual void UpdateNormalizedValueSilently(double normalizedValue); // audio thread

    // full = prefix + name: the full name, and short names of 16 (of full), 8 and 4
    // characters (of the name alone).
    void SetNames(const char* name, const char* prefix);
    // The value, and as default its constrained form, without any notification.
    void SetCurrentAndDefaultValue(double value);

    // ---- for the adapter ----
    double RealToNormalized(double value) const;      // audio thread
    double NormalizedToReal(double normalized) const; // audio thread
    // True when the host automates the parameter (an automation delegate is attached).
    bool IsHostConnected() const { return GetAutomationDelegate() != nullptr; }
    // Asks the host to set the normalised value; it answers through UpdateNormalizedValue.
    void RequestValue(double normalized);
    // Takes the value at once and reports it even when it did not change.
    void UpdateNormalizedValueNotifying(double normalized);

    CAAXPluginParamAdapter& GetAdapter() const { return m_Adapter; }

    // The host's step count for a value type and range.
    static std::uint32_t StepCountOf(const IConstParamInfo& description);

private:
    CAAXPluginParamAdapter& m_Adapter;
    mutable Corvel::System::CCriticalSection m_NameLock;
    bool m_ShortNamesAdded = false;
};

} // namespace CorvelExt::AAXPlugin

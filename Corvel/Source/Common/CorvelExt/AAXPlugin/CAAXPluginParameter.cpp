#include "CorvelExt/AAXPlugin/CAAXPluginParameter.h"

#include <cmath>
#include <mutex>
#include <string>

#include "CorvelExt/AAXPlugin/CAAXCustomTaperDelegate.h"
#include "CorvelExt/AAXPlugin/CAAXPluginDisplayDelegate.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParamAdapter.h"
#include "Graphics/AbbreviateText.h"
#include "System/CScopedLock.h"

namespace CorvelExt::AAXPlugin
{

namespace
{

using Corvel::DataModel::Objects::kParamBinary;
using Corvel::DataModel::Objects::kParamBoolean;
using Corvel::DataModel::Objects::kParamInteger;

// Lengths of the short names hosts pick from: of the whole prefixed name, then of the name alone.
constexpr std::int32_t kLongShortName = 16;
constexpr std::int32_t kMediumShortName = 8;
constexpr std::int32_t kShortestName = 4;
constexpr std::uint32_t kRealSteps = 1024;

bool IsReal(std::int32_t valueType)
{
    return valueType != kParamBoolean && valueType != kParamBinary && valueType != kParamInteger;
}

CAAXPluginDisplayDelegate MakeDisplayDelegate(const Corvel::DataModel::Objects::IConstParamInfo& description)
{
    const Corvel::DataModel::Objects::IParamValueToText* converter = description.GetValueToText();
    return CAAXPluginDisplayDelegate(converter != nullptr ? converter->Clone() : nullptr,
                                     description.GetUnit());
}

} // namespace

CAAXPluginParameter::CAAXPluginParameter(CAAXPluginParamAdapter& adapter, const IConstParamInfo& description,
                                         const char* prefix)
    : AAX_CParameter<double>(adapter.GetIdentifier(), AAX_CString(), description.GetDefaultValue(),
                             CAAXCustomTaperDelegate(adapter, description), MakeDisplayDelegate(description),
                             true),
      m_Adapter(adapter)
{
    adapter.SetParameter(this);
    SetValueWithDouble(description.GetDefaultValue());
    SetNumberOfSteps(StepCountOf(description));
    SetType(IsReal(description.GetValueType()) ? AAX_eParameterType_Continuous : AAX_eParameterType_Discrete);
    SetNames(description.GetName(), prefix);
}

CAAXPluginParameter::~CAAXPluginParameter()
{
    m_Adapter.Unbind(this);
}

AAX_CString CAAXPluginParameter::Name() const
{
    Corvel::System::CScopedLock lock(m_NameLock);
    return AAX_CParameter<double>::Name();
}

void CAAXPluginParameter::SetName(const AAX_CString& name)
{
    Corvel::System::CScopedLock lock(m_NameLock);
    AAX_CParameter<double>::SetName(name);
}

AAX_CString CAAXPluginParameter::ShortenedName(std::int32_t length) const
{
    Corvel::System::CScopedLock lock(m_NameLock);
    return AAX_CParameter<double>::ShortenedName(length);
}

void CAAXPluginParameter::UpdateNormalizedValue(double normalizedValue)
{
    AAX_CParameter<double>::UpdateNormalizedValue(normalizedValue);
    m_Adapter.OnHostValue(normalizedValue);
}

void CAAXPluginParameter::UpdateNormalizedValueSilently(double normalizedValue) // audio thread
{
    // The update without its report, rather than with the host's delegate taken away for
    // the call: the audio thread and the core's thread both publish outputs, and a delegate
    // swapped out by one would be put back wrong by the other.
    StoreValue(NormalizedToReal(normalizedValue));
    SetNeedNotify(false);
    m_Adapter.OnHostValue(normalizedValue);
}

void CAAXPluginParameter::SetNames(const char* name, const char* prefix)
{
    const std::string plain = name != nullptr ? name : "";
    const std::string full = std::string(prefix != nullptr ? prefix : "") + plain;
    Corvel::System::CScopedLock lock(m_NameLock);
    if (m_ShortNamesAdded && AAX_CParameter<double>::Name() == full.c_str())
        return;
    AAX_CParameter<double>::SetName(AAX_CString(full));
    // Made anew for every name: short names kept from an earlier, longer name would
    // still be handed out for the short lengths.
    ClearShortenedNames();
    AddShortenedName(AAX_CString(Corvel::Graphics::AbbreviateText(full.c_str(), kLongShortName)));
    AddShortenedName(AAX_CString(Corvel::Graphics::AbbreviateText(plain.c_str(), kMediumShortName)));
    AddShortenedName(AAX_CString(Corvel::Graphics::AbbreviateText(plain.c_str(), kShortestName)));
    m_ShortNamesAdded = true;
}

void CAAXPluginParameter::SetCurrentAndDefaultValue(double value)
{
    SetDefaultValue(value);
    StoreValue(value);
    SetNeedNotify(false);
}

double CAAXPluginParameter::RealToNormalized(double value) const // audio thread
{
    const AAX_ITaperDelegate<double>* taper = TaperDelegate();
    return taper != nullptr ? taper->RealToNormalized(value) : 0.0;
}

double CAAXPluginParameter::NormalizedToReal(double normalized) const // audio thread
{
    const AAX_ITaperDelegate<double>* taper = TaperDelegate();
    return taper != nullptr ? taper->NormalizedToReal(normalized) : 0.0;
}

void CAAXPluginParameter::RequestValue(double normalized)
{
    if (AAX_IAutomationDelegate* delegate = GetAutomationDelegate())
        delegate->PostSetValueRequest(Identifier(), normalized);
}

void CAAXPluginParameter::UpdateNormalizedValueNotifying(double normalized)
{
    SetNeedNotify(true);
    UpdateNormalizedValue(normalized);
}

std::uint32_t CAAXPluginParameter::StepCountOf(const IConstParamInfo& description)
{
    const std::int32_t type = description.GetValueType();
    if (type == kParamBoolean || type == kParamBinary)
        return 2;
    if (type != kParamInteger)
        return kRealSteps;
    // A range no step count can hold (not a number, huge) counts as continuous.
    const double steps = std::fabs(description.GetMaxValue() - description.GetMinValue()) + 1.5;
    return steps >= 1.0 && steps < 4294967295.0 ? static_cast<std::uint32_t>(steps) : kRealSteps;
}

} // namespace CorvelExt::AAXPlugin

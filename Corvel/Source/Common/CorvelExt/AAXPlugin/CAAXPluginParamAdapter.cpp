/*
 * Holds one parameter's exact real value and passes changes between the plug-in and the AAX
 * parameter bound to it. SetValue and UpdateFromPlugin carry changes outwards, OnHostValue carries
 * them inwards, and each stores the value before notifying listeners. The outward paths come back
 * through the parameter into OnHostValue, which must recognise the value as its own and stop.
 * These three methods drop their input while no parameter is bound, so SetParameter has to come
 * first.
 */
#include "CorvelExt/AAXPlugin/CAAXPluginParamAdapter.h"

#include <cmath>
#include <cstring>

#include "CorvelExt/AAXPlugin/CAAXPluginParameter.h"
#include "DataModel/CaptureObjectHelpers.h"

namespace CorvelExt::AAXPlugin
{

namespace
{

bool IsNaN(double value)
{
    // NaN is the one value that compares unequal to itself.
    return value != value;
}

// The host's 32-bit form of a normalised value.
std::int64_t ToHostResolution(double normalized)
{
    const double clamped = normalized < 0.0 ? 0.0 : (normalized > 1.0 ? 1.0 : normalized);
    // Adding 0.5 before the floor rounds to the nearest step: 0.0 gives -2147483648, 0.5 gives 0
    // and 1.0 gives 2147483647.
    return static_cast<std::int64_t>(std::floor(clamped * 4294967295.0 - 2147483648.0 + 0.5));
}

// True at the first byte of a UTF-8 character (not a continuation byte).
bool StartsCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
}

} // namespace

CAAXPluginParamAdapter::CAAXPluginParamAdapter(const IConstParamInfo& description)
{
    m_Info.CopyPropertiesFrom(description);
    m_Info.AttachMetadata(description.GetMetadata(), false);
    m_Value.store(description.GetDefaultValue());
}

CAAXPluginParamAdapter::~CAAXPluginParamAdapter() = default;

Corvel::Core::IEventProvider& CAAXPluginParamAdapter::GetValueChangedEvent() const
{
    return m_ValueChanged;
}

double CAAXPluginParamAdapter::GetValue() const // audio thread
{
    return m_Value.load(std::memory_order_acquire);
}

const Corvel::DataModel::IConstObjectInfo& CAAXPluginParamAdapter::GetObjectInfo() const
{
    return m_Info;
}

const CAAXPluginParamAdapter::IConstParamInfo& CAAXPluginParamAdapter::GetInfo() const
{
    return m_Info;
}

char* CAAXPluginParamAdapter::GetValueAsText() const
{
    return Corvel::DataModel::FormatValueWithUnit(m_Info, GetValue());
}

bool CAAXPluginParamAdapter::SetValueFromText(const char* text)
{
    return Corvel::DataModel::SetValueFromText(*this, text);
}

void CAAXPluginParamAdapter::SetValue(double value)
{
    CAAXPluginParameter* parameter = m_pParameter.load(std::memory_order_acquire);
    // Leaving on an unchanged value also ends the loop that would arise if a listener of the
    // change event set the same value again.
    if (IsNaN(value) || parameter == nullptr || value == m_Value.load(std::memory_order_acquire))
        return;
    // The store must precede the parameter calls. UpdateNormalizedValueNotifying reaches
    // OnHostValue before it returns, and against the old value that would count as a host change
    // and notify listeners a second time.
    m_Value.store(value, std::memory_order_release);
    const double normalized = parameter->RealToNormalized(value);
    if (parameter->IsHostConnected())
    {
        // The host applies the request later through UpdateNormalizedValue.
        parameter->Touch();
        parameter->RequestValue(normalized);
        parameter->Release();
    }
    else
    {
        parameter->UpdateNormalizedValueNotifying(normalized);
    }
    m_ValueChanged.Notify();
}

void CAAXPluginParamAdapter::BeginCapture()
{
    // Captures are a flag, not a count: only the call that turns 0 into 1 touches the parameter
    // and notifies. After two begins, the first end finishes the capture.
    if (m_Capturing.exchange(1, std::memory_order_acq_rel) == 1)
        return;
    if (CAAXPluginParameter* parameter = m_pParameter.load(std::memory_order_acquire))
        parameter->Touch();
    m_CaptureBegun.Notify();
}

void CAAXPluginParamAdapter::EndCapture()
{
    // An end without a matching begin stops here, so it sends neither a release nor an event.
    if (m_Capturing.exchange(0, std::memory_order_acq_rel) != 1)
        return;
    if (CAAXPluginParameter* parameter = m_pParameter.load(std::memory_order_acquire))
        parameter->Release();
    m_CaptureEnded.Notify();
}

bool CAAXPluginParamAdapter::IsCaptured() const
{
    return m_Capturing.load(std::memory_order_acquire) == 1;
}

Corvel::Core::IEventProvider& CAAXPluginParamAdapter::GetCaptureBegunEvent() const
{
    return m_CaptureBegun;
}

Corvel::Core::IEventProvider& CAAXPluginParamAdapter::GetCaptureEndedEvent() const
{
    return m_CaptureEnded;
}

void CAAXPluginParamAdapter::SetParameter(CAAXPluginParameter* parameter)
{
    m_pParameter.store(parameter, std::memory_order_release);
}

CAAXPluginParameter* CAAXPluginParamAdapter::GetParameter() const
{
    return m_pParameter.load(std::memory_order_acquire);
}

void CAAXPluginParamAdapter::Unbind(const CAAXPluginParameter* parameter)
{
    // A failed exchange writes the current pointer into expected, hence the local copy. If a newer
    // parameter has already bound itself, the addresses differ and its binding stays.
    CAAXPluginParameter* expected = const_cast<CAAXPluginParameter*>(parameter);
    m_pParameter.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

void CAAXPluginParamAdapter::SetIdentifier(const char* identifier)
{
    m_Identifier = identifier != nullptr ? identifier : "";
}

void CAAXPluginParamAdapter::UpdateFromPlugin(double value) // audio thread
{
    CAAXPluginParameter* parameter = m_pParameter.load(std::memory_order_acquire);
    if (IsNaN(value) || parameter == nullptr || value == m_Value.load(std::memory_order_acquire))
        return;
    m_Value.store(value, std::memory_order_release);
    // This too calls OnHostValue on the way, so the value is stored beforehand. Unlike SetValue,
    // no touch, request or release goes out.
    parameter->UpdateNormalizedValueSilently(parameter->RealToNormalized(value));
    m_ValueChanged.Notify();
}

void CAAXPluginParamAdapter::OnHostValue(double normalized)
{
    CAAXPluginParameter* parameter = m_pParameter.load(std::memory_order_acquire);
    if (IsNaN(normalized) || parameter == nullptr)
        return;
    const double current = m_Value.load(std::memory_order_acquire);
    const double ownNormalized = parameter->RealToNormalized(current);
    const double value = parameter->NormalizedToReal(normalized);
    // Values within one host step count as an echo: with an own position of 0.5, an incoming
    // 0.5000000001 also maps to step 0 and is ignored, while 0.5000000003 maps to step 1 and goes
    // on. The last two tests drop a position that the taper turns into the same real value or into
    // NaN.
    if (normalized == ownNormalized || ToHostResolution(normalized) == ToHostResolution(ownNormalized) ||
        value == current || IsNaN(value))
        return;
    m_Value.store(value, std::memory_order_release);
    m_ValueChanged.Notify();
}

Corvel::Core::CCharString CAAXPluginParamAdapter::CutIdentifier(const char* text, std::int32_t maximum)
{
    std::int32_t length = static_cast<std::int32_t>(std::strlen(text));
    if (length > maximum)
    {
        // Here text[length] is the first byte left out, so the cut is whole once that byte starts
        // a character. With a limit of 31 and a two-byte character at bytes 30 and 31, the length
        // drops to 30. A negative limit gives an empty text.
        length = maximum < 0 ? 0 : maximum;
        // A character cut in half would leave the host an invalid text.
        while (length > 0 && !StartsCharacter(text[length]))
            --length;
    }
    Corvel::Core::CCharString result;
    result.SetData(length + 1, text);
    return result;
}

} // namespace CorvelExt::AAXPlugin

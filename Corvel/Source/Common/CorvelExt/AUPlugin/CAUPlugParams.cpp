/*
 * Turns the core's parameters into what an Audio Unit host sees: ids, descriptions, value texts
 * and change notices. Ids run through the input adapters and then the output adapters, and
 * GetAdapterOfID is the lookup that SetParameter and both text conversions share. Adapters
 * translate between the core's plain values and the host's 0 to 1 scale, so the code here hands
 * plain values to converters and host values to the unit. The On... handlers carry news the other
 * way, from the core's filter, bypass parameter and pending flag to the host through
 * PropertyChanged or the adapters.
 */
#include <cstring>
#include <memory>
#include <string>

#include "DataModel/DisplayName.h"
#include "CorvelExt/AUPlugin/CAUPlug.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TIConstCaptureObject.h"

namespace CorvelExt::AUPlugin
{

namespace
{

using Corvel::DataModel::Objects::IConstParamInfo;
using Corvel::DataModel::Objects::ReadDisplayName;

constexpr const char* kOutputPrefix = "OUT:";


// Copies the UTF-8 text into the fixed field, cut at a character boundary so that the
// field never ends in half a character.
void CopyNameField(const std::string& text, char (&field)[kAudioUnitParameterNameSize])
{
    // One byte stays free for the terminator. When the text is cut, text[length] is the first byte
    // dropped. If it is a UTF-8 continuation byte (10xxxxxx), the cut falls inside a character, so
    // length steps back to that character's lead byte. With a two-byte character straddling the
    // limit, one step back drops it whole.
    std::size_t length = std::min(text.size(), kAudioUnitParameterNameSize - 1);
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

} // namespace

// audio thread
OSStatus CAUPlug::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                               AudioUnitParameterValue value, UInt32 bufferOffsetInFrames)
{
    const OSStatus status = AUMIDIEffectBase::SetParameter(id, scope, element, value, bufferOffsetInFrames);
    if (scope != kAudioUnitScope_Global)
        return status;
    // Adapter ids exist in global scope alone; an id without an adapter changes nothing here, and
    // the caller gets the base's status.
    if (CAUParamAdapter* adapter = GetAdapterOfID(id))
        adapter->SetFromHost(value);
    return status;
}

// audio thread
CAUParamAdapter* CAUPlug::GetAdapterOfID(AudioUnitParameterID id) const
{
    const auto inputs = static_cast<AudioUnitParameterID>(m_InputAdapters.GetCount());
    const auto outputs = static_cast<AudioUnitParameterID>(m_OutputAdapters.GetCount());
    if (id < inputs)
        return &m_InputAdapters.GetAdapter(static_cast<std::int32_t>(id));
    // id is at least inputs here, so the unsigned subtraction cannot wrap. With 3 inputs and 2
    // outputs, id 4 gives output 1, while id 5 gives 2, which is not below 2, and ends in null.
    if (id - inputs < outputs)
        return &m_OutputAdapters.GetAdapter(static_cast<std::int32_t>(id - inputs));
    return nullptr;
}

OSStatus CAUPlug::GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                                   AudioUnitParameterInfo& outInfo)
{
    // Clears the host's struct first, so that fields not set below read as zero and a failed
    // string creation leaves a null cfNameString.
    std::memset(&outInfo, 0, sizeof(outInfo));
    outInfo.flags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_CanRamp |
                    kAudioUnitParameterFlag_IsHighResolution | kAudioUnitParameterFlag_ValuesHaveStrings;
    const auto inputs = static_cast<AudioUnitParameterID>(m_InputAdapters.GetCount());
    const auto outputs = static_cast<AudioUnitParameterID>(m_OutputAdapters.GetCount());
    // This depends on the unit as a whole, not on the id asked for: one output parameter or one
    // non-persistent input marks every parameter.
    if (outputs > 0 || m_NonPersistent)
        outInfo.flags |= kAudioUnitParameterFlag_IsElementMeta;
    if (scope != kAudioUnitScope_Global)
        return kAudioUnitErr_InvalidParameter;
    if (id < inputs)
    {
        outInfo.flags |= kAudioUnitParameterFlag_IsWritable;
        return FillParameterInfo(false, static_cast<std::int32_t>(id), outInfo);
    }
    if (id - inputs < outputs)
    {
        outInfo.flags |= kAudioUnitParameterFlag_IsWritable;
        return FillParameterInfo(true, static_cast<std::int32_t>(id - inputs), outInfo);
    }
    return kAudioUnitErr_InvalidParameter;
}

OSStatus CAUPlug::FillParameterInfo(bool output, std::int32_t index, AudioUnitParameterInfo& outInfo)
{
    const std::int32_t count = output ? m_OutputAdapters.GetCount() : m_InputAdapters.GetCount();
    if (index < 0 || index >= count)
        return kAudioUnitErr_InvalidParameter;
    const CAUParamAdapter& adapter =
        output ? m_OutputAdapters.GetAdapter(index) : m_InputAdapters.GetAdapter(index);
    const IConstParamInfo& description = adapter.GetInfo();

    // Input 0, the internal "Bypass", has no name of its own beyond its description's.
    std::string name;
    // The order of the test matters: input 0 never reaches ReadDisplayName. A description without
    // a name gives an empty string, because std::string cannot be built from null.
    if ((!output && index == 0) || !ReadDisplayName(description, name))
        name = description.GetName() != nullptr ? description.GetName() : "";
    if (output)
        name.insert(0, kOutputPrefix);
    outInfo.cfNameString = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
    // CFNameRelease passes the created string to the host, which must release it. Both flags are
    // set only when a string exists; the fixed name field below is filled either way.
    if (outInfo.cfNameString != nullptr)
        outInfo.flags |= kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_CFNameRelease;
    CopyNameField(name, outInfo.name);

    if (description.GetValueType() == Corvel::DataModel::Objects::kParamBoolean)
        outInfo.unit = kAudioUnitParameterUnit_Boolean;
    else
    {
        // CFSTR is a constant string, so no reference is created here that someone would have to
        // release.
        outInfo.unit = kAudioUnitParameterUnit_CustomUnit;
        outInfo.unitName = CFSTR("");
    }
    outInfo.minValue = 0.0f;
    outInfo.maxValue = 1.0f;
    // Initial values lie in id order, inputs before outputs. With 3 inputs, output 1 reads slot 4.
    // A slot past the end, as before the values are recorded, falls back to the description's
    // default.
    const std::size_t slot = static_cast<std::size_t>(index + (output ? m_InputAdapters.GetCount() : 0));
    const double initial =
        slot < m_InitialValues.size() ? m_InitialValues[slot] : description.GetDefaultValue();
    outInfo.defaultValue = adapter.ToHostValue(initial);
    return noErr;
}

// A parameter without a converter, or a converter that yields no text, is no error: the result is
// noErr with a null outString, so callers must test the string too.
OSStatus CAUPlug::ParameterStringFromValue(AudioUnitParameterID id, const AudioUnitParameterValue* value,
                                           CFStringRef& outString)
{
    outString = nullptr;
    const CAUParamAdapter* adapter = GetAdapterOfID(id);
    if (adapter == nullptr)
        return kAudioUnitErr_InvalidElement;

    const double plain = value != nullptr ? adapter->FromHostValue(*value) : adapter->GetValue();
    const auto* converter = adapter->GetInfo().GetValueToText();
    if (converter == nullptr)
        return noErr;
    // raw starts null so that a converter that writes nothing is seen as no text. Otherwise the
    // array it returns is owned here and freed with delete[].
    char* raw = nullptr;
    converter->ValueToText(raw, plain);
    const std::unique_ptr<char[]> text(raw);
    if (!text)
        return noErr;
    std::string result(text.get());
    const char* unit = adapter->GetInfo().GetUnit();
    // A unit is set off by one space, so text 440 with unit Hz becomes "440 Hz"; a null or empty
    // unit adds no trailing space.
    if (unit != nullptr && unit[0] != '\0')
    {
        result += ' ';
        result += unit;
    }
    outString = CFStringCreateWithCString(nullptr, result.c_str(), kCFStringEncodingUTF8);
    return noErr;
}

OSStatus CAUPlug::ParameterValueFromString(AudioUnitParameterID id, CFStringRef text,
                                           AudioUnitParameterValue& outValue)
{
    const CAUParamAdapter* adapter = GetAdapterOfID(id);
    if (adapter == nullptr)
        return kAudioUnitErr_InvalidElement;
    if (text == nullptr)
        return kAudioUnitErr_InvalidPropertyValue;

    // The worst case for UTF-8 plus the terminator. CoreFoundation returns kCFNotFound (-1) when
    // the size would overflow, which the added 1 turns into 0, and the test below rejects it
    // before any allocation.
    const CFIndex size =
        CFStringGetMaximumSizeForEncoding(CFStringGetLength(text), kCFStringEncodingUTF8) + 1;
    if (size <= 0)
        return kAudioUnitErr_InvalidPropertyValue;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(size)]);
    if (!buffer || !CFStringGetCString(text, buffer.get(), size, kCFStringEncodingUTF8))
        return kAudioUnitErr_InvalidPropertyValue;
    const auto* converter = adapter->GetInfo().GetValueToText();
    double value = 0.0;
    // outValue is written only after the text has parsed, so a failure leaves the caller's value
    // as it was.
    if (converter == nullptr || !converter->TextToValue(buffer.get(), value))
        return kAudioUnitErr_InvalidPropertyValue;
    outValue = adapter->ToHostValue(value);
    return noErr;
}

void CAUPlug::SetBypassEffect(bool flag)
{
    // The base's flag is set before the parameter. When OnBypassParameterChanged then runs for
    // this change, it finds both sides equal and stops, instead of announcing the property a
    // second time.
    AUMIDIEffectBase::SetBypassEffect(flag);
    if (m_InputAdapters.GetCount() > 0)
        m_InputAdapters.GetAdapter(0).SetValueAndNotifyHost(flag ? 1.0 : 0.0);
}

void CAUPlug::OnBypassParameterChanged()
{
    if (m_InputAdapters.GetCount() == 0)
        return;
    // Strictly above the threshold: exactly 0.5 counts as not bypassed.
    const bool on = m_InputAdapters.GetAdapter(0).GetValue() > kBypassThreshold;
    if (on == IsBypassEffect())
        return;
    // The base's own store: the parameter is where the change came from.
    AUMIDIEffectBase::SetBypassEffect(on);
    PropertyChanged(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0);
}

void CAUPlug::OnFilterStateChanged()
{
    CAudioPluginInternalsBase& core = *m_pInternals;
    Corvel::Audio::DSP::IFilter* filter = core.GetMainFilter();
    if (filter == nullptr)
        return;
    m_ReportedTail.store(filter->GetTailLength(), std::memory_order_release);
    // No block may run now: the filter itself tells its latency.
    const std::int32_t latency = filter->GetLatency();
    // The exchange stores the new latency and returns the old one in a single step, so the host is
    // told only when the number differs. The store comes first, so a host that asks during the
    // notice can already read the new value.
    if (m_ReportedLatency.exchange(latency, std::memory_order_acq_rel) != latency)
        PropertyChanged(kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0);
    // The shorter of the two lists sets the count, so neither is read past its end: 3 values over
    // 2 adapters update 2.
    const auto& values = filter->GetOutputParamsValues();
    const std::int32_t count = std::min(values.GetCount(), m_OutputAdapters.GetCount());
    for (std::int32_t k = 0; k < count; ++k)
        m_OutputAdapters.GetAdapter(k).SetValue(values.GetValue(k));
}

void CAUPlug::OnParameterInfoTimer()
{
    // Consuming the flag joins all changes since the last tick into one round of notices, and an
    // idle tick costs just this test.
    if (!m_pInternals->ConsumePendingFlag())
        return;
    const std::int32_t inputs = m_InputAdapters.GetCount();
    const std::int32_t outputs = m_OutputAdapters.GetCount();
    // Only parameters that can carry a name of their own can have changed it.
    for (std::int32_t i = 1; i < inputs; ++i)
        if (m_InputAdapters.GetAdapter(i).GetInfo().GetMetadata() != nullptr)
            PropertyChanged(kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global,
                            static_cast<AudioUnitElement>(i));
    // The element of the notice carries the parameter id, hence inputs + k. Outputs start at 0, as
    // none of them is internal like input 0.
    for (std::int32_t k = 0; k < outputs; ++k)
        if (m_OutputAdapters.GetAdapter(k).GetInfo().GetMetadata() != nullptr)
            PropertyChanged(kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global,
                            static_cast<AudioUnitElement>(inputs + k));
}

} // namespace CorvelExt::AUPlugin

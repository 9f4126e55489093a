/*
 * Presents one plug-in parameter as a value with texts, asking the plug-in for the current value
 * on each read instead of caching it. The nested descriptor converts texts through its owner's
 * Dispatch, using either the plug-in's vendor-specific answers or percent. Init has to bind effect
 * and index before anything reaches the plug-in; without an effect the methods fall back to
 * neutral results. Edits made here are reported to the host call-back, while edits begun in the
 * plug-in are reported to the event listeners, and both share m_bCaptured.
 */
#include "Audio/VSTHost/CVSTHostParamAdapter.h"

#include "Core/StringHelpers.h"
#include "DataModel/ParamValueFunctions.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace Corvel::Audio::VSTHost
{

namespace VST2 = Platform::VST2;

namespace
{

// The vendor-specific requests succeed with this answer or more.
constexpr VST2::VstIntPtr kVendorSpecificAnswer = 0xBEEF;
// Buffers of this size are handed to the plug-in zeroed, and their last byte is reset before the
// text is read as a string, so at most 255 characters survive.
constexpr std::size_t kTextSize = 256;
constexpr std::size_t kDisplaySize = 257;

// Length of the valid UTF-8 sequence at text[0], or 0 when it is not one (overlong forms,
// surrogates and values above U+10FFFF included).
std::size_t ValidSequenceLength(const unsigned char* text, std::size_t available)
{
    const unsigned char lead = text[0];
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // Bounds for the second byte only; some lead bytes narrow them. ED 9F BF is U+D7FF and passes,
    // while ED A0 80 would be the surrogate U+D800 and is refused.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    else
        return 0;
    // Has to come before text[1] is read: a sequence cut off at the end of the text must not be
    // read past its end.
    if (available < length)
        return 0;
    if (text[1] < low || text[1] > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (text[k] < 0x80 || text[k] > 0xBF)
            return 0;
    return length;
}

// Passes 0.25 on as 25 with the integer type; the result stays null if the formatter sets nothing.
char* FormatPercent(double value)
{
    char* text = nullptr;
    DataModel::Objects::FormatValueByType(text, DataModel::Objects::kParamInteger, value * 100.0);
    return text;
}

// A parsed 12.5 becomes 0.125. The range is not limited here, so 150 becomes 1.5, and value is
// left untouched on failure.
bool ParsePercent(const char* text, double& value)
{
    double number = 0.0;
    if (!DataModel::Objects::ParseValue(text, number, DataModel::Objects::kParamReal))
        return false;
    value = number * 0.01;
    return true;
}

} // namespace

// The caller releases the result with delete[], as Refresh does. Null also means that memory ran
// out, so callers have to allow for it with non-null text too.
char* ReplaceInvalidUTF8(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const std::size_t size = std::strlen(text);
    try
    {
        std::string result;
        result.reserve(size);
        std::size_t k = 0;
        while (k < size)
        {
            const std::size_t length = ValidSequenceLength(bytes + k, size - k);
            if (length == 0)
            {
                // For the bytes E2 82 41 the lead is refused because 41 is no continuation; 82 is
                // then skipped with it, leaving one replacement followed by "A".
                result += "\xEF\xBF\xBD";
                ++k;
                // The continuation bytes of a broken sequence belong to its one replacement.
                while (k < size && bytes[k] >= 0x80 && bytes[k] <= 0xBF)
                    ++k;
                continue;
            }
            result.append(text + k, length);
            k += length;
        }
        return Core::DuplicateString(result.c_str());
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// ---- CVSTParamInfoAdapter ----

CVSTHostParamAdapter::CVSTParamInfoAdapter::CVSTParamInfoAdapter(const CVSTHostParamAdapter& owner)
    : m_pOwner(&owner), m_Mapper(DataModel::Objects::kParamReal, 0.0, 1.0)
{
}

CVSTHostParamAdapter::CVSTParamInfoAdapter::~CVSTParamInfoAdapter() = default;

const char* CVSTHostParamAdapter::CVSTParamInfoAdapter::GetName() const
{
    return Core::NonNullString(m_Name.GetString());
}

const char* CVSTHostParamAdapter::CVSTParamInfoAdapter::GetComment() const
{
    return Core::NonNullString(m_Comment.GetString());
}

const Runtime::IClonableNamedObjectsFactory* CVSTHostParamAdapter::CVSTParamInfoAdapter::GetMetadata() const
{
    return nullptr;
}

Core::IEventProvider& CVSTHostParamAdapter::CVSTParamInfoAdapter::GetEventProvider() const
{
    return m_InfoChanged;
}

std::int32_t CVSTHostParamAdapter::CVSTParamInfoAdapter::GetValueType() const
{
    return DataModel::Objects::kParamReal;
}

const char* CVSTHostParamAdapter::CVSTParamInfoAdapter::GetUnit() const
{
    return Core::NonNullString(m_Unit.GetString());
}

const DataModel::Objects::IParamValueToText*
CVSTHostParamAdapter::CVSTParamInfoAdapter::GetValueToText() const
{
    return this;
}

const DataModel::Objects::IParamPositionMapper*
CVSTHostParamAdapter::CVSTParamInfoAdapter::GetPositionMapper() const
{
    return &m_Mapper;
}

double CVSTHostParamAdapter::CVSTParamInfoAdapter::GetMinValue() const
{
    return 0.0;
}

double CVSTHostParamAdapter::CVSTParamInfoAdapter::GetDefaultValue() const
{
    return 0.0;
}

double CVSTHostParamAdapter::CVSTParamInfoAdapter::GetMaxValue() const
{
    return 1.0;
}

// Converts the given value, which need not be the parameter's current one; that takes the
// vendor-specific request, with the value travelling in opt. When the plug-in gives no such
// answer, the percent text is used.
void CVSTHostParamAdapter::CVSTParamInfoAdapter::ValueToText(char*& text, double value) const
{
    text = nullptr;
    if (m_pOwner->m_pEffect == nullptr)
        return;
    if (m_bVendorSpecific)
    {
        char buffer[kTextSize] = {};
        const VST2::VstIntPtr answer = m_pOwner->Dispatch(VST2::effVendorSpecific, VST2::effGetParamDisplay,
                                                          buffer, static_cast<float>(value));
        if (answer >= kVendorSpecificAnswer && buffer[0] != '\0')
        {
            buffer[kTextSize - 1] = '\0';
            text = ReplaceInvalidUTF8(buffer);
            return;
        }
    }
    text = FormatPercent(value);
}

bool CVSTHostParamAdapter::CVSTParamInfoAdapter::TextToValue(const char* text, double& value) const
{
    if (text != nullptr && m_pOwner->m_pEffect != nullptr && m_bVendorSpecific)
    {
        char buffer[kTextSize] = {};
        // strncpy adds no terminator when the text fills the count; the zeroed last byte supplies
        // it.
        std::strncpy(buffer, text, kTextSize - 1);
        const VST2::VstIntPtr answer =
            m_pOwner->Dispatch(VST2::effVendorSpecific, VST2::effString2Parameter, buffer, 0.0F);
        buffer[kTextSize - 1] = '\0';
        double number = 0.0;
        // A buffer the plug-in filled with something else than a number is no answer.
        if (answer >= kVendorSpecificAnswer && buffer[0] != '\0' && Core::ParseDouble(buffer, number) > 0)
        {
            value = number;
            return true;
        }
    }
    // With m_bPercent false the plug-in displays values in its own units, and reading such a text
    // as percent would give a wrong value.
    if (!m_bPercent || text == nullptr)
        return false;
    return ParsePercent(text, value);
}

DataModel::Objects::IParamValueToText* CVSTHostParamAdapter::CVSTParamInfoAdapter::Clone() const
{
    return new (std::nothrow) CVSTParamInfoAdapter(*m_pOwner);
}

void CVSTHostParamAdapter::CVSTParamInfoAdapter::Refresh()
{
    if (m_pOwner->m_pEffect == nullptr)
        return;
    auto readText = [this](std::int32_t opcode, Core::CCharString& target)
    {
        char buffer[kTextSize] = {};
        m_pOwner->Dispatch(opcode, 0, buffer, 0.0F);
        buffer[kTextSize - 1] = '\0';
        char* valid = ReplaceInvalidUTF8(buffer);
        target.SetText(valid != nullptr ? valid : "");
        delete[] valid;
    };
    readText(VST2::effGetParamName, m_Name);
    readText(VST2::effGetParamLabel, m_Unit);
    // Reset on each refresh, because an earlier one may have cleared it while the vendor-specific
    // requests were on.
    m_bPercent = true;
    if (m_bVendorSpecific)
    {
        char buffer[kTextSize] = {};
        // A probe with value 0: a non-empty answer shows that the plug-in can display a value it
        // is handed, so its own label stays as the unit. Otherwise "%" replaces the label read
        // above.
        const VST2::VstIntPtr answer =
            m_pOwner->Dispatch(VST2::effVendorSpecific, VST2::effGetParamDisplay, buffer, 0.0F);
        if (answer >= kVendorSpecificAnswer && buffer[0] != '\0')
        {
            m_bPercent = false;
            return;
        }
    }
    m_Unit.SetText("%");
}

// ---- CVSTHostParamAdapter ----

CVSTHostParamAdapter::CVSTHostParamAdapter() : m_Descriptor(*this) {}

CVSTHostParamAdapter::~CVSTHostParamAdapter() = default;

void CVSTHostParamAdapter::Init(VST2::AEffect* effect, VST2::audioMasterCallback hostCallback,
                                std::int32_t index)
{
    m_pEffect = effect;
    m_HostCallback = hostCallback;
    m_Index = index;
    // Refresh dispatches through the owner's effect and index, so both must be set by now.
    m_Descriptor.Refresh();
    if (effect == nullptr)
        return;
    // The label is kept separately from the descriptor's unit, which may have become "%", because
    // GetValueAsText appends it to the plug-in's own display text.
    char buffer[kTextSize] = {};
    Dispatch(VST2::effGetParamLabel, 0, buffer, 0.0F);
    buffer[kTextSize - 1] = '\0';
    m_Label.SetText(buffer);
}

// Does not test m_pEffect; callers have to do so first.
VST2::VstIntPtr CVSTHostParamAdapter::Dispatch(std::int32_t opcode, VST2::VstIntPtr value, void* ptr,
                                               float opt) const
{
    // The parameter-text opcodes take the parameter in index; the vendor-specific ones
    // take the asked opcode there and the parameter in value.
    if (opcode == VST2::effVendorSpecific)
        return m_pEffect->dispatcher(m_pEffect, opcode, static_cast<VST2::VstInt32>(value), m_Index, ptr,
                                     opt);
    return m_pEffect->dispatcher(m_pEffect, opcode, m_Index, value, ptr, opt);
}

Core::IEventProvider& CVSTHostParamAdapter::GetValueChangedEvent() const
{
    return m_ValueChanged;
}

double CVSTHostParamAdapter::GetValue() const
{
    return m_pEffect != nullptr ? m_pEffect->getParameter(m_pEffect, m_Index) : 0.0;
}

const CVSTHostParamAdapter::IConstParamInfo& CVSTHostParamAdapter::GetInfo() const
{
    return m_Descriptor;
}

const DataModel::IConstObjectInfo& CVSTHostParamAdapter::GetObjectInfo() const
{
    return m_Descriptor;
}

// A display of "-6.0" with the label "dB" gives "-6.0 dB"; an empty display gives the percent of
// the current value.
char* CVSTHostParamAdapter::GetValueAsText() const
{
    if (m_pEffect == nullptr)
        return FormatPercent(0.0);
    char display[kDisplaySize] = {};
    Dispatch(VST2::effGetParamDisplay, 0, display, 0.0F);
    display[kDisplaySize - 1] = '\0';
    if (display[0] == '\0')
        return FormatPercent(GetValue());
    try
    {
        std::string text(display);
        if (!m_Label.IsEmpty())
        {
            text += ' ';
            text += m_Label.GetString();
        }
        // m_Label is stored as the plug-in wrote it, so the repair runs on the joined text and
        // covers both parts.
        return ReplaceInvalidUTF8(text.c_str());
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// The plug-in gets the first try at the text. If it declines, the text is read as percent: "150"
// gives 1.5, which is clamped to 1.0 and goes through SetValue, so the host call-back hears of a
// change.
bool CVSTHostParamAdapter::SetValueFromText(const char* text)
{
    if (m_pEffect == nullptr || text == nullptr)
        return false;
    char buffer[kTextSize] = {};
    std::strncpy(buffer, text, kTextSize - 1);
    if (Dispatch(VST2::effString2Parameter, 0, buffer, 0.0F) != 0)
        return true; // the plug-in converted and set the value itself
    double value = 0.0;
    if (!ParsePercent(text, value))
        return false;
    // Not a number has no place in the plug-in's range.
    if (value != value)
        return false;
    SetValue(std::clamp(value, 0.0, 1.0));
    return true;
}

void CVSTHostParamAdapter::SetValue(double value)
{
    if (m_pEffect == nullptr || value != value)
        return;
    // Compared as float because that is the plug-in's precision: 0.1 as a double differs from 0.1
    // as a float and would look like a change each time.
    const float single = static_cast<float>(value);
    if (single == m_pEffect->getParameter(m_pEffect, m_Index))
        return;
    // The plug-in is set before the host call-back runs, so a GetValue made from within the
    // call-back already asks a plug-in that has been given the new value.
    m_pEffect->setParameter(m_pEffect, m_Index, single);
    if (m_HostCallback != nullptr)
        m_HostCallback(m_pEffect, VST2::audioMasterAutomate, m_Index, 0, nullptr, single);
}

void CVSTHostParamAdapter::BeginCapture()
{
    // Test and set are one atomic step, so repeated or concurrent begins send a single
    // audioMasterBeginEdit until the capture ends.
    if (m_bCaptured.exchange(true, std::memory_order_acq_rel))
        return;
    if (m_HostCallback != nullptr && m_pEffect != nullptr)
        m_HostCallback(m_pEffect, VST2::audioMasterBeginEdit, m_Index, 0, nullptr, 0.0F);
}

void CVSTHostParamAdapter::EndCapture()
{
    // An end without a capture in progress sends nothing, which keeps begin and end messages
    // paired.
    if (!m_bCaptured.exchange(false, std::memory_order_acq_rel))
        return;
    if (m_HostCallback != nullptr && m_pEffect != nullptr)
        m_HostCallback(m_pEffect, VST2::audioMasterEndEdit, m_Index, 0, nullptr, 0.0F);
}

bool CVSTHostParamAdapter::IsCaptured() const
{
    return m_bCaptured.load(std::memory_order_acquire);
}

Core::IEventProvider& CVSTHostParamAdapter::GetCaptureBegunEvent() const
{
    return m_CaptureBegun;
}

Core::IEventProvider& CVSTHostParamAdapter::GetCaptureEndedEvent() const
{
    return m_CaptureEnded;
}

void CVSTHostParamAdapter::NotifyValueChanged()
{
    m_ValueChanged.Notify();
}

void CVSTHostParamAdapter::OnPluginBeginEdit()
{
    // Stored before the notification so that a listener asking IsCaptured sees the new state. The
    // host call-back is not called here, since the edit came from the plug-in.
    m_bCaptured.store(true, std::memory_order_release);
    m_CaptureBegun.Notify();
}

void CVSTHostParamAdapter::OnPluginEndEdit()
{
    m_bCaptured.store(false, std::memory_order_release);
    m_CaptureEnded.Notify();
}

void CVSTHostParamAdapter::SetCockosExtensions(bool on)
{
    if (on == m_Descriptor.HasVendorSpecific())
        return;
    // The flag has to change before Refresh, which reads it to choose between the plug-in's unit
    // and percent; without the refresh, unit and m_bPercent would still describe the old mode.
    m_Descriptor.SetVendorSpecific(on);
    m_Descriptor.Refresh();
}

} // namespace Corvel::Audio::VSTHost

/*
 * Reads a sound as a function of position, with data that is either bound through a
 * reference-counted holder or set directly. SetSource looks the data up once and Evaluate then
 * reads the stored pointer, without asking the value again. SetData and DeSerialize drop the
 * binding, and ReleaseData decides by the holder and the ownership flag what has to be freed.
 */
#include "Audio/PluginHost/CAudioDataCurve.h"

#include "Audio/PluginHost/AudioDataFunctions.h"
#include "Math/FunctionTypeInfo.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Corvel::Audio {

namespace {

constexpr const char* kAudioDataInterfaceID = "{629F8BB5-C3C2-4F6E-8C12-F93F8A275F4F}";

[[maybe_unused]] const bool s_CurveClassRegistered =
    Math::RegisterFunctionClass<CAudioDataCurve, Math::IFunction>();

DSP::IAudioData* AudioDataOf(CAudioDataCurve::SourceHolder* holder)
{
    // The void pointer is cast straight to DSP::IAudioData, so the value must hand out exactly
    // that base pointer and not one to a derived object.
    DataModel::Objects::IDynamicPropertyValue* value = holder != nullptr ? holder->Get() : nullptr;
    return value != nullptr ? static_cast<DSP::IAudioData*>(value->GetInterface(kAudioDataInterfaceID)) : nullptr;
}

} // namespace

CAudioDataCurve::~CAudioDataCurve() { ReleaseData(); }

void CAudioDataCurve::ReleaseData()
{
    // While a holder is bound the data belongs to the value, so the reference is given back and
    // nothing is deleted.
    if (m_pSource != nullptr)
        m_pSource->Release();
    else if (m_OwnsData)
        delete m_pData;
    m_pSource = nullptr;
    m_pData = nullptr;
    m_OwnsData = false;
}

void CAudioDataCurve::SetSource(SourceHolder* holder)
{
    SourceHolder* previous = m_pSource;
    if (previous == nullptr && m_OwnsData)
        delete m_pData;
    m_OwnsData = false;
    // Taken before the previous holder is released, so that binding the same holder again cannot
    // drop its last reference in between.
    if (holder != nullptr)
        holder->AddRef();
    m_pSource = holder;
    m_pData = AudioDataOf(holder);
    if (previous != nullptr)
        previous->Release();
}

void CAudioDataCurve::SetData(DSP::IAudioData* data, bool owned)
{
    // ReleaseData would delete owned data that is being set again, so here the ownership flag
    // alone changes.
    if (data == m_pData && m_pSource == nullptr)
    {
        m_OwnsData = owned;
        return;
    }
    ReleaseData();
    m_pData = data;
    m_OwnsData = owned;
}

bool CAudioDataCurve::Serialize(Serialization::IWriteDataStream& stream) const
{
    if (m_pData == nullptr)
        return stream.WriteBool("isNull", true);
    const bool wroteFlag = stream.WriteBool("isNull", false);
    return WriteAudioData(stream, *m_pData) && wroteFlag;
}

double CAudioDataCurve::Evaluate(double x) const // audio thread
{
    if (m_pData == nullptr)
        return 0.0;
    std::int64_t n = m_pData->GetSamplesCount();
    // The limit rescales the position: with 1000 frames and a limit of 100, x = 0.5 reads frame
    // 50.
    if (m_MaxSamples >= 0 && m_MaxSamples < n)
        n = m_MaxSamples;
    if (n <= 0)
        return 0.0;
    // Clamped before the conversion so that huge or NaN positions stay in range.
    const double position = static_cast<double>(n) * x;
    // With n = 4, x = 0.5 gives frame 2 and x = 1 gives frame 3. NaN fails both comparisons and
    // reads frame 0.
    std::int64_t index = 0;
    if (position >= static_cast<double>(n))
        index = n - 1;
    else if (position > 0.0)
        index = static_cast<std::int64_t>(position);
    const auto& channels = m_pData->GetChannels();
    const std::int32_t count = channels.GetCount();
    if (count <= 0)
        return 0.0;
    double sum = 0.0;
    for (std::int32_t c = 0; c < count; ++c)
    {
        const DSP::IAudioStream& channel = channels.GetAt(c);
        const float* samples = channel.GetConstData();
        // A channel shorter than the index (or empty) adds nothing rather than reading past it.
        if (samples != nullptr && index < channel.GetLength())
            sum += static_cast<double>(samples[index * channel.GetStride()]);
    }
    // Skipped channels still count in the divisor: 0.8 in one of two channels, with the other too
    // short, gives 0.4.
    return sum / count;
}

Math::IFunction* CAudioDataCurve::Clone() const
{
    auto* clone = new (std::nothrow) CAudioDataCurve();
    if (clone == nullptr)
        return nullptr;
    clone->m_MaxSamples = m_MaxSamples;
    if (m_pSource != nullptr)
        clone->SetSource(m_pSource);
    return clone;
}

bool CAudioDataCurve::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // Starts from the present state, so a partial stream without the flag leaves a curve with data
    // non-null and one without data null.
    bool isNull = m_pData == nullptr;
    const bool ok = stream.ReadBool("isNull", isNull) || stream.IsPartial();
    CAudioData* data = nullptr;
    bool result = ok;
    if (!isNull)
    {
        data = ReadAudioData(stream, m_pData);
        result = data != nullptr;
    }
    // Has to follow the read, which takes missing entries from the old data. A failed read
    // therefore leaves the curve empty and unbound.
    ReleaseData();
    m_pData = data;
    m_OwnsData = data != nullptr;
    return result;
}

} // namespace Corvel::Audio

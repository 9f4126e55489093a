/*
 * Answers the plug-in's questions about tempo, position, loop and time code from the host's
 * transport, in beats, samples or seconds. Simple values are asked for on every call, while loop,
 * bar and time code are computed on first use and then kept. Each of those three has an atomic
 * flag for the finished attempt and a separate mark for whether its values are usable. Failed
 * queries and a missing transport give zero or false.
 */
#include "CorvelExt/AAXPlugin/CAAXTransportInfo.h"

#include <cmath>

#include "Platform/AAX/AAX_ITransport.h"

namespace CorvelExt::AAXPlugin
{

namespace
{

// Holds the lock for one lazy computation.
class CLockScope
{
public:
    explicit CLockScope(Corvel::System::CCriticalSection& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~CLockScope() { m_Lock.Unlock(); }
    // A copy would unlock the same section a second time.
    CLockScope(const CLockScope&) = delete;
    CLockScope& operator=(const CLockScope&) = delete;

private:
    Corvel::System::CCriticalSection& m_Lock;
};

} // namespace

// audio thread (every operation)
CAAXTransportInfo::CAAXTransportInfo(AAX_ITransport* transport, double sampleRate)
    : m_pTransport(transport), m_SampleRate(sampleRate)
{
    // Stays 0 if the query fails, in which case m_TicksPerBeat keeps its initial value.
    std::uint32_t ticks = 0;
    // A host answering 0 would make every position a division by zero.
    if (m_pTransport != nullptr && m_pTransport->GetCurrentTicksPerBeat(&ticks) == AAX_SUCCESS && ticks > 0)
        m_TicksPerBeat = static_cast<double>(ticks);
}

double CAAXTransportInfo::GetTempo() const
{
    double tempo = 0.0;
    if (m_pTransport == nullptr || m_pTransport->GetCurrentTempo(&tempo) != AAX_SUCCESS)
        return 0.0;
    return tempo;
}

std::int32_t CAAXTransportInfo::GetTimeSigNumerator() const
{
    std::int32_t numerator = 0;
    std::int32_t denominator = 0;
    if (m_pTransport == nullptr || m_pTransport->GetCurrentMeter(&numerator, &denominator) != AAX_SUCCESS)
        return 0;
    return numerator;
}

std::int32_t CAAXTransportInfo::GetTimeSigDenominator() const
{
    std::int32_t numerator = 0;
    std::int32_t denominator = 0;
    if (m_pTransport == nullptr || m_pTransport->GetCurrentMeter(&numerator, &denominator) != AAX_SUCCESS)
        return 0;
    return denominator;
}

bool CAAXTransportInfo::IsPlaying() const
{
    bool playing = false;
    if (m_pTransport == nullptr || m_pTransport->IsTransportPlaying(&playing) != AAX_SUCCESS)
        return false;
    return playing;
}

bool CAAXTransportInfo::IsCycling() const
{
    ComputeLoop();
    return m_LoopValid && m_Looping;
}

bool CAAXTransportInfo::IsRecording() const
{
    return m_Recording;
}

// While playing, the host's own sample location is used. When stopped, or if that query fails, the
// position is derived from the musical one: 8 beats at 120 BPM and 48,000 Hz give 8 * 60 * 48,000
// / 120 = 192,000 samples. The added 0.5 makes the final cast round positive values instead of
// cutting them.
std::int64_t CAAXTransportInfo::GetSamplePosition() const
{
    if (m_pTransport == nullptr)
        return 0;
    std::int64_t location = 0;
    if (IsPlaying() && m_pTransport->GetCurrentNativeSampleLocation(&location) == AAX_SUCCESS)
        return location;
    // A tempo of 0, which is also what GetTempo returns on failure, would divide by zero.
    double tempo = GetTempo();
    if (tempo == 0.0)
        tempo = 1.0;
    const double samples = GetMusicalPosition() * 60.0 * m_SampleRate / tempo + 0.5;
    // What the host's values make of it must still fit the result.
    if (!(std::fabs(samples) < 9.2e18))
        return 0;
    return static_cast<std::int64_t>(samples);
}

// Without a sample rate there is no time to derive, and dividing would not give a finite number.
double CAAXTransportInfo::GetTimePosition() const
{
    if (m_SampleRate == 0.0)
        return 0.0;
    return static_cast<double>(GetSamplePosition()) / m_SampleRate;
}

double CAAXTransportInfo::GetMusicalPosition() const
{
    std::int64_t ticks = 0;
    if (m_pTransport == nullptr || m_pTransport->GetCurrentTickPosition(&ticks) != AAX_SUCCESS)
        return 0.0;
    return static_cast<double>(ticks) / m_TicksPerBeat;
}

double CAAXTransportInfo::GetBarStartPosition() const
{
    ComputeBar();
    return m_BarValid ? m_BarStart : 0.0;
}

double CAAXTransportInfo::GetCycleStart() const
{
    ComputeLoop();
    return m_LoopValid ? m_LoopStart : 0.0;
}

double CAAXTransportInfo::GetCycleEnd() const
{
    ComputeLoop();
    return m_LoopValid ? m_LoopEnd : 0.0;
}

std::int32_t CAAXTransportInfo::GetFrameRateType() const
{
    ComputeTimeCode();
    return m_TimeCodeValid ? m_FrameRate : 0;
}

double CAAXTransportInfo::GetTimeCodeOffset() const
{
    ComputeTimeCode();
    return m_TimeCodeValid ? m_TimeCodeOffset : 0.0;
}

// The first check avoids the lock once the values exist; the second, under the lock, stops a
// thread that waited from computing again. The release store pairs with the acquire load, so
// whoever sees the flag also sees the values.
void CAAXTransportInfo::ComputeLoop() const
{
    if (m_LoopComputed.load(std::memory_order_acquire))
        return;
    CLockScope scope(m_Lock);
    if (m_LoopComputed.load(std::memory_order_relaxed))
        return;
    bool looping = false;
    std::int64_t start = 0;
    std::int64_t end = 0;
    if (m_pTransport != nullptr &&
        m_pTransport->GetCurrentLoopPosition(&looping, &start, &end) == AAX_SUCCESS)
    {
        m_Looping = looping;
        m_LoopStart = static_cast<double>(start) / m_TicksPerBeat;
        m_LoopEnd = static_cast<double>(end) / m_TicksPerBeat;
        m_LoopValid = true;
    }
    // Set after a failure as well, so the host is not asked again; m_LoopValid stays false and the
    // getters return their defaults.
    m_LoopComputed.store(true, std::memory_order_release);
}

// Steps back from the current tick to the start of its bar. GetSamplePosition is called with the
// lock held, which works because neither it nor the getters it uses take m_Lock.
void CAAXTransportInfo::ComputeBar() const
{
    if (m_BarComputed.load(std::memory_order_acquire))
        return;
    CLockScope scope(m_Lock);
    if (m_BarComputed.load(std::memory_order_relaxed))
        return;
    std::int64_t ticks = 0;
    std::int32_t bars = 0;
    std::int32_t beats = 0;
    std::int64_t displayTicks = 0;
    if (m_pTransport != nullptr && m_pTransport->GetCurrentTickPosition(&ticks) == AAX_SUCCESS &&
        m_pTransport->GetBarBeatPosition(&bars, &beats, &displayTicks, GetSamplePosition()) == AAX_SUCCESS)
    {
        // Beats count from 1. At 960,000 ticks per beat, tick 5,280,000 in 4/4 is bar 2, beat 2,
        // plus 480,000 ticks: taking off 480,000 and one beat leaves 3,840,000, so the bar starts
        // at beat position 4.0.
        const double beatTicks = std::round((static_cast<double>(beats) - 1.0) * m_TicksPerBeat);
        m_BarStart = (static_cast<double>(ticks - displayTicks) - beatTicks) / m_TicksPerBeat;
        m_BarValid = true;
    }
    m_BarComputed.store(true, std::memory_order_release);
}

void CAAXTransportInfo::ComputeTimeCode() const
{
    if (m_TimeCodeComputed.load(std::memory_order_acquire))
        return;
    CLockScope scope(m_Lock);
    if (m_TimeCodeComputed.load(std::memory_order_relaxed))
        return;
    std::int32_t frameRate = 0;
    std::int32_t offset = 0;
    if (m_pTransport != nullptr && m_pTransport->GetTimeCodeInfo(&frameRate, &offset) == AAX_SUCCESS)
    {
        m_TimeCodeOffset = static_cast<double>(offset);
        // Frame rate codes outside 0 to 7 are not passed on. The whole answer then stays invalid,
        // so GetTimeCodeOffset returns 0 as well, although the offset was stored.
        if (frameRate >= 0 && frameRate <= 7)
        {
            m_FrameRate = frameRate;
            m_TimeCodeValid = true;
        }
    }
    m_TimeCodeComputed.store(true, std::memory_order_release);
}

} // namespace CorvelExt::AAXPlugin

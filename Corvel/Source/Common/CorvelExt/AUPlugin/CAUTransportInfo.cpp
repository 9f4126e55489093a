/*
 * Answers transport questions for one render block by asking the host lazily. A getter first runs
 * the query its value belongs to; the query calls the host callback on first use and stores the
 * whole answer in the object's mutable fields. The three queries share one lock, and a getter
 * reads its field only after its query returned true, otherwise it gives 0 or false. Frame rate
 * and time-code offset skip the callbacks and read the stored render time stamp.
 */
#include "CorvelExt/AUPlugin/CAUTransportInfo.h"

#include <cmath>

#include "System/CScopedLock.h"

namespace CorvelExt::AUPlugin
{

namespace
{

using namespace Corvel::Audio::DSP;

// Frame-rate codes by SMPTE type 0..11 (24, 25, 30 drop, 30, 29.97, 29.97 drop, 60,
// 59.94, 60 drop, 59.94 drop, 50, 23.98); 50 fps has no code of its own.
constexpr std::int32_t kFrameRateBySMPTEType[] = {
    kFrameRate24, kFrameRate25,   kFrameRate30Drop, kFrameRate30,   kFrameRate2997, kFrameRate2997Drop,
    kFrameRate60, kFrameRate5994, kFrameRate60,     kFrameRate5994, kFrameRateNone, kFrameRate23976,
};

// The SMPTE fields carry a value only when this flag is set, so both readers of them test it
// first.
bool HasSMPTE(const AudioTimeStamp& stamp)
{
    return (stamp.mFlags & kAudioTimeStampSMPTETimeValid) != 0;
}

// Runs ask() once for this state; later calls, from any thread, use its answer.
template <class Ask>
bool Query(std::atomic<bool>& asked, std::atomic<bool>& valid, Corvel::System::CCriticalSection& lock,
           Ask ask) // audio thread
{
    // Fast path without the lock. The acquire pairs with the release store below: a thread that
    // sees the flag set also sees the validity and the fields that ask() wrote.
    if (asked.load(std::memory_order_acquire))
        return valid.load(std::memory_order_relaxed);
    Corvel::System::CScopedLock scoped(lock);
    // Two threads can both get past the first test. The one that waited for the lock finds the
    // flag set here and does not call the host again.
    if (!asked.load(std::memory_order_relaxed))
    {
        // Must come before the release of `asked`, or a reader on the fast path could still see
        // the initial false. A failed answer is kept like a good one, so this object does not
        // retry it.
        valid.store(ask(), std::memory_order_relaxed);
        asked.store(true, std::memory_order_release);
    }
    return valid.load(std::memory_order_relaxed);
}

} // namespace

CAUTransportInfo::CAUTransportInfo(const HostCallbackInfo& callbacks, const AudioTimeStamp& renderTimeStamp,
                                   double outputSampleRate) // audio thread
    : m_Callbacks(callbacks), m_RenderTimeStamp(renderTimeStamp), m_SampleRate(outputSampleRate)
{
}

CAUTransportInfo::~CAUTransportInfo() = default; // audio thread

bool CAUTransportInfo::QueryBeatAndTempo() const // audio thread
{
    return Query(m_BeatAndTempo.asked, m_BeatAndTempo.valid, m_Lock,
                 [this]
                 {
                     if (m_Callbacks.beatAndTempoProc == nullptr)
                         return false;
                     // The host writes straight into the fields. If it fails, the query stays
                     // invalid and the getters return 0 whatever was written.
                     return m_Callbacks.beatAndTempoProc(m_Callbacks.hostUserData, &m_CurrentBeat,
                                                         &m_Tempo) == noErr;
                 });
}

bool CAUTransportInfo::QueryMusicalTimeLocation() const // audio thread
{
    return Query(m_MusicalTime.asked, m_MusicalTime.valid, m_Lock,
                 [this]
                 {
                     if (m_Callbacks.musicalTimeLocationProc == nullptr)
                         return false;
                     // Locals take the answer, so a failing call leaves the fields at their
                     // defaults. The distance to the next beat is asked for but not kept.
                     UInt32 toNextBeat = 0;
                     Float32 numerator = 0.0f;
                     UInt32 denominator = 0;
                     Float64 downBeat = 0.0;
                     if (m_Callbacks.musicalTimeLocationProc(m_Callbacks.hostUserData, &toNextBeat,
                                                             &numerator, &denominator, &downBeat) != noErr)
                         return false;
                     // The numerator arrives as a float and is rounded, not truncated: 6.9999
                     // becomes 7, where a plain cast would give 6.
                     m_Numerator = static_cast<std::int32_t>(std::lround(numerator));
                     m_Denominator = static_cast<std::int32_t>(denominator);
                     m_BarStart = downBeat;
                     return true;
                 });
}

bool CAUTransportInfo::QueryTransportState() const // audio thread
{
    return Query(m_Transport.asked, m_Transport.valid, m_Lock,
                 [this]
                 {
                     if (m_Callbacks.transportStateProc == nullptr)
                         return false;
                     Boolean playing = 0;
                     Boolean changed = 0;
                     Float64 sample = 0.0;
                     Boolean cycling = 0;
                     Float64 cycleStart = 0.0;
                     Float64 cycleEnd = 0.0;
                     if (m_Callbacks.transportStateProc(m_Callbacks.hostUserData, &playing, &changed, &sample,
                                                        &cycling, &cycleStart, &cycleEnd) != noErr)
                         return false;
                     m_Playing = playing != 0;
                     m_Cycling = cycling != 0;
                     // A position beyond the 64-bit range (or NaN) reads as 0 rather than
                     // as whatever the conversion would make of it.
                     if (std::isfinite(sample) && std::fabs(sample) < 9.0e18)
                         m_PositionInSamples = static_cast<std::int64_t>(std::llround(sample));
                     // Uses the unrounded position, so a fraction of a sample survives: 66150
                     // samples at 44100 Hz give 1.5 seconds. A zero rate would make the division
                     // meaningless.
                     if (m_SampleRate != 0.0)
                         m_PositionInSeconds = sample / m_SampleRate;
                     m_CycleStart = cycleStart;
                     m_CycleEnd = cycleEnd;
                     return true;
                 });
}

double CAUTransportInfo::GetTempo() const
{
    return QueryBeatAndTempo() ? m_Tempo : 0.0;
}

std::int32_t CAUTransportInfo::GetTimeSigNumerator() const
{
    return QueryMusicalTimeLocation() ? m_Numerator : 0;
}

std::int32_t CAUTransportInfo::GetTimeSigDenominator() const
{
    return QueryMusicalTimeLocation() ? m_Denominator : 0;
}

bool CAUTransportInfo::IsPlaying() const
{
    // The query has to stand on the left, because it is what fills m_Playing.
    return QueryTransportState() && m_Playing;
}

bool CAUTransportInfo::IsCycling() const
{
    return QueryTransportState() && m_Cycling;
}

bool CAUTransportInfo::IsRecording() const
{
    // No field filled by the queries tells of recording, so the answer is constant and the host is
    // not asked.
    return false;
}

std::int64_t CAUTransportInfo::GetSamplePosition() const
{
    // 0 stands both for the start of the timeline and for a failed query; a caller cannot tell
    // them apart.
    return QueryTransportState() ? m_PositionInSamples : 0;
}

double CAUTransportInfo::GetTimePosition() const
{
    return QueryTransportState() ? m_PositionInSeconds : 0.0;
}

double CAUTransportInfo::GetMusicalPosition() const
{
    return QueryBeatAndTempo() ? m_CurrentBeat : 0.0;
}

double CAUTransportInfo::GetBarStartPosition() const
{
    return QueryMusicalTimeLocation() ? m_BarStart : 0.0;
}

double CAUTransportInfo::GetCycleStart() const
{
    return QueryTransportState() ? m_CycleStart : 0.0;
}

double CAUTransportInfo::GetCycleEnd() const
{
    return QueryTransportState() ? m_CycleEnd : 0.0;
}

std::int32_t CAUTransportInfo::GetFrameRateType() const
{
    if (!HasSMPTE(m_RenderTimeStamp))
        return kFrameRateNone;
    // As unsigned, a negative type becomes a huge number, so the one bound check below covers both
    // ends: -1 turns into 4294967295, past the 12 entries.
    const auto type = static_cast<std::uint32_t>(m_RenderTimeStamp.mSMPTETime.mType);
    if (type >= sizeof(kFrameRateBySMPTEType) / sizeof(kFrameRateBySMPTEType[0]))
        return kFrameRateNone;
    return kFrameRateBySMPTEType[type];
}

double CAUTransportInfo::GetTimeCodeOffset() const
{
    const SMPTETime& smpte = m_RenderTimeStamp.mSMPTETime;
    if (!HasSMPTE(m_RenderTimeStamp) || smpte.mSubframeDivisor == 0)
        return 0.0;
    // The offset is a fraction of one frame: 40 subframes of 80 give 0.5.
    return static_cast<double>(smpte.mSubframes) / static_cast<double>(smpte.mSubframeDivisor);
}

} // namespace CorvelExt::AUPlugin

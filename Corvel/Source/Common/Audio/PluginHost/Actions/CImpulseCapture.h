#pragma once

#include "Audio/PluginHost/CAudioData.h"
#include "Core/CCharString.h"

#include <atomic>
#include <cstdint>

namespace Corvel::Audio::Plugin {
class IAudioProcessor;
}

namespace Corvel::Audio::PluginHost {

// Records a processor's response to a unit impulse on every input. Begin and End touch
// the processor's run state and belong to the main thread; Run only processes blocks and
// may run on a worker in between, so a long tail does not hold up the user interface.
class CImpulseCapture
{
public:
    // Magnitudes at or below it count as silence.
    static constexpr float kSilence = 1e-10f;
    // A tail never runs longer than this (plus the processor's latency).
    static constexpr double kMaxSeconds = 30.0;

    CImpulseCapture() = default;
    CImpulseCapture(const CImpulseCapture&) = delete;
    CImpulseCapture& operator=(const CImpulseCapture&) = delete;

    // Main thread. Block sizes below 1 give 4096. False (nothing started) without a
    // positive rate, outputs, or memory.
    bool Begin(Plugin::IAudioProcessor& processor, std::int32_t blockSize, double sampleRate);
    // Any one thread between Begin and End: about a second of silence, the impulse, then
    // blocks until as many silent ones in a row or the length limit. False when
    // cancelled (cancel may be null) or not begun.
    bool Run(const std::atomic<bool>* cancel);
    // Main thread: stops the processor once Begin started it.
    void End();
    // Trims after the last audible sample, keeps one channel when all are equal and
    // writes a WAV file; false when nothing audible was captured or writing fails.
    bool Write(const char* path);

    // A search for a free name looks at no more names than this, so a folder full of
    // captures fails soon instead of trying every number.
    static constexpr std::uint32_t kMaxNameTries = 10000;

    // folder + "/IRCapture<n>.wav" for the first n from number on that names no file, so
    // captures of an earlier run are kept; number becomes that n. False when the next
    // kMaxNameTries numbers are all taken.
    static bool MakeFreePath(const char* folder, std::uint32_t& number, Core::CCharString& path);

    std::int32_t GetBlockSize() const { return m_BlockSize; }
    std::int32_t GetWarmUpBlocks() const { return m_WarmUpBlocks; }
    std::int32_t GetMaxBlocks() const { return m_MaxBlocks; }
    // Blocks recorded from the impulse on.
    std::int32_t GetCapturedBlocks() const { return m_CapturedBlocks; }
    const CAudioData& GetData() const { return m_Captured; }

private:
    void ProcessBlock();
    bool OutputsSilent() const;
    void AppendOutputs();

    Plugin::IAudioProcessor* m_pProcessor = nullptr;
    bool m_Started = false;
    std::int32_t m_BlockSize = 0;
    std::int32_t m_WarmUpBlocks = 0;
    std::int32_t m_MaxBlocks = 0;
    std::int32_t m_CapturedBlocks = 0;
    std::int64_t m_WritePosition = 0;
    CAudioData m_Inputs;
    CAudioData m_Outputs;
    CAudioData m_Captured;
};

} // namespace Corvel::Audio::PluginHost

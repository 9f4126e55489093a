#pragma once

#include "Audio/PluginHost/CAudioData.h"

namespace Corvel::Audio {

// Decodes an audio file through the system audio file service into float samples at
// the requested rate, or at the file's own rate when the request is not above 0.
// A new CAudioData owned by the caller; null when the file cannot be opened or
// decoded, is empty, or would not fit a stream. A read that fails part way ends the
// data early: the samples not read stay 0.
CAudioData* ReadAudioFileWithSystemService(const char* path, double sampleRate);

} // namespace Corvel::Audio

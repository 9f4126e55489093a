#pragma once

#include "Audio/PluginHost/CAudioData.h"

namespace Corvel::Audio {

// Decodes an audio file through the system audio file service into float samples at
// the requested rate, or at the file's own rate when the request is not above 0.
// A new CAudioData owned by the caller; null when the file cannot be opened, is
// empty, would not fit a stream, or delivers no frame of those its header claims.
// The channels grow with the frames the file delivers, so a header's count alone
// never sizes them. A read that ends early keeps zeros after the frames read, up to
// the length the file's bytes could hold at one byte a sample (for uncompressed
// files, the whole claimed length).
CAudioData* ReadAudioFileWithSystemService(const char* path, double sampleRate);

} // namespace Corvel::Audio

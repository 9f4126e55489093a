#pragma once

#include "Audio/PluginHost/CAudioData.h"

namespace Corvel::Serialization {
class IReadDataStream;
class IWriteDataStream;
} // namespace Corvel::Serialization

namespace Corvel::Audio {

// Decodes a file chosen by type (the override, else the path's extension from its last
// dot, compared lower-cased): ".wav" and ".flac" by the codec kit, every other type by
// the system reader. A target rate above 0 that differs from the file's converts the
// data. New data for the caller, or null.
CAudioData* LoadAudioFile(const char* path, const char* typeOverride, int quality, double targetRate);

// Quality 0 fastest, 2 best, anything else medium. A ratio the converter does not
// take (beyond 256 either way) gives null before anything is allocated. New data for
// the caller, or null.
CAudioData* ResampleAudioData(const DSP::IAudioData& source, int quality, double targetRate);

// A 32-bit float WAV file at the rate truncated to whole Hz. Data without frames leaves
// a header-only file and gives false.
bool WriteWavFile(const char* path, const DSP::IAudioData& data);

bool WriteAudioData(Serialization::IWriteDataStream& stream, const DSP::IAudioData& data);
// The previous value fills the entries a partial stream leaves out; it cannot supply
// samples past those it holds (a grown count without samples gives null). Stored
// offsets, strides and counts are checked against the buffers they address: data that
// does not fit gives null. Silence is stored as a count, so one read fills in at most
// 65,536 zeros beyond what the previous value held; more gives null. New data for the
// caller, or null.
CAudioData* ReadAudioData(const Serialization::IReadDataStream& stream, const DSP::IAudioData* previous);

} // namespace Corvel::Audio

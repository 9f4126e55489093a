#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

namespace Corvel::Audio::PluginHost::TestSupport {

// A sound file as libsndfile reads it; all zero when it does not open.
struct CReadBack
{
    int rate = 0;
    int channels = 0;
    sf_count_t frames = 0;
    // Interleaved frames.
    std::vector<float> samples;
};

inline CReadBack ReadWithSndfile(const std::string& path)
{
    CReadBack result;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return result;
    result.rate = info.samplerate;
    result.channels = info.channels;
    result.frames = info.frames;
    result.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, result.samples.data(), info.frames);
    sf_close(file);
    return result;
}

} // namespace Corvel::Audio::PluginHost::TestSupport

#pragma once

namespace Corvel::Audio::VSTHost::TestSupport {

// A VST 2 plug-in of the distribution's packages; tests that need it skip while it is absent.
inline constexpr const char* kFreeverb = "/usr/lib/vst/MaFreeverb-vst.so";

} // namespace Corvel::Audio::VSTHost::TestSupport

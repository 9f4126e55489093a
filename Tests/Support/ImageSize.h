#pragma once

#include <cstdio>
#include <string>

namespace Corvel::Test {

// "width height" of a picture file as ImageMagick reads it: an outside reader's view of
// what the code wrote. Empty when it cannot be read.
inline std::string IdentifyImageSize(const std::string& path)
{
    FILE* pipe = popen(("identify -format '%w %h' '" + path + "' 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return {};
    char answer[64] = {};
    const std::size_t read = std::fread(answer, 1, sizeof answer - 1, pipe);
    pclose(pipe);
    return std::string(answer, read);
}

} // namespace Corvel::Test

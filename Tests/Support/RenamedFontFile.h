#pragma once

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace Corvel::Test {

// The family of the file WriteRenamedFontFile makes: no system font has it, so a face of
// it is found only while the file is registered.
inline constexpr const char* kRenamedFontFamily = "Corvel Test Mono";

// Writes DejaVu Sans Mono with its names replaced by others of the same length (in the
// name table's single-byte and UTF-16 forms) into the folder; returns the file's path.
inline std::string WriteRenamedFontFile(const std::string& folder)
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto replace = [&bytes](const std::string& from, const std::string& to, bool wide)
    {
        std::vector<unsigned char> a;
        std::vector<unsigned char> b;
        for (std::size_t i = 0; i < from.size(); ++i)
        {
            if (wide)
            {
                a.push_back(0);
                b.push_back(0);
            }
            a.push_back(static_cast<unsigned char>(from[i]));
            b.push_back(static_cast<unsigned char>(to[i]));
        }
        for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), a.begin(), a.end())) != bytes.end();)
            at = std::copy(b.begin(), b.end(), at);
    };
    for (bool wide : {false, true})
    {
        replace("DejaVu Sans Mono", kRenamedFontFamily, wide);
        replace("DejaVuSansMono", "CorvelTestMono", wide);
    }
    // Tests in other processes may share the folder and be reading the file: it is
    // replaced whole, never seen half written.
    const std::string path = folder + "/CorvelTestMono.ttf";
    const std::string partial = path + "." + std::to_string(::getpid());
    {
        std::ofstream out(partial, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::rename(partial.c_str(), path.c_str());
    return path;
}

} // namespace Corvel::Test

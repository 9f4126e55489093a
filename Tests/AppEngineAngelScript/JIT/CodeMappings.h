#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace Corvel::Test {

// The lines of /proc/self/maps that belong to script JIT code pages.
inline std::vector<std::string> CodeMappingLines()
{
    std::vector<std::string> lines;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("corvel-jit") != std::string::npos)
            lines.push_back(line);
    return lines;
}

inline std::size_t CodeMappings()
{
    return CodeMappingLines().size();
}

} // namespace Corvel::Test

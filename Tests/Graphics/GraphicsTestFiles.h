#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace CorvelTest
{

// A folder of its own under the suite's temporary folder.
inline std::string GraphicsTestFolder()
{
    const char* root = std::getenv("CORVEL_TEST_TMP");
    std::string folder = std::string(root != nullptr ? root : "/tmp") + "/graphics";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

// Runs ImageMagick's convert of the Debian package (by its own name: a "convert" found
// earlier on the path need not be ImageMagick) with the arguments; true when it succeeded.
inline bool RunConvert(const std::string& arguments)
{
    return std::system(("convert-im6.q16 " + arguments + " 2>/dev/null").c_str()) == 0;
}

inline std::vector<unsigned char> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace CorvelTest

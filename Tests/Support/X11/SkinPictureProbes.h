#pragma once
// What the editor tests compare a skin's picture on the screen by: the size the skin file
// gives its root element, and how far two colours lie apart.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>

namespace Corvel::Test {

// The width and height of the skin file's root element; (0, 0) when the file has none.
inline std::pair<int, int> SkinFileSize(const std::string& skinFile)
{
    std::ifstream in(skinFile);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::smatch found;
    if (!std::regex_search(text, found, std::regex("<SKIN[^>]*\\swidth=\"([0-9]+)\"[^>]*\\sheight=\"([0-9]+)\"")))
        return {0, 0};
    return {std::stoi(found[1]), std::stoi(found[2])};
}

// The largest difference of one channel between two 0xRRGGBB colours.
inline int ChannelDifference(long a, long b)
{
    int largest = 0;
    for (int shift : {0, 8, 16}) {
        const int difference = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        largest = difference > largest ? difference : largest;
    }
    return largest;
}

} // namespace Corvel::Test

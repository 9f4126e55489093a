#pragma once

#include <cstdint>
#include <string>

namespace Corvel::Test {

// The stored form of a list of count names (idCount, then id0 = name0, id1 =
// name1, ...) in a storage mode, made as plain text. In mode 0 every item is an
// attribute of one element: the layout where a walk per lookup made reading the
// list item by item quadratic (20,000 items make about 320 KB).
inline std::string IdListDocument(int count, int32_t mode)
{
    const auto name = [](int i) { return "id" + std::to_string(i); };
    const auto value = [](int i) { return "name" + std::to_string(i); };
    std::string text = "<Root>";
    if (mode == 0)
    {
        text += "<ids idCount=\"" + std::to_string(count) + "\"";
        for (int i = 0; i < count; ++i)
            text += " " + name(i) + "=\"" + value(i) + "\"";
        return text + "/></Root>";
    }
    if (mode == 1)
    {
        text += "<ids><idCount>" + std::to_string(count) + "</idCount>";
        for (int i = 0; i < count; ++i)
            text += "<" + name(i) + ">" + value(i) + "</" + name(i) + ">";
        return text + "</ids></Root>";
    }
    text += "<OBJECT name=\"ids\"><INTEGER name=\"idCount\">" + std::to_string(count) + "</INTEGER>";
    for (int i = 0; i < count; ++i)
        text += "<STRING name=\"" + name(i) + "\">" + value(i) + "</STRING>";
    return text + "</OBJECT></Root>";
}

} // namespace Corvel::Test

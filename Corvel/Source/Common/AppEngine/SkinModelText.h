#pragma once

#include <string>
#include <vector>

// Text helpers shared by the skin model factory and its tag handlers.
namespace Corvel::AppEngine::SkinModelText
{

// The text, empty for none.
inline std::string Text(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// Every item of a ";"-separated list, empty ones included; none for a null or empty text.
inline std::vector<std::string> SplitList(const char* list)
{
    std::vector<std::string> items;
    if (list == nullptr || list[0] == '\0')
        return items;
    const char* start = list;
    for (const char* p = list;; ++p)
    {
        if (*p == ';' || *p == '\0')
        {
            items.emplace_back(start, p);
            if (*p == '\0')
                break;
            start = p + 1;
        }
    }
    return items;
}

} // namespace Corvel::AppEngine::SkinModelText

#pragma once

#include <cstring>
#include <new>
#include <string>

#include "Core/CCharString.h"

// Shared by the path, file and folder helpers of this layer; not a public interface.
namespace Corvel::System::Detail {

inline std::string ToText(const char* text)
{
    return text ? std::string(text) : std::string();
}

// New array-allocated copy for the caller; null when memory runs out.
inline char* NewText(const std::string& text)
{
    char* copy = new (std::nothrow) char[text.size() + 1];
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

inline char* NewText(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    char* copy = new (std::nothrow) char[length + 1];
    if (copy)
    {
        if (length)
            std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

inline void StoreText(Core::CCharString& target, const std::string& text)
{
    target = text.c_str();
}

std::string NormalizedText(std::string path);
// The base and the relative path joined as MakeAbsolutePath joins them.
std::string JoinedText(const char* base, const std::string& relativePath);

} // namespace Corvel::System::Detail

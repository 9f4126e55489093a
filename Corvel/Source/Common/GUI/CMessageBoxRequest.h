#pragma once
#include <cstdint>

namespace Corvel::GUI {

// What the message-box action asks for; the captions and texts are UTF-8 and may be null.
struct CMessageBoxRequest
{
    void* reserved = nullptr;
    const char* text = nullptr;
    const char* title = nullptr;
    const char* buttons[4] = {nullptr, nullptr, nullptr, nullptr};
    std::int32_t buttonCount = 0;
    // Whole seconds; 0 or less: the box stays until answered.
    std::int32_t autoCloseDelay = 0;
    // 0 none, 1 information, 2 error, 3 warning.
    std::int32_t style = 0;
};

} // namespace Corvel::GUI

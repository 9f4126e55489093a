#pragma once

#include "Platform/AudioUnit/AudioUnitTypes.h"

#include <cstdint>

namespace Corvel::Audio::AUHost {

// Names one Audio Unit component: type, subtype and manufacturer, four-character codes with
// the first character in the most significant byte. All zero: no component chosen.
struct CAUComponentID
{
    std::uint32_t type = 0;
    std::uint32_t subType = 0;
    std::uint32_t manufacturer = 0;

    bool IsZero() const { return type == 0 && subType == 0 && manufacturer == 0; }
    bool operator==(const CAUComponentID& other) const = default;

    // The search record of the component: flags and flags mask 0.
    AudioComponentDescription ToDescription() const { return {type, subType, manufacturer, 0, 0}; }

    // 'aufx' -> 0x61756678; characters beyond the fourth are ignored, missing ones leave
    // the low bytes 0.
    static constexpr std::uint32_t Code(const char* text)
    {
        std::uint32_t code = 0;
        bool ended = text == nullptr;
        for (int i = 0; i < 4; ++i)
        {
            ended = ended || text[i] == '\0';
            const std::uint32_t c = ended ? 0u : static_cast<unsigned char>(text[i]);
            code |= c << (24 - 8 * i);
        }
        return code;
    }
};

} // namespace Corvel::Audio::AUHost

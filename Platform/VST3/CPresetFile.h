#pragma once

// Reader and writer of .vstpreset files.
//
// Layout (integers little-endian): a 48-byte header ("VST3", int32 version 1, the class id as
// 32 ASCII characters, int64 offset of the chunk list), the chunks' bytes, then the chunk list
// ("List", int32 entry count, per entry a 4-byte id, int64 offset, int64 size). Offsets count
// from the start of the file, which is where the stream stands when reading or writing begins.

#include <array>
#include <vector>

#include "Platform/VST3/VST3Controller.h"

namespace VST3
{

class CPresetFile
{
public:
    static constexpr int32 kFormatVersion = 1;
    static constexpr int64 kHeaderSize = 48;
    static constexpr int64 kListHeaderSize = 8;
    static constexpr int64 kEntrySize = 20;

    struct Entry
    {
        std::array<char, 4> id;
        int64 offset; // from the file start
        int64 size;
    };

    // Component state as "Comp", the controller's (when there is one and it gives it) as
    // "Cont", xml (xmlSize bytes, or up to its terminator when xmlSize is negative) as "Info",
    // then the list. False when the component gives no state or a write falls short (the file
    // is then incomplete).
    static bool SavePreset(IBStream* stream, const Iid& classId, IComponent* component,
                           IEditController* controller, const char* xml = nullptr, int32 xmlSize = -1);

    // Checks the whole file first (nothing reaches the plug-in from a malformed or foreign
    // file), then hands "Comp" to the component's setState and, with a controller, to its
    // setComponentState, then "Cont" to its setState. Each call sees a stream limited to its
    // chunk. True when the component and, when the file holds "Cont", the controller accepted
    // their states.
    static bool LoadPreset(IBStream* stream, const Iid& classId, IComponent* component,
                           IEditController* controller);

    // Reads and checks the header and the chunk list: every entry lies within the stream.
    // The stream is left at an unspecified position.
    static bool ReadChunkList(IBStream* stream, Iid& classId, std::vector<Entry>& entries);
};

} // namespace VST3

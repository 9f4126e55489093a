#pragma once

namespace Corvel::Audio::Plugin {

// One program of a plug-in, as its preset list offers it.
class IPreset
{
public:
    // Never null; owned by the preset.
    virtual const char* GetName() const = 0;
    // Selects or applies the program in its plug-in.
    virtual void Load() = 0;
    virtual ~IPreset() = default;
};

} // namespace Corvel::Audio::Plugin

#pragma once

#include <cstdint>

#include "Audio/Plugin/Interfaces/IPreset.h"
#include "Containers/IVector.h"
#include "Core/IEventProvider.h"
#include "Core/IFolder.h"

namespace Corvel::Audio::Plugin
{

// The presets of a plug-in instance as its editor, wrappers and MIDI see them: the
// factory and user ".preset" files as flat lists and folder trees, the current preset,
// and saving and loading preset files. Combined index: factory presets first, then
// user presets. Texts handed out are new[] arrays that the caller frees.
class IPresetsManager
{
public:
    using Presets = Containers::IVector<IPreset>;
    // Items are positions in the tree's own list, not combined indexes.
    using PresetsFolder = Containers::IFolder<int>;

    virtual Presets& GetFactoryPresets() = 0;
    virtual const PresetsFolder& GetFactoryPresetsFolder() const = 0;
    // Valid until the next refresh.
    virtual Presets& GetUserPresets() = 0;
    virtual const PresetsFolder& GetUserPresetsFolder() const = 0;
    // Rescans the user presets and looks the current index up again.
    virtual void RefreshPresets() = 0;
    virtual char* GetCurrentPresetName() const = 0;
    virtual char* GetCurrentPresetFilePath() const = 0;
    // -1 when the current preset is none of the lists'.
    virtual std::int32_t GetCurrentPresetIndex() const = 0;
    // Both wrap around; false when nothing was loaded.
    virtual bool SelectPreviousPreset() = 0;
    virtual bool SelectNextPreset() = 0;
    virtual Core::IEventProvider& GetPresetChangedEvent() = 0;
    virtual void SetCurrentPresetFilePath(const char* path) = 0;
    // context: the document's "ApplicativeContext"; null chooses it. True when the file
    // was written.
    virtual bool SavePresetFile(const char* path, const char* context = nullptr) = 0;
    // True when the file was read; a file that does not load changes nothing.
    virtual bool LoadPresetFile(const char* path, const char* context = nullptr) = 0;
    virtual bool SaveDefaultPreset() = 0;
    virtual bool LoadInitialState() = 0;
    virtual void ResetDefaultPreset() = 0;
    virtual ~IPresetsManager() = default;
};

} // namespace Corvel::Audio::Plugin

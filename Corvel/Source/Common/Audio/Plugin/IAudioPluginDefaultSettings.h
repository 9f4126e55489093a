#pragma once

#include <cstdint>

#include "Audio/MIDI/CopyMIDICCSettings.h"
#include "Core/IEventProvider.h"

namespace Corvel::Audio::Plugin {

// The settings of a plug-in that belong to the user rather than to one instance, shared
// by every instance of the plug-in in the process and kept in its preferences file.
// The skin file and the controller assignments may be read and written from any thread;
// the events notify on the thread that made the change.
class IAudioPluginDefaultSettings
{
public:
    // Restores the defaults, then reads the preferences file when there is one.
    virtual void Load() = 0;
    // Writes the preferences file; false, with the reason reported, when it was not written.
    virtual bool Save() = 0;

    virtual void SetSkinFile(const char* path) = 0;
    // Copies over the shorter of the two vectors, then notifies.
    virtual void SetInputCCSettings(const CMIDICCSettings& settings) = 0;
    virtual void SetOutputCCSettings(const CMIDICCSettings& settings) = 0;
    // Notifies only a real change.
    virtual void SetOutputRefreshRate(double rate) = 0;
    virtual void SetProgramChangeChannel(std::int32_t channel) = 0;
    // Notifies only a real change.
    virtual void SetMidiOutForInputParamsEnabled(bool enabled) = 0;

    // A new[] copy that the caller frees.
    virtual char* GetSkinFile() const = 0;
    // Copy into the given vector over the shorter of the two.
    virtual void GetInputCCSettings(CMIDICCSettings& settings) const = 0;
    virtual void GetOutputCCSettings(CMIDICCSettings& settings) const = 0;
    // Refreshes per second of the output data shown in the editor.
    virtual double GetOutputRefreshRate() const = 0;
    // -1: program changes are taken from no channel.
    virtual std::int32_t GetProgramChangeChannel() const = 0;
    virtual bool IsMidiOutForInputParamsEnabled() const = 0;
    // A new[] copy of the plug-in's default skin file path that the caller frees.
    virtual char* GetDefaultSkinFile() const = 0;
    // Fill the given vector (over the shorter of it and the parameter list) with the
    // default assignments.
    virtual void ResetInputCCSettings(CMIDICCSettings& settings) const = 0;
    virtual void ResetOutputCCSettings(CMIDICCSettings& settings) const = 0;
    virtual double GetDefaultOutputRefreshRate() const = 0;

    virtual Core::IEventProvider& GetInputCCSettingsEvent() = 0;
    virtual Core::IEventProvider& GetOutputCCSettingsEvent() = 0;
    // Never notified by the settings themselves.
    virtual Core::IEventProvider& GetReservedEvent() = 0;
    virtual Core::IEventProvider& GetOutputRefreshRateEvent() = 0;
    virtual Core::IEventProvider& GetMidiOutForInputParamsEvent() = 0;

    virtual ~IAudioPluginDefaultSettings() = default;
};

} // namespace Corvel::Audio::Plugin

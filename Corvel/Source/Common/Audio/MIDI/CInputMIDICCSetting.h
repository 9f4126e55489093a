#pragma once

#include "Audio/MIDI/CMIDICCSetting.h"

namespace Corvel::Audio::Plugin
{

// The setting of an input parameter: host automation drives it unless told otherwise.
class CInputMIDICCSetting : public CMIDICCSetting
{
public:
    CInputMIDICCSetting() : CMIDICCSetting(true) {}
    CInputMIDICCSetting(const CInputMIDICCSetting& other) = default;
    CInputMIDICCSetting& operator=(const CInputMIDICCSetting& other) = default;
    ~CInputMIDICCSetting() override = default;
};

} // namespace Corvel::Audio::Plugin

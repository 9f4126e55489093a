#pragma once

#include "Audio/Plugin/Interfaces/IPreset.h"
#include "Core/CCharString.h"
#include "Platform/VST3/VST3Controller.h"

#include <cstdint>

namespace Corvel::Audio::VST3Host
{

// One program of a hosted VST3 plug-in: a value of its program-change parameter.
class CVST3Preset : public Plugin::IPreset
{
public:
    CVST3Preset() = default;
    // The controller and handler are not owned; the adapter that owns the preset keeps them.
    CVST3Preset(std::int32_t paramID, double normalizedValue, VST3::IEditController* controller,
                VST3::IComponentHandler* handler, const char* name);
    CVST3Preset(const CVST3Preset& other) = default;
    CVST3Preset& operator=(const CVST3Preset& other) = default;
    ~CVST3Preset() override = default;
    bool operator==(const CVST3Preset& other) const;

    const char* GetName() const override { return m_Name.GetString(); }
    // Sets the parameter in the controller, then hands the edit to the handler (which the
    // processor picks up at its next block); no edit gesture is sent.
    void Load() override;

    std::int32_t GetParamID() const { return m_ParamID; }
    double GetNormalizedValue() const { return m_NormalizedValue; }

private:
    std::int32_t m_ParamID = -1;
    double m_NormalizedValue = 0.0;
    VST3::IEditController* m_pController = nullptr;
    VST3::IComponentHandler* m_pHandler = nullptr;
    Core::CCharString m_Name;
};

} // namespace Corvel::Audio::VST3Host

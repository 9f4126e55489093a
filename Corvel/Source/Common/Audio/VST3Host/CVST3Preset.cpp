/*
 * Applies a program by sending one normalised parameter value first to the controller and then to
 * the host's handler, skipping whichever is null.
 */
#include "Audio/VST3Host/CVST3Preset.h"

namespace Corvel::Audio::VST3Host
{

CVST3Preset::CVST3Preset(std::int32_t paramID, double normalizedValue, VST3::IEditController* controller,
                         VST3::IComponentHandler* handler, const char* name)
    : m_ParamID(paramID), m_NormalizedValue(normalizedValue), m_pController(controller), m_pHandler(handler),
      m_Name(name)
{
}

bool CVST3Preset::operator==(const CVST3Preset& other) const
{
    // The pointers count too, so equal programs of two plug-in instances differ; the values are
    // compared exactly, without a tolerance.
    return m_ParamID == other.m_ParamID && m_NormalizedValue == other.m_NormalizedValue &&
           m_pController == other.m_pController && m_pHandler == other.m_pHandler && m_Name == other.m_Name;
}

void CVST3Preset::Load()
{
    // A default-made preset has -1, which would turn into 4294967295 as an unsigned ParamID.
    if (m_ParamID < 0)
        return;
    const auto id = static_cast<VST3::ParamID>(m_ParamID);
    if (m_pController != nullptr)
        m_pController->setParamNormalized(id, m_NormalizedValue);
    // The host's own handler: the value reaches the plug-in's processing at the next block.
    if (m_pHandler != nullptr)
        m_pHandler->performEdit(id, m_NormalizedValue);
}

} // namespace Corvel::Audio::VST3Host

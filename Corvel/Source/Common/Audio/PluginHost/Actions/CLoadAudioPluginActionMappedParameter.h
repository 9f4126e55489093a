#pragma once

#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CParameterListener.h"

namespace Corvel::Audio::PluginHost
{

// Makes a control follow one hosted parameter while the user edits that parameter in the
// plug-in's own editor: a hosted gesture is a gesture on the control, and each change
// during it moves the control to the hosted position within the tie's sub-range. Acts on
// the model's thread only, and only while active (the editor's skin is alive).
class CLoadAudioPluginAction::CMappedParameter : public CParameterListener
{
public:
    CMappedParameter(const IConstParameter* hosted, IParam* control, double minimum, double maximum,
                     System::IThreadInvoker* invoker);
    ~CMappedParameter() override;

    // The control's position for a hosted position: (hosted - minimum) / (maximum - minimum)
    // limited to 0..1, the minimum (limited) for an empty sub-range.
    static double MapPosition(double hostedPosition, double minimum, double maximum);

    // Also ends the control's gesture when this parameter began it.
    void Unlink() override;

    void SetActive(bool active) { m_Active = active; }
    bool IsActive() const { return m_Active; }
    // Set when the hosted parameter is already in a gesture as the tie is made.
    void SetCaptured(bool captured) { m_Captured = captured; }
    bool IsCaptured() const { return m_Captured; }

protected:
    void HandleCaptureBegun() override;
    void HandleValueChanged() override;
    void HandleCaptureEnded() override;

private:
    void EndControlCapture();

    IParam* const m_pControl;
    const double m_Minimum;
    const double m_Maximum;
    bool m_Active = false;
    bool m_Captured = false;
    // Only a gesture this parameter began on the control is ended by it.
    bool m_ControlCaptureBegun = false;
};

} // namespace Corvel::Audio::PluginHost

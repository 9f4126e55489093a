#pragma once

#include <string>
#include <vector>

#include "Audio/Plugin/Editor/CGUISetupDialogBase.h"

namespace Corvel::Audio::Plugin
{

class IConstMIDICCMessage;
class IMIDICCSetting;

// The set-up window of one control's MIDI controller setting: MIDI on, channel, controller
// number, learn, response curve and range, and for an output control the automation flag.
// Every edit goes straight into the setting. Main thread only.
class CGUIControlSetupDialog : public CGUISetupDialogBase
{
public:
    // Nothing is owned; all must outlive the window. Makes no native window.
    CGUIControlSetupDialog(IMIDICCSetting* setting, const IConstMIDICCMessage* messages,
                           const DataModel::Objects::IConstParamInfo* param, Core::ICapture* skinCapture,
                           bool isOutput);
    ~CGUIControlSetupDialog() override;

    bool IsOutput() const { return m_IsOutput; }

protected:
    std::string MakeTitle() const override;
    std::vector<SColumn> GetColumns() const override;
    std::vector<const char*> GetCurveNames() const override;

private:
    IMIDICCSetting* m_pSetting;
    const DataModel::Objects::IConstParamInfo* m_pParam;
    const bool m_IsOutput;
};

} // namespace Corvel::Audio::Plugin

#include "Audio/Plugin/Editor/CGUIControlSetupDialog.h"

#include <iterator>

#include "Audio/MIDI/CMIDILearner.h"
#include "Audio/MIDI/IMIDICCSetting.h"
#include "Audio/Plugin/Editor/SettingsPaneParts.h"

namespace Corvel::Audio::Plugin
{

namespace
{
using DataModel::Objects::kParamBoolean;
using DataModel::Objects::kParamInteger;

constexpr double kLinearCurve = 6.0;

constexpr double kLastCurve = static_cast<double>(SettingsPane::kResponseCurveCount - 1);
} // namespace

CGUIControlSetupDialog::CGUIControlSetupDialog(IMIDICCSetting* setting, const IConstMIDICCMessage* messages,
                                               const DataModel::Objects::IConstParamInfo* param,
                                               Core::ICapture* skinCapture, bool isOutput)
    : CGUISetupDialogBase(skinCapture), m_pSetting(setting), m_pParam(param), m_IsOutput(isOutput)
{
    if (setting == nullptr)
        return;
    Core::IEventProvider* changed = &setting->GetChangedEvent();
    if (isOutput)
        DescribeRange(AddSettingParam<IMIDICCSetting, bool>("automationEnabled", setting,
                                                            &IMIDICCSetting::IsAutomationEnabled,
                                                            &IMIDICCSetting::SetAutomationEnabled, changed),
                      kParamBoolean, 0.0, 1.0, 0.0);
    // An input control may follow every channel (0); an output one sends on one channel.
    AddMIDIParams(setting, changed, isOutput ? 1.0 : 0.0);
    DescribeRange(AddSettingParam<IMIDICCSetting, std::int32_t>("curve", setting, &IMIDICCSetting::GetCurve,
                                                                &IMIDICCSetting::SetCurve, changed),
                  kParamInteger, 0.0, kLastCurve, kLinearCurve);
    for (const bool isMin : {true, false})
    {
        const char* name = isMin ? "min" : "max";
        DataModel::Objects::CParamInfo* info =
            isMin ? AddSettingParam<IMIDICCSetting, double>(name, setting, &IMIDICCSetting::GetMin,
                                                            &IMIDICCSetting::SetMin, changed)
                  : AddSettingParam<IMIDICCSetting, double>(name, setting, &IMIDICCSetting::GetMax,
                                                            &IMIDICCSetting::SetMax, changed);
        if (info == nullptr || param == nullptr)
            continue;
        info->CopyFrom(*param);
        info->SetDefaultValue(isMin ? param->GetMinValue() : param->GetMaxValue());
    }
    SetLearner(new (std::nothrow) CMIDILearner(messages, setting, false));
}

CGUIControlSetupDialog::~CGUIControlSetupDialog() { DestroyBeforeParts(); }

std::string CGUIControlSetupDialog::MakeTitle() const
{
    const char* name = m_pParam != nullptr ? m_pParam->GetName() : nullptr;
    std::string title = "\"";
    title += name != nullptr ? name : "";
    title += m_IsOutput ? "\" - MIDI & Automation Output Settings" : "\" - MIDI & Automation Input Settings";
    return title;
}

std::vector<CGUISetupDialogBase::SColumn> CGUIControlSetupDialog::GetColumns() const
{
    std::vector<SColumn> columns;
    if (m_IsOutput)
        columns.push_back({"Enable", "Autom.", false, EControl::kCheckBox, "automationEnabled", 0, 0});
    const std::vector<SColumn> midi = GetMIDIColumns(m_IsOutput ? "(1-16)" : "(0-16)");
    columns.insert(columns.end(), midi.begin(), midi.end());
    columns.push_back({"Control", "Response", false, EControl::kCurveList, "curve", 72, 22});
    columns.push_back({"Control", "Min", false, EControl::kParamText, "min", 70, 14});
    columns.push_back({"Control", "Max", false, EControl::kParamText, "max", 70, 10});
    return columns;
}

std::vector<const char*> CGUIControlSetupDialog::GetCurveNames() const
{
    // The response curves by stored value, steepest first.
    std::vector<const char*> names;
    for (std::int32_t curve = 0; curve < SettingsPane::kResponseCurveCount; ++curve)
        names.push_back(SettingsPane::GetResponseCurveName(curve));
    // An output control lists the curves the other way round; the item index stays the value.
    if (m_IsOutput)
        return std::vector<const char*>(names.rbegin(), names.rend());
    return names;
}

} // namespace Corvel::Audio::Plugin

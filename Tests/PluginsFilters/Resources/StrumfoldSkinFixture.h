#pragma once
// The product's factory skin in a bare skin widget: the plug-in's input parameters as
// parameters of the skin's model, made from the product filter's own descriptors, and
// stand-ins for the editor's objects that the skin names. Alerts are recorded, so a load
// that would report errors or warnings is seen without a window.

#include "AppEngine/ISkinModel.h"
#include "AppEngine/ISkinModelExposure.h"
#include "AppEngine/MessageBoxes.h"
#include "AppEngine/SkinUI/CGUISkinWidget.h"
#include "Audio/DSP/IFilter.h"
#include "Core/TIArgCommand.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "PluginsFilters/CStrumfold.h"
#include "Tests/PluginsFilters/Resources/StrumfoldSkinControls.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::Test {

inline std::string StrumfoldResource(const char* relative)
{
    return std::string(CORVEL_STRUMFOLD_RESOURCES) + "/" + relative;
}

inline const std::string kDefaultSkin = StrumfoldResource("Skins/default.xml");

class CRecordedAlerts : public AppEngine::IMessageBoxSink
{
public:
    CRecordedAlerts() : m_Previous(AppEngine::SetMessageBoxSink(this)) {}
    ~CRecordedAlerts() override { AppEngine::SetMessageBoxSink(m_Previous); }
    CRecordedAlerts(const CRecordedAlerts&) = delete;
    CRecordedAlerts& operator=(const CRecordedAlerts&) = delete;

    void ShowErrorMessageBox(void*, const char* text, const char* title) override { Add(title, text); }
    void ShowWarningMessageBox(void*, const char* text, const char* title) override { Add(title, text); }
    void ShowInformationMessageBox(void*, const char* text, const char* title) override { Add(title, text); }

    std::vector<std::string> shown;

private:
    void Add(const char* title, const char* text)
    {
        shown.push_back(std::string(title ? title : "") + ": " + (text ? text : ""));
    }
    AppEngine::IMessageBoxSink* m_Previous;
};

class CCollectIdentifiers : public Core::TIArgCommand<const char*>
{
public:
    void Execute(const char* path) override { paths.emplace_back(path); }
    std::vector<std::string> paths;
};

// The factory skin loaded as the editor loads it: the objects it names first, then the skin.
class CStrumfoldSkinLoader
{
public:
    // The editor's objects the factory skin may name, with what stands in for them.
    enum EStandIn { kAction, kConstString };
    struct SEditorObject
    {
        const char* identifier;
        EStandIn kind;
    };
    static constexpr SEditorObject kEditorObjects[] = {
        {"OpenMenu", kAction},
        {"PreviousPreset", kAction},
        {"NextPreset", kAction},
        {"OpenPresetsMenu", kAction},
        {"current_preset.name", kConstString},
        // Each control's MIDI and automation menu.
        {"Show_dsp.input1_ControlSetup", kAction},
        {"Show_dsp.input2_ControlSetup", kAction},
        {"Show_dsp.input3_ControlSetup", kAction},
        {"Show_dsp.input4_ControlSetup", kAction},
        {"Show_dsp.input5_ControlSetup", kAction},
        {"Show_dsp.input6_ControlSetup", kAction},
        {"Show_dsp.input7_ControlSetup", kAction},
        {"Show_dsp.input8_ControlSetup", kAction},
        {"Show_dsp.input9_ControlSetup", kAction},
        {"Show_dsp.input10_ControlSetup", kAction},
        {"Show_dsp.input11_ControlSetup", kAction},
        {"Show_dsp.input12_ControlSetup", kAction},
        {"Show_dsp.input13_ControlSetup", kAction},
        {"Show_dsp.input14_ControlSetup", kAction},
    };

    static std::string Input(std::int32_t n) { return "dsp.input" + std::to_string(n); }
    // The filter's parameters come after the plug-in's own "Bypass", which is input 0.
    const DataModel::Objects::IConstParamInfo& InputInfo(std::int32_t n) const
    {
        return m_Filter.GetInputParamsInfo().GetAt(n - 1);
    }
    static std::int32_t InputCount() { return PluginsFilters::CStrumfold::kParamCount; }

    // The identifiers the skin refers to, or an empty list when the pre-parse failed.
    std::vector<std::string> PreParse(const std::string& path)
    {
        m_Required = m_Widget.PreParse(path.c_str());
        CCollectIdentifiers all;
        if (m_Required != nullptr)
            m_Required->ForEachRequired(all, nullptr, nullptr);
        return all.paths;
    }

    // Pre-parse, the objects the skin requires, then the load at the scale.
    bool Load(const std::string& path, double scale)
    {
        PreParse(path);
        if (m_Required == nullptr)
            return false;
        AppEngine::ISkinModel& model = m_Widget.GetSkinData().GetSkinModel();
        m_Inputs.assign(InputCount() + 1, nullptr);
        for (std::int32_t n = 1; n <= InputCount(); ++n)
        {
            if (!m_Required->IsRequired(Input(n).c_str()))
                continue;
            auto* param = new DataModel::Objects::CCaptureParam;
            param->GetInfo().CopyFrom(InputInfo(n));
            param->SetValue(InputInfo(n).GetDefaultValue());
            m_Inputs[n] = param;
            if (!model.AddParam(Input(n).c_str(), param, m_Required, 1))
                return false;
        }
        for (const SEditorObject& object : kEditorObjects)
        {
            if (!m_Required->IsRequired(object.identifier))
                continue;
            bool added = false;
            if (object.kind == kAction)
            {
                auto* action = new DataModel::Objects::CAction(nullptr);
                m_EditorObjects[object.identifier] = action;
                m_EditorActions[object.identifier] = action;
                added = model.AddAction(object.identifier, action, m_Required, 1);
            }
            else
            {
                auto* text = new DataModel::Objects::CCaptureString;
                text->SetValue(object.identifier);
                m_EditorObjects[object.identifier] = text;
                added = model.AddConstString(object.identifier, text, m_Required, 1);
            }
            if (!added)
                return false;
        }
        return m_Widget.LoadSkinFile(path.c_str(), scale);
    }

    DataModel::Objects::CCaptureParam* InputParam(std::int32_t n) const { return m_Inputs.at(n); }

    PluginsFilters::CStrumfold m_Filter;
    AppEngine::CGUISkinWidget m_Widget;
    AppEngine::ISkinModelExposure* m_Required = nullptr;
    std::vector<DataModel::Objects::CCaptureParam*> m_Inputs;
    // The stand-ins by identifier, owned by the skin's model.
    std::map<std::string, const void*> m_EditorObjects;
    std::map<std::string, const DataModel::Objects::IConstAction*> m_EditorActions;
};

class CStrumfoldSkinTest : public ::testing::Test, public CStrumfoldSkinLoader
{
protected:
    CRecordedAlerts m_Alerts;
};

} // namespace Corvel::Test

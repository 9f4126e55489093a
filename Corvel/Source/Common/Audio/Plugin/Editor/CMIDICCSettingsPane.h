#pragma once

#include "Audio/MIDI/CopyMIDICCSettings.h"
#include "Audio/Plugin/Editor/SettingsPaneParts.h"
#include "DataModel/CCaptureParam.h"
#include "GUI/CScrollablePane.h"
#include "GUI/CWidgetEventsTarget.h"

#include <memory>
#include <vector>

namespace Corvel::DataModel::Objects
{
class CCaptureParamLink;
class CMultipleCaptureParamLink;
} // namespace Corvel::DataModel::Objects
namespace Corvel::DataModel::GUIWidgets
{
class CGUIParamTextControl;
class CGUISysParamCheckBox;
class CGUISysParamDropDownList;
class CGUISysParamTextEditBox;
} // namespace Corvel::DataModel::GUIWidgets
namespace Corvel::GUI
{
class CCursor;
}
namespace Corvel::Layout
{
class CTableLayoutCell;
}

namespace Corvel::Audio::Plugin
{

class IConstMIDICCMessage;

// The scrollable table of the MIDI controller settings of one direction's parameters:
// one row per parameter (MIDI on, channel, controller number, learn, response curve,
// minimum and maximum; automation too in the output variant) under an "All Parameters"
// row that sets one field in every row, with the optional "Use global setting" and
// send-MIDI boxes above. Every control writes into the handed-in setting at once; the
// use-global flag disables the controls through a reversed link. The content is built
// when the native view is made and taken down when it goes. Main thread only.
class CMIDICCSettingsPane : public GUI::Widgets::CScrollablePane, public GUI::CWidgetEventsTarget
{
public:
    using ParamInfos = std::vector<const DataModel::Objects::IConstParamInfo*>;

    // The controls of one row; in the "All Parameters" row the number, learn and
    // value controls are null, and automation is null in the input variant.
    struct SRow
    {
        DataModel::GUIWidgets::CGUISysParamCheckBox* automation = nullptr;
        DataModel::GUIWidgets::CGUISysParamCheckBox* midi = nullptr;
        DataModel::GUIWidgets::CGUISysParamTextEditBox* channel = nullptr;
        DataModel::GUIWidgets::CGUISysParamTextEditBox* number = nullptr;
        DataModel::GUIWidgets::CGUISysParamCheckBox* learn = nullptr;
        DataModel::GUIWidgets::CGUISysParamDropDownList* response = nullptr;
        DataModel::GUIWidgets::CGUIParamTextControl* minimum = nullptr;
        DataModel::GUIWidgets::CGUIParamTextControl* maximum = nullptr;
        // The row's own learn switch (null in the "All Parameters" row).
        DataModel::Objects::CCaptureParam* learnParam = nullptr;
    };

    // All borrowed; the message, the lists and the flag must outlive the pane. Rows are
    // made for the first min(parameters, settings) entries.
    CMIDICCSettingsPane(const IConstMIDICCMessage* lastMessage, const ParamInfos& parameters,
                        CMIDICCSettings* settings, Core::TIValue<bool>* useGlobal);
    ~CMIDICCSettingsPane() override;
    CMIDICCSettingsPane(const CMIDICCSettingsPane&) = delete;
    CMIDICCSettingsPane& operator=(const CMIDICCSettingsPane&) = delete;

    // Both before the content is built.
    void SetOutputVariant(bool output) { m_Output = output; }
    bool IsOutputVariant() const { return m_Output; }
    void SetSendMIDIValue(Core::TIValue<bool>* sendMIDI) { m_pSendMIDI = sendMIDI; }

    bool HasSettings() const { return m_pSettings != nullptr && m_pSettings->GetCount() > 0; }

    GUI::IWidgetEventsTarget* GetEventsTarget() override { return this; }
    bool OnCreate(const GUI::IEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    // What the built content shows (empty before it is built).
    std::size_t GetRowCount() const { return m_Rows.size(); }
    const SRow& GetRow(std::size_t index) const { return m_Rows[index]; }
    const SRow& GetAllParametersRow() const { return m_AllRow; }
    DataModel::GUIWidgets::CGUISysParamCheckBox* GetUseGlobalBox() const { return m_pUseGlobalBox; }
    DataModel::GUIWidgets::CGUISysParamCheckBox* GetSendMIDIBox() const { return m_pSendMIDIBox; }
    GUI::CLightWidgetAdapter& GetAdapter() { return m_Page.GetAdapter(); }
    // The "All Parameters" fields' own parameters (automation null in the input variant).
    DataModel::Objects::CCaptureParam* GetAllChannel() const { return m_pAllChannel; }

private:
    using Param = DataModel::Objects::CCaptureParam;
    using MultipleLink = DataModel::Objects::CMultipleCaptureParamLink;

    bool BuildContent();
    void TakeDown();
    void BuildChecks(Layout::IGroupLayoutCell& column);
    void BuildHeader(Layout::CTableLayoutCell& table);
    void BuildAllRow(Layout::CTableLayoutCell& table, std::vector<MultipleLink*>& fieldLinks);
    void BuildRow(Layout::CTableLayoutCell& table, std::int32_t index, std::vector<MultipleLink*>& fieldLinks);
    // A link kept until the content goes; null when memory runs out.
    MultipleLink* NewMultipleLink(bool reversed, bool pushOnAdd);
    Param* NewOwnParam(DataModel::Objects::CParamInfo& info, double value);
    DataModel::Objects::CParamInfo ChannelInfo() const;
    // 0 to 12, "Linear" by default, named in the variant's order.
    DataModel::Objects::CParamInfo CurveInfo() const;
    // The control follows the use-global flag.
    void FollowUseGlobal(Core::IEnable* control);
    void Blank(Layout::CTableLayoutCell& table);

    const IConstMIDICCMessage* m_pMessage;
    ParamInfos m_Parameters;
    CMIDICCSettings* m_pSettings;
    Core::TIValue<bool>* m_pUseGlobal;
    Core::TIValue<bool>* m_pSendMIDI = nullptr;
    bool m_Output = false;

    SettingsPane::CPage m_Page;
    std::unique_ptr<Layout::ILayoutCell> m_pRoot;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParamLink>> m_LearnLinks;
    std::vector<std::unique_ptr<MultipleLink>> m_MultipleLinks;
    std::unique_ptr<GUI::CCursor> m_pResizeCursor;
    MultipleLink* m_pUseGlobalLink = nullptr;
    MultipleLink* m_pLearnExclusion = nullptr;
    const DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>* m_pLearnChannel =
        nullptr;
    const DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>* m_pLearnNumber =
        nullptr;
    std::vector<SRow> m_Rows;
    SRow m_AllRow;
    Param* m_pAllChannel = nullptr;
    DataModel::GUIWidgets::CGUISysParamCheckBox* m_pUseGlobalBox = nullptr;
    DataModel::GUIWidgets::CGUISysParamCheckBox* m_pSendMIDIBox = nullptr;
};

} // namespace Corvel::Audio::Plugin

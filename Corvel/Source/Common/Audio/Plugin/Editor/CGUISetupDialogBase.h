#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AppEngine/CSkinModel.h"
#include "AppEngine/FindTypedObject.h"
#include "Core/CEventProvider.h"
#include "DataModel/ICapture.h"
#include "Core/IEnable.h"
#include "Core/TCommand.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/TCaptureValueWrapper.h"
#include "GUI/CEscapeKeyWatcher.h"
#include "GUI/CWidgetEventsTarget.h"
#include "GUI/CWindow.h"

namespace Corvel::GUI
{
class CLightWidget;
class CLightWidgetAdapter;
class CWidget;
} // namespace Corvel::GUI

namespace Corvel::Layout
{
class ILayoutCell;
class CTableLayoutCell;
} // namespace Corvel::Layout

namespace Corvel::Audio::Plugin
{

// What the MIDI set-up windows share: a utility panel built in code over a model of its
// own, one header row and one row of controls bound to that model by name. Every control's
// gesture is one capture of the skin's data and tells the edit event that an edit began.
// Closing the window (close box, Escape, cancel) switches learning off and drops the
// controls; the model and the learner stay for the next opening. Main thread only.
class CGUISetupDialogBase : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    enum class EControl
    {
        kNone,
        kCheckBox,
        kEditBox,
        kLearnButton,
        kCurveList,
        kParamText
    };

    // One column: the two header lines (the lower one in the default font when hint is
    // set) and the control under them, bound to the model object of that name.
    struct SColumn
    {
        const char* upper;
        const char* lower;
        bool hint;
        EControl control;
        const char* object;
        std::int32_t width;
        std::int32_t height;
    };

    ~CGUISetupDialogBase() override;
    CGUISetupDialogBase(const CGUISetupDialogBase&) = delete;
    CGUISetupDialogBase& operator=(const CGUISetupDialogBase&) = delete;

    bool CreateWithNativeParent(void* parentWindow) override { return CreatePanel(parentWindow); }
    GUI::IWidgetEventsTarget* GetEventsTarget() override { return this; }
    bool OnCreate(const GUI::IEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    // Fired when the user begins to edit any control.
    Core::IEventProvider& GetEditEvent() { return m_EditEvent; }
    AppEngine::CSkinModel& GetModel() { return m_Model; }
    bool IsLearning() const { return m_pLearner != nullptr && m_pLearner->IsEnabled(); }
    // The table of the open window, null while it is closed.
    const Layout::CTableLayoutCell* GetTable() const { return m_pTable; }
    // The controls of the open window in column order, empty columns left out.
    const std::vector<std::unique_ptr<GUI::CWidget>>& GetNativeControls() const { return m_NativeControls; }
    const std::vector<GUI::CLightWidget*>& GetLightControls() const { return m_LightControls; }

protected:
    explicit CGUISetupDialogBase(Core::ICapture* skinCapture);

    // Subclasses' destructors call this first, while the setting and the learner exist.
    void DestroyBeforeParts();
    // Takes the learner (owned) and publishes its state as "learn".
    void SetLearner(Core::IEnable* learner);

    template <class Host, class T>
    DataModel::Objects::CParamInfo* AddSettingParam(const char* name, Host* host,
                                                    DataModel::TMemberAccessor<Host, T> getter,
                                                    DataModel::TMemberAccessor<Host, void, T> setter,
                                                    Core::IEventProvider* changed)
    {
        using Wrapper = DataModel::TCaptureValueWrapper<Host, DataModel::Objects::IConstParamInfo,
                                                        DataModel::Objects::CParamInfo, T, T>;
        auto* param = new (std::nothrow) Wrapper(host, getter, setter, changed);
        if (param == nullptr)
            return nullptr;
        param->GetInfo().SetName(name);
        m_Model.AddParam(name, param, nullptr, 1);
        return &param->GetInfo();
    }

    static void DescribeRange(DataModel::Objects::CParamInfo* info, std::int32_t type, double min, double max,
                              double defaultValue);

    // What every MIDI set-up edits: "midiEnabled", "channel" from the first channel to 16
    // and the controller "number" (65 at first).
    template <class Setting>
    void AddMIDIParams(Setting* setting, Core::IEventProvider* changed, double firstChannel)
    {
        DescribeRange(AddSettingParam<Setting, bool>("midiEnabled", setting, &Setting::IsMIDIEnabled,
                                                     &Setting::SetMIDIEnabled, changed),
                      DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0);
        DescribeRange(AddSettingParam<Setting, std::int32_t>("channel", setting, &Setting::GetChannel,
                                                             &Setting::SetChannel, changed),
                      DataModel::Objects::kParamInteger, firstChannel, 16.0, firstChannel);
        DescribeRange(AddSettingParam<Setting, std::int32_t>("number", setting, &Setting::GetNumber,
                                                             &Setting::SetNumber, changed),
                      DataModel::Objects::kParamInteger, 0.0, 127.0, 65.0);
    }
    // Their columns: MIDI on, channel (under its range), controller number, learn and two
    // blank columns.
    static std::vector<SColumn> GetMIDIColumns(const char* channelRange);

    virtual std::string MakeTitle() const = 0;
    virtual std::vector<SColumn> GetColumns() const = 0;
    // The response-curve items, item index = stored value.
    virtual std::vector<const char*> GetCurveNames() const { return {}; }

private:
    bool BuildContent(GUI::IWidget& content);
    AppEngine::LookupKinds::IParam* FindParam(const char* name) const;
    void TearDownContent();
    GUI::CWidget* MakeNativeControl(const SColumn& column, const Core::IConstCapture*& capture);
    GUI::CLightWidget* MakeParamText(const SColumn& column, const Core::IConstCapture*& capture);
    Layout::ILayoutCell* MakeHeaderCell(const SColumn& column);
    // The cell (may be null) stays with the content of the open window.
    template <class TCell>
    TCell* KeepCell(TCell* cell)
    {
        if (cell != nullptr)
            m_Cells.emplace_back(cell);
        return cell;
    }
    void OnBeginCapture();
    void OnEndCapture();
    void OnEditBegun() { m_EditEvent.Notify(); }
    void OnEscape() { DestroyNativeObject(); }

    Core::ICapture* m_pSkinCapture;
    // Declared before the model, whose "learn" object reads it, so that it goes after.
    std::unique_ptr<Core::IEnable> m_pLearner;
    AppEngine::CSkinModel m_Model;
    Core::CEventProvider m_EditEvent;
    Core::TCommand<CGUISetupDialogBase> m_BeginCaptureCommand{this, &CGUISetupDialogBase::OnBeginCapture};
    Core::TCommand<CGUISetupDialogBase> m_EndCaptureCommand{this, &CGUISetupDialogBase::OnEndCapture};
    Core::TCommand<CGUISetupDialogBase> m_EditBegunCommand{this, &CGUISetupDialogBase::OnEditBegun};
    Core::TCommand<CGUISetupDialogBase> m_EscapeCommand{this, &CGUISetupDialogBase::OnEscape};
    GUI::CEscapeKeyWatcher m_EscapeWatcher{m_EscapeCommand};

    // The content of the open window.
    std::unique_ptr<GUI::CLightWidgetAdapter> m_pBackground;
    std::vector<std::unique_ptr<Layout::ILayoutCell>> m_Cells;
    Layout::CTableLayoutCell* m_pTable = nullptr;
    std::vector<std::unique_ptr<GUI::CWidget>> m_NativeControls;
    std::vector<GUI::CLightWidget*> m_LightControls;
    std::vector<std::unique_ptr<GUI::CLightWidget>> m_LightWidgets;
    std::vector<const Core::IConstCapture*> m_Captures;
};

} // namespace Corvel::Audio::Plugin

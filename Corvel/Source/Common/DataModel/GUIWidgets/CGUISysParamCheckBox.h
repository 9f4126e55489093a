#pragma once

#include "Core/TCommand.h"
#include "DataModel/CParamControl.h"
#include "GUI/CCheckBoxBase.h"

namespace Corvel::DataModel::GUIWidgets {

// The platform's check box on a parameter: checked exactly while the normalized value is
// above 0.5; a click writes 1 or 0 inside one capture. Main thread only.
class CGUISysParamCheckBox : public GUI::Widgets::CCheckBoxBase
{
public:
    using ControlledObject = Controls::CParamControl::ControlledObject;

    // Passes a click on to its check box.
    class CGUISysParamCheckBoxEventsHandler : public GUI::Widgets::IButtonEventsHandler
    {
    public:
        explicit CGUISysParamCheckBoxEventsHandler(CGUISysParamCheckBox& owner) : m_Owner(owner) {}
        void OnClick() override;

    private:
        CGUISysParamCheckBox& m_Owner;
    };

    // The parameter (not owned, may be null) is usually bound later through the control.
    explicit CGUISysParamCheckBox(ControlledObject* param = nullptr);
    ~CGUISysParamCheckBox() override;

    // Shows the parameter's state, then invalidates.
    void InvalidateAll() override;
    // The made view shows the parameter's state at once.
    bool CreateNative(GUI::IWidget* parent) override;
    using GUI::Widgets::CCheckBoxBase::CreateNative;
    GUI::Widgets::IButtonEventsHandler& GetEventsHandler() override { return m_EventsHandler; }

    Controls::CParamControl& GetParamControl() { return m_ParamControl; }

private:
    void OnUserClick();

    Controls::CParamControl m_ParamControl;
    CGUISysParamCheckBoxEventsHandler m_EventsHandler{*this};
    Core::TCommand<CGUISysParamCheckBox> m_ValueFollower{this, &CGUISysParamCheckBox::InvalidateAll};
};

} // namespace Corvel::DataModel::GUIWidgets

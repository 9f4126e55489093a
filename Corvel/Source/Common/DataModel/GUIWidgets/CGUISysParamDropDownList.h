#pragma once

#include "Core/TCommand.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CParamControl.h"
#include "DataModel/CParamTextViewer.h"
#include "GUI/CDropDownListWidgetBase.h"

namespace Corvel::DataModel::GUIWidgets {

// The platform's pop-up list on a stepped parameter: one item per position, titled with
// the text viewer's rendering of that position's value, the item of the present value
// selected; choosing an item writes its position inside one capture. Main thread only.
class CGUISysParamDropDownList : public GUI::Widgets::CDropDownListWidgetBase
{
public:
    using ControlledObject = Controls::CParamControl::ControlledObject;

    // Turns the list's choice into one edit of the parameter.
    class CGUISysParamDropDownListEventsHandler : public GUI::Widgets::IDropDownListEventsHandler
    {
    public:
        explicit CGUISysParamDropDownListEventsHandler(CGUISysParamDropDownList& owner) : m_Owner(owner) {}
        void OnSelectionBegin() override;
        void OnSelectionChanged(int index) override;
        void OnSelectionEnd() override;

    private:
        CGUISysParamDropDownList& m_Owner;
    };

    // The parameter (not owned, may be null) is bound to the control and the text viewer;
    // with fillFromParam the items follow the parameter's positions and texts.
    explicit CGUISysParamDropDownList(ControlledObject* param = nullptr, bool fillFromParam = true);
    ~CGUISysParamDropDownList() override;

    // Selects the item of the present value, then invalidates.
    void InvalidateAll() override;
    // Fills the made view.
    bool CreateNative(GUI::IWidget* parent) override;
    using GUI::Widgets::CDropDownListWidgetBase::CreateNative;
    GUI::Widgets::IDropDownListEventsHandler& GetEventsHandler() override { return m_EventsHandler; }

    Controls::CParamControl& GetParamControl() { return m_ParamControl; }
    Controls::CParamTextViewer& GetTextViewer() { return m_TextViewer; }
    bool IsFillFromParam() const { return m_FillFromParam; }

    // With fill-from-parameter, one item per position of the parameter; a continuous
    // parameter leaves the list as it is. Writes nothing to the parameter.
    void FillFromParam();

private:
    void OnItemChosen(int index);

    Controls::CParamControl m_ParamControl;
    Controls::CParamTextViewer m_TextViewer;
    CGUISysParamDropDownListEventsHandler m_EventsHandler{*this};
    Core::TCommand<CGUISysParamDropDownList> m_ValueFollower{this, &CGUISysParamDropDownList::InvalidateAll};
    Core::TCommand<CGUISysParamDropDownList> m_FillFollower{this, &CGUISysParamDropDownList::FillFromParam};
    // Carries the descriptor while item texts are rendered.
    Objects::CCaptureParam m_ItemValue;
    const bool m_FillFromParam;
    // False only while filling, so the fill's selection writes nothing back.
    bool m_Active = true;
};

} // namespace Corvel::DataModel::GUIWidgets

/*
 * Maps a parameter's positions to list items and back. With filling on, parameter and text
 * conversion events rebuild the items; position events only move the selection. A choice comes in
 * through the events handler, which begins a capture and has OnItemChosen write the position. Both
 * directions share m_Active, cleared while the items are rebuilt so that handler calls raised by
 * the fill do not reach the parameter.
 */
#include "DataModel/GUIWidgets/CGUISysParamDropDownList.h"

namespace Corvel::DataModel::GUIWidgets {

namespace {

// Item i of n spread over 0..1; a single item sits at 0 rather than at 0/0.
double ItemPosition(int index, int count) { return count > 1 ? static_cast<double>(index) / (count - 1) : 0.0; }

// Rounds to the nearest item: with 5 items, position 0.6 gives int(2.9) = 2, whose own position is
// 0.5.
int ItemOfPosition(double position, int count) { return static_cast<int>((count - 1) * position + 0.5); }

} // namespace

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnSelectionBegin()
{
    if (m_Owner.m_Active)
        m_Owner.m_ParamControl.BeginCapture();
}

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnSelectionChanged(int index)
{
    if (m_Owner.m_Active)
        m_Owner.OnItemChosen(index);
}

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnSelectionEnd()
{
    if (m_Owner.m_Active)
        m_Owner.m_ParamControl.EndCapture();
}

CGUISysParamDropDownList::CGUISysParamDropDownList(ControlledObject* param, bool fillFromParam)
    : m_ParamControl(param)
    , m_TextViewer(param)
    , m_FillFromParam(fillFromParam)
{
    m_ParamControl.GetPositionChangedEvent().Connect(m_ValueFollower);
    if (m_FillFromParam) {
        m_ParamControl.GetEventProvider().Connect(m_FillFollower);
        m_TextViewer.GetDataToText().GetEventProvider().Connect(m_FillFollower);
    }
}

CGUISysParamDropDownList::~CGUISysParamDropDownList()
{
    m_ParamControl.GetPositionChangedEvent().DisconnectAll(&m_ValueFollower);
    m_ParamControl.GetEventProvider().DisconnectAll(&m_FillFollower);
    m_TextViewer.GetDataToText().GetEventProvider().DisconnectAll(&m_FillFollower);
}

void CGUISysParamDropDownList::InvalidateAll()
{
    const int count = GetItemCount();
    if (count > 0) {
        const int item = ItemOfPosition(m_ParamControl.GetPosition(), count);
        if (GetSelectedIndex() != item)
            SelectItem(item);
    }
    CDropDownListWidgetBase::InvalidateAll();
}

bool CGUISysParamDropDownList::CreateNative(GUI::IWidget* parent)
{
    const bool created = CDropDownListWidgetBase::CreateNative(parent);
    FillFromParam();
    return created;
}

void CGUISysParamDropDownList::FillFromParam()
{
    const Objects::IConstParamInfo* info = m_ParamControl.GetParamInfo();
    const int count = m_ParamControl.GetEffectiveStepsCount();
    // Before the native view exists there is nothing to fill; CreateNative calls this again once
    // it has made the view.
    if (!m_FillFromParam || GetNativeObject() == nullptr || info == nullptr || count <= 0)
        return;
    // The old value is restored rather than true, so a fill nested in another leaves the outer one
    // guarded.
    const bool wasActive = m_Active;
    m_Active = false;
    RemoveAllItems();
    m_ItemValue.GetInfo().CopyFrom(*info);
    Objects::CParamDataToText& toText = m_TextViewer.GetDataToText();
    for (int i = 0; i < count; ++i) {
        // With 3 positions the items show the values at 0, 0.5 and 1.
        m_ItemValue.SetValue(m_ParamControl.PositionToValue(ItemPosition(i, count)));
        char* text = nullptr;
        // The buffer that Convert hands back is released in the same pass; a null one gives an
        // empty title.
        toText.Convert(m_ItemValue, text);
        AddItem(text != nullptr ? text : "");
        delete[] text;
    }
    SelectItem(ItemOfPosition(m_ParamControl.GetPosition(), count));
    m_Active = wasActive;
}

void CGUISysParamDropDownList::OnItemChosen(int index)
{
    const int count = GetItemCount();
    if (count > 0)
        m_ParamControl.SetPosition(ItemPosition(index, count));
    m_ParamControl.EndCapture();
}

} // namespace Corvel::DataModel::GUIWidgets

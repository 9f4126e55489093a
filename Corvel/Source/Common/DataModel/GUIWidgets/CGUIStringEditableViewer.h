#pragma once

#include <memory>

#include "DataModel/CStringControl.h"
#include "DataModel/GUIWidgets/CGUISysStringFineEditDialog.h"
#include "GUI/CLightWidget.h"
#include "GUI/CMouseTarget.h"
#include "Graphics/CTextDrawer.h"

namespace Corvel::DataModel::GUIWidgets
{

// The value of a string object as text, edited in the string fine-edit dialog that a
// click opens at the pointer; a right press resets the string to its default.
class CGUIStringEditableViewer : public GUI::CLightWidget
{
public:
    using ControlledObject = Controls::CStringControl::ControlledObject;

    // Handles the clicks and the right press, then passes every event on once. Owns the
    // dialog it opened last.
    class CMouseEvents : public GUI::CMouseTarget
    {
    public:
        explicit CMouseEvents(CGUIStringEditableViewer& widget);
        ~CMouseEvents() override;

        void OnLeftClick(const GUI::IMouseEvent& event) override;
        void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
        void OnRightButtonDown(const GUI::IMouseEvent& event) override;

        CGUISysStringFineEditDialog* GetDialog() const { return m_Dialog.get(); }

    private:
        void OpenDialog(const GUI::IMouseEvent& event);

        CGUIStringEditableViewer& m_Widget;
        std::unique_ptr<CGUISysStringFineEditDialog> m_Dialog;
    };

    // The object may be null (the skin binds later); with fit the widget follows its text.
    CGUIStringEditableViewer(ControlledObject* object, bool transparentBackground, bool fit);
    ~CGUIStringEditableViewer() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Drawer; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_MouseEvents; }

    // True: a single click opens the dialog; false: a double click does.
    bool IsOpenOnClick() const { return m_OpenOnClick; }

    Controls::CStringControl& GetControl() { return m_Control; }
    Graphics::CTextDrawer& GetDrawer() { return m_Drawer; }
    CMouseEvents& GetMouseEvents() { return m_MouseEvents; }

private:
    Controls::CStringControl m_Control;
    Graphics::CTextDrawer m_Drawer;
    CMouseEvents m_MouseEvents{*this};
    bool m_OpenOnClick = true;
};

} // namespace Corvel::DataModel::GUIWidgets

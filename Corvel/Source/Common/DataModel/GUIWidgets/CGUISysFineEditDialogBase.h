#pragma once

#include <memory>
#include <string>

#include "Core/TCommand.h"
#include "GUI/CTextEditBoxBase.h"
#include "GUI/CWidgetEventsTarget.h"
#include "GUI/CWindow.h"
#include "Layout/CWidgetLayoutCell.h"

namespace Corvel::DataModel::GUIWidgets
{

// What the parameter and the string fine-edit dialogs share: a utility window around one
// text field (the subclass's) that closes when editing ends or Return is pressed, closes
// on Escape, and destroys itself, deferred and once, when it stops being the key window.
// The edit gesture runs from the window's creation to its destruction. Main thread only.
class CGUISysFineEditDialogBase : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    ~CGUISysFineEditDialogBase() override;

    // A titled utility window without a close button.
    bool CreateWithNativeParent(void* parentWindow) override { return CreateToolPanel(parentWindow); }
    GUI::IWidgetEventsTarget* GetEventsTarget() override { return this; }
    bool OnCreate(const GUI::IEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

protected:
    // The width the subclasses give their field.
    static constexpr int kFieldWidth = 110;

    // The field is the subclass's member; it is only used from creation on.
    CGUISysFineEditDialogBase(GUI::Widgets::CTextEditBoxBase& field, bool beginEditFirst);

    // Subclasses' destructors call this first, while the field and the edited object
    // still exist, so that a dialog deleted while open still ends its gesture.
    void DestroyBeforeParts();

    virtual void BindField(bool bind) = 0;
    // False leaves the title as it is.
    virtual bool ReadTitle(std::string& title) const = 0;
    virtual void BeginEdit() = 0;
    virtual void EndEdit() = 0;

private:
    void OnKeyStateChanged();
    void RunDeferredClose();
    void Close() { DestroyNativeObject(); }
    // The field tells its focus changes both ways; only the end of editing closes.
    void OnFieldFocusChanged();
    void ConnectClosing(bool connect);

    GUI::Widgets::CTextEditBoxBase& m_Field;
    const bool m_BeginEditFirst;
    bool m_Editing = false;
    // The window the posted close was meant for; null while none is on its way.
    void* m_CloseFor = nullptr;
    Core::TCommand<CGUISysFineEditDialogBase> m_DeferredClose{this,
                                                              &CGUISysFineEditDialogBase::OnKeyStateChanged};
    Core::TCommand<CGUISysFineEditDialogBase> m_PostedClose{this,
                                                            &CGUISysFineEditDialogBase::RunDeferredClose};
    Core::TCommand<CGUISysFineEditDialogBase> m_Close{this, &CGUISysFineEditDialogBase::Close};
    Core::TCommand<CGUISysFineEditDialogBase> m_FieldFocusClose{
        this, &CGUISysFineEditDialogBase::OnFieldFocusChanged};
    std::unique_ptr<GUI::CWidgetLayoutCell> m_ContentCell;
    std::unique_ptr<GUI::CWidgetLayoutCell> m_FieldCell;
};

} // namespace Corvel::DataModel::GUIWidgets

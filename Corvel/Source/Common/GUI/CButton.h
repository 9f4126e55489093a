#pragma once
#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "GUI/CWidget.h"
#include "GUI/IButton.h"

namespace Corvel::Graphics {
class IFont;
}

namespace Corvel::GUI::Widgets {

// The platform's push button. Its title, default flag, enabled flag and font are applied
// when the view is made; a press runs OnClicked, then fires the clicked event. Main thread
// only.
class CButton : public CWidget, public virtual IButton
{
public:
    CButton();
    ~CButton() override;
    CButton(const CButton&) = delete;
    CButton& operator=(const CButton&) = delete;

    using CWidget::CreateNative;
    // Makes the view in the parent's view; false when none was made.
    virtual bool CreateNative(IWidget* parent);
    bool CreateInWidget(IWidget* parent) override { return CreateNative(parent); }

    // True makes this button its window's default button; false takes the window's default
    // away only when it is this button. The flag is kept either way.
    void SetDefault(bool isDefault) override;
    void Click() override;
    // Hook of a press, before the clicked event.
    virtual void OnClicked() {}

    void SetText(const char* utf8);
    const char* GetText() const { return m_Title; }
    bool IsDefault() const { return m_Default; }
    // Holds a copy of the font.
    void SetFont(const Graphics::IFont& font);
    // Never null: a copy of the default font unless one was set.
    Graphics::IFont* GetFont();
    Core::IEventProvider& GetClickedEvent() { return m_ClickedEvent; }

private:
    void OnAction();

    Core::CEventProvider m_ClickedEvent;
    Core::TCommand<CButton> m_ActionCommand{this, &CButton::OnAction};
    NativeUI::id m_ActionTarget = nullptr; // owned
    Core::CCharString m_Title;
    bool m_Default = false;
    Graphics::IFont* m_Font = nullptr; // owned
};

} // namespace Corvel::GUI::Widgets

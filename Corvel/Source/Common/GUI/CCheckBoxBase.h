#pragma once
#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "GUI/CWidget.h"
#include "GUI/IButtonEventsHandler.h"

namespace Corvel::GUI::Widgets {

// The platform's check box, or a button that stays pressed. A click goes to the events
// handler that the subclass gives, then fires the clicked event. The title is shown only
// once SetText is called on the made view; state and title set before are not kept by the
// view. Main thread only.
class CCheckBoxBase : public CWidget
{
public:
    CCheckBoxBase();
    ~CCheckBoxBase() override;
    CCheckBoxBase(const CCheckBoxBase&) = delete;
    CCheckBoxBase& operator=(const CCheckBoxBase&) = delete;

    using CWidget::CreateNative;
    virtual bool CreateNative(IWidget* parent);
    bool CreateInWidget(IWidget* parent) override { return CreateNative(parent); }
    virtual IButtonEventsHandler& GetEventsHandler() = 0;

    // True: a button that stays pressed; false: a check box.
    void SetPushButtonStyle(bool pushButton);
    bool IsPushButtonStyle() const { return m_PushButtonStyle; }
    void SetText(const char* utf8);
    const char* GetText() const { return m_Title; }
    // False without a view.
    bool IsChecked() const;
    void SetChecked(bool checked);
    Core::IEventProvider& GetClickedEvent() { return m_ClickedEvent; }

private:
    void OnAction();
    void ApplyStyle();

    Core::CEventProvider m_ClickedEvent;
    Core::TCommand<CCheckBoxBase> m_ActionCommand{this, &CCheckBoxBase::OnAction};
    NativeUI::id m_ActionTarget = nullptr; // owned
    bool m_PushButtonStyle = false;
    Core::CCharString m_Title;
};

} // namespace Corvel::GUI::Widgets

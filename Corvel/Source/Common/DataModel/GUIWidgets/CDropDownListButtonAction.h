#pragma once

#include "Core/CEnable.h"
#include "Core/CEventProvider.h"
#include "DataModel/CActionInfo.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CParamControl.h"
#include "DataModel/CParamTextViewer.h"
#include "DataModel/IConstAction.h"
#include "GUI/ILightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// The action of a parameter menu button: a pop-up menu at the centre of the button lists
// every position of the parameter by its display text, the current one checked, and the
// choice sets that position, inside one capture. A parameter of more positions than a
// menu can sensibly hold opens no menu.
class CDropDownListButtonAction : public virtual Objects::IConstAction, public Core::CEnable
{
public:
    static constexpr int kMaxMenuPositions = 1024;

    CDropDownListButtonAction();
    ~CDropDownListButtonAction() override;
    CDropDownListButtonAction(const CDropDownListButtonAction&) = delete;
    CDropDownListButtonAction& operator=(const CDropDownListButtonAction&) = delete;

    void Execute() override;
    bool IsExecuting() const override { return m_Runs != 0; }
    Core::IEventProvider& GetExecutionEvent() const override { return m_RunningEvent; }
    const Objects::IConstActionInfo& GetInfo() const override { return m_Info; }

    // The widget the menu opens over; it must outlive the action.
    void SetOwner(GUI::ILightWidget* owner) { m_Owner = owner; }
    Controls::CParamControl& GetControl() { return m_Control; }
    // How the menu writes its items, as the skin's parameter texts are written.
    Controls::CParamTextViewer& GetTextViewer() { return m_TextViewer; }

private:
    void ShowMenu();

    Objects::CActionInfo m_Info;
    Objects::CCaptureParam m_Private;
    Controls::CParamTextViewer m_TextViewer{&m_Private};
    int m_Runs = 0;
    mutable Core::CEventProvider m_RunningEvent;
    GUI::ILightWidget* m_Owner = nullptr;
    Controls::CParamControl m_Control;
};

} // namespace Corvel::DataModel::GUIWidgets

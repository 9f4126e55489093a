#pragma once

#include "Core/IUpdate.h"
#include "Core/TCommand.h"
#include "DataModel/TValue.h"
#include "GUI/ILightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

namespace InactiveWidget
{
// The two looks of a display widget.
enum EStateValue : int
{
    kStateInactive = 0,
    kStateActive = 1
};
} // namespace InactiveWidget

// Whether a widget is enabled, as a value that image widgets follow. The widget outlives it.
class CInactiveWidgetState : public Core::TValue<InactiveWidget::EStateValue>, public Core::IUpdate
{
public:
    explicit CInactiveWidgetState(GUI::ILightWidget& widget);
    ~CInactiveWidgetState() override;
    CInactiveWidgetState(const CInactiveWidgetState&) = delete;
    CInactiveWidgetState& operator=(const CInactiveWidgetState&) = delete;

    // True when the value changed.
    bool Update() override;

private:
    void RunUpdate() { Update(); }

    Core::TCommand<CInactiveWidgetState> m_UpdateCommand{this, &CInactiveWidgetState::RunUpdate};
    GUI::ILightWidget& m_Widget;
};

} // namespace Corvel::DataModel::GUIWidgets

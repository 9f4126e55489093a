#pragma once

#include "Containers/TOwnership.h"
#include "DataModel/IConstAction.h"
#include "GUI/CMouseTarget.h"

#include <cstdint>

namespace Corvel::AppEngine {

// The mouse target of a skin's root light widget: a right click, or a click with Control
// held (one-button mice), runs the skin's right-click action; clicks go no further. Every
// other event goes to the wrapped target. Main thread only.
class CSkinWidgetMouseTarget : public GUI::CMouseTarget
{
public:
    explicit CSkinWidgetMouseTarget(GUI::IMouseTarget* wrapped);

    void OnLeftClick(const GUI::IMouseEvent& event) override;
    void OnRightClick(const GUI::IMouseEvent& event) override;

    // A previous owned action that differs from the new one is destroyed.
    void SetRightClickAction(DataModel::Objects::IConstAction* action, std::int32_t owned);
    DataModel::Objects::IConstAction* GetRightClickAction() { return m_RightClickAction.Get(); }

private:
    Core::TOwnership<DataModel::Objects::IConstAction> m_RightClickAction;
};

} // namespace Corvel::AppEngine

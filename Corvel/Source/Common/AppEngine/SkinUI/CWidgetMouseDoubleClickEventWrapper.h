#pragma once

#include "Containers/IDestroy.h"
#include "Core/CEventProvider.h"
#include "Core/TArgCommand.h"

namespace Corvel::GUI
{
class IMouseEvent;
class IWidgetBase;
} // namespace Corvel::GUI

namespace Corvel::AppEngine
{

// One notification per double click of a widget, for "<id>.mouse_double_clicked". The
// widget must outlive the holder. Main thread only.
class CWidgetMouseDoubleClickEventWrapper : public Core::IDestroy
{
public:
    explicit CWidgetMouseDoubleClickEventWrapper(GUI::IWidgetBase& widget);
    ~CWidgetMouseDoubleClickEventWrapper() override;
    CWidgetMouseDoubleClickEventWrapper(const CWidgetMouseDoubleClickEventWrapper&) = delete;
    CWidgetMouseDoubleClickEventWrapper& operator=(const CWidgetMouseDoubleClickEventWrapper&) = delete;

    Core::CEventProvider& GetEvent() { return m_DoubleClicked; }

private:
    void OnDoubleClick(const GUI::IMouseEvent&) { m_DoubleClicked.Notify(); }

    GUI::IWidgetBase& m_Widget;
    Core::CEventProvider m_DoubleClicked;
    Core::TArgCommand<CWidgetMouseDoubleClickEventWrapper, const GUI::IMouseEvent&> m_Command{
        this, &CWidgetMouseDoubleClickEventWrapper::OnDoubleClick};
};

} // namespace Corvel::AppEngine

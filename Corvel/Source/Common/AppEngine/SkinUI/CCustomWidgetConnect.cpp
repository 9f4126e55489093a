#include "AppEngine/SkinUI/CCustomWidgetConnect.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/ISkinModel.h"
#include "AppEngine/SkinUI/CCustomWidgetWrapper.h"
#include "AppEngine/SkinUI/CLinkGuiConnect.h"
#include "AppEngine/SkinUI/ICustomWidget.h"
#include "DataModel/CDynamicObject.h"
#include "GUI/IWidget.h"

namespace Corvel::AppEngine
{

namespace
{

// The widget interface, as the skin widget's own "corvelUI.widget" offers it.
constexpr const char* kWidgetInterfaceID = "{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}";
constexpr const char* kCurrentWidgetID = "corvelUI.current_widget";

} // namespace

bool CCustomWidgetConnect::Execute()
{
    ICustomWidget* widget = m_Wrapper.GetCustomWidget();
    ISkinModel* model = m_Factory.GetLookupModel();
    if (widget == nullptr || model == nullptr)
        return false;

    Runtime::CDynamicObject current;
    bool added = false;
    if (GUI::IWidget* native = m_Wrapper.GetNativeParent())
        added = current.AddInterface(native, 0, kWidgetInterfaceID) &&
                model->GetObjects().AddObject(kCurrentWidgetID, &current, 0);

    CLinkGuiConnect connection(*model, &m_Wrapper);
    Core::IMessageLog* previous = widget->SetMessageLog(m_Factory.GetMessageLog());
    const bool connected = widget->Connect(connection);
    widget->SetMessageLog(previous);

    // Only while the widget connects: later elements must not find a widget not theirs.
    if (added)
        model->GetObjects().RemoveObject(kCurrentWidgetID);
    return connected;
}

} // namespace Corvel::AppEngine

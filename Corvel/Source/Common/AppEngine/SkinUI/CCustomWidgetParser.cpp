#include "AppEngine/SkinUI/CCustomWidgetParser.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/ISkinModel.h"
#include "AppEngine/SkinUI/CCustomWidgetConnect.h"
#include "AppEngine/SkinUI/CCustomWidgetWrapper.h"
#include "AppEngine/SkinUI/CPreProGuiConnect.h"
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "AppEngine/SkinUI/ICustomWidget.h"
#include "AppEngine/SkinUI/ICustomWidgetFactory.h"
#include "AppEngine/SkinUI/ICustomWidgetGraphics.h"
#include "Core/CNamedAttributes.h"
#include "Core/NamedAttributesHelpers.h"
#include "DataModel/PropertyValueConversion.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

// The widget's size along one axis: the attribute, else the widget's preference;
// without an attribute the preference is written into the copy for the layout cell.
std::int32_t ReadSizeAxis(const Containers::IConstNamedAttributes& attributes, const char* name,
                          std::int32_t preferred, Containers::CNamedAttributes& copy)
{
    const auto given = DataModel::SaturatingTruncate<std::int32_t>(Containers::GetDoubleAttribute(attributes, name, -1.0));
    if (attributes.GetValue(name) == nullptr && preferred != -1)
        copy.SetValue(name, std::to_string(preferred).c_str());
    return given != -1 ? given : preferred;
}

} // namespace

CCustomWidgetParser::CCustomWidgetParser(CSkinUIElementsHandler* handler, const char* name,
                                         const ICustomWidgetFactory* factory, bool owned)
    : m_Factory(factory, owned ? 1 : 0), m_pHandler(handler), m_Name(name)
{
}

CCustomWidgetParser::~CCustomWidgetParser() = default;

bool CCustomWidgetParser::Parse(const Containers::IConstNamedAttributes& attributes)
{
    if (m_pHandler == nullptr)
        return false;
    CSkinUIElementsHandler& handler = *m_pHandler;
    handler.PushInheritedStyle(attributes, false);
    const ICustomWidgetFactory* factory = m_Factory.Get();
    ICustomWidget* widget = factory != nullptr ? factory->Create(attributes) : nullptr;
    auto* wrapper = widget != nullptr ? new (std::nothrow) CCustomWidgetWrapper(widget) : nullptr;
    if (wrapper == nullptr)
    {
        if (widget != nullptr)
            widget->Destroy();
        // The element's end pops what a widget would have pushed.
        handler.AddLayoutCell(nullptr, attributes);
        handler.PushWidgetContext(handler.GetExplicitContext(), handler.GetEffectiveContext());
        return false;
    }

    CSkinModelFactory& modelFactory = handler.GetModelFactory();
    if (auto* connect = new (std::nothrow) CCustomWidgetConnect(modelFactory, *wrapper))
        modelFactory.GetLinkCommands().emplace_back(connect);

    ICustomWidgetGraphics* graphics = widget->GetGraphics();
    const std::int32_t preferredWidth = graphics != nullptr ? graphics->GetPreferredWidth() : 0;
    const std::int32_t preferredHeight = graphics != nullptr ? graphics->GetPreferredHeight() : 0;
    Containers::CNamedAttributes sized(attributes);
    const std::int32_t width = ReadSizeAxis(attributes, "width", preferredWidth, sized);
    const std::int32_t height = ReadSizeAxis(attributes, "height", preferredHeight, sized);
    wrapper->SetSize(Core::C2DSize(std::max(width, 0), std::max(height, 0)));

    // Without a preference along an axis the cell follows the widget's own size there.
    const bool ok = handler.AttachWidget(wrapper, sized, widget->GetMouseTarget() != nullptr, true, false, false, true);
    if (ISkinModel* model = modelFactory.GetModel())
        model->AddDisconnectable(wrapper, 0);
    return ok;
}

bool CCustomWidgetParser::PreParse(const Containers::IConstNamedAttributes& attributes)
{
    if (m_pHandler != nullptr)
        m_pHandler->PreParseWidget(attributes);
    const ICustomWidgetFactory* factory = m_Factory.Get();
    ICustomWidget* widget = factory != nullptr ? factory->Create(attributes) : nullptr;
    if (widget == nullptr)
        return false;
    // The wrapper destroys the widget with itself.
    CCustomWidgetWrapper wrapper(widget);
    CSkinModelFactory* modelFactory = m_pHandler != nullptr ? &m_pHandler->GetModelFactory() : nullptr;
    ISkinModel* model = modelFactory != nullptr ? modelFactory->GetLookupModel() : nullptr;
    ISkinModelExposure* required = modelFactory != nullptr ? modelFactory->GetRequiredObjects() : nullptr;
    if (model != nullptr && required != nullptr)
    {
        CPreProGuiConnect connection(*model, *required, &wrapper);
        Core::IMessageLog* previous = widget->SetMessageLog(nullptr);
        widget->Connect(connection);
        widget->Disconnect();
        widget->SetMessageLog(previous);
    }
    return true;
}

} // namespace Corvel::AppEngine

#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "Core/NamedAttributesHelpers.h"
#include "DataModel/CCaptureText.h"
#include "DataModel/CParamTextViewer.h"
#include "DataModel/CStringViewer.h"
#include "DataModel/IDisconnect.h"
#include "GUI/CTooltipBase.h"

#include <memory>
#include <new>

namespace Corvel::AppEngine
{

namespace
{

// Hands a tooltip to the skin: its rectangles go when the skin stops, the tooltip
// itself (with its texts) when the skin is cleared.
class CTooltipRegistration : public Core::IDisconnect
{
public:
    explicit CTooltipRegistration(GUI::Widgets::CTooltipBase* tooltip) : m_Tooltip(tooltip) {}
    void Disconnect() override { m_Tooltip->DestroyNativeObject(); }

private:
    std::unique_ptr<GUI::Widgets::CTooltipBase> m_Tooltip;
};

} // namespace

bool CSkinUIElementsHandler::AttachTooltip(Core::TIConstValue<const char*>* text, const Attributes& attributes)
{
    // A text that cannot be placed is left alone rather than deleted: the link and
    // disconnect commands of its binding still point at it.
    if (text == nullptr || m_pSkinUI == nullptr)
        return false;
    const CWidgetContext& context = GetExplicitContext();
    if (context.tooltip != nullptr && context.lightWidget != nullptr &&
        !Containers::IsAttributeFalse(attributes, "shared"))
        return context.tooltip->AddArea(context.lightWidget, text, true);

    const bool balloon = Containers::GetAttributeEquals(attributes, "tip_style", "balloon");
    auto* tooltip = new (std::nothrow) GUI::Widgets::CTooltipBase(text, balloon ? 1 : 0, true);
    auto* registration = tooltip != nullptr ? new (std::nothrow) CTooltipRegistration(tooltip) : nullptr;
    if (registration == nullptr)
        return false;
    m_pSkinUI->AddDisconnectable(registration);
    QueueOpenWindow(tooltip);
    // Later tooltips of this level share it; closing the level passes it up.
    if (!m_ExplicitContexts.empty())
        m_ExplicitContexts.back().tooltip = tooltip;
    return true;
}

bool CSkinUIElementsHandler::StartParamTooltip(const Attributes& attributes)
{
    auto* viewer = new (std::nothrow) DataModel::Controls::CParamTextViewer;
    if (viewer == nullptr)
        return false;
    ConnectParamTextViewer("param_id", *viewer, attributes, nullptr);
    const bool ok = GetModelFactory().ReadStringInfo(viewer->GetDataToText(), attributes, nullptr);
    return AttachTooltip(viewer, attributes) && ok;
}

bool CSkinUIElementsHandler::StartTooltip(const Attributes& attributes)
{
    Core::TIConstValue<const char*>* text = nullptr;
    if (attributes.GetValue("string_id") != nullptr)
    {
        auto* viewer = new (std::nothrow) DataModel::Controls::CStringViewer;
        if (viewer != nullptr)
            ConnectStringViewer("string_id", *viewer, attributes, nullptr);
        text = viewer;
    }
    else
    {
        text = new (std::nothrow) DataModel::CCaptureText(attributes.GetValue("text"));
    }
    return AttachTooltip(text, attributes);
}

} // namespace Corvel::AppEngine

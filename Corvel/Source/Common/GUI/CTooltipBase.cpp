#include "GUI/CTooltipBase.h"

#include <new>

#include "Core/CCharString.h"
#include "GUI/ILightWidget.h"
#include "GUI/IWidget.h"
#include "GUI/IWindow.h"
#include "GUI/LightWidgetGeometry.h"
#include "GUI/OSXGUIUtils.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Graphics/CFont.h"
#include "Graphics/CFontDescription.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"

namespace Corvel::GUI::Widgets {

using namespace NativeUI;

namespace {

using NativeUI::Detail::Sel;

const char* const kTooltipCallbackVariable = "m_CallbackDataMember";

id TextForToolTip(id self, SEL, id view, long, CGPoint point, void* userData)
{
    void* area = nullptr;
    object_getInstanceVariable(self, kTooltipCallbackVariable, &area);
    if (userData == nullptr || area == nullptr)
        return nullptr;
    return static_cast<CTooltipBase::TTArea*>(userData)->TextForPoint(view, point);
}

Class OwnerClass()
{
    static const Core::CCharString name(Private::OSXMakeUniqueClassName("CTooltipBase_COSXTooltipOwner"), true);
    return Private::OSXFindOrBuildClass(name, nullptr, [](Class cls) {
        class_addIvar(cls, kTooltipCallbackVariable, sizeof(void*), 3, "^v");
        class_addMethod(cls, Sel("view:stringForToolTip:point:userData:"), reinterpret_cast<IMP>(&TextForToolTip),
                        "@@:@q{CGPoint=dd}^v");
    });
}

} // namespace

CTooltipBase::TTArea::TTArea(CTooltipBase* owning, ILightWidget* widget, TextValue* value, bool owned)
    : text(value, owned ? 1 : 0), lightWidget(widget), tooltip(owning)
{
    owner = class_createInstance(OwnerClass(), 0);
    object_setInstanceVariable(owner, kTooltipCallbackVariable, this);
}

CTooltipBase::TTArea::~TTArea()
{
    Unregister(true);
    object_setInstanceVariable(owner, kTooltipCallbackVariable, nullptr);
    objc_msgSend(owner, Sel("release"));
}

id CTooltipBase::TTArea::FindView() const
{
    if (lightWidget != nullptr) {
        IWidget* parent = lightWidget->GetNativeParent();
        return parent != nullptr ? static_cast<id>(parent->GetNativeObject()) : nullptr;
    }
    IWidget* parent = tooltip != nullptr ? tooltip->m_Parent : nullptr;
    return parent != nullptr ? static_cast<id>(parent->GetNativeObject()) : nullptr;
}

void CTooltipBase::TTArea::Register()
{
    if (connected)
        return;
    std::vector<Core::IEventProvider*> providers;
    if (IWidget* parent = tooltip != nullptr ? tooltip->m_Parent : nullptr) {
        providers.push_back(&parent->GetSizeChangedEvent());
        providers.push_back(&parent->GetAbsolutePositionChangedEvent());
    }
    if (lightWidget != nullptr) {
        providers.push_back(&lightWidget->GetSizeChangedEvent());
        providers.push_back(&lightWidget->GetAbsolutePositionChangedEvent());
        providers.push_back(&lightWidget->GetShownChangedEvent());
    }
    for (Core::IEventProvider* provider : providers)
        provider->Connect(changeCommand);
    connectedTo = std::move(providers);
    connected = true;
    PlaceRectangle();
}

void CTooltipBase::TTArea::PlaceRectangle()
{
    id view = FindView();
    if (tag != -1) {
        objc_msgSend<void, long>(view, Sel("removeToolTip:"), tag);
        tag = -1;
    }
    if (view == nullptr)
        return;
    Core::C2DRectangle rect;
    if (lightWidget != nullptr)
        rect = GetLightWidgetVisibleRect(lightWidget);
    else
        rect = Core::C2DRectangle(Core::C2DPoint(0, 0), tooltip->m_Parent->GetSize());
    if (rect.width < 1 || rect.height < 1)
        return;
    const CGRect native = Private::ToNativeRectInView(view, rect);
    tag = objc_msgSend<long, CGRect, id, void*>(view, Sel("addToolTipRect:owner:userData:"), native, owner, this);
}

void CTooltipBase::TTArea::Unregister(bool destroyText)
{
    if (connected) {
        if (tag != -1)
            objc_msgSend<void, long>(FindView(), Sel("removeToolTip:"), tag);
        tag = -1;
        for (Core::IEventProvider* provider : connectedTo)
            provider->DisconnectAll(&changeCommand);
        connectedTo.clear();
        connected = false;
    }
    if (destroyText)
        text.Release();
}

id CTooltipBase::TTArea::TextForPoint(id view, const CGPoint& point)
{
    const Core::C2DPoint at = Private::FromNativePointInView(view, point);
    if (lightWidget != nullptr) {
        const Core::C2DPoint origin = lightWidget->GetAbsolutePosition();
        const Core::C2DSize size = lightWidget->GetSize();
        const bool inside = at.x >= origin.x && at.y >= origin.y && at.x < origin.x + size.width &&
                            at.y < origin.y + size.height;
        if (!inside || !lightWidget->IsShown() ||
            !lightWidget->HitTest(Core::C2DPoint(at.x - origin.x, at.y - origin.y)))
            return nullptr;
    } else {
        IWidget* parent = tooltip != nullptr ? tooltip->m_Parent : nullptr;
        if (parent == nullptr || !parent->HitTest(at) || !parent->IsVisible())
            return nullptr;
    }
    if (tooltip == nullptr)
        return nullptr;
    tooltip->SetLastText(nullptr);
    const TextValue* value = text.Get() != nullptr ? text.Get() : tooltip->m_Text.Get();
    if (value == nullptr)
        return nullptr;
    id made = Private::NewNSString(value->GetValue());
    tooltip->SetLastText(made);
    objc_msgSend(made, Sel("release"));
    return made;
}

CTooltipBase::CTooltipBase(TextValue* text, int, bool owned) : m_Text(text, owned ? 1 : 0)
{
    m_Font = new (std::nothrow) Graphics::CFont(Graphics::CFontDescription());
}

CTooltipBase::~CTooltipBase()
{
    delete m_Font;
    for (TTArea* area : m_Areas)
        delete area;
    m_Areas.clear();
    SetLastText(nullptr);
    m_Text.Release();
}

void CTooltipBase::SetLastText(id text)
{
    if (text == m_LastText)
        return;
    objc_msgSend(text, Sel("retain"));
    objc_msgSend(m_LastText, Sel("release"));
    m_LastText = text;
}

void CTooltipBase::UnregisterAll()
{
    for (TTArea* area : m_Areas)
        area->Unregister(false);
}

void CTooltipBase::RegisterAll()
{
    for (TTArea* area : m_Areas)
        area->Register();
}

CTooltipBase::TTArea* CTooltipBase::AreaFor(ILightWidget* widget)
{
    for (TTArea* area : m_Areas)
        if (area->lightWidget == widget)
            return area;
    // A whole-widget area becomes the light widget's.
    for (TTArea* area : m_Areas)
        if (area->lightWidget == nullptr) {
            area->Unregister(false);
            area->lightWidget = widget;
            return area;
        }
    auto* made = new (std::nothrow) TTArea(this, widget, m_Text.Get(), false);
    if (made != nullptr)
        m_Areas.push_back(made);
    return made;
}

bool CTooltipBase::Attach(IWidget* parent)
{
    UnregisterAll();
    m_Parent = parent;
    RegisterAll();
    return true;
}

bool CTooltipBase::CreateInObject(IObject* parent)
{
    auto* widget = dynamic_cast<ILightWidget*>(parent);
    if (widget == nullptr)
        return false;
    widget->SetMouseSensitive(true);
    if (AreaFor(widget) == nullptr)
        return false;
    IWidget* native = widget->GetNativeParent();
    return native != nullptr && Attach(native);
}

bool CTooltipBase::CreateInWidget(IWidget* parent)
{
    if (parent == nullptr)
        return false;
    parent->SetMouseSensitive(true);
    return AreaFor(nullptr) != nullptr && Attach(parent);
}

bool CTooltipBase::CreateInWindow(IWindow* parent)
{
    IWidget* content = parent != nullptr ? parent->GetContentWidget() : nullptr;
    return content != nullptr && CreateInWidget(content);
}

bool CTooltipBase::AddArea(ILightWidget* widget, TextValue* text, bool owned)
{
    if (widget == nullptr)
        return false;
    widget->SetMouseSensitive(true);
    auto* area = new (std::nothrow) TTArea(this, widget, text, owned);
    if (area == nullptr)
        return false;
    m_Areas.push_back(area);
    if (m_Parent != nullptr)
        area->Register();
    return true;
}

void CTooltipBase::DestroyNativeObject()
{
    UnregisterAll();
    m_Parent = nullptr;
}

} // namespace Corvel::GUI::Widgets

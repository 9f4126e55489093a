#include "GUI/CLightWidgetAdapterDragSource.h"

#include "GUI/CTranslatedMouseEvent.h"
#include "GUI/ILightWidget.h"
#include "GUI/LightWidgetLookup.h"

namespace Corvel::GUI {

Containers::IConstValueIterator<const char*>* CLightWidgetAdapterDragSource::GetTypes()
{
    return m_LightSource != nullptr ? m_LightSource->GetTypes() : nullptr;
}

void CLightWidgetAdapterDragSource::SaveDataForType(System::IClipboard* clipboard, const char* type)
{
    if (m_LightSource != nullptr)
        m_LightSource->SaveDataForType(clipboard, type);
}

bool CLightWidgetAdapterDragSource::AcceptsDragAt(const Core::C2DPoint& point)
{
    return FindDragSource(m_Root, point).second != nullptr;
}

Graphics::I2DGraphics* CLightWidgetAdapterDragSource::GetDragImage()
{
    return m_LightSource != nullptr ? m_LightSource->GetDragImage() : nullptr;
}

Core::C2DPoint CLightWidgetAdapterDragSource::GetDragImageOffset()
{
    Core::C2DPoint offset(0, 0);
    if (m_LightSource != nullptr)
        offset += m_LightSource->GetDragImageOffset();
    if (m_SourceWidget != nullptr)
        offset += m_SourceWidget->GetAbsolutePosition();
    return offset;
}

bool CLightWidgetAdapterDragSource::HasType(const char* type)
{
    return m_LightSource != nullptr && m_LightSource->HasType(type);
}

int CLightWidgetAdapterDragSource::BeginDrag(const Core::C2DPoint& pressPoint, IMouseEvent& event)
{
    const auto [widget, source] = FindDragSource(m_Root, pressPoint);
    m_SourceWidget = widget;
    m_LightSource = source;
    if (widget == nullptr || source == nullptr)
        return 0;
    Private::CTranslatedMouseEvent local(event);
    local.SetTranslation(-widget->GetAbsolutePosition());
    return source->BeginDrag(widget->GetAbsolutePosition(), local);
}

void CLightWidgetAdapterDragSource::SetDragOperation(DragDropOperation operation)
{
    if (m_LightSource != nullptr)
        m_LightSource->SetDragOperation(operation);
}

void CLightWidgetAdapterDragSource::EndDrag(DragDropOperation operation)
{
    if (m_LightSource != nullptr)
        m_LightSource->EndDrag(operation);
    m_LightSource = nullptr;
    m_SourceWidget = nullptr;
}

} // namespace Corvel::GUI

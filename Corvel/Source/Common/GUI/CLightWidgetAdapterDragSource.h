#pragma once
#include "GUI/IDragDropSource.h"

namespace Corvel::GUI {

class ILightWidget;

// The drag source a light-widget tree shows the platform: a drag starts at the light drag
// source under the press, which answers for the rest of the drag.
class CLightWidgetAdapterDragSource : public IDragDropSource
{
public:
    explicit CLightWidgetAdapterDragSource(ILightWidget* root) : m_Root(root) {}

    Containers::IConstValueIterator<const char*>* GetTypes() override;
    void SaveDataForType(System::IClipboard* clipboard, const char* type) override;
    bool AcceptsDragAt(const Core::C2DPoint& point) override;
    Graphics::I2DGraphics* GetDragImage() override;
    Core::C2DPoint GetDragImageOffset() override;
    bool HasType(const char* type) override;
    int BeginDrag(const Core::C2DPoint& pressPoint, IMouseEvent& event) override;
    void SetDragOperation(DragDropOperation operation) override;
    void EndDrag(DragDropOperation operation) override;

private:
    IDragDropSource* m_LightSource = nullptr;
    ILightWidget* m_SourceWidget = nullptr;
    ILightWidget* m_Root;
};

} // namespace Corvel::GUI

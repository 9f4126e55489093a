/*
 * Shows one picture of a catalog, chosen by the integer that a reader function takes from a
 * type-erased state value. A state change sets the drawer's picture index, and the drawer's redraw
 * event is forwarded as this object's own. Drawing, hit test, opacity and scale are handed to the
 * drawer.
 */
#include "DataModel/GUIWidgets/CPushableImageWidgetGraphics.h"

#include "Graphics/CEmptyResource.h"

namespace Corvel::DataModel::GUIWidgets
{

CPushableImageWidgetGraphics::CPushableImageWidgetGraphics(const void* state,
                                                           Core::IEventProvider& stateChanged,
                                                           StateReader reader)
    : m_State(state), m_ReadState(reader), m_StateChanged(stateChanged)
{
    m_Drawer.GetCatalog().SetCount(kStateCount);
    m_Drawer.GetRedrawEvent().Connect(m_RedrawCommand);
    m_StateChanged.Connect(m_StateCommand);
    // The event reports later changes only, so the present state is read once here, after the
    // slots exist and the redraw command is connected.
    OnStateChanged();
}

CPushableImageWidgetGraphics::~CPushableImageWidgetGraphics()
{
    // The state outlives this object, so its event would otherwise keep a pointer to a destroyed
    // command.
    m_StateChanged.DisconnectAll(&m_StateCommand);
    m_Drawer.GetRedrawEvent().DisconnectAll(&m_RedrawCommand);
}

void CPushableImageWidgetGraphics::OnStateChanged()
{
    // The drawer asks for a redraw only when the index differs from the one shown.
    m_Drawer.SetImageIndex(m_ReadState(m_State));
}

void CPushableImageWidgetGraphics::SetStateImage(int state, Graphics::ISharedImageResource* image,
                                                 Graphics::ISharedImageResource* mask)
{
    if (image == nullptr && state >= 0 && state < kStateCount)
        image = new Graphics::CEmptyResource();
    m_Drawer.GetCatalog().SetImage(state, image, mask);
}

void CPushableImageWidgetGraphics::FitToImages()
{
    SetSize(m_Drawer.GetMaxImageSize());
}

void CPushableImageWidgetGraphics::SetSize(const Core::C2DSize& size)
{
    // FitToImages comes through here too, so the drawer and the base class get the same size.
    m_Drawer.SetSize(size);
    C2DGraphicsBase::SetSize(size);
}

void CPushableImageWidgetGraphics::Draw(Graphics::IDrawSurface& surface)
{
    m_Drawer.Draw(surface);
}

bool CPushableImageWidgetGraphics::HitTest(const Core::C2DPoint& point)
{
    return m_Drawer.HitTest(point);
}

bool CPushableImageWidgetGraphics::SetOpacity(double opacity)
{
    return m_Drawer.SetOpacity(opacity);
}

bool CPushableImageWidgetGraphics::IsTransparent()
{
    return m_Drawer.IsTransparent();
}

void CPushableImageWidgetGraphics::SetScaleFactor(double scale)
{
    m_Drawer.SetScaleFactor(scale);
}

} // namespace Corvel::DataModel::GUIWidgets

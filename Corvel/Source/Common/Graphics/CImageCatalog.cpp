/*
 * Keeps owned picture elements in numbered slots and forwards drawing, hit tests and queries to
 * them. Callers look a slot up through Find and turn its null answer into a neutral result of
 * their own. GetResource alone uses the answer unchecked.
 */
#include "Graphics/CImageCatalog.h"

#include "Graphics/CImageElement.h"
#include "Graphics/ISharedImageResource.h"

namespace Corvel::Graphics
{

CImageCatalog::CImageCatalog(std::int32_t count) : m_Elements(count)
{
    // The destructor and SetImage delete whatever a slot holds, so each slot needs a null before
    // first use.
    for (std::int32_t i = 0; i < m_Elements.GetCount(); ++i)
        m_Elements[i] = nullptr;
}

CImageCatalog::~CImageCatalog()
{
    for (std::int32_t i = 0; i < m_Elements.GetCount(); ++i)
        delete m_Elements[i];
}

CNormalImageElement* CImageCatalog::Find(std::int32_t index) const
{
    if (index < 0 || index >= m_Elements.GetCount())
        return nullptr;
    // SetImage is the only way in, and it makes normal elements only.
    return static_cast<CNormalImageElement*>(m_Elements[index]);
}

void CImageCatalog::SetImage(std::int32_t index, ISharedImageResource* resource,
                             ISharedImageResource* hitMask)
{
    if (index < 0 || index >= m_Elements.GetCount())
    {
        delete hitMask;
        delete resource;
        return;
    }
    // The old element destroys its resource and mask with it, so neither may be passed in again
    // for the same slot. For an empty slot this deletes null, which does nothing.
    delete m_Elements[index];
    m_Elements[index] = new CNormalImageElement(resource, hitMask);
}

void CImageCatalog::DrawAt(std::int32_t index, IDrawSurface& surface, const Core::C2DPoint& destination) const
{
    if (CNormalImageElement* element = Find(index))
        element->DrawAt(surface, destination);
}

void CImageCatalog::DrawPart(std::int32_t index, IDrawSurface& surface, const Core::C2DRectangle& part,
                             const Core::C2DPoint& destination) const
{
    if (CNormalImageElement* element = Find(index))
        element->DrawPart(surface, part, destination);
}

void CImageCatalog::DrawPart(std::int32_t index, IDrawSurface& surface,
                             const Geometry::Rectangle<double>& part,
                             const Geometry::Point<double>& destination) const
{
    if (CNormalImageElement* element = Find(index))
        element->DrawPart(surface, part, destination);
}

bool CImageCatalog::HitTest(std::int32_t index, const Core::C2DPoint& point,
                            const Core::C2DPoint& origin) const
{
    CNormalImageElement* element = Find(index);
    if (element == nullptr)
        return false;
    // With the origin at (10, 20), the point (13, 25) becomes (3, 5) in the picture.
    const Core::C2DPoint relative(point.x - origin.x, point.y - origin.y);
    // A mask decides alone; the picture's size is then not consulted.
    if (ISharedImageResource* mask = element->GetHitMask())
        return mask->HitTest(relative);
    const Core::C2DSize size = element->GetResource().GetSize();
    return relative.x >= 0 && relative.x < size.width && relative.y >= 0 && relative.y <= size.height;
}

bool CImageCatalog::HasTransparency(std::int32_t index) const
{
    CNormalImageElement* element = Find(index);
    return element == nullptr || element->GetResource().HasTransparency();
}

bool CImageCatalog::SetOpacity(std::int32_t index, double opacity)
{
    CNormalImageElement* element = Find(index);
    // With no picture there is nothing to refuse the value, so the call reports success.
    return element == nullptr || element->GetResource().SetOpacity(opacity);
}

Core::C2DSize CImageCatalog::GetImageSize(std::int32_t index) const
{
    CNormalImageElement* element = Find(index);
    return element == nullptr ? Core::C2DSize(0, 0) : element->GetResource().GetSize();
}

ISharedImageResource& CImageCatalog::GetResource(std::int32_t index) const
{
    return Find(index)->GetResource();
}

bool CImageCatalog::SameSource(std::int32_t i, std::int32_t j) const
{
    CNormalImageElement* first = Find(i);
    CNormalImageElement* second = Find(j);
    // Native handles are compared, not resource objects, so two separate resources over one handle
    // count as the same source.
    return first != nullptr && second != nullptr &&
           first->GetResource().GetNativeHandle() == second->GetResource().GetNativeHandle();
}

void CDynamicImageCatalog::SetCount(std::int32_t count)
{
    if (count < 0)
        count = 0;
    const std::int32_t old = m_Elements.GetCount();
    // The vector holds bare pointers, so elements past the new end must be deleted while they can
    // still be reached, before SetSize. Going from 5 slots to 3 deletes slots 3 and 4; going from
    // 3 to 5 skips this loop, and the one below empties slots 3 and 4.
    for (std::int32_t i = count; i < old; ++i)
        delete m_Elements[i];
    m_Elements.SetSize(count);
    for (std::int32_t i = old; i < count; ++i)
        m_Elements[i] = nullptr;
}

} // namespace Corvel::Graphics

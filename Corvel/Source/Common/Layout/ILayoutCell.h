#pragma once

#include "Core/C2DPoint.h"
#include "Core/C2DSize.h"
#include "Core/IEventProvider.h"
#include "Graphics/I2DSize.h"
#include "Graphics/Point.h"

namespace Corvel::Layout {

class IGroupLayoutCell;
class ILayoutOptions;

// Where a cell's position lands in the coordinates of the widget that finally receives it.
using CLayoutOrigin = Geometry::Point<double>;

// One cell of a layout tree: sizes are computed bottom-up, positions handed down.
class ILayoutCell : public virtual Graphics::I2DSize
{
public:
    virtual void Clear() = 0;
    virtual void Layout(const CLayoutOrigin& origin) = 0;
    virtual void Relayout() = 0;
    virtual void UpdateSize() = 0;
    virtual void UpdateVisibility() = 0;
    virtual void Place(const CLayoutOrigin& origin, const Core::C2DPoint& position) = 0;
    virtual ILayoutCell* GetParent() = 0;
    virtual void SetParent(IGroupLayoutCell* parent, ILayoutOptions* options) = 0;
    virtual void RemoveFromParent() = 0;
    virtual void SetDisplay(bool display) = 0;
    virtual bool GetDisplay() const = 0;
    virtual bool IsDisplayed() const = 0;
    virtual void SetScaling(double scaling) = 0;
    virtual double GetScaling() const = 0;
    virtual double GetEffectiveScaling() const = 0;
    virtual void SetLayoutEnabled(bool enable, bool apply) = 0;
    virtual bool IsLayoutEnabled() const = 0;
    virtual void Invalidate() = 0;
    virtual bool EnableEvents(bool enable) = 0;
    virtual void BeginLayoutChange() = 0;
    virtual void EndLayoutChange() = 0;
    virtual Core::C2DPoint GetPosition() const = 0;
    virtual Core::IEventProvider& GetPositionChangedEvent() = 0;
    virtual void SetFixedSize(const Core::C2DSize& size) = 0;
    virtual void SetFixedHeight(int height) = 0;
    virtual void SetFixedWidth(int width) = 0;
    virtual void SetMaxSize(const Core::C2DSize& size) = 0;
    virtual Core::C2DSize GetMaxSize() const = 0;
    virtual void SetMinSize(const Core::C2DSize& size) = 0;
    virtual Core::C2DSize GetMinSize() const = 0;
    virtual Core::C2DPoint GetOffset() const = 0;
    virtual void SetOffset(const Core::C2DPoint& offset) = 0;
    // The build that made the cell is over; groups pass it on to their children.
    virtual void NotifyBuilt() = 0;
};

} // namespace Corvel::Layout

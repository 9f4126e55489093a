#pragma once

#include "Core/IEventProvider.h"

namespace Corvel::Layout {

// How a parent places one child: alignment, explicit position, size relative to the
// parent and share of free space.
class ILayoutOptions
{
public:
    virtual void SetVAlign(int align) = 0;
    virtual void SetHAlign(int align) = 0;
    virtual void SetHPosition(int position) = 0;
    virtual void SetVPosition(int position) = 0;
    virtual void SetWidth(float fraction) = 0;
    virtual void SetHeight(float fraction) = 0;
    virtual void SetFlex(float flex) = 0;
    virtual int GetVAlign() const = 0;
    virtual int GetHAlign() const = 0;
    virtual int GetHPosition() const = 0;
    virtual int GetVPosition() const = 0;
    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;
    virtual float GetFlex() const = 0;
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ~ILayoutOptions() = default;
};

} // namespace Corvel::Layout

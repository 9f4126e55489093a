#pragma once

namespace Corvel::GUI {

class ILightWidget;

// A two-way walk over a light widget's children: forwards from the bottom of the z-order,
// backwards from the top. The child list must not change while one is in use.
class ILightWidgetIterator
{
public:
    virtual void First() = 0;
    // From the last child to the end.
    virtual void Next() = 0;
    // The end when there are no children.
    virtual void Last() = 0;
    // From the first child to the end.
    virtual void Previous() = 0;
    virtual bool IsDone() const = 0;
    virtual void SetDone() = 0;
    // Only while not done.
    virtual ILightWidget* Current() const = 0;
    virtual ~ILightWidgetIterator() = default;
};

} // namespace Corvel::GUI

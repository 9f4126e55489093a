#pragma once

namespace Corvel::Containers
{
class IConstNamedAttributes;
}

namespace Corvel::AppEngine
{

class ICustomWidget;

// Makes the widget of one custom skin element from the element's attributes.
class ICustomWidgetFactory
{
public:
    // A new widget the caller destroys through its Destroy, or null.
    virtual ICustomWidget* Create(const Containers::IConstNamedAttributes& attributes) const = 0;
    virtual ~ICustomWidgetFactory() = default;
};

} // namespace Corvel::AppEngine

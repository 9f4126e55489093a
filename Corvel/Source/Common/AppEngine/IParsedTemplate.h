#pragma once

namespace Corvel::Containers {
class IConstNamedAttributes;
}

namespace Corvel::AppEngine {

class IParsedTemplateInstance;
class IParserElementHandler;

// A recorded tree of elements that can be replayed with parameters.
class IParsedTemplate
{
public:
    // A new instance owned by the caller, not started; it must not outlive the
    // template. The parameters override the template's defaults.
    virtual IParsedTemplateInstance* CreateInstance(const Containers::IConstNamedAttributes& parameters,
                                                    IParserElementHandler* handler) = 0;
    virtual int GetInstanceCount() const = 0;
    virtual ~IParsedTemplate() = default;
};

} // namespace Corvel::AppEngine

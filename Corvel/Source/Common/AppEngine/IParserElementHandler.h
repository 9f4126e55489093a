#pragma once

namespace Corvel::Containers {
class IConstNamedAttributes;
}

namespace Corvel::AppEngine {

// Receives the elements of markup one event at a time: the skin parser from its
// reader, and replayed templates from their recorded content.
class IParserElementHandler
{
public:
    virtual bool OnElementStart(const char* name, const Containers::IConstNamedAttributes& attributes) = 0;
    virtual bool OnElementEnd(const char* name) = 0;
    virtual ~IParserElementHandler() = default;
};

} // namespace Corvel::AppEngine

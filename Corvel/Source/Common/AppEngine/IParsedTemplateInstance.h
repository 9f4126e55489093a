#pragma once

namespace Corvel::AppEngine {

class IParsedTemplate;

// One replay of a recorded template with its parameter values.
class IParsedTemplateInstance
{
public:
    // Replays until the content placeholder or the end; true once the whole content
    // has been replayed. A later call resumes after the placeholder.
    virtual bool Continue() = 0;
    // The text with this instance's parameters substituted, as a new[] text that the
    // caller frees; null for a null text.
    virtual char* ExpandText(const char* text) const = 0;
    virtual IParsedTemplate* GetTemplate() const = 0;
    // Elements left out of the replay so far because their parameters would expand
    // beyond the limit of a substituted value.
    virtual int CountRefusedElements() const = 0;
    virtual ~IParsedTemplateInstance() = default;
};

} // namespace Corvel::AppEngine

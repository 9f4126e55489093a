#pragma once

#include "AppEngine/TLookupCommand.h"

#include <functional>
#include <utility>

namespace Corvel::AppEngine
{

// Deferred hand-over of the model object an identifier names to a setter (a link's
// source or target, a derived object's source), for setters whose signatures the
// other connect commands do not fit. The lookup always reports, so a missing or
// mistyped object is written to the model's log and Execute fails.
template <class Object> class TSetObjectCommand : public TLookupCommand<Object>
{
public:
    using Setter = std::function<void(Object*)>;

    // The dictionary is not owned; the identifier is copied.
    TSetObjectCommand(const IConstAppObjectsDictionary* dictionary, const char* identifier, Setter set)
        : TLookupCommand<Object>(dictionary, identifier), m_Set(std::move(set))
    {
    }

    bool Execute() override
    {
        Object* object = this->Find(true);
        if (object == nullptr)
            return false;
        if (m_Set)
            m_Set(object);
        return true;
    }

private:
    Setter m_Set;
};

} // namespace Corvel::AppEngine

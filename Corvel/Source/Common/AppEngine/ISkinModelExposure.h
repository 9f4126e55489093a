#pragma once

#include "Core/TIArgCommand.h"

namespace Corvel::AppEngine
{

// A set of object paths that answers whether an identifier is wanted: which objects
// a skin model creates, which it shares with other models, which it saves. Paths are
// dotted identifiers; a collection member carries its index in brackets and "[]"
// stands for any index.
class ISkinModelExposure
{
public:
    virtual void Require(const char* path) = 0;
    virtual bool IsRequired(const char* path) const = 0;
    // Hands every stored path to the visitor; a path under the prefix has the prefix
    // swapped for the replacement (or dropped with its "." when there is none).
    virtual void ForEachRequired(Core::TIArgCommand<const char*>& visitor, const char* prefix,
                                 const char* replacement) const = 0;
    virtual ~ISkinModelExposure() = default;
};

} // namespace Corvel::AppEngine

#pragma once

#include "Graphics/DrawSurfaceTypes.h"

namespace Corvel::Graphics
{

// A paint owned by the caller; it refers to the surface that made it and is deleted
// before that surface.
class IDrawPattern
{
public:
    virtual void SelectAsSource() = 0;
    // The surface keeps its own reference: the pattern may be deleted afterwards.
    virtual void SelectAsMask() = 0;
    virtual void SetExtend(PatternExtend extend) = 0;
    virtual void SetFilter(PatternFilter filter) = 0;
    virtual ~IDrawPattern() = default;
};

} // namespace Corvel::Graphics

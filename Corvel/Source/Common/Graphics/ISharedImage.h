#pragma once

#include "Graphics/IImage.h"

namespace Corvel::Graphics
{

class ISharedImage : public virtual IImage
{
public:
    // A new holder of the same native image, owned by the caller.
    virtual ISharedImage* Share() const = 0;
    virtual ISharedImage* Share() = 0;
    // The number of holders.
    virtual int GetRefCount() const = 0;
};

} // namespace Corvel::Graphics

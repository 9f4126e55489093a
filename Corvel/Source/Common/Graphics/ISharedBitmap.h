#pragma once

#include "Graphics/IBitmap.h"

namespace Corvel::Graphics
{

class ISharedBitmap : public virtual IBitmap
{
public:
    // A new holder of the same pixels, owned by the caller.
    virtual ISharedBitmap* Share() const = 0;
    virtual ISharedBitmap* Share() = 0;
    // The number of holders of the pixels; 1 means this one holds them alone.
    virtual int GetRefCount() const = 0;
};

} // namespace Corvel::Graphics

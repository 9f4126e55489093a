/*
 * Adds a setter to the read-only size interface.
 */
#pragma once

#include "Graphics/IConst2DSize.h"

namespace Corvel::Graphics
{

class I2DSize : public IConst2DSize
{
public:
    virtual void SetSize(const Core::C2DSize& size) = 0;
};

} // namespace Corvel::Graphics

#pragma once

namespace Corvel::Graphics {

// Something drawable with a size. The data model only holds one (an action's
// icon) and destroys an owned one through its virtual destructor.
class I2DGraphics
{
public:
    virtual ~I2DGraphics() = default;
};

} // namespace Corvel::Graphics

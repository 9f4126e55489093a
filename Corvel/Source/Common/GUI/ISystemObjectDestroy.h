#pragma once

namespace Corvel::GUI {

// Lets go of the native object behind a widget or window.
class ISystemObjectDestroy
{
public:
    virtual void DestroyNativeObject() = 0;
    virtual ~ISystemObjectDestroy() = default;
};

} // namespace Corvel::GUI

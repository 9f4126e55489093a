#pragma once

namespace Corvel::GUI {

// A call the platform made on a native object, kept so a handler can pass it on.
// Native objects cross as untyped pointers.
class INativeEvent
{
public:
    // Sends the call to the receiver with the given class as superclass.
    virtual void CallSuper(void* superclass) = 0;
    virtual void CallOn(void* target) = 0;
    virtual void* GetReceiver() = 0;
    virtual const void* GetSelector() = 0;
    virtual void* GetNSEvent() = 0;
    virtual void* GetArguments() = 0;
    virtual ~INativeEvent() = default;
};

} // namespace Corvel::GUI

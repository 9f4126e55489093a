#pragma once

// The reference-counted base of host objects handed to plug-ins: an atomic count that
// starts at 1 and deletes the object when release brings it to 0, class-name checks, and
// an answer for FUnknown. Derived classes with more interfaces answer those themselves and
// hand every other identifier to CFObject::queryInterface.

#include <atomic>

#include "Platform/VST3/VST3Base.h"

namespace VST3
{

class CFObject : public FUnknown
{
public:
    CFObject() = default;
    CFObject(const CFObject&) = delete;
    CFObject& operator=(const CFObject&) = delete;
    virtual ~CFObject() = default;

    // FUnknown answered with one more reference; anything else is kNoInterface.
    tresult queryInterface(const char* iid, void** obj) override;
    uint32 addRef() override;
    // Deletes the object when the count reaches 0; answers the new count.
    uint32 release() override;

    // "FObject" here; each derived class answers its own name.
    virtual const char* GetClassName() const;
    // The name of the class it derives from; null for CFObject itself.
    virtual const char* GetBaseClassName() const;

    // True when the name is this object's class name.
    bool isA(const char* className) const;
    // True when the name is the class name or, with askBaseClass, the base class name or
    // "FObject".
    bool isTypeOf(const char* className, bool askBaseClass = true) const;

    uint32 GetRefCount() const;

    static constexpr const char* kClassName = "FObject";

private:
    std::atomic<uint32> m_RefCount{1};
};

} // namespace VST3

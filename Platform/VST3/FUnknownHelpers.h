#pragma once

// Small helpers for objects that speak FUnknown: answering a query for the object's own
// interface, asking another object for one, and dropping a held reference.

#include "Platform/VST3/VST3Base.h"

namespace VST3
{

// Answers FUnknown and the object's own interface with one more reference.
template <class Interface>
tresult AnswerOwn(Interface* self, const char* iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (iid != nullptr && (FUnknown::iid.Equals(iid) || Interface::iid.Equals(iid)))
    {
        self->addRef();
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// The object's interface with one reference the caller owns; null when it has none.
template <class Interface>
Interface* Query(FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(Interface::iid.bytes, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*>(result);
}

template <class Interface>
void ReleaseAndClear(Interface*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}

} // namespace VST3

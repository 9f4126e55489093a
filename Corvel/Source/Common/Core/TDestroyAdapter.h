#pragma once

#include "Containers/IDestroy.h"

namespace Corvel::CoreUtilities {

// Lets an owner that keeps a list of IDestroy objects own any object: destroying
// the adapter deletes the held object (nothing when null) through T's own
// destructor. The adapter never releases or replaces it.
template <class T>
class TDestroyAdapter : public Core::IDestroy
{
public:
    explicit TDestroyAdapter(T* object) : m_Object(object) {}
    ~TDestroyAdapter() override { delete m_Object; }
    TDestroyAdapter(const TDestroyAdapter&) = delete;
    TDestroyAdapter& operator=(const TDestroyAdapter&) = delete;

private:
    T* m_Object;
};

// The adapter that owns object, its type deduced.
template <class T>
Core::IDestroy* MakeDestroyAdapter(T* object)
{
    return new TDestroyAdapter<T>(object);
}

} // namespace Corvel::CoreUtilities

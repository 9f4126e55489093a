#pragma once

#include "Runtime/IObjectFactory.h"
#include "Runtime/TTypeInfo.h"

#include <cstring>
#include <new>

namespace Corvel::Runtime {

// Creator of a default-constructed C seen as I, matched on the exact identifier
// texts of TTypeInfo<C> and TTypeInfo<I>.
template <class C, class I>
class TObjectFactory : public virtual IObjectFactory
{
public:
    // One instance per pair, never destroyed: the registry keeps a pointer to it
    // and may still be used by static destructors at exit.
    static TObjectFactory& GetInstance()
    {
        static TObjectFactory* const instance = new TObjectFactory();
        return *instance;
    }

    void* Create(const char* classID, const char* interfaceID) override
    {
        if (!Matches(classID, TTypeInfo<C>::GetID()) || !Matches(interfaceID, TTypeInfo<I>::GetID()))
            return nullptr;
        try {
            I* object = new C();
            return static_cast<void*>(object);
        } catch (...) {
            return nullptr;
        }
    }

    ~TObjectFactory() override = default;

    bool Destroy(const char* interfaceID, void* object) override
    {
        if (!Matches(interfaceID, TTypeInfo<I>::GetID()))
            return false;
        delete static_cast<I*>(object);
        return true;
    }

private:
    static bool Matches(const char* given, const char* own)
    {
        return given != nullptr && own != nullptr && std::strcmp(given, own) == 0;
    }
};

} // namespace Corvel::Runtime

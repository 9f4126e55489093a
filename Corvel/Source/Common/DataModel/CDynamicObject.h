#pragma once

#include "Containers/TOwnership.h"
#include "Core/CCharStringHash.h"
#include "Runtime/IDynamicObject.h"

#include <boost/unordered_map.hpp>

#include <cstdint>
#include <new>

namespace Corvel::Runtime {

// A dynamic object assembled at run time: interface holders filed under their
// identifier texts (exact, case-sensitive). Filled once by its builder, then only
// read; it owns its holders and, through them, the interfaces added as owned.
class CDynamicObject : public IDynamicObject
{
public:
    CDynamicObject();
    // Sized for about that many interfaces (a power of two, at least 4 buckets).
    explicit CDynamicObject(std::uint32_t capacity);
    ~CDynamicObject() override;
    CDynamicObject(const CDynamicObject&) = delete;
    CDynamicObject& operator=(const CDynamicObject&) = delete;

    // Takes the holder. False, keeping the first entry, when the identifier is
    // already present, null or cannot be stored: the holder is then destroyed at
    // once, and its object with it when the holder owns it.
    template <class T>
    bool AddObject(Core::TOwnership<T>* holder, const char* interfaceID)
    {
        return AddHolder(holder, &GetHeld<T>, interfaceID);
    }

    // Wraps the object in a new holder with the owned flag (1 = owned) and adds it.
    // An owned object that cannot be added is destroyed; a null object is refused.
    template <class T>
    bool AddInterface(T* object, std::int32_t owned, const char* interfaceID)
    {
        if (object == nullptr)
            return false;
        auto* holder = new (std::nothrow) Core::TOwnership<T>(object, owned);
        if (holder == nullptr)
        {
            if (owned == 1)
                delete object;
            return false;
        }
        return AddObject(holder, interfaceID);
    }

    const void* GetInterface(const char* interfaceID) const override;
    void* GetInterface(const char* interfaceID) override;

private:
    using Accessor = void* (*)(Core::IVoid&);

    struct Entry
    {
        Core::IVoid* holder;
        Accessor get;
    };

    using Map = boost::unordered_map<const char*, Entry, CoreUtilities::CCharStringHash, CoreUtilities::CCharEquals>;

    template <class T>
    static void* GetHeld(Core::IVoid& holder)
    {
        // Holders of const interfaces hand out the same pointer to both lookups.
        return const_cast<void*>(static_cast<const void*>(dynamic_cast<Core::TOwnership<T>&>(holder).Get()));
    }

    bool AddHolder(Core::IVoid* holder, Accessor get, const char* interfaceID);
    void* Find(const char* interfaceID) const;

    Map m_Interfaces;
};

} // namespace Corvel::Runtime

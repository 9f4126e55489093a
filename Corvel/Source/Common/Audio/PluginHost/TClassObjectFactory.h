/*
 * Makes and deletes objects of one class behind an untyped pointer, checking the interface
 * identifier on both paths and the name on creation alone. Null arguments, a mismatch and, on
 * creation, exhausted memory are reported by the result.
 */
#pragma once

#include "Audio/PluginHost/CSingleNameIterator.h"
#include "Core/CCharString.h"
#include "DataModel/IClonableNamedObjectsFactory.h"

#include <cstring>
#include <new>

namespace Corvel::DataModel::Objects {

// A metadata entry that makes a new C, seen as I, under one exact (case-sensitive) name.
template <class I, class C>
class TClassObjectFactory : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    explicit TClassObjectFactory(const char* name)
        : m_Name(name)
    {
    }

    void* CreateObject(const char* name, const char* interfaceID, System::IThreadInvoker*) const override
    {
        if (name == nullptr || interfaceID == nullptr || std::strcmp(interfaceID, I::kInterfaceID) != 0 ||
            std::strcmp(name, m_Name.GetString()) != 0)
            return nullptr;
        // The conversion to I* comes before the one to void*: the two addresses can differ, and
        // DestroyObject casts the pointer back to I*.
        I* object = new (std::nothrow) C();
        return object;
    }

    bool DestroyObject(void* object, const char* interfaceID) const override
    {
        if (object == nullptr || interfaceID == nullptr || std::strcmp(interfaceID, I::kInterfaceID) != 0)
            return false;
        delete static_cast<I*>(object);
        return true;
    }

    Containers::IConstValueIterator<const char*>* NewNameIterator() const override
    {
        return new (std::nothrow) Audio::PluginHost::CSingleNameIterator(m_Name.GetString());
    }

    Runtime::IClonableNamedObjectsFactory* Clone() const override
    {
        return new (std::nothrow) TClassObjectFactory(m_Name.GetString());
    }

private:
    Core::CCharString m_Name;
};

} // namespace Corvel::DataModel::Objects

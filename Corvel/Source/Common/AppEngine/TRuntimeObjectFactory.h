#pragma once

#include "Core/CCharString.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "Runtime/CObjectsFactory.h"

#include <cstring>
#include <new>

namespace Corvel::DataModel::Objects
{

// A metadata entry that makes, under one exact (case-sensitive) name, a new object of
// a class chosen at run time by its class identifier, seen as I, through the runtime
// object factory. It lists no names: only a caller that knows the name reaches it.
template <class I> class TRuntimeObjectFactory : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    TRuntimeObjectFactory(const char* name, const char* classID) : m_Name(name), m_ClassID(classID) {}
    TRuntimeObjectFactory(const TRuntimeObjectFactory&) = delete;
    TRuntimeObjectFactory& operator=(const TRuntimeObjectFactory&) = delete;
    ~TRuntimeObjectFactory() override = default;

    // Null unless the name is this entry's and the interface is I's; null too when no
    // class of the identifier is registered for I.
    void* CreateObject(const char* name, const char* interfaceID, System::IThreadInvoker*) const override
    {
        if (name == nullptr || interfaceID == nullptr || std::strcmp(interfaceID, I::kInterfaceID) != 0 ||
            std::strcmp(name, m_Name.GetString()) != 0)
            return nullptr;
        return Runtime::CreateObject(m_ClassID.GetString(), I::kInterfaceID);
    }

    // Every object of I's interface is taken: the registered creators make plain
    // objects whose destructor is reached through I.
    bool DestroyObject(void* object, const char* interfaceID) const override
    {
        if (interfaceID == nullptr || std::strcmp(interfaceID, I::kInterfaceID) != 0)
            return false;
        delete static_cast<I*>(object);
        return true;
    }

    Containers::IConstValueIterator<const char*>* NewNameIterator() const override { return nullptr; }

    Runtime::IClonableNamedObjectsFactory* Clone() const override
    {
        return new (std::nothrow) TRuntimeObjectFactory(m_Name.GetString(), m_ClassID.GetString());
    }

private:
    Core::CCharString m_Name;
    Core::CCharString m_ClassID;
};

} // namespace Corvel::DataModel::Objects

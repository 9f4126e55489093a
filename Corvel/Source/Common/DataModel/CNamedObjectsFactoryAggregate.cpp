/*
 * Presents an ordered list of owned factories as one: creating and destroying ask the members in
 * the order they were added and stop at the first that succeeds. The names of the members are
 * merged into a single iterator, and cloning copies the list member by member.
 */
#include "DataModel/CNamedObjectsFactoryAggregate.h"

#include "Containers/TConstValueIteratorStdMux.h"

#include <memory>
#include <new>

namespace Corvel::Runtime {

CNamedObjectsFactoryAggregate::~CNamedObjectsFactoryAggregate()
{
    for (IClonableNamedObjectsFactory* factory : m_Factories)
        delete factory;
}

void* CNamedObjectsFactoryAggregate::CreateObject(const char* name, const char* interfaceID,
                                                  System::IThreadInvoker* context) const
{
    if (name == nullptr || interfaceID == nullptr)
        return nullptr;
    for (IClonableNamedObjectsFactory* factory : m_Factories)
    {
        if (factory == nullptr)
            continue;
        if (void* object = factory->CreateObject(name, interfaceID, context))
            return object;
    }
    return nullptr;
}

bool CNamedObjectsFactoryAggregate::DestroyObject(void* object, const char* interfaceID) const
{
    if (interfaceID == nullptr)
        return false;
    // No record is kept of which member created an object; the first that accepts it ends the
    // search.
    for (IClonableNamedObjectsFactory* factory : m_Factories)
    {
        if (factory != nullptr && factory->DestroyObject(object, interfaceID))
            return true;
    }
    return false;
}

Containers::IConstValueIterator<const char*>* CNamedObjectsFactoryAggregate::NewNameIterator() const
{
    auto* mux = new (std::nothrow) Containers::TConstValueIteratorStdMux<const char*>();
    if (mux == nullptr)
        return nullptr;
    for (IClonableNamedObjectsFactory* factory : m_Factories)
    {
        if (factory == nullptr)
            continue;
        if (auto* names = factory->NewNameIterator())
            mux->Add(names);
    }
    // Comes after the last Add, so the caller gets an iterator already placed at its start.
    mux->First();
    return mux;
}

IClonableNamedObjectsFactory* CNamedObjectsFactoryAggregate::Clone() const
{
    return CloneAggregate();
}

CNamedObjectsFactoryAggregate* CNamedObjectsFactoryAggregate::CloneAggregate() const
{
    std::unique_ptr<CNamedObjectsFactoryAggregate> copy(new (std::nothrow) CNamedObjectsFactoryAggregate());
    if (!copy)
        return nullptr;
    for (IClonableNamedObjectsFactory* factory : m_Factories)
    {
        if (factory == nullptr)
            continue;
        IClonableNamedObjectsFactory* clone = factory->Clone();
        // A member that can't be cloned gives up the whole copy. AddFactory destroys a clone it
        // can't store, and the unique_ptr frees the clones added before it.
        if (clone == nullptr || !copy->AddFactory(clone))
            return nullptr;
    }
    return copy.release();
}

bool CNamedObjectsFactoryAggregate::AddFactory(IClonableNamedObjectsFactory* factory)
{
    try
    {
        // A null factory is stored too and counts in GetCount.
        m_Factories.push_back(factory);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        delete factory;
        return false;
    }
}

} // namespace Corvel::Runtime

#pragma once

#include "DataModel/IConstDynamicObjectsDictionary.h"
#include "DataModel/INamedObjectsFactory.h"

namespace Corvel::DataModel::Objects {

// Hands out multi-thread proxies of the objects of a dictionary that lives on
// another thread: given a name and an interface identifier, a new proxy of that
// object for that interface, connected to it on the source thread. Costs two
// pointers to build, so callers build it on the stack for a single request.
// Proxy kinds come from one process-wide table of identifiers.
class CNamedObjectsMTProxyFactory : public Runtime::INamedObjectsFactory
{
public:
    // Neither is owned; both must outlive every proxy this factory hands out.
    CNamedObjectsMTProxyFactory(const Runtime::IConstDynamicObjectsDictionary* sourceObjects,
                                System::IThreadInvoker* sourceInvoker);

    // The context is the invoker of the caller's thread, where the proxy raises
    // its events (null: the proxy polls). Blocks while the proxy connects on the
    // source thread, so it must not be called from a source thread that waits for
    // the caller.
    void* CreateObject(const char* name, const char* interfaceID,
                       System::IThreadInvoker* context) const override;
    // True when the identifier is one this factory serves; a null object is then
    // left alone.
    bool DestroyObject(void* object, const char* interfaceID) const override;
    Containers::IConstValueIterator<const char*>* NewNameIterator() const override;

private:
    const Runtime::IConstDynamicObjectsDictionary* m_pSourceObjects;
    System::IThreadInvoker* m_pSourceInvoker;
};

} // namespace Corvel::DataModel::Objects

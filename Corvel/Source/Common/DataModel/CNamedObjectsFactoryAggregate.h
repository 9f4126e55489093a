#pragma once

#include "DataModel/IClonableNamedObjectsFactory.h"

#include <vector>

namespace Corvel::Runtime {

// Further named-objects factories that a metadata set consults before its own entries.
// Owns its factories; null entries are skipped.
class CNamedObjectsFactoryAggregate : public virtual IClonableNamedObjectsFactory
{
public:
    CNamedObjectsFactoryAggregate() = default;
    ~CNamedObjectsFactoryAggregate() override;
    CNamedObjectsFactoryAggregate(const CNamedObjectsFactoryAggregate&) = delete;
    CNamedObjectsFactoryAggregate& operator=(const CNamedObjectsFactoryAggregate&) = delete;

    void* CreateObject(const char* name, const char* interfaceID,
                       System::IThreadInvoker* context) const override;
    bool DestroyObject(void* object, const char* interfaceID) const override;
    Containers::IConstValueIterator<const char*>* NewNameIterator() const override;
    IClonableNamedObjectsFactory* Clone() const override;
    // Clone under its own type; null when memory runs out.
    CNamedObjectsFactoryAggregate* CloneAggregate() const;

    // Takes ownership; false (and the factory is destroyed) when memory runs out.
    bool AddFactory(IClonableNamedObjectsFactory* factory);
    std::size_t GetCount() const { return m_Factories.size(); }

private:
    std::vector<IClonableNamedObjectsFactory*> m_Factories;
};

} // namespace Corvel::Runtime

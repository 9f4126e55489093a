#pragma once

#include "Runtime/IObjectFactory.h"

#include <string>
#include <unordered_map>

namespace Corvel::Runtime {

// The process-wide registry of creators, keyed by class identifier, "-" and
// interface identifier, compared byte for byte. Creators are borrowed, never owned.
// No lock: entries are added by static initialisers and removed at exit; in
// between the map is only read.
class CObjectsFactory : public virtual IObjectFactory
{
public:
    CObjectsFactory();
    CObjectsFactory(const CObjectsFactory&) = delete;
    CObjectsFactory& operator=(const CObjectsFactory&) = delete;

    void* Create(const char* classID, const char* interfaceID) override;
    ~CObjectsFactory() override;
    // An interface identifier alone names no creator, so the registry destroys nothing.
    bool Destroy(const char* interfaceID, void* object) override;

    bool IsRegistered(const char* classID, const char* interfaceID) const;
    // False, keeping the first creator, when the pair is taken; false for null or
    // empty identifiers and for a null creator.
    bool Register(const char* classID, const char* interfaceID, IObjectFactory* factory);
    void Unregister(const char* classID, const char* interfaceID);
    IObjectFactory* GetFactory(const char* classID, const char* interfaceID) const;

private:
    using FactoryMap = std::unordered_map<std::string, IObjectFactory*>;

    FactoryMap m_Factories;
};

// The registry, made on first use (thread-safe) and destroyed at process exit.
CObjectsFactory& GetObjectsFactory();

bool RegisterObjectFactory(const char* classID, const char* interfaceID, IObjectFactory* factory);
// A new object owned by the caller, or null when no creator takes the pair.
void* CreateObject(const char* classID, const char* interfaceID);
bool IsObjectRegistered(const char* classID, const char* interfaceID);
void UnregisterObjectFactory(const char* classID, const char* interfaceID);
IObjectFactory* GetObjectFactory(const char* classID, const char* interfaceID);

} // namespace Corvel::Runtime

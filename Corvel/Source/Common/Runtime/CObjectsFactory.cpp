/*
 * Finds the creator registered for a pair of class and interface identifiers and has it make the
 * object. Registration and lookup build the same text key, and the free functions at the end all
 * work on the single registry from GetObjectsFactory. Failures, including lack of memory, come
 * back as false or null instead of exceptions.
 */
#include "Runtime/CObjectsFactory.h"

#include "Runtime/TStaticFactory.h"

#include <cstring>

namespace Corvel::Runtime {

namespace {

// Linking the registry links the identifier unit, so the plain types are always
// creatable even by code that only spells their identifiers as literals.
[[maybe_unused]] __attribute__((used)) const bool* const s_PlainTypesAnchor =
    &TStaticFactory<float, float>::registered;

// Checked on registration only; a lookup with an empty identifier simply finds no entry.
bool IsUsableID(const char* id)
{
    return id != nullptr && id[0] != '\0';
}

// False when an identifier is null or the key cannot be allocated.
bool MakeKey(const char* classID, const char* interfaceID, std::string& key)
{
    if (classID == nullptr || interfaceID == nullptr)
        return false;
    try {
        const std::size_t classLength = std::strlen(classID);
        const std::size_t interfaceLength = std::strlen(interfaceID);
        // One reservation covers both texts and the separator: identifiers of 38 characters each
        // need 38 + 1 + 38 = 77.
        key.reserve(classLength + 1 + interfaceLength);
        key.append(classID, classLength);
        key.push_back('-');
        key.append(interfaceID, interfaceLength);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

CObjectsFactory::CObjectsFactory()
{
    m_Factories.max_load_factor(1.0f);
}

CObjectsFactory::~CObjectsFactory() = default;

void* CObjectsFactory::Create(const char* classID, const char* interfaceID)
{
    // The pair is passed on because the creator checks it again itself, so null can also come from
    // a registered creator.
    IObjectFactory* factory = GetFactory(classID, interfaceID);
    return factory != nullptr ? factory->Create(classID, interfaceID) : nullptr;
}

bool CObjectsFactory::Destroy(const char*, void*)
{
    return false;
}

bool CObjectsFactory::IsRegistered(const char* classID, const char* interfaceID) const
{
    return GetFactory(classID, interfaceID) != nullptr;
}

bool CObjectsFactory::Register(const char* classID, const char* interfaceID, IObjectFactory* factory)
{
    if (!IsUsableID(classID) || !IsUsableID(interfaceID) || factory == nullptr)
        return false;
    std::string key;
    if (!MakeKey(classID, interfaceID, key))
        return false;
    try {
        // The pointer is stored as it is, so the creator must outlive its entry.
        return m_Factories.emplace(std::move(key), factory).second;
    } catch (...) {
        // Registration runs in static initialisers, where an escaping exception would end the
        // program.
        return false;
    }
}

void CObjectsFactory::Unregister(const char* classID, const char* interfaceID)
{
    // An unknown pair is ignored, and the creator itself is not destroyed. If the key cannot be
    // built, the entry stays.
    std::string key;
    if (MakeKey(classID, interfaceID, key))
        m_Factories.erase(key);
}

IObjectFactory* CObjectsFactory::GetFactory(const char* classID, const char* interfaceID) const
{
    // Every lookup builds a temporary key and may allocate; when that fails, the pair looks
    // unregistered.
    std::string key;
    if (!MakeKey(classID, interfaceID, key))
        return nullptr;
    const auto found = m_Factories.find(key);
    return found != m_Factories.end() ? found->second : nullptr;
}

CObjectsFactory& GetObjectsFactory()
{
    // A local static is constructed by the first call, so initialisers of other units can register
    // whatever order the units start in.
    static CObjectsFactory factory;
    return factory;
}

bool RegisterObjectFactory(const char* classID, const char* interfaceID, IObjectFactory* factory)
{
    return GetObjectsFactory().Register(classID, interfaceID, factory);
}

void* CreateObject(const char* classID, const char* interfaceID)
{
    return GetObjectsFactory().Create(classID, interfaceID);
}

bool IsObjectRegistered(const char* classID, const char* interfaceID)
{
    return GetObjectsFactory().IsRegistered(classID, interfaceID);
}

void UnregisterObjectFactory(const char* classID, const char* interfaceID)
{
    GetObjectsFactory().Unregister(classID, interfaceID);
}

IObjectFactory* GetObjectFactory(const char* classID, const char* interfaceID)
{
    return GetObjectsFactory().GetFactory(classID, interfaceID);
}

} // namespace Corvel::Runtime

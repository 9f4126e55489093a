#pragma once

#include "AppEngine/FindTypedObject.h"
#include "Core/StringHelpers.h"
#include "Core/TIReturnCommand.h"

namespace Corvel::AppEngine
{

// What every link-time connect command shares: the dictionary it looks in (not
// owned) and its own copy of the identifier.
template <class Object>
class TLookupCommand : public Core::TIReturnCommand<bool>
{
public:
    TLookupCommand(const IConstAppObjectsDictionary* dictionary, const char* identifier)
        : m_pDictionary(dictionary), m_pIdentifier(Core::DuplicateString(identifier))
    {
    }
    ~TLookupCommand() override { delete[] m_pIdentifier; }
    TLookupCommand(const TLookupCommand&) = delete;
    TLookupCommand& operator=(const TLookupCommand&) = delete;

protected:
    // A required lookup reports a missing or mistyped object to the model's log.
    Object* Find(bool required) const
    {
        return m_pDictionary != nullptr ? FindTypedObject<Object>(*m_pDictionary, m_pIdentifier, required)
                                        : nullptr;
    }
    const char* GetIdentifier() const { return m_pIdentifier; }

private:
    const IConstAppObjectsDictionary* m_pDictionary;
    char* m_pIdentifier;
};

} // namespace Corvel::AppEngine

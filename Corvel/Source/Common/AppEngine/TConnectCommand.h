#pragma once

#include "AppEngine/FindTypedObject.h"
#include "Core/StringHelpers.h"
#include "Core/TIReturnCommand.h"

namespace Corvel::AppEngine
{

// Deferred binding of a link, menu builder or widget to the model object an
// identifier names. An optional object that is missing or of another kind is
// passed over in silence: the target stays unbound and Execute still succeeds.
// A required one is reported to the model's log and makes Execute fail.
template <class Target, class Object, class Result = void>
class TConnectCommand : public Core::TIReturnCommand<bool>
{
public:
    using ConnectOperation = Result (Target::*)(Object*);

    // Neither the dictionary nor the target is owned; the identifier is copied.
    TConnectCommand(const IConstAppObjectsDictionary* dictionary, Target* target, ConnectOperation connect,
                    const char* identifier, bool required)
        : m_pDictionary(dictionary),
          m_pTarget(target),
          m_Connect(connect),
          m_pIdentifier(Core::DuplicateString(identifier)),
          m_Required(required)
    {
    }
    ~TConnectCommand() override { delete[] m_pIdentifier; }
    TConnectCommand(const TConnectCommand&) = delete;
    TConnectCommand& operator=(const TConnectCommand&) = delete;

    bool Execute() override
    {
        Object* object =
            m_pDictionary != nullptr ? FindTypedObject<Object>(*m_pDictionary, m_pIdentifier, m_Required) : nullptr;
        if (object == nullptr)
            return !m_Required;
        if (m_pTarget != nullptr && m_Connect != nullptr)
            (m_pTarget->*m_Connect)(object);
        return true;
    }

private:
    const IConstAppObjectsDictionary* m_pDictionary;
    Target* m_pTarget;
    ConnectOperation m_Connect;
    char* m_pIdentifier;
    bool m_Required;
};

} // namespace Corvel::AppEngine

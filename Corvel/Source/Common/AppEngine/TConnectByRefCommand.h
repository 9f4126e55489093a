#pragma once

#include "AppEngine/FindTypedObject.h"
#include "Core/StringHelpers.h"
#include "Core/TIReturnCommand.h"

namespace Corvel::AppEngine
{

// Deferred binding of a control or viewer to the model object an identifier
// names, run once every object of the model exists. The lookup always reports,
// so a missing or mistyped object is written to the model's log.
// Execute returns whether the object was found, whatever the target made of it.
template <class Target, class Object, class Result = void>
class TConnectByRefCommand : public Core::TIReturnCommand<bool>
{
public:
    using ConnectOperation = Result (Target::*)(Object&);

    // Neither the dictionary nor the target is owned; the identifier is copied.
    TConnectByRefCommand(const IConstAppObjectsDictionary* dictionary, Target* target, ConnectOperation connect,
                         const char* identifier)
        : m_pDictionary(dictionary),
          m_pTarget(target),
          m_Connect(connect),
          m_pIdentifier(Core::DuplicateString(identifier))
    {
    }
    ~TConnectByRefCommand() override { delete[] m_pIdentifier; }
    TConnectByRefCommand(const TConnectByRefCommand&) = delete;
    TConnectByRefCommand& operator=(const TConnectByRefCommand&) = delete;

    bool Execute() override
    {
        if (m_pDictionary == nullptr)
            return false;
        Object* object = FindTypedObject<Object>(*m_pDictionary, m_pIdentifier, true);
        if (object == nullptr)
            return false;
        if (m_pTarget != nullptr && m_Connect != nullptr)
            (m_pTarget->*m_Connect)(*object);
        return true;
    }

private:
    const IConstAppObjectsDictionary* m_pDictionary;
    Target* m_pTarget;
    ConnectOperation m_Connect;
    char* m_pIdentifier;
};

} // namespace Corvel::AppEngine

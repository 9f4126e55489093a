#pragma once

#include "AppEngine/TLookupCommand.h"

namespace Corvel::AppEngine
{

// Deferred binding of a control or viewer to the model object an identifier
// names, run once every object of the model exists. The lookup always reports,
// so a missing or mistyped object is written to the model's log.
// Execute returns whether the object was found, whatever the target made of it.
template <class Target, class Object, class Result = void>
class TConnectByRefCommand : public TLookupCommand<Object>
{
public:
    using ConnectOperation = Result (Target::*)(Object&);

    // Neither the dictionary nor the target is owned; the identifier is copied.
    TConnectByRefCommand(const IConstAppObjectsDictionary* dictionary, Target* target, ConnectOperation connect,
                         const char* identifier)
        : TLookupCommand<Object>(dictionary, identifier), m_pTarget(target), m_Connect(connect)
    {
    }

    bool Execute() override
    {
        Object* object = this->Find(true);
        if (object == nullptr)
            return false;
        if (m_pTarget != nullptr && m_Connect != nullptr)
            (m_pTarget->*m_Connect)(*object);
        return true;
    }

private:
    Target* m_pTarget;
    ConnectOperation m_Connect;
};

} // namespace Corvel::AppEngine

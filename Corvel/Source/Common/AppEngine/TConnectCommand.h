#pragma once

#include "AppEngine/TLookupCommand.h"

namespace Corvel::AppEngine
{

// Deferred binding of a link, menu builder or widget to the model object an
// identifier names. An optional object that is missing or of another kind is
// passed over in silence: the target stays unbound and Execute still succeeds.
// A required one is reported to the model's log and makes Execute fail.
template <class Target, class Object, class Result = void>
class TConnectCommand : public TLookupCommand<Object>
{
public:
    using ConnectOperation = Result (Target::*)(Object*);

    // Neither the dictionary nor the target is owned; the identifier is copied.
    TConnectCommand(const IConstAppObjectsDictionary* dictionary, Target* target, ConnectOperation connect,
                    const char* identifier, bool required)
        : TLookupCommand<Object>(dictionary, identifier), m_pTarget(target), m_Connect(connect), m_Required(required)
    {
    }

    bool Execute() override
    {
        Object* object = this->Find(m_Required);
        if (object == nullptr)
            return !m_Required;
        if (m_pTarget != nullptr && m_Connect != nullptr)
            (m_pTarget->*m_Connect)(object);
        return true;
    }

private:
    Target* m_pTarget;
    ConnectOperation m_Connect;
    bool m_Required;
};

} // namespace Corvel::AppEngine

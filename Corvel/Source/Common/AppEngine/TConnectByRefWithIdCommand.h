#pragma once

#include "AppEngine/TLookupCommand.h"
#include "Core/StringHelpers.h"

#include <type_traits>

namespace Corvel::AppEngine
{

// Deferred binding of an object that keeps what it is given under a name (a group
// member under its alias, a formula variable under its own name) to the model
// object an identifier names. The lookup always reports, so a missing or mistyped
// object is written to the model's log. Execute returns whether the object was
// found, whatever the target made of it.
// Argument is how the operation takes the object: Object& or Object*.
template <class Target, class Object, class Result = void, class Argument = Object&>
class TConnectByRefWithIdCommand : public TLookupCommand<Object>
{
    static_assert(std::is_same_v<Argument, Object&> || std::is_same_v<Argument, Object*>,
                  "the operation takes the found object by reference or by pointer");

public:
    using ConnectOperation = Result (Target::*)(const char*, Argument);

    // Neither the dictionary nor the target is owned; both texts are copied. A null
    // name stands for the identifier itself.
    TConnectByRefWithIdCommand(const IConstAppObjectsDictionary* dictionary, Target* target,
                               ConnectOperation connect, const char* identifier, const char* name)
        : TLookupCommand<Object>(dictionary, identifier), m_pTarget(target), m_Connect(connect),
          m_pName(Core::DuplicateString(name))
    {
    }
    ~TConnectByRefWithIdCommand() override { delete[] m_pName; }

    bool Execute() override
    {
        Object* object = this->Find(true);
        if (object == nullptr)
            return false;
        if (m_pTarget != nullptr && m_Connect != nullptr)
        {
            const char* name = m_pName != nullptr ? m_pName : this->GetIdentifier();
            if constexpr (std::is_pointer_v<Argument>)
                (m_pTarget->*m_Connect)(name, object);
            else
                (m_pTarget->*m_Connect)(name, *object);
        }
        return true;
    }

private:
    Target* m_pTarget;
    ConnectOperation m_Connect;
    char* m_pName;
};

} // namespace Corvel::AppEngine

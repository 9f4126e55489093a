#pragma once

#include <utility>

#include "Core/TIArgCommand.h"

namespace Corvel::Core {

// Binds an object and a member function taking one argument. Owns neither; does
// nothing when the object or the member is null.
template <class T, class A>
class TArgCommand : public virtual TIArgCommand<A>
{
public:
    using Object = T;
    using Argument = A;
    using Member = void (T::*)(A);

    TArgCommand() = default;
    TArgCommand(T* object, Member member) : m_Member(member), m_Object(object) {}
    TArgCommand(const TArgCommand&) = default;
    TArgCommand& operator=(const TArgCommand&) = default;

    void Execute(A argument) override
    {
        if (m_Object != nullptr && m_Member != nullptr)
            (m_Object->*m_Member)(std::forward<A>(argument));
    }

private:
    Member m_Member = nullptr;
    T* m_Object = nullptr;
};

} // namespace Corvel::Core

#pragma once

#include <utility>

#include "Core/TIArgCommand.h"

namespace Corvel::Core {

// Binds a constant object and a constant member function taking one argument.
// Owns neither; does nothing when the object or the member is null.
template <class T, class A>
class TConstArgCommand : public virtual TIArgCommand<A>
{
public:
    using Member = void (T::*)(A) const;

    TConstArgCommand(const T* object, Member member) : m_Member(member), m_Object(object) {}

    void Execute(A argument) override
    {
        if (m_Object != nullptr && m_Member != nullptr)
            (m_Object->*m_Member)(std::forward<A>(argument));
    }

private:
    Member m_Member;
    const T* m_Object;
};

} // namespace Corvel::Core

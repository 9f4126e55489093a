#pragma once

#include <utility>

#include "Core/TIArgReturnCommand.h"

namespace Corvel::Core {

// Binds an object and a member function taking one argument and returning a
// result. Owns neither; an unbound command yields R{}.
template <class T, class R, class A>
class TArgReturnCommand : public virtual TIArgReturnCommand<R, A>
{
public:
    using Member = R (T::*)(A);

    TArgReturnCommand(T* object, Member member) : m_Member(member), m_Object(object) {}

    R Execute(A argument) override
    {
        if (m_Object == nullptr || m_Member == nullptr)
            return R{};
        return (m_Object->*m_Member)(std::forward<A>(argument));
    }

private:
    Member m_Member;
    T* m_Object;
};

} // namespace Corvel::Core

#pragma once

#include "Core/TIReturnCommand.h"

namespace Corvel::Core {

// Binds an object and a result-returning member function (virtual ones resolve
// at call time). Owns neither; an unbound command yields R{}.
template <class T, class R>
class TReturnCommand : public virtual TIReturnCommand<R>
{
public:
    using Member = R (T::*)();

    TReturnCommand(T* object, Member member) : m_Member(member), m_Object(object) {}

    R Execute() override
    {
        if (m_Object == nullptr || m_Member == nullptr)
            return R{};
        return (m_Object->*m_Member)();
    }

private:
    Member m_Member;
    T* m_Object;
};

} // namespace Corvel::Core

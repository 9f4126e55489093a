#pragma once

#include "Core/ICommand.h"

namespace Corvel::Core {

// Binds an object and one of its member functions (virtual ones resolve at call
// time). Owns neither.
template <class T>
class TCommand : public virtual ICommand
{
public:
    using Member = void (T::*)();

    TCommand() = default;
    TCommand(T* object, Member member) : m_Member(member), m_Object(object) {}

    void Execute() override
    {
        if (m_Object != nullptr && m_Member != nullptr)
            (m_Object->*m_Member)();
    }

private:
    Member m_Member = nullptr;
    T* m_Object = nullptr;
};

} // namespace Corvel::Core

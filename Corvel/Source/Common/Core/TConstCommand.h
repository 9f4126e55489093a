#pragma once

#include "Core/ICommand.h"

namespace Corvel::Core {

// The const form of TCommand: a constant object and a constant member function.
template <class T>
class TConstCommand : public virtual ICommand
{
public:
    using Member = void (T::*)() const;

    TConstCommand() = default;
    TConstCommand(const T* object, Member member) : m_Member(member), m_Object(object) {}

    void Execute() override
    {
        if (m_Object != nullptr && m_Member != nullptr)
            (m_Object->*m_Member)();
    }

private:
    Member m_Member = nullptr;
    const T* m_Object = nullptr;
};

} // namespace Corvel::Core

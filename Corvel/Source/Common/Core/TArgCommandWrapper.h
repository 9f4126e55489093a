#pragma once

#include <cstdint>
#include <type_traits>

#include "Core/ICommand.h"

namespace Corvel::Core {

// A plain command that calls a one-argument command C (a TArgCommand) with a
// stored argument. With owned == 1 a pointer argument is destroyed with the
// wrapper; other arguments are values and own nothing.
template <class C>
class TArgCommandWrapper : public virtual ICommand
{
public:
    using Argument = typename C::Argument;

    TArgCommandWrapper(const C& command, Argument argument, std::int32_t owned = 0)
        : m_Command(command)
        , m_Argument(argument)
        , m_Owned(owned)
    {
    }
    TArgCommandWrapper(const TArgCommandWrapper&) = delete;
    TArgCommandWrapper& operator=(const TArgCommandWrapper&) = delete;

    ~TArgCommandWrapper() override
    {
        if constexpr (std::is_pointer_v<Argument>)
        {
            if (m_Owned == 1)
                delete m_Argument;
        }
    }

    void Execute() override { m_Command.Execute(m_Argument); }

private:
    C m_Command;
    Argument m_Argument;
    std::int32_t m_Owned;
};

} // namespace Corvel::Core

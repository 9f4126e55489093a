#pragma once

namespace Corvel::Core {

// The one-argument command: listeners of argument events, selection commands.
template <class A>
class TIArgCommand
{
public:
    virtual void Execute(A argument) = 0;
    virtual ~TIArgCommand() = default;
};

} // namespace Corvel::Core

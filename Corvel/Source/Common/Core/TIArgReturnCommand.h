#pragma once

namespace Corvel::Core {

template <class R, class A>
class TIArgReturnCommand
{
public:
    virtual R Execute(A argument) = 0;
    virtual ~TIArgReturnCommand() = default;
};

} // namespace Corvel::Core

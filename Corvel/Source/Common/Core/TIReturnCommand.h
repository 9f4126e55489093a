#pragma once

namespace Corvel::Core {

// A command whose execution yields a result; its holder may execute it any
// number of times and deletes it through the virtual destructor.
template <class R>
class TIReturnCommand
{
public:
    virtual R Execute() = 0;
    virtual ~TIReturnCommand() = default;
};

} // namespace Corvel::Core

#pragma once

#include "Core/ICommand.h"

namespace Corvel::Test
{

// A listener that counts how often it ran.
class CCountingCommand : public Core::ICommand
{
public:
    void Execute() override { ++m_Count; }
    int m_Count = 0;
};

} // namespace Corvel::Test

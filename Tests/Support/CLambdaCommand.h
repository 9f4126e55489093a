#pragma once

#include "Core/ICommand.h"

#include <functional>
#include <utility>

namespace Corvel::Test {

// Runs a test's lambda as a command.
class CLambdaCommand : public Core::ICommand
{
public:
    explicit CLambdaCommand(std::function<void()> body) : m_Body(std::move(body)) {}
    void Execute() override { m_Body(); }

private:
    std::function<void()> m_Body;
};

} // namespace Corvel::Test

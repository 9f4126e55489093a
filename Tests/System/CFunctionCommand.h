#pragma once

#include <atomic>
#include <functional>
#include <utility>

#include "Core/ICommand.h"

namespace Corvel::Test {

// A command that counts its runs, calls an optional function and, when given a
// counter, reports its destruction there. Runs may come from any thread.
class CFunctionCommand : public virtual Core::ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> function = {}, std::atomic<int>* destroyed = nullptr)
        : m_Function(std::move(function))
        , m_pDestroyed(destroyed)
    {
    }

    ~CFunctionCommand() override
    {
        if (m_pDestroyed != nullptr)
            m_pDestroyed->fetch_add(1);
    }

    void Execute() override
    {
        m_Runs.fetch_add(1);
        if (m_Function)
            m_Function();
    }

    int GetRuns() const { return m_Runs.load(); }

private:
    std::function<void()> m_Function;
    std::atomic<int>* m_pDestroyed;
    std::atomic<int> m_Runs{0};
};

} // namespace Corvel::Test

#pragma once

#include <atomic>

#include "Core/ICommand.h"
#include "Core/IEventProvider.h"
#include "Tests/Support/CLambdaCommand.h"

namespace Corvel::Test {

// Counts the notifications of one event provider while it lives; notifications may come
// from any thread.
struct CEventCounter
{
    explicit CEventCounter(Core::IEventProvider& provider) : m_Provider(provider)
    {
        provider.Connect(m_Command);
    }
    ~CEventCounter()
    {
        Core::ICommand* command = &m_Command;
        m_Provider.Disconnect(command, false);
    }
    CEventCounter(const CEventCounter&) = delete;
    CEventCounter& operator=(const CEventCounter&) = delete;

    int Count() const { return m_Count.load(); }

    Core::IEventProvider& m_Provider;
    std::atomic<int> m_Count{0};
    CLambdaCommand m_Command{[this] { ++m_Count; }};
};

} // namespace Corvel::Test

#pragma once

#include "AppEngine/CBaseCustomAction.h"
#include "Core/CEventProvider.h"
#include "Core/IMessageLog.h"

#include <string>
#include <utility>
#include <vector>

namespace Corvel::AppEngine::Test
{

// Keeps every message as "type:text".
class CRecordingLog : public Core::IMessageLog
{
public:
    void Log(int type, const char* text, unsigned int) override
    {
        messages.push_back(std::to_string(type) + ":" + (text != nullptr ? text : "(null)"));
    }
    std::vector<std::string> messages;
};

// A custom action that asks for the objects it is given and records its calls; with
// asynchronous set, its runs end only when the test calls Complete.
class CProbeAction : public CBaseCustomAction
{
public:
    CProbeAction(std::vector<std::string> identifiers, bool asynchronous)
        : m_Identifiers(std::move(identifiers)), m_Asynchronous(asynchronous)
    {
    }

    void Execute() override { ++executions; }
    bool Connect(IAppModelConnect& model) override
    {
        ++connects;
        bool all = true;
        for (const std::string& identifier : m_Identifiers)
            all = ResolveObject<DataModel::Objects::IConstAction>(model, identifier.c_str(), "action") !=
                      nullptr &&
                  all;
        return all;
    }
    void Disconnect() override { ++disconnects; }
    Core::IEventProvider* GetCompletionEvent() override { return m_Asynchronous ? &completion : nullptr; }
    Core::IMessageLog* GetLog() const { return GetMessageLog(); }

    void Complete() { completion.Notify(); }

    int executions = 0;
    int connects = 0;
    int disconnects = 0;
    Core::CEventProvider completion;

private:
    std::vector<std::string> m_Identifiers;
    bool m_Asynchronous;
};

} // namespace Corvel::AppEngine::Test

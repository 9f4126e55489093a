#pragma once

#include "Core/ICommand.h"
#include "Core/IEventProvider.h"
#include "DataModel/IParamValueToText.h"

#include <string>

namespace Corvel::Test {

// Counts the notifications of one provider while alive.
class CNotificationCounter : public Core::ICommand
{
public:
    explicit CNotificationCounter(Core::IEventProvider& provider) : m_Provider(provider) { m_Provider.Connect(*this); }
    ~CNotificationCounter() override
    {
        Core::ICommand* self = this;
        m_Provider.Disconnect(self, false);
    }
    CNotificationCounter(const CNotificationCounter&) = delete;
    CNotificationCounter& operator=(const CNotificationCounter&) = delete;

    void Execute() override { ++m_Count; }
    int GetCount() const { return m_Count; }
    // The count since the last call.
    int Take()
    {
        const int count = m_Count;
        m_Count = 0;
        return count;
    }

private:
    Core::IEventProvider& m_Provider;
    int m_Count = 0;
};

// The converter's text of a value, its buffer freed.
inline std::string TextOf(const DataModel::Objects::IParamValueToText& converter, double value)
{
    char* text = nullptr;
    converter.ValueToText(text, value);
    std::string result = text != nullptr ? text : "<null>";
    delete[] text;
    return result;
}

} // namespace Corvel::Test

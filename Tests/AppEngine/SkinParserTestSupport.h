#pragma once

#include "AppEngine/CSkinParser.h"
#include "Core/CMemMessageLog.h"
#include "Core/IConstNamedAttributes.h"
#include "Core/NamedAttributesHelpers.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::AppEngine::Test {

constexpr int kError = 0;
constexpr int kWarning = 1;
constexpr int kInformation = 2;

// "NAME a=1 b=2": the name, then the attributes sorted by name (a value-less one as "a").
inline std::string Describe(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    Containers::ForEachPair(attributes, [&](const char* key, const char* value) {
        pairs.emplace_back(key, value ? std::string("=") + value : std::string());
    });
    std::sort(pairs.begin(), pairs.end());
    std::string text = name;
    for (const auto& [key, value] : pairs)
        text += " " + key + value;
    return text;
}

// Handlers made of a test's lambdas.
class CLambdaStart : public CSkinParser::StartCommand
{
public:
    explicit CLambdaStart(std::function<bool(const Containers::IConstNamedAttributes&)> body)
        : m_Body(std::move(body))
    {
    }
    bool Execute(const Containers::IConstNamedAttributes& attributes) override { return m_Body(attributes); }

private:
    std::function<bool(const Containers::IConstNamedAttributes&)> m_Body;
};

class CLambdaEnd : public CSkinParser::EndCommand
{
public:
    explicit CLambdaEnd(std::function<bool()> body)
        : m_Body(std::move(body))
    {
    }
    bool Execute() override { return m_Body(); }

private:
    std::function<bool()> m_Body;
};

struct SParserLog
{
    CoreUtilities::CMemMessageLog log;
};

// A skin parser that records every element no handler takes, in order: its start as
// Describe gives it and its end as "/NAME". Unknown tags are not reported.
class CRecordingSkinParser : private SParserLog, public CSkinParser
{
public:
    CRecordingSkinParser()
        : CSkinParser(&log)
    {
        SetReportUnknownTags(false);
    }

    bool DispatchStart(const char* name, const Containers::IConstNamedAttributes& attributes, bool& handled) override
    {
        const bool result = CSkinParser::DispatchStart(name, attributes, handled);
        if (!handled)
            events.push_back(Describe(name, attributes));
        return result;
    }

    bool DispatchEnd(const char* name, bool& handled) override
    {
        const bool result = CSkinParser::DispatchEnd(name, handled);
        if (!handled)
            events.push_back(std::string("/") + name);
        return result;
    }

    // The recorded events joined with " | ", then cleared.
    std::string TakeEvents()
    {
        std::string text;
        for (const auto& event : events)
            text += (text.empty() ? "" : " | ") + event;
        events.clear();
        return text;
    }

    std::vector<std::string> Messages(int type) const
    {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < log.Count(); ++i)
            if (log.GetMessageType(i) == type)
                texts.emplace_back(log.GetMessageText(i));
        return texts;
    }

    // True when one message of the type contains the text.
    bool Logged(int type, const std::string& part) const
    {
        const auto texts = Messages(type);
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.find(part) != std::string::npos; });
    }

    using SParserLog::log;
    std::vector<std::string> events;
};

} // namespace Corvel::AppEngine::Test

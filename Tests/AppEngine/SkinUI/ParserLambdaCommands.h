#pragma once
// Element start and end handlers of a skin parser made of a test's lambdas.
#include "AppEngine/CSkinParser.h"
#include "Core/IConstNamedAttributes.h"

#include <functional>
#include <utility>

namespace Corvel::Test
{

class CParserStart : public AppEngine::CSkinParser::StartCommand
{
public:
    using Body = std::function<bool(const Containers::IConstNamedAttributes&)>;
    explicit CParserStart(Body body) : m_Body(std::move(body)) {}
    bool Execute(const Containers::IConstNamedAttributes& attributes) override { return m_Body(attributes); }

private:
    Body m_Body;
};

class CParserEnd : public AppEngine::CSkinParser::EndCommand
{
public:
    explicit CParserEnd(std::function<bool()> body) : m_Body(std::move(body)) {}
    bool Execute() override { return m_Body(); }

private:
    std::function<bool()> m_Body;
};

} // namespace Corvel::Test

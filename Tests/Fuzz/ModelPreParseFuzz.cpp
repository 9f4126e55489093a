// Model documents read by the pre-parse pass: what each element refers to goes into
// the required and exposed sets, formulas are compiled to learn their names, and
// COLLECTION and FOREACH content is recorded and replayed with the generic item. A
// pass that fails must say why in the log, and the same document pre-parsed again by
// a new factory on the same parser must give the same result and the same messages.
//
// The document is a file of the skin folder of SkinFolder.h, with links and a folder
// beside it that no include may open.
//
// Input: one byte of choices (bit 0 a registered custom action type "Probe"), then
// the document text ("@SKIN@" and "@OUT@" the absolute paths of the two folders).
// Documents with scripts are skipped: a script may loop for ever.

#include "AppEngine/CBaseCustomAction.h"
#include "AppEngine/CSkinModelExposure.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "Core/CMemMessageLog.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Fuzz/SkinFolder.h"
#include "Tests/Support/CFakeSkinModel.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

using namespace Corvel;

namespace {

class CSetsModel : public Test::CFakeSkinModel
{
public:
    CSetsModel() : CFakeSkinModel("", nullptr) {}
    AppEngine::ISkinModelExposure* GetRequiredObjects() override { return &required; }
    AppEngine::ISkinModelExposure* GetExposedPaths() override { return &exposed; }

    AppEngine::CSkinModelExposure required{true};
    AppEngine::CSkinModelExposure exposed{false};
};

// Asks for the objects named by its "targets" attribute, as one identifier.
class CProbeAction : public AppEngine::CBaseCustomAction
{
public:
    explicit CProbeAction(std::string targets) : m_Targets(std::move(targets)) {}
    void Execute() override {}
    bool Connect(AppEngine::IAppModelConnect& model) override { return model.GetObject(m_Targets.c_str()) != nullptr; }
    void Disconnect() override {}

private:
    std::string m_Targets;
};

class CProbeFactory : public AppEngine::ICustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override { return new CProbeFactory; }
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override
    {
        std::swap(log, m_pLog);
        return log;
    }
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override
    {
        const char* targets = attributes.GetValue("targets");
        if (targets == nullptr)
        {
            if (m_pLog != nullptr)
                m_pLog->Log(0, "Probe: no targets", 0);
            return nullptr;
        }
        return new CProbeAction(targets);
    }

private:
    Core::IMessageLog* m_pLog = nullptr;
};

// One file per process in the skin folder, rewritten for every input.
const std::string& DocumentPath()
{
    static const std::string path = Fuzz::CSkinFolder::Get().SkinPath() + "model.xml";
    return path;
}

struct SOutcome
{
    bool result;
    unsigned messages;
    unsigned errors;
};

SOutcome PreParse(AppEngine::CSkinParser& parser, CoreUtilities::CMemMessageLog& log, bool probe)
{
    log.Clear();
    CSetsModel model;
    AppEngine::CSkinModelFactory factory(&log, &parser, &model);
    if (probe)
        factory.RegisterActionType("Probe", new CProbeFactory, true);
    const Fuzz::CSkinFolder& folder = Fuzz::CSkinFolder::Get();
    folder.Watch();
    const bool result = factory.PreParse(DocumentPath().c_str());
    folder.CheckNothingOutsideOpened();
    Fuzz::Check(factory.IsPreParsed() == result, "the pre-parsed flag is the pass result");
    return {result, log.Count(), log.CountMessages(0)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CInput input(data, size);
    const bool probe = (input.Byte() & 1) != 0;
    const std::string document = Fuzz::CSkinFolder::Get().Expand(input.Rest());
    if (Fuzz::CSkinFolder::NamesAScript(document))
        return 0;
    {
        std::ofstream file(DocumentPath(), std::ios::binary | std::ios::trunc);
        file << document;
        Fuzz::Check(static_cast<bool>(file), "the document is written");
    }

    CoreUtilities::CMemMessageLog log;
    AppEngine::CSkinParser parser(&log);
    const SOutcome first = PreParse(parser, log, probe);
    Fuzz::Check(first.result || first.errors > 0, "a failed pass logs an error");
    const SOutcome second = PreParse(parser, log, probe);
    Fuzz::Check(first.result == second.result, "the same document pre-parses to the same result");
    Fuzz::Check(first.messages == second.messages, "the same document logs the same messages");
    return 0;
}

// Model documents built into a skin model by the model pass: the value, formula and
// link tags create their objects at once and bind them at the link step. Every
// object of the document is required. A build that fails must say why in the log;
// the same document built again into a new model must give the same result, the same
// messages and the same objects; the state saved from one build must load into the
// other and save again to the same lists.
//
// The document is read in the skin folder of SkinFolder.h, with links and a folder
// beside it that no include may open.
//
// Input: the document text ("@SKIN@" and "@OUT@" the absolute paths of the two
// folders). Documents with scripts are skipped: a script may loop for ever.

#include "AppEngine/CModelState.h"
#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "Core/CMemMessageLog.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Fuzz/SkinFolder.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace Corvel;

namespace
{

struct SOutcome
{
    bool result;
    unsigned messages;
    unsigned errors;
};

SOutcome Build(const std::string& document, AppEngine::CSkinModel& model, CoreUtilities::CMemMessageLog& log)
{
    log.Clear();
    AppEngine::CSkinParser parser(&log);
    AppEngine::CSkinModelFactory factory(&log, &parser, &model);
    factory.RequireObjects("*");
    const Fuzz::CSkinFolder& folder = Fuzz::CSkinFolder::Get();
    parser.SetRootPath(folder.SkinPath().c_str());
    folder.Watch();
    // The parser reads the text up to its first NUL.
    const bool result = parser.ParseString(document.c_str());
    folder.CheckNothingOutsideOpened();
    return {result, log.Count(), log.CountMessages(0)};
}

unsigned CountObjects(const AppEngine::CSkinModel& model)
{
    unsigned count = 0;
    const Runtime::IConstDynamicObjectsDictionary& objects = model.GetObjects();
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.NewNameIterator());
    for (names->First(); !names->IsEnd(); names->Next())
        ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CInput input(data, size);
    const std::string document = Fuzz::CSkinFolder::Get().Expand(input.Rest());
    if (Fuzz::CSkinFolder::NamesAScript(document))
        return 0;

    CoreUtilities::CMemMessageLog log;
    AppEngine::CSkinModel first(&log, nullptr, nullptr);
    const SOutcome firstOutcome = Build(document, first, log);
    Fuzz::Check(firstOutcome.result || firstOutcome.errors > 0, "a failed build logs an error");

    AppEngine::CSkinModel second(&log, nullptr, nullptr);
    const SOutcome secondOutcome = Build(document, second, log);
    Fuzz::Check(firstOutcome.result == secondOutcome.result, "the same document builds to the same result");
    Fuzz::Check(firstOutcome.messages == secondOutcome.messages, "the same document logs the same messages");
    Fuzz::Check(CountObjects(first) == CountObjects(second), "the same document builds the same objects");

    AppEngine::CModelState saved;
    first.SaveStateTo(saved, nullptr, false);
    second.LoadStateFrom(saved);
    AppEngine::CModelState again;
    second.SaveStateTo(again, nullptr, false);
    Fuzz::Check(saved.GetParams().size() == again.GetParams().size(),
                "the reloaded model saves the same parameters");
    Fuzz::Check(saved.GetStrings().size() == again.GetStrings().size(),
                "the reloaded model saves the same strings");
    return 0;
}

/*
 * Parses WORKER_MODEL tags in a parent model and checks the second model that is loaded from the
 * named file and run on a thread of its own. Files are written to a temporary folder that serves
 * as the parser's root path. The parent then sees the worker under its id and the worker's exposed
 * parameters as "w.p". Worker state is mostly read by posting a command to the worker's invoker
 * and waiting for a promise, which also orders the read after the work already queued there.
 */
#include "AppEngine/ModelTagsWorker.h"

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelExposure.h"
#include "AppEngine/ModelExposure.h"
#include "Runtime/TTypeInfo.h"
#include "Tests/AppEngine/ModelTagsTestSupport.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"

#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

using SModel = Test::SModelTagsModel;
using Corvel::Test::CTemporaryFolder;
using ::testing::Contains;
using ::testing::HasSubstr;

// The two parameters differ in exposure: p is exposed and q is not, so q must stay invisible to a
// parent even when the parent asks for it. The default of 0.25 lets a test recognise p by its
// value.
constexpr char kWorkerFile[] = "<MODEL>"
                               "<PARAM id=\"p\" min=\"0\" max=\"1\" default=\"0.25\" exposed=\"true\"/>"
                               "<PARAM id=\"q\" min=\"0\" max=\"1\" default=\"0.75\"/>"
                               "</MODEL>";

std::string WorkerTag(const std::string& attributes) { return "<WORKER_MODEL " + attributes + "/>"; }

// Gives null both for an unknown name and for an object that is not a model, such as a parameter
// that already holds the name.
ISkinModel* FindModel(SModel& f, const char* name)
{
    return f.Find<ISkinModel>(name, Runtime::TTypeInfo<ISkinModel>::GetID());
}

// Runs the body on the model's thread after what was posted there before, and waits.
template <class Result, class Body>
Result RunOnModelThread(ISkinModel& model, Body body)
{
    // The posted command refers to the promise and the body on this stack. That works because the
    // function does not return before the body has delivered its result. The calling thread is
    // blocked meanwhile, so the body must not need it.
    std::promise<Result> result;
    model.GetThreadInvoker()->Post(new Corvel::Test::CLambdaCommand([&] { result.set_value(body()); }), 1);
    return result.get_future().get();
}

TEST(ModelTagsWorker, WithoutSrcTheErrorIsWrittenAndTheParentParseFails)
{
    // An absent src and an empty one count the same, with or without an id, and an import list
    // does not make up for it.
    for (const char* attributes : {"", "id=\"w\"", "src=\"\"", "id=\"w\" imported_models=\"a\""})
    {
        SCOPED_TRACE(attributes);
        SModel f;
        // The missing src fails the parent's own parse. A worker file that cannot be used does
        // not, as the next test shows.
        EXPECT_FALSE(f.Parse(WorkerTag(attributes)));
        EXPECT_THAT(f.Errors(), Contains("0:cannot create worker model, src field is empty")) << f.Log();
        EXPECT_EQ(FindModel(f, "w"), nullptr);
    }
}

TEST(ModelTagsWorker, AWorkerThatCannotBeBuiltIsDroppedWithAnErrorAndTheParentGoesOn)
{
    CTemporaryFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string good = dir.MakeFile("good.xml", kWorkerFile);
    const std::string broken = dir.MakeFile("broken.xml", "<MODEL><PARAM id=\"p\"");
    const std::string notModel = dir.MakeFile("other.xml", "<SKIN/>");
    // This file is well-formed and has the right root, but its own nested worker tag lacks a src.
    // That makes its model pass fail, so the error of the inner tag and the fatal error of the
    // pass are both expected.
    const std::string failingPass = dir.MakeFile("failing.xml", "<MODEL><WORKER_MODEL/></MODEL>");

    struct SCase
    {
        const char* name;
        std::string attributes;
        std::vector<std::string> errors;    // each contained in one error
        std::vector<std::string> notLogged; // in no message
    };
    // The imports fail in three ways: the name is unknown, the name belongs to the parameter x, or
    // the item is empty. In "a;;b" the first item resolves and the empty one ends the list, so b
    // is not looked up and must not appear in the log.
    const std::vector<SCase> cases = {
        {"missing file", "src=\"" + dir.Path() + "/none.xml\"", {"WORKER_MODEL: "}, {}},
        {"unreadable markup", "src=\"" + broken + "\"", {"WORKER_MODEL: "}, {}},
        {"another root", "src=\"" + notModel + "\"", {"WORKER_MODEL: "}, {}},
        {"model pass fails", "src=\"" + failingPass + "\"",
         {"cannot create worker model, src field is empty", "Fatal error: model parsing failed"}, {}},
        {"missing import", "src=\"" + good + "\" imported_models=\"nothere\"",
         {"nothere: Unknown identifier (object does not exist)."}, {}},
        {"import of a parameter", "src=\"" + good + "\" imported_models=\"x\"",
         {"x: Unknown model identifier (wrong object type)."}, {}},
        {"empty import item stops the list", "src=\"" + good + "\" imported_models=\"a;;b\"",
         {": Unknown identifier (object does not exist)."}, {"b: Unknown"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SModel f;
        f.parser.SetRootPath(dir.Path().c_str());
        // A named model the parent knows, which workers may import.
        CSkinModel other(&f.log, nullptr, nullptr);
        // The name is set before the exposure, because the parent is to know this model as "a".
        other.SetName("a");
        ASSERT_TRUE(DataModel::ExposeNamedObjectsToThread(f.model, other, nullptr));

        // The parent's parse succeeds in all these cases. The lost worker shows in the logged
        // errors and in the missing "w" and "w.p".
        EXPECT_TRUE(f.Parse("<PARAM id=\"x\"/>" + WorkerTag("id=\"w\" " + c.attributes)));

        const SModel::Messages errors = f.Errors();
        for (const std::string& expected : c.errors)
            EXPECT_THAT(errors, Contains(HasSubstr(expected))) << f.Log();
        for (const std::string& unexpected : c.notLogged)
            EXPECT_THAT(f.log.messages, ::testing::Not(Contains(HasSubstr(unexpected)))) << f.Log();
        EXPECT_EQ(FindModel(f, "w"), nullptr);
        EXPECT_EQ(f.Param("w.p"), nullptr);
        // The model "other" was declared after f and is destroyed before it, so its entry is taken
        // out of the parent while both still exist.
        f.model.RemoveObject("a");
    }
}

TEST(ModelTagsWorker, AWorkerFileOutsideTheSkinsFolderIsNotRead)
{
    CTemporaryFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    // The files inside and outside the skin folder have the same content, so a difference in the
    // result can come from the location alone.
    dir.MakeFile("skin/parts/worker.xml", kWorkerFile);
    const std::string outside = dir.MakeFile("outside/worker.xml", kWorkerFile);
    // Link targets are relative to the folder that holds the link, so "../outside" leads from skin
    // to its sibling. One link stands for a folder and the other for a file.
    std::filesystem::create_directory_symlink("../outside", dir / "skin/link_out");
    std::filesystem::create_symlink("../outside/worker.xml", dir / "skin/linked.xml");
    struct SCase
    {
        std::string src;
        bool built;
    };
    // The place the path leads to decides, not its spelling: "parts/../parts" contains a step up
    // but stays inside, and an absolute path is accepted when it ends in the skin folder.
    const SCase cases[] = {
        {"parts/worker.xml", true},
        {dir / "skin/parts/worker.xml", true},
        {"parts/../parts/worker.xml", true},
        // By its text or through a link, out of the folder: refused before any read.
        {"../outside/worker.xml", false},
        {"parts/../../outside/worker.xml", false},
        {outside, false},
        {"link_out/worker.xml", false},
        {"linked.xml", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.src);
        SModel f("w;w.p");
        // The root is the skin folder and not the temporary folder around it, which puts "outside"
        // beyond the root.
        f.parser.SetRootPath((dir / "skin/").c_str());

        // The parent's parse goes on either way; a refusal is an error of the load.
        EXPECT_TRUE(f.Parse(WorkerTag("id=\"w\" src=\"" + c.src + "\""))) << f.Log();

        EXPECT_EQ(FindModel(f, "w") != nullptr, c.built) << f.Log();
        EXPECT_EQ(f.Param("w.p") != nullptr, c.built) << f.Log();
        // A refusal is logged exactly once, and an accepted file leaves no error at all.
        EXPECT_EQ(f.Errors().size(), c.built ? 0u : 1u) << f.Log();
        if (!c.built)
            EXPECT_THAT(f.Errors(), Contains(HasSubstr("lies outside the skin's folder"))) << f.Log();
    }
}

TEST(ModelTagsWorker, TheParentSeesWhatItRequiresOfTheWorkersExposedObjects)
{
    CTemporaryFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string file = dir.MakeFile("worker.xml", kWorkerFile);

    struct SCase
    {
        const char* required;
        const char* id;
        bool registered;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    // An object has to be both exposed and required. q is required as "w.q" but not exposed; p is
    // exposed but absent when the parent requires just "w". Without an id the worker model is not
    // registered, and its objects appear under their plain names, so "p" exists and "w.p" does
    // not.
    const std::vector<SCase> cases = {
        {"w.p;w.q", "w", true, {"w.p"}, {"w.q", "p"}},
        {"w", "w", true, {}, {"w.p", "w.q"}},
        {"p;q", nullptr, false, {"p"}, {"q", "w.p"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.required);
        SModel f(c.required);
        f.parser.SetRootPath(dir.Path().c_str());
        // A null id leaves the attribute out of the tag altogether instead of writing an empty
        // one.
        const std::string id = c.id != nullptr ? std::string("id=\"") + c.id + "\" " : std::string();
        EXPECT_TRUE(f.Parse(WorkerTag(id + "src=\"" + file + "\"")));
        EXPECT_TRUE(f.Errors().empty()) << f.Log();

        EXPECT_EQ(FindModel(f, "w") != nullptr, c.registered);
        for (const char* name : c.present)
            EXPECT_NE(f.Param(name), nullptr) << name;
        for (const char* name : c.absent)
            EXPECT_EQ(f.model.GetObjects().GetObject(name), nullptr) << name;
    }
}

TEST(ModelTagsWorker, AWorkerWhoseNameIsTakenIsKeptAndTheFailureIsLogged)
{
    CTemporaryFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string file = dir.MakeFile("worker.xml", kWorkerFile);
    SModel f("w;w.p");
    f.parser.SetRootPath(dir.Path().c_str());

    // The parameter comes first in the markup and takes the name "w" before the worker tag is
    // reached. The parse still succeeds, and the clash is reported in the log alone.
    EXPECT_TRUE(f.Parse("<PARAM id=\"w\"/>" + WorkerTag("id=\"w\" src=\"" + file + "\"")));

    EXPECT_THAT(f.Errors(), Contains(HasSubstr("WORKER_MODEL: "))) << f.Log();
    // The parent keeps its own object under the name and still sees the worker's.
    EXPECT_EQ(FindModel(f, "w"), nullptr);
    EXPECT_NE(f.Param("w"), nullptr);
    // Just the registration of the model under "w" failed. The exposure of its objects is
    // separate, so p is still reachable with the prefix.
    EXPECT_NE(f.Param("w.p"), nullptr) << f.Log();
}

TEST(ModelTagsWorker, TheWorkerIsStartedOnItsOwnThreadAfterTheParentsBuild)
{
    CTemporaryFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    // A relative src is read against the parser's root path.
    dir.MakeFile("worker.xml", kWorkerFile);
    SModel f("w;w.p");
    f.parser.SetRootPath(dir.Path().c_str());

    ASSERT_TRUE(f.Parse(WorkerTag("id=\"w\" src=\"worker.xml\""))) << f.Log();
    ISkinModel* worker = FindModel(f, "w");
    ASSERT_NE(worker, nullptr) << f.Log();
    ASSERT_NE(worker->GetThreadInvoker(), nullptr);
    EXPECT_FALSE(worker->GetThreadInvoker()->IsCurrentThread());

    struct SSeen
    {
        bool enabled;
        bool onWorkerThread;
        double p;
    };
    // Reads the state on the worker's own thread. The start is queued there before this body, so
    // the worker is already enabled when the body runs.
    const SSeen seen = RunOnModelThread<SSeen>(
        *worker,
        [worker]
        {
            auto* p = static_cast<ISkinModel::ICaptureParam*>(
                worker->GetObjects().GetObject("p")->GetInterface(DataModel::ModelInterfaceIDs::kParam));
            // -1 lies outside p's range of 0 to 1, so a missing interface cannot be mistaken for
            // the expected 0.25.
            return SSeen{worker->IsEnabled(), worker->GetThreadInvoker()->IsCurrentThread(),
                         p != nullptr ? p->GetValue() : -1.0};
        });
    EXPECT_TRUE(seen.enabled);
    EXPECT_TRUE(seen.onWorkerThread);
    EXPECT_DOUBLE_EQ(seen.p, 0.25);
}

TEST(ModelTagsWorker, AWorkerGetsProxiesOnlyOfTheImportedObjectsItsFileNames)
{
    CTemporaryFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string file = dir.MakeFile("worker.xml", "<MODEL>"
                                                    "<PARAM id=\"p\" min=\"0\" max=\"1\" exposed=\"true\"/>"
                                                    "<PARAM_LINK from=\"a.v\" to=\"p\"/>"
                                                    "</MODEL>");
    // A model of this thread, whose invoker the test pumps while it waits for the worker.
    Corvel::Test::CManualThreadInvoker mainThread;
    AppEngine::Test::CRecordingLog importedLog;
    CSkinParser importedParser(&importedLog);
    CSkinModel imported(&importedLog, nullptr, &mainThread);
    {
        // The factory is needed just to fill the imported model, so it ends with this block while
        // the model lives on.
        CSkinModelFactory importedFactory(&importedLog, &importedParser, &imported);
        importedFactory.RequireObjects("*");
        ASSERT_TRUE(importedParser.ParseString("<MODEL>"
                                               R"(<PARAM id="v" min="0" max="1" default="0.5" exposed="true"/>)"
                                               R"(<PARAM id="u" min="0" max="1" exposed="true"/>)"
                                               "</MODEL>"));
    }
    imported.SetName("a");

    // Declared after the imported model and its invoker, so the parent is destroyed before the
    // model it refers to.
    SModel f("w");
    f.parser.SetRootPath(dir.Path().c_str());
    // Only the model itself: the parent needs no proxies of its objects.
    CSkinModelExposure onlyTheModel(false);
    // Requiring "a" alone makes the model known to the parent without "a.v" or "a.u". The proxy
    // for "a.v" must therefore come from the worker's own file, whose link names it; nothing there
    // names "a.u".
    onlyTheModel.Require("a");
    ASSERT_TRUE(DataModel::ExposeNamedObjectsToThread(f.model, imported, &onlyTheModel));
    ASSERT_TRUE(f.Parse(WorkerTag("id=\"w\" imported_models=\"a\" src=\"" + file + "\""))) << f.Log();
    EXPECT_TRUE(f.Errors().empty()) << f.Log();
    ISkinModel* worker = FindModel(f, "w");
    ASSERT_NE(worker, nullptr) << f.Log();

    struct SSeen
    {
        bool v;
        bool u;
        double p;
    };
    std::promise<SSeen> result;
    // RunOnModelThread would block this thread until the body is done, but the body may itself
    // wait for this thread, where the imported values are read. The command is therefore posted by
    // hand and the wait is mixed with pumping.
    worker->GetThreadInvoker()->Post(
        new Corvel::Test::CLambdaCommand(
            [&]
            {
                auto* p = static_cast<ISkinModel::ICaptureParam*>(
                    worker->GetObjects().GetObject("p")->GetInterface(DataModel::ModelInterfaceIDs::kParam));
                result.set_value(SSeen{worker->GetObjects().GetObject("a.v") != nullptr,
                                       worker->GetObjects().GetObject("a.u") != nullptr, p->GetValue()});
            }),
        1);
    // The worker's proxies read the imported values on this thread.
    std::future<SSeen> future = result.get_future();
    // Waits a millisecond at a time and runs what has been queued for this thread in between,
    // until the worker has delivered its answer.
    while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        mainThread.Drain();
    const SSeen seen = future.get();
    EXPECT_TRUE(seen.v);
    EXPECT_FALSE(seen.u);
    // p has no default in the worker file, so the 0.5 shows that the default of "v" came through
    // the proxy and the link.
    EXPECT_DOUBLE_EQ(seen.p, 0.5);

}

TEST(ModelTagsWorker, ClearingTheParentDisablesTheWorkerBeforeItReturns)
{
    CTemporaryFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string file = dir.MakeFile("worker.xml", kWorkerFile);
    SModel f("w");
    f.parser.SetRootPath(dir.Path().c_str());
    ASSERT_TRUE(f.Parse(WorkerTag("id=\"w\" src=\"" + file + "\""))) << f.Log();
    ISkinModel* worker = FindModel(f, "w");
    ASSERT_NE(worker, nullptr) << f.Log();
    // Waits until the worker is really enabled. Without this step the false after the clear could
    // also come from a worker that had not started yet.
    ASSERT_TRUE(RunOnModelThread<bool>(*worker, [worker] { return worker->IsEnabled(); }));

    f.model.Clear();

    // Read here at once: Clear returns only after the worker thread has disabled it.
    EXPECT_FALSE(worker->IsEnabled());
}

} // namespace
} // namespace Corvel::AppEngine

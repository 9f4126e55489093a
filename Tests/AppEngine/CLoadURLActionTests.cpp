/*
 * Runs the LoadURL action against HTTP and HTTPS servers on the loopback address and checks what
 * it writes into a skin model. The fixture fills the model with an object for each part of a
 * response; MakeAction builds an action from attributes and links it to them. A threaded run does
 * its transfer in the background and hands its results to a manual invoker, so a test has to drain
 * that invoker before it can see them. Later tests stop runs half-way, by cancel, by Disconnect or
 * by a second Execute.
 */
#include "AppEngine/CLoadURLAction.h"

#include "AppEngine/CCustomActionConnect.h"
#include "AppEngine/CLinkAppModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CDynamicObject.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CFakeSkinModel.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/Support/CReturnWatchdog.h"

#include <gtest/gtest.h>
#include <httplib.h>
// <resolv.h>, which the library pulls in, makes _res a macro; nothing here uses it,
// and it would rewrite any later declaration of that name (Eigen's parameters among them).
#undef _res

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// For the whole suite (no other file of it defines these): the HTTP library is not built
// for the race checker, so the synchronisation of its test servers' threads is not seen.
extern "C" const char* __tsan_default_suppressions()
{
    // The race checker's runtime looks this function up by its C name, which is why it stands
    // outside the unnamed namespace. The pattern silences reports that involve the named library.
    return "race:libcpp-httplib.so\n";
}

namespace
{

using namespace Corvel;
using AppEngine::ModelActions::CLoadURLAction;
using AppEngine::ModelActions::CLoadURLActionFactory;
using AppEngine::ModelActions::CLoadURLTransfer;
using AppEngine::Test::CRecordingLog;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;
using AttributeMap = std::map<std::string, std::string>;

namespace fs = std::filesystem;

// As the action's wrapper does: disconnected before it goes.
struct SDisconnectAndDelete
{
    // Disconnect comes first, as it stops a transfer still under way before the action's memory
    // goes. A unique_ptr does not call its deleter on null, so an element the factory refused
    // needs no check here.
    void operator()(CLoadURLAction* action) const
    {
        action->Disconnect();
        delete action;
    }
};
using ActionPtr = std::unique_ptr<CLoadURLAction, SDisconnectAndDelete>;

// A scratch folder of this process, removed with everything in it when the test ends.
// Per process: the suite also runs once more with the script JIT, at the same time.
struct SScratchFolder
{
    fs::path path;

    explicit SScratchFolder(const char* name)
    {
        const char* root = std::getenv("CORVEL_TEST_TMP");
        // For a test named "utf8" in process 4711 this gives LoadURL-4711/utf8 below the root.
        path = fs::path(root != nullptr ? root : "/tmp") / ("LoadURL-" + std::to_string(::getpid())) / name;
        // Clears what an earlier process with the same number may have left.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    // Removes the folder of the whole process, not just this test's part, so two scratch folders
    // must not be in use at once.
    ~SScratchFolder() { fs::remove_all(path.parent_path()); }
};

std::string ReadFile(const fs::path& path)
{
    // Binary, so that the bytes compare as they were written. A file that cannot be opened reads
    // as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A port on which nothing listens: bound, then released.
int FreePort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port lets the system choose a free one; getsockname then writes the choice back
    // into the address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

// A server of the test on 127.0.0.1, on a port of its own, serving on its own thread.
class CTestServer
{
public:
    // Takes any kind of server, which lets the HTTPS test pass an SSLServer and share the rest.
    explicit CTestServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : m_Server(std::move(server))
    {
    }
    ~CTestServer() { Stop(); }

    httplib::Server& operator*() { return *m_Server; }
    // Used to register the handlers, which the tests do before Start so that the serving thread
    // finds them complete.
    httplib::Server* operator->() { return m_Server.get(); }

    // Listening once it returns: connections wait in the backlog until the loop takes them.
    void Start()
    {
        // The port is known from here on, before the thread starts, so URL can be called as soon
        // as Start returns.
        m_Port = m_Server->bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server->listen_after_bind(); });
    }
    void Stop()
    {
        // Covers a server that was never started and a second call, such as the destructor's after
        // an explicit Stop.
        if (!m_Thread.joinable())
            return;
        // Must come before the join, as the listening loop returns only once it is told to stop. A
        // handler that is still blocked delays the join as well, so the tests that hold one
        // release it.
        m_Server->stop();
        m_Thread.join();
    }
    // Valid after Start; before that the port is still 0. Handlers may call it, since they run
    // while the server is listening.
    std::string URL(const char* path, const char* scheme = "http") const
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_Port) + path;
    }
    int Port() const { return m_Port; }

private:
    std::unique_ptr<httplib::Server> m_Server;
    std::thread m_Thread;
    int m_Port = 0;
};

class CLoadURLActionTest : public ::testing::Test
{
protected:
    CLoadURLActionTest() : model("model", &invoker), link(model)
    {
        // By now the member initialisers have created the model's objects. The calls below hand
        // them to the model, and the raw pointers kept in the fixture are for setting and reading
        // values.
        factory.SetMessageLog(&log);
        model.AddConstString("url", url, nullptr, 1);
        model.AddConstString("file", filePath, nullptr, 1);
        model.AddString("body", body, nullptr, 1);
        model.AddString("headers", headers, nullptr, 1);
        model.AddString("final", finalURL, nullptr, 1);
        for (auto [name, param] : {std::pair{"status", status}, {"progress", progress}, {"max", maxProgress}})
        {
            // Raises the upper limit so that a status such as 301 and byte counts in the millions
            // fit the parameter's range.
            param->GetInfo().SetMaxValue(1e12);
            model.AddParam(name, param, nullptr, 1);
        }
        // The model has no Add method for events, so the cancel event is wrapped by hand. The 0
        // leaves the event with the fixture, whose member it is, and the 1 gives the wrapper to
        // the dictionary.
        auto* wrapper = new Runtime::CDynamicObject;
        wrapper->AddInterface<Core::IEventProvider>(&cancel, 0, AppEngine::LookupKinds::kEventProviderID);
        model.GetObjects().AddObject("cancel", wrapper, 1);
        // No attribute names this action or the next; the run finds them by these identifiers and
        // calls them around its captures.
        model.AddAction("gui.BeginCapture",
                        new DataModel::Objects::CAction(new Corvel::Test::CLambdaCommand([this] { ++begins; }), 1),
                        nullptr, 1);
        model.AddAction("gui.EndCapture",
                        new DataModel::Objects::CAction(new Corvel::Test::CLambdaCommand([this] { ++ends; }), 1),
                        nullptr, 1);
    }

    // Every response object, plus the given attributes; connected in a link step.
    ActionPtr MakeAction(const AttributeMap& extra = {})
    {
        // These defaults go in first and the extra attributes replace them by name. Passing
        // url_string_id as "body", for example, makes the action look for its address in the body
        // string.
        AttributeMap all = {{"url_string_id", "url"},
                            {"response_body_string_id", "body"},
                            {"response_headers_string_id", "headers"},
                            {"response_status_param_id", "status"},
                            {"response_url_string_id", "final"},
                            {"progress_param_id", "progress"},
                            {"max_progress_param_id", "max"},
                            {"cancel_event_id", "cancel"}};
        for (const auto& [name, value] : extra)
            all[name] = value;
        Containers::CNamedAttributes attributes;
        for (const auto& [name, value] : all)
            attributes.SetValue(name.c_str(), value.c_str());
        ActionPtr action(factory.CreateLoadURL(attributes));
        // Holds the result of the latest link step. A refused element leaves it as it was, so a
        // test checks the pointer first.
        if (action)
            connected = AppEngine::CCustomActionConnect(&log, link, *action).Execute();
        return action;
    }

    // Runs the model's thread until the action has completed that many runs in all.
    bool WaitForCompletions(const Corvel::Test::CEventCounter& completions, int count)
    {
        // A limit, so that a run that never completes fails the test instead of blocking the
        // suite.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (completions.Count() < count && std::chrono::steady_clock::now() < deadline)
        {
            // Sleeps only when nothing was waiting, so queued work is handled without delay.
            if (invoker.Drain() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Picks up a surplus completion already in the queue. The comparison is for equality, so
        // one too many fails as well as one too few.
        invoker.Drain();
        return completions.Count() == count;
    }

    bool RunOnce(CLoadURLAction& action, const std::string& target)
    {
        // The counter is connected before Execute, because a run may complete inside that call.
        // The action has to be a threaded one, as the others have no completion event to count.
        url->SetValue(target.c_str());
        Corvel::Test::CEventCounter completions(*action.GetCompletionEvent());
        action.Execute();
        return WaitForCompletions(completions, 1);
    }

    // The order of these first members counts: the model is built with the invoker and the link
    // model with the model.
    Corvel::Test::CManualThreadInvoker invoker;
    Corvel::Test::CFakeSkinModel model;
    AppEngine::CLinkAppModel link;
    CLoadURLActionFactory factory;
    CRecordingLog log;
    bool connected = false;
    CCaptureString* url = new CCaptureString("");
    CCaptureString* filePath = new CCaptureString("");
    CCaptureString* body = new CCaptureString("");
    CCaptureString* headers = new CCaptureString("");
    CCaptureString* finalURL = new CCaptureString("");
    CCaptureParam* status = new CCaptureParam;
    CCaptureParam* progress = new CCaptureParam;
    CCaptureParam* maxProgress = new CCaptureParam;
    // Owned by the fixture and only referred to by the model; a test calls Notify on it to cancel
    // a run.
    Core::CEventProvider cancel;
    int begins = 0;
    int ends = 0;
};

TEST_F(CLoadURLActionTest, FactoryRefusesAnElementWithoutURLString)
{
    // Null leaves the attribute out and the empty string sets it to nothing; both are refused with
    // the same message.
    for (const char* value : {static_cast<const char*>(nullptr), ""})
    {
        log.messages.clear();
        Containers::CNamedAttributes attributes;
        if (value != nullptr)
            attributes.SetValue("url_string_id", value);
        EXPECT_EQ(factory.CreateLoadURL(attributes), nullptr);
        EXPECT_EQ(log.messages,
                  std::vector<std::string>{"0:cannot create LoadURL action: url_string_id attribute is empty."});
    }
}

TEST_F(CLoadURLActionTest, SkinModelFactoryRegistersTheType)
{
    AppEngine::CSkinModelFactory skinFactory(&log, nullptr, &model);
    EXPECT_NE(skinFactory.FindActionType("LoadURL"), nullptr);
}

TEST_F(CLoadURLActionTest, AttributesSwitchOffOnlyWithFalseOrZeroAndTimeoutReadsLikeANumber)
{
    // One text is given to all four attributes of a row. "no" is neither "false" nor "0", so it
    // leaves the switches on, and as it holds no number the timeout stays at 300. "false" and
    // "true" read as 0 and 1, and "12s" as 12, up to the first character that is no digit.
    const struct
    {
        const char* text;
        bool on;
        double timeout;
    } cases[] = {
        {"false", false, 0}, {"0", false, 0}, {"true", true, 1}, {"no", true, 300}, {"0.5", true, 0.5},
        {"12s", true, 12},
    };
    for (const auto& c : cases)
    {
        auto action = MakeAction(
            {{"threaded", c.text}, {"track_undo", c.text}, {"follow_redirects", c.text}, {"timeout_seconds", c.text}});
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->IsThreaded(), c.on) << c.text;
        EXPECT_EQ(action->TracksUndo(), c.on) << c.text;
        EXPECT_EQ(action->FollowsRedirects(), c.on) << c.text;
        EXPECT_DOUBLE_EQ(action->GetTimeoutSeconds(), c.timeout) << c.text;
        // An unthreaded action has no completion event, since its run is over when Execute
        // returns.
        EXPECT_EQ(action->GetCompletionEvent() != nullptr, c.on) << c.text;
    }
}

TEST_F(CLoadURLActionTest, ConnectReportsWrongObjectsAndNeedsOnlyTheURLString)
{
    // A response object that is missing or of the wrong type is reported and the action does
    // without it, so the step still succeeds.
    auto action = MakeAction({{"response_body_string_id", "missing"}, {"response_status_param_id", "url"}});
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(connected);
    EXPECT_EQ(log.messages, (std::vector<std::string>{"0:missing: Unknown identifier (object does not exist).",
                                                      "0:url: Unknown param identifier (wrong object type)."}));
    // The body string exists but was entered with AddString, while "url" went in with
    // AddConstString. The lookup of the address does not accept it, and without an address string
    // the step fails.
    auto withoutURL = MakeAction({{"url_string_id", "body"}});
    EXPECT_FALSE(connected);
}

TEST_F(CLoadURLActionTest, RedirectIsFollowedOrReportedAsConfigured)
{
    CTestServer server;
    // Captures the server by reference and asks for the address while serving, when the port is
    // known.
    server->Get("/old", [&](const httplib::Request&, httplib::Response& response)
                { response.set_redirect(server.URL("/new"), 301); });
    // Locations relative to the server and to the folder: the final URL is still a URL.
    server->Get("/relative", [](const httplib::Request&, httplib::Response& response)
                { response.set_redirect("/new?from=redir", 302); });
    // Takes two hops: "../relative" seen from /dir/hop is /relative, which leads on to
    // /new?from=redir.
    server->Get("/dir/hop", [](const httplib::Request&, httplib::Response& response)
                { response.set_redirect("../relative", 302); });
    server->Get("/new", [](const httplib::Request&, httplib::Response& response)
                { response.set_content("arrived", "text/plain"); });
    server.Start();

    // When redirects are not followed, the redirect's own status is published, with the address
    // that was asked for and an empty body.
    const struct
    {
        const char* path;
        const char* follow;
        double status;
        std::string finalURL;
    } cases[] = {
        {"/old", "true", 200, server.URL("/new")},
        {"/old", "false", 301, server.URL("/old")},
        {"/relative", "true", 200, server.URL("/new?from=redir")},
        {"/dir/hop", "true", 200, server.URL("/new?from=redir")},
        {"/relative", "false", 302, server.URL("/relative")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " follow=" + c.follow);
        auto action = MakeAction({{"follow_redirects", c.follow}});
        ASSERT_TRUE(RunOnce(*action, server.URL(c.path)));
        EXPECT_EQ(status->GetValue(), c.status);
        EXPECT_EQ(std::string(finalURL->GetValue()), c.finalURL);
        EXPECT_EQ(std::string(body->GetValue()), c.status == 200 ? "arrived" : "");
    }
}

TEST_F(CLoadURLActionTest, UnreachablePortGivesStatusOneAndOneCompletion)
{
    auto action = MakeAction();
    // Leftover text from before, which the run has to clear even though nothing arrives.
    body->SetValue("stale");
    const std::string target = "127.0.0.1:" + std::to_string(FreePort()) + "/x";
    url->SetValue(target.c_str());
    Corvel::Test::CEventCounter completions(*action->GetCompletionEvent());
    action->Execute();
    ASSERT_TRUE(WaitForCompletions(completions, 1));
    // Leaves time for a second completion to turn up, which the count below would then show.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    invoker.Drain();
    EXPECT_EQ(completions.Count(), 1);
    // Status 1 stands for a transfer that failed without a usable response, as opposed to the
    // server's own codes.
    EXPECT_EQ(status->GetValue(), 1.0);
    EXPECT_STREQ(body->GetValue(), "");
    EXPECT_STREQ(headers->GetValue(), "");
    EXPECT_EQ(std::string(finalURL->GetValue()), "http://" + target);
}

TEST_F(CLoadURLActionTest, ServerSeesTheClientsUserAgentAndHeadersArePublished)
{
    CTestServer server;
    std::string agent;
    server->Get("/", [&](const httplib::Request& request, httplib::Response& response)
                {
                    agent = request.get_header_value("User-Agent");
                    response.set_header("X-Beta", "2");
                    response.set_header("x-alpha", "1");
                    response.set_content("ok", "text/plain");
                });
    server.Start();
    auto action = MakeAction();
    // The address ends after the port, with no path, and the request still has to arrive at "/".
    ASSERT_TRUE(RunOnce(*action, server.URL("")));
    EXPECT_EQ(agent, "Corvel-HttpClient");
    const std::string text = headers->GetValue();
    EXPECT_NE(text.find("x-alpha=1\r\n"), std::string::npos) << text;
    // A plain byte comparison would put "X-Beta" first, as a capital X sorts before a small one.
    EXPECT_LT(text.find("x-alpha=1\r\n"), text.find("X-Beta=2\r\n")) << "sorted without regard to case";
    EXPECT_EQ(status->GetValue(), 200);
}

TEST_F(CLoadURLActionTest, InvalidUTF8IsReplacedInTheStringAndKeptRawInTheFile)
{
    // Each lone E9 byte is invalid as UTF-8, while C3 A9 is a valid pair. The string gets the
    // replacement character EF BF BD for the two lone bytes and keeps the pair.
    const std::string raw = "caf\xE9 \xC3\xA9t\xE9";
    CTestServer server;
    server->Get("/latin1", [&](const httplib::Request&, httplib::Response& response)
                { response.set_content(raw, "text/plain"); });
    server.Start();
    const SScratchFolder scratch("utf8");
    const fs::path& folder = scratch.path;
    // Set ahead of MakeAction, because the folders are given to the factory that creates the
    // action.
    factory.SetAllowedFolders({folder.string()});
    // A relative name is taken from the allowed folder.
    filePath->SetValue("body.bin");
    auto action = MakeAction({{"response_file_path_id", "file"}});
    ASSERT_TRUE(RunOnce(*action, server.URL("/latin1")));
    EXPECT_STREQ(body->GetValue(), "caf\xEF\xBF\xBD \xC3\xA9t\xEF\xBF\xBD");
    EXPECT_EQ(ReadFile(folder / "body.bin"), raw);
}

TEST_F(CLoadURLActionTest, ResponseFileIsWrittenOnlyInsideTheAllowedFolders)
{
    CTestServer server;
    server->Get("/f", [](const httplib::Request&, httplib::Response& response)
                { response.set_content("content", "text/plain"); });
    server.Start();
    const SScratchFolder scratch("folders");
    const fs::path& root = scratch.path;
    const fs::path allowed = root / "skin";
    const fs::path outside = root / "outside";
    fs::create_directories(allowed);
    fs::create_directories(outside);
    // Makes "link/through.txt" look like a path within the folder although it leads out of it, so
    // comparing the text of paths would not be enough.
    fs::create_symlink(outside, allowed / "link");
    // The first column is what the skin asks for, the second where such a file would really end
    // up. The first two lie within the folder, and the other three leave it by "..", by an
    // absolute path and through the link.
    const struct
    {
        std::string path;
        fs::path written;
    } cases[] = {
        {"inside.txt", allowed / "inside.txt"},
        {(allowed / "absolute.txt").string(), allowed / "absolute.txt"},
        {"../outside/up.txt", outside / "up.txt"},
        {(outside / "absolute.txt").string(), outside / "absolute.txt"},
        {"link/through.txt", outside / "through.txt"},
    };
    factory.SetAllowedFolders({allowed.string()});
    for (const auto& c : cases)
    {
        filePath->SetValue(c.path.c_str());
        auto action = MakeAction({{"response_file_path_id", "file"}});
        ASSERT_TRUE(RunOnce(*action, server.URL("/f"))) << c.path;
        // A refused file does not fail the request: the status is 200 in every row.
        EXPECT_EQ(status->GetValue(), 200) << c.path;
        // Derives the expectation from the real target. For "../outside/up.txt" the parent is the
        // outside folder, so the file must not exist.
        const bool inside = c.written.parent_path() == allowed;
        EXPECT_EQ(fs::exists(c.written), inside) << c.path;
    }
}

TEST_F(CLoadURLActionTest, StringKeepsAtMostSixteenMebibytesWhileTheFileGetsAll)
{
    // Exceeds the limit by 1000 bytes, so the cut shows as an exact length.
    const std::string large(CLoadURLTransfer::kMaxKeptBody + 1000, 'x');
    CTestServer server;
    server->Get("/large", [&](const httplib::Request&, httplib::Response& response)
                { response.set_content(large, "application/octet-stream"); });
    server.Start();
    const SScratchFolder scratch("large");
    const fs::path& folder = scratch.path;
    factory.SetAllowedFolders({folder.string()});
    filePath->SetValue("large.bin");
    auto action = MakeAction({{"response_file_path_id", "file"}});
    ASSERT_TRUE(RunOnce(*action, server.URL("/large")));
    EXPECT_EQ(std::strlen(body->GetValue()), CLoadURLTransfer::kMaxKeptBody);
    EXPECT_EQ(fs::file_size(folder / "large.bin"), large.size());
    // Progress counts the bytes received, not those kept in the string.
    EXPECT_EQ(progress->GetValue(), static_cast<double>(large.size()));
    EXPECT_EQ(maxProgress->GetValue(), static_cast<double>(large.size()));
}

TEST_F(CLoadURLActionTest, WithoutAThreadTheBodyIsPublishedOnceAndExecuteReturnsAfterTheTransfer)
{
    CTestServer server;
    server->Get("/pieces", [](const httplib::Request&, httplib::Response& response)
                {
                    response.set_chunked_content_provider("text/plain",
                                                          [](std::size_t offset, httplib::DataSink& sink)
                                                          {
                                                              // The offset is the number of bytes sent so far.
                                                              // Twenty calls send 1000 bytes each, and the next
                                                              // one, at 20000, ends the body.
                                                              if (offset >= 20 * 1000)
                                                                  sink.done();
                                                              else
                                                                  sink.write(std::string(1000, 'p').data(), 1000);
                                                              return true;
                                                          });
                });
    server.Start();
    auto action = MakeAction({{"threaded", "false"}});
    url->SetValue(server.URL("/pieces").c_str());
    // Connected before Execute, as an unthreaded run publishes everything within that call.
    Corvel::Test::CEventCounter bodyChanges(body->GetValueChangedEvent());
    action->Execute();
    // Nothing was posted to the model's thread, so the results below are there without a drain.
    EXPECT_EQ(invoker.GetPendingCount(), 0u);
    EXPECT_EQ(status->GetValue(), 200);
    EXPECT_EQ(std::strlen(body->GetValue()), 20000u);
    // Twenty pieces arrive but the string changes once, with the complete text.
    EXPECT_EQ(bodyChanges.Count(), 1);
}

TEST_F(CLoadURLActionTest, CancelDuringADownloadGivesStatusOneAndWhatHadArrived)
{
    CTestServer server;
    // Keeps the response open after its first piece until the test has seen the cancelled run
    // complete.
    std::atomic<bool> release{false};
    server->Get("/slow", [&](const httplib::Request&, httplib::Response& response)
                {
                    response.set_chunked_content_provider("text/plain",
                                                          [&](std::size_t offset, httplib::DataSink& sink)
                                                          {
                                                              // The first call has offset 0 and sends "first"; the
                                                              // next one comes with offset 5 and waits here.
                                                              // Returning false then breaks the response off.
                                                              if (offset > 0)
                                                              {
                                                                  while (!release.load())
                                                                      std::this_thread::sleep_for(
                                                                          std::chrono::milliseconds(2));
                                                                  return false;
                                                              }
                                                              sink.write("first", 5);
                                                              return true;
                                                          });
                });
    server.Start();
    auto action = MakeAction();
    url->SetValue(server.URL("/slow").c_str());
    Corvel::Test::CEventCounter completions(*action->GetCompletionEvent());
    Corvel::Test::CEventCounter bodyChanges(body->GetValueChangedEvent());
    action->Execute();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits until the first piece has reached the model, so that the cancel falls in the middle of
    // the body and not before it.
    while (bodyChanges.Count() == 0 && std::chrono::steady_clock::now() < deadline)
    {
        invoker.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_STREQ(body->GetValue(), "first");
    cancel.Notify();
    // The server is still blocked at this point, so it is the cancel that ends the run and not the
    // end of the response.
    EXPECT_TRUE(WaitForCompletions(completions, 1));
    // Lets the handler return, without which stopping the server would wait for it.
    release = true;
    EXPECT_EQ(status->GetValue(), 1.0);
    EXPECT_STREQ(body->GetValue(), "first");
    // The headers that came in before the cancel are published along with the partial body.
    EXPECT_NE(std::string(headers->GetValue()).find("Transfer-Encoding=chunked"), std::string::npos);
}

TEST_F(CLoadURLActionTest, CapturesOpenedByTheRunCloseAtItsEndAndAHeldOneStaysOpen)
{
    CTestServer server;
    server->Get("/", [](const httplib::Request&, httplib::Response& response)
                { response.set_content("x", "text/plain"); });
    server.Start();
    auto action = MakeAction();
    // Stands for a user already holding this parameter when the run starts.
    status->BeginCapture();
    url->SetValue(server.URL("/").c_str());
    Corvel::Test::CEventCounter completions(*action->GetCompletionEvent());
    action->Execute();
    // Checked before the first drain: the captures are opened within Execute, not when results
    // arrive.
    EXPECT_TRUE(body->IsCaptured());
    EXPECT_TRUE(maxProgress->IsCaptured());
    // The begin action is called once for the run, not once for each captured object.
    EXPECT_EQ(begins, 1);
    ASSERT_TRUE(WaitForCompletions(completions, 1));
    EXPECT_FALSE(body->IsCaptured());
    EXPECT_FALSE(headers->IsCaptured());
    EXPECT_FALSE(finalURL->IsCaptured());
    EXPECT_FALSE(progress->IsCaptured());
    EXPECT_FALSE(maxProgress->IsCaptured());
    EXPECT_TRUE(status->IsCaptured()) << "the user's gesture is not the run's to end";
    EXPECT_EQ(ends, 1);
}

TEST_F(CLoadURLActionTest, EmptyURLRequestsNothingAndCompletesOnce)
{
    auto action = MakeAction();
    // An arbitrary value, which would change if the run published any status.
    status->SetValue(7);
    Corvel::Test::CEventCounter completions(*action->GetCompletionEvent());
    action->Execute();
    // The completion comes within Execute itself, so nothing has to be drained for it.
    EXPECT_EQ(completions.Count(), 1);
    EXPECT_EQ(invoker.GetPendingCount(), 0u);
    EXPECT_EQ(status->GetValue(), 7);
    EXPECT_FALSE(body->IsCaptured());
    EXPECT_EQ(begins, 0);
}

// A server that takes connections and never answers.
class CSilentListener
{
public:
    // Listens but does not accept. The system still completes the handshake for connections that
    // fit the backlog, so a client believes it is connected and waits for an answer.
    explicit CSilentListener(int backlog)
    {
        m_Socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_Socket, backlog);
        socklen_t length = sizeof address;
        ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
    }
    ~CSilentListener()
    {
        // The clients that filled the backlog are closed before the listening socket.
        for (int socket : m_Clients)
            ::close(socket);
        ::close(m_Socket);
    }
    // Fills the backlog so that the next connect waits for an answer that never comes.
    void FillBacklog(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Non-blocking, because a connect that no longer fits the queue would otherwise hang
            // the test itself. The results of these connects do not matter.
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<std::uint16_t>(m_Port));
            ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
            m_Clients.push_back(client);
        }
        // Gives the connections time to settle in the queue before the action tries its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    int Port() const { return m_Port; }

private:
    int m_Socket = -1;
    int m_Port = 0;
    std::vector<int> m_Clients;
};

// A read time-out set longer than the transfer's own is the one waited for: timed from
// below only, which a crowded machine can only lengthen.
TEST_F(CLoadURLActionTest, AServerSilentAfterConnectingIsGivenUpAtTheReadTimeOutSet)
{
    // One second more than the default, so an action that ignored the setting would give up too
    // early and fail the check below.
    constexpr int kReadTimeout = CLoadURLTransfer::kReadTimeoutSeconds + 1;
    // The one connection fits the queue, so the action gets past connecting and waits in the read.
    CSilentListener listener(0);
    auto action = MakeAction();
    action->SetReadTimeoutSeconds(kReadTimeout);
    Corvel::Test::CEventCounter completions(*action->GetCompletionEvent());
    url->SetValue(("127.0.0.1:" + std::to_string(listener.Port()) + "/").c_str());
    const auto started = std::chrono::steady_clock::now();
    action->Execute();
    ASSERT_TRUE(WaitForCompletions(completions, 1));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(kReadTimeout));
    EXPECT_EQ(status->GetValue(), 1.0);
}

TEST_F(CLoadURLActionTest, DisconnectStopsATransferThatWaitsForTheServer)
{
    // With nothing in the queue the action connects and hangs while reading; with four clients
    // there it hangs while connecting. Disconnect has to break off both.
    const struct
    {
        const char* stage;
        int fill;
    } cases[] = {{"reading", 0}, {"connecting", 4}};
    for (const auto& c : cases)
    {
        CSilentListener listener(0);
        listener.FillBacklog(c.fill);
        // Time-outs of an hour: a Disconnect that waited for one could never return in time.
        auto action = MakeAction({{"timeout_seconds", "3600"}});
        action->SetReadTimeoutSeconds(3600);
        status->SetValue(7);
        url->SetValue(("127.0.0.1:" + std::to_string(listener.Port()) + "/").c_str());
        action->Execute();
        // Gives the transfer's thread time to reach the stage under test.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        {
            // Lives just for the Disconnect in this scope, so the time allowed covers that one
            // call.
            Corvel::Test::CReturnWatchdog watchdog(std::string("Disconnect while ") + c.stage, std::chrono::seconds(60));
            action->Disconnect();
        }
        // The captures are closed by Disconnect itself, before the queue is drained.
        EXPECT_FALSE(body->IsCaptured()) << c.stage;
        invoker.Drain();
        EXPECT_EQ(status->GetValue(), 7) << c.stage << ": nothing of the run reaches the model after Disconnect";
    }
}

TEST_F(CLoadURLActionTest, ASecondExecuteStopsTheFirstRunAndEachRunCompletesOnce)
{
    CTestServer server;
    // Holds the first request in its handler, so that the run is certain to be unfinished when the
    // second starts.
    std::atomic<bool> release{false};
    server->Get("/hold", [&](const httplib::Request&, httplib::Response& response)
                {
                    while (!release.load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    response.set_content("held", "text/plain");
                });
    server->Get("/quick", [](const httplib::Request&, httplib::Response& response)
                { response.set_content("quick", "text/plain"); });
    server.Start();
    auto action = MakeAction();
    Corvel::Test::CEventCounter completions(*action->GetCompletionEvent());
    url->SetValue(server.URL("/hold").c_str());
    action->Execute();
    // Time for the first request to get under way, so that the second Execute meets a running
    // transfer.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    url->SetValue(server.URL("/quick").c_str());
    action->Execute();
    // Counted before any drain: the second Execute itself ends the first run, completion and end
    // of capture included, and then starts its own.
    EXPECT_EQ(completions.Count(), 1) << "the stopped run";
    EXPECT_EQ(ends, 1);
    ASSERT_TRUE(WaitForCompletions(completions, 2));
    // Frees the held handler so that the server can be stopped; its late answer must not replace
    // the quick one.
    release = true;
    EXPECT_STREQ(body->GetValue(), "quick");
    EXPECT_EQ(status->GetValue(), 200);
    EXPECT_FALSE(body->IsCaptured());
    // Each run opens and closes its captures once, the stopped one too.
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 2);
}

// A throw-away authority and a certificate for 127.0.0.1 that it signed.
struct STestCertificates
{
    // Declared before the reference below, which is bound to its path.
    SScratchFolder scratch{"tls"};
    const fs::path& folder = scratch.path;
    bool made = false;

    STestCertificates()
    {
        const std::string f = folder.string();
        // Verification compares the address with this entry, not with the name in the subject. The
        // temporary stream closes at the end of the statement, so the file is complete when the
        // commands read it.
        std::ofstream(folder / "ext.cnf") << "subjectAltName=IP:127.0.0.1\n";
        // Three steps joined by &&: a self-signed authority, a key and a request for the server,
        // and the request signed by the authority. The first failure ends the chain.
        const std::string commands =
            "cd '" + f + "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 1 "
            "-subj /CN=TestAuthority >/dev/null 2>&1 && openssl req -newkey rsa:2048 -nodes -keyout server.key "
            "-out server.csr -subj /CN=127.0.0.1 >/dev/null 2>&1 && openssl x509 -req -in server.csr -CA ca.pem "
            "-CAkey ca.key -CAcreateserial -out server.pem -days 1 -extfile ext.cnf >/dev/null 2>&1";
        made = std::system(commands.c_str()) == 0;
    }
    std::string Path(const char* name) const { return (folder / name).string(); }
};

TEST_F(CLoadURLActionTest, HttpsIsVerifiedAndNeverRedirectedToPlainHttp)
{
    STestCertificates certificates;
    // Where the certificates cannot be made, the test stops here, as none of its cases would mean
    // anything.
    ASSERT_TRUE(certificates.made);
    CTestServer plain;
    // Would answer with 200 and "plain", so a redirect followed down to it could not go unnoticed.
    plain->Get("/", [](const httplib::Request&, httplib::Response& response)
               { response.set_content("plain", "text/plain"); });
    plain.Start();
    CTestServer secure(std::make_unique<httplib::SSLServer>(certificates.Path("server.pem").c_str(),
                                                            certificates.Path("server.key").c_str()));
    secure->Get("/page", [](const httplib::Request&, httplib::Response& response)
                { response.set_content("secret", "text/plain"); });
    secure->Get("/moved", [&](const httplib::Request&, httplib::Response& response)
                { response.set_redirect("/page", 302); });
    secure->Get("/down", [&](const httplib::Request&, httplib::Response& response)
                { response.set_redirect(plain.URL("/"), 302); });
    secure.Start();

    // The same page succeeds or fails by the authority alone. "/moved" stays on HTTPS and is
    // followed; "/down" leads to plain HTTP and ends with status 1, even though the certificate is
    // accepted. The second row also shows that the "secret" of the first is cleared.
    const struct
    {
        const char* path;
        bool trusted;
        double status;
        const char* body;
    } cases[] = {
        {"/page", true, 200, "secret"},
        {"/page", false, 1, ""},
        {"/moved", true, 200, "secret"},
        {"/down", true, 1, ""},
    };
    for (const auto& c : cases)
    {
        // Set again for each row before the action is made. With an empty path the test's own
        // authority is not known to the client, so its certificate is refused.
        factory.SetCACertificatePath(c.trusted ? certificates.Path("ca.pem").c_str() : "");
        auto action = MakeAction();
        ASSERT_TRUE(RunOnce(*action, secure.URL(c.path, "https"))) << c.path;
        EXPECT_EQ(status->GetValue(), c.status) << c.path << (c.trusted ? " trusted" : " untrusted");
        EXPECT_STREQ(body->GetValue(), c.body) << c.path;
    }
}

} // namespace

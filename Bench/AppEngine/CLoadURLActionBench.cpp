// Loading 50 MB over loopback with the URL loading action, threaded, into a file, its
// byte counts shown in two parameters, against a bare client GET of the same body into
// a buffer. Goal: at least half the yardstick's throughput (x_bare_get at most 2). The
// publications that reach the model's thread are counted: coalesced and spaced out,
// they stay far below the number of pieces the body arrives in.

#include "AppEngine/CLinkAppModel.h"
#include "AppEngine/CLoadURLAction.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "Tests/Support/CFakeSkinModel.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

using namespace Corvel;

namespace
{

// An in-process HTTP server hands one fixed body to both sides. The action's run starts on the
// benchmark's thread, which then executes the steps posted to its queue until a completion counter
// moves, while the bare GET simply blocks until its buffer is full. One untimed run of each side
// is compared byte for byte before the timing starts, and the sizes are checked again after it.
// Both lambdas work on locals of the benchmark function, so the action is disconnected and deleted
// before those locals go away.
constexpr std::size_t kBodyBytes = 50u << 20;

// The model's thread: the benchmark's own, which waits for posted steps and runs them.
class CQueueInvoker : public System::IThreadInvoker
{
public:
    // Runs the command on the calling thread before returning and leaves the queue and posts
    // alone, so such calls do not show up in the publication count.
    bool Invoke(Core::ICommand* command, int owned) override
    {
        command->Execute();
        if (owned != 0)
            delete command;
        return true;
    }
    // Only stores the command. An owned one stays alive until RunUntil has executed it and then
    // deletes it.
    bool Post(Core::ICommand* command, int owned) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Queue.push_back({command, owned});
        ++posts;
        m_Posted.notify_one();
        return true;
    }
    bool IsCurrentThread() override { return true; }

    // Runs posted steps until done says the work is over.
    template <class Done> void RunUntil(Done done)
    {
        // The test comes before the wait: once the step that ends the work has run, nothing more
        // may be posted, and another wait would block for good.
        while (!done())
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // The predicate covers steps queued before the wait began as well as spurious
            // wake-ups.
            m_Posted.wait(lock, [this] { return !m_Queue.empty(); });
            const auto [command, owned] = m_Queue.front();
            m_Queue.pop_front();
            // The lock is dropped before the command runs, so other threads can go on posting
            // meanwhile, and a command that posts again does not deadlock on this non-recursive
            // mutex.
            lock.unlock();
            command->Execute();
            if (owned != 0)
                delete command;
        }
    }

    long posts = 0;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Posted;
    std::deque<std::pair<Core::ICommand*, int>> m_Queue;
};

struct SServer
{
    httplib::Server server;
    std::string body = std::string(kBodyBytes, 'b');
    std::thread thread;
    int port = 0;

    SServer()
    {
        server.Get("/body", [this](const httplib::Request&, httplib::Response& response)
                   { response.set_content(body, "application/octet-stream"); });
        // Binding happens before the thread starts, so the port is already known when the
        // constructor returns and URL() can be used at once.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~SServer()
    {
        // Stopping makes listen_after_bind return. Without that the join would wait forever, and
        // destroying a thread still joinable would terminate the program.
        server.stop();
        thread.join();
    }
    std::string URL() const { return "http://127.0.0.1:" + std::to_string(port) + "/body"; }
};

void BM_LoadURLIntoFile(benchmark::State& state)
{
    SServer server;
    const char* root = std::getenv("TMPDIR");
    const std::filesystem::path folder = std::filesystem::path(root != nullptr ? root : "/tmp") / "LoadURLBench";
    std::filesystem::create_directories(folder);

    CQueueInvoker invoker;
    Corvel::Test::CFakeSkinModel model("model", &invoker);
    auto* url = new DataModel::Objects::CCaptureString(server.URL().c_str());
    auto* file = new DataModel::Objects::CCaptureString("body.bin");
    auto* progress = new DataModel::Objects::CCaptureParam;
    auto* maxProgress = new DataModel::Objects::CCaptureParam;
    // The parameters carry raw byte counts, up to 52,428,800 here, and the closing check wants
    // that exact value in progress, so the range is set far above it.
    progress->GetInfo().SetMaxValue(1e12);
    maxProgress->GetInfo().SetMaxValue(1e12);
    model.AddConstString("url", url, nullptr, 1);
    model.AddConstString("file", file, nullptr, 1);
    model.AddParam("progress", progress, nullptr, 1);
    model.AddParam("max", maxProgress, nullptr, 1);
    AppEngine::CLinkAppModel link(model);

    Containers::CNamedAttributes attributes;
    attributes.SetValue("url_string_id", "url");
    attributes.SetValue("response_file_path_id", "file");
    attributes.SetValue("progress_param_id", "progress");
    attributes.SetValue("max_progress_param_id", "max");
    attributes.SetValue("track_undo", "false");
    AppEngine::ModelActions::CLoadURLActionFactory factory;
    // The string object holds just the name body.bin; the checks below look for the file inside
    // this folder.
    factory.SetAllowedFolders({folder.string()});
    AppEngine::ModelActions::CLoadURLAction* action = factory.CreateLoadURL(attributes);
    action->Connect(link);
    int completions = 0;
    // Runs once for each completion event. It lives on the stack and is connected to the action's
    // event, so the action must be gone before the function returns.
    struct CCount : Core::ICommand
    {
        int* count;
        explicit CCount(int* c) : count(c) {}
        void Execute() override { ++*count; }
    } counter(&completions);
    action->GetCompletionEvent()->Connect(counter);

    long runs = 0;
    long publications = 0;
    std::string buffer;
    auto load = [&]
    {
        // Taken before Execute, so a completion that arrives during the call counts too. With
        // before at 1, RunUntil returns as soon as completions reads 2.
        const int before = completions;
        const long postsBefore = invoker.posts;
        action->Execute();
        invoker.RunUntil([&] { return completions > before; });
        // Takes in each step posted during this run, whatever its purpose, not the progress
        // updates alone.
        publications += invoker.posts - postsBefore;
        ++runs;
    };
    auto bareGet = [&]
    {
        httplib::Client client("http://127.0.0.1:" + std::to_string(server.port));
        // clear keeps the capacity, so the 50 MB are allocated on the first call and later calls
        // time the transfer without buffer growth.
        buffer.clear();
        buffer.reserve(kBodyBytes);
        client.Get("/body",
                   [&](const char* data, std::size_t length)
                   {
                       buffer.append(data, length);
                       // Returning false would make httplib cancel the download.
                       return true;
                   });
        benchmark::DoNotOptimize(buffer.data());
    };
    // The file the action wrote holds the very bytes the bare GET received.
    load();
    bareGet();
    {
        std::ifstream written(folder / "body.bin", std::ios::binary);
        const std::string body((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        if (!Bench::CheckSameResult(state, body.size() == kBodyBytes && body == buffer,
                                    "the action's file and the bare GET's body differ"))
        {
            action->Disconnect();
            delete action;
            std::filesystem::remove_all(folder);
            return;
        }
    }
    // Drops the checking run from the average. runs counts real calls of load, so the average does
    // not depend on how often the timing helper calls it.
    runs = 0;
    publications = 0;
    Bench::CPairedTimes times("bare_get", 1);
    times.Run(state, load, bareGet);
    // Must be read before the folder is removed and the action deleted.
    const bool complete = std::filesystem::file_size(folder / "body.bin") == kBodyBytes &&
                          progress->GetValue() == static_cast<double>(kBodyBytes);
    action->Disconnect();
    delete action;
    std::filesystem::remove_all(folder);
    if (!complete || buffer.size() != kBodyBytes)
        state.SkipWithError("a transfer did not deliver the whole body");
    // For comparison, 52,428,800 / 4096 gives 12,800 pieces.
    state.counters["publications_per_run"] = runs > 0 ? static_cast<double>(publications) / runs : 0.0;
    // The body arrives in pieces of at most 4 KiB: one publication for each would be this.
    state.counters["pieces_per_run"] = static_cast<double>(kBodyBytes / 4096);
}

} // namespace

// Real time is used because much of the work happens on other threads, and the CPU time of the
// benchmark's thread would leave out the waiting.
BENCHMARK(BM_LoadURLIntoFile)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

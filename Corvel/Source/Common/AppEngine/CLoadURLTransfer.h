#pragma once

#include "System/CCriticalSection.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvel::AppEngine::ModelActions
{

// What the HTTP exchange tells its owner while it runs, on the thread that runs it.
class ILoadURLTransferListener
{
public:
    // A final response (not a redirect that is followed) has arrived: status and headers are set.
    virtual void OnResponse() = 0;
    // A piece of the body has arrived.
    virtual void OnBodyPiece() = 0;
    // The byte counts have moved.
    virtual void OnProgress() = 0;
    virtual ~ILoadURLTransferListener() = default;
};

// The state that one URL loading action shares between the model's thread and its
// worker, and the HTTP GET that fills it. Every field is read and written under the
// lock; the running flag is atomic so that clearing it stops the exchange at its next
// step without waiting for the lock.
class CLoadURLTransfer
{
public:
    struct SURLParts
    {
        std::string scheme;       // "http" or "https"
        std::string base;         // scheme "://" host, ":" and the port when given
        std::string pathAndQuery; // "/" when the URL has no path
    };

    // Waiting for data is bounded separately from connecting.
    static constexpr int kReadTimeoutSeconds = 5;

    struct SSettings
    {
        double timeoutSeconds = 300;
        int readTimeoutSeconds = kReadTimeoutSeconds;
        bool followRedirects = true;
        bool keepHeaders = false;
        bool keepBody = false;
        std::string caPath; // empty: the system's certificate store
    };

    // The body kept for the string stops here; a file receives all of it.
    static constexpr std::size_t kMaxKeptBody = 16u << 20;
    // Redirects followed for one request, as the client library's own limit.
    static constexpr int kMaxRedirects = 20;
    // Publications of the body are at least this far apart: a fast download would
    // otherwise wake the model's thread for nearly every piece.
    static constexpr std::chrono::milliseconds kPublicationInterval{10};

    // "http://" in front of a URL that names no scheme.
    static std::string FixScheme(const char* url);
    // False when the URL names no host (or a scheme other than http and https).
    static bool SplitURL(const std::string& url, SURLParts& parts);
    // The absolute URL that a redirect's location names, seen from the URL that answered,
    // with its "." and ".." segments resolved.
    static std::string ResolveLocation(const std::string& from, const std::string& location);
    // The connection time-out as seconds and microseconds; none or a negative one is 300 s.
    static void SplitTimeout(double seconds, long& wholeSeconds, long& microseconds);

    CLoadURLTransfer() = default;
    CLoadURLTransfer(const CLoadURLTransfer&) = delete;
    CLoadURLTransfer& operator=(const CLoadURLTransfer&) = delete;
    ~CLoadURLTransfer();

    // Model's thread: a new run of the URL (already fixed up); the body goes to the file
    // when its path is not empty. Sets the running flag.
    void Prepare(const std::string& url, const std::string& filePath);
    // Worker (or inline): the whole exchange, redirects included. Ends with the status
    // set: the response's, or 1 when no response arrived.
    void Run(const SSettings& settings, ILoadURLTransferListener& listener);
    // Any thread: clears the running flag and breaks the connection in use, so that a
    // connect or a read that waits ends at once.
    void Stop();
    bool IsRunning() const { return m_Running.load(); }

    int GetStatus();
    std::string GetHeaders();
    std::string GetBody();
    std::string GetResponseURL();
    void GetProgress(std::uint64_t& received, std::uint64_t& total);
    // Clears the update-allowed flag and says whether it was set; also false, leaving
    // the flag, within kPublicationInterval of the last take.
    bool TakeUpdateAllowed();
    void AllowUpdate();

    // Client library callbacks.
    bool OnSocketCreated(int socket);
    bool OnResponse(int status, std::string headers, ILoadURLTransferListener& listener);
    bool OnContent(const char* data, std::size_t length, ILoadURLTransferListener& listener);
    bool OnProgress(std::uint64_t received, std::uint64_t total, ILoadURLTransferListener& listener);

private:
    bool RunOne(const SURLParts& parts, const SSettings& settings, ILoadURLTransferListener& listener,
                std::string& redirect);
    void CloseSockets();

    System::CCriticalSection m_Lock;
    std::atomic<bool> m_Running{false};
    std::string m_URL;
    std::string m_FilePath;
    int m_Status = -1;
    std::string m_Headers;
    std::string m_Body;
    std::string m_ResponseURL;
    std::uint64_t m_Received = 0;
    std::uint64_t m_Total = 0;
    bool m_UpdateAllowed = true;
    std::chrono::steady_clock::time_point m_LastTaken{};
    bool m_KeepBody = false;
    // The current request answered with a redirect that is followed: its body is not ours.
    bool m_Redirecting = false;  // worker only
    std::FILE* m_pFile = nullptr;  // worker only
    // Duplicates of the client's sockets: Stop shuts them down, and holding them keeps
    // their numbers from being reused by another open while Stop may still reach them.
    std::vector<int> m_Sockets;
};

} // namespace Corvel::AppEngine::ModelActions

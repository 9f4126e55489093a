#include "X11/CXvfbServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace Corvel::Test {

namespace {

// OpenGL drawing on the server loads Mesa's software driver and unloads it when its last
// context goes. The leak checker still walks the dynamic thread storage of the unloaded
// image at exit and crashes on it (now and then, more often on a crowded machine), and the
// driver's globals would show as leaks of an image that is gone: kept loaded, neither happens.
void KeepMesaDriverLoaded()
{
    static const bool kept = [] {
        for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib64/dri/swrast_dri.so",
                                   "/usr/lib/dri/swrast_dri.so"})
            if (dlopen(driver, RTLD_NOW | RTLD_NODELETE) != nullptr)
                return true;
        return false;
    }();
    (void)kept;
}

std::string FindXvfb()
{
    for (const char* candidate : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
        if (access(candidate, X_OK) == 0)
            return candidate;
    return "/usr/bin/Xvfb";
}

// A display number is taken while its lock file or socket exists.
bool IsDisplayFree(int number)
{
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    struct stat info;
    return stat(lock.c_str(), &info) != 0 && stat(socket.c_str(), &info) != 0;
}

// The server that holds a display number writes its process id into the number's lock file.
// Two suites that pick one free number at once both start a server: the one that lost the
// number ends, but its suite's probe may meanwhile reach the winner's server.
bool OwnsDisplay(int number, pid_t pid)
{
    std::FILE* lock = std::fopen(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), "r");
    if (lock == nullptr)
        return false;
    long owner = 0;
    const bool read = std::fscanf(lock, "%ld", &owner) == 1;
    std::fclose(lock);
    return read && owner == static_cast<long>(pid);
}

// What the server wrote to its error output, its last lines where it wrote much.
std::string ReadOutput(int file)
{
    constexpr off_t kKept = 4000;
    const off_t size = lseek(file, 0, SEEK_END);
    if (size <= 0)
        return {};
    const off_t from = size > kKept ? size - kKept : 0;
    std::string text(static_cast<std::size_t>(size - from), '\0');
    const ssize_t got = pread(file, text.data(), text.size(), from);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string DescribeEnding(int status)
{
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "ended";
}

} // namespace

CXvfbServer::CXvfbServer() : m_Program(FindXvfb()) {}

bool CXvfbServer::IsInstalled() const
{
    return access(m_Program.c_str(), X_OK) == 0;
}

bool CXvfbServer::Start(const char* screen)
{
    Stop();
    m_Failure.clear();
    KeepMesaDriverLoaded();
    if (!IsInstalled())
    {
        m_Failure = m_Program + " is not installed (scripts/install-deps.sh adds it)";
        return false;
    }
    // Spread by process id, so suites run in parallel rarely meet.
    const int first = 100 + static_cast<int>(getpid() % 400);
    for (int attempt = 0; attempt < 40; ++attempt)
    {
        const int number = first + attempt * 7;
        if (!IsDisplayFree(number))
            continue;
        const std::string name = ":" + std::to_string(number);
        // The server's error output, kept to tell why it did not start.
        const int output = memfd_create("xvfb-output", MFD_CLOEXEC);
        const pid_t pid = fork();
        if (pid < 0)
        {
            m_Failure = std::string("cannot start ") + m_Program + ": " + std::strerror(errno);
            if (output >= 0)
                close(output);
            return false;
        }
        if (pid == 0)
        {
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0)
                dup2(null, STDOUT_FILENO);
            dup2(output >= 0 ? output : null, STDERR_FILENO);
            // Without -noreset the server starts over when its last client leaves, and the
            // next connection, made right after the readiness probe, can meet it mid-reset.
            execl(m_Program.c_str(), "Xvfb", name.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-ac",
                  "-noreset", static_cast<char*>(nullptr));
            const char* failed = "exec failed\n";
            (void)!write(STDERR_FILENO, failed, std::strlen(failed));
            _exit(127);
        }
        // Ready once a client connects; a server that lost the number to another ends. The
        // bound only catches a server that hangs: a crowded machine may take its time.
        std::string ending = "did not accept connections within 60 s";
        bool ended = false;
        bool lost = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                ending = DescribeEnding(status);
                ended = true;
                break;
            }
            if (Display* probe = XOpenDisplay(name.c_str()))
            {
                XCloseDisplay(probe);
                if (!OwnsDisplay(number, pid))
                {
                    ending = "lost its display number to another server";
                    lost = true;
                    break;
                }
                if (output >= 0)
                    close(output);
                m_Pid = pid;
                m_DisplayName = name;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // An ended server is reaped already: its process id may belong to another by now.
        if (!ended)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        m_Failure = m_Program + " " + name + " " + ending;
        if (output >= 0)
        {
            const std::string said = ReadOutput(output);
            m_Failure += said.empty() ? std::string(", saying nothing") : ":\n" + said;
            close(output);
        }
        // Only a number that another server took meanwhile is worth another try: a server
        // that hung or ended on a number still free would do the same on the next.
        if (!lost && !(ended && !IsDisplayFree(number)))
            break;
    }
    if (m_Failure.empty())
        m_Failure = "no free display number for " + m_Program + " from :" + std::to_string(first);
    return false;
}

void CXvfbServer::Stop()
{
    if (m_Pid <= 0)
        return;
    kill(m_Pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(m_Pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_Pid = -1;
    m_DisplayName.clear();
    // $DISPLAY is the whole process's: a later test must not meet this server's number,
    // which another suite's server may hold by then.
    if (m_Exported)
    {
        if (m_HadDisplay)
            setenv("DISPLAY", m_PreviousDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
        m_Exported = false;
    }
}

void CXvfbServer::Export()
{
    if (m_DisplayName.empty())
        return;
    if (!m_Exported)
    {
        const char* previous = std::getenv("DISPLAY");
        m_HadDisplay = previous != nullptr;
        m_PreviousDisplay = previous != nullptr ? previous : "";
        m_Exported = true;
    }
    setenv("DISPLAY", m_DisplayName.c_str(), 1);
}

} // namespace Corvel::Test

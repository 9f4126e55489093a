#pragma once

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Corvel::Platform {

// Starts a program with its arguments, each passed on its own, and waits for it.
class IProcessRunner
{
public:
    // arguments[0] is the program, looked up in PATH. Returns the exit status,
    // or -1 when the program could not be started or did not exit normally.
    virtual int Run(const std::vector<std::string>& arguments) = 0;
    virtual ~IProcessRunner() = default;
};

// fork and execvp, never a shell: an argument can hold any byte and stays one argument.
class CPosixProcessRunner : public virtual IProcessRunner
{
public:
    int Run(const std::vector<std::string>& arguments) override
    {
        if (arguments.empty() || arguments[0].empty())
            return -1;
        // Built before fork: the child may only make async-signal-safe calls.
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);

        const pid_t child = fork();
        if (child < 0)
            return -1;
        if (child == 0)
        {
            execvp(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        pid_t waited;
        do
            waited = waitpid(child, &status, 0);
        while (waited < 0 && errno == EINTR);
        if (waited != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }
};

inline CPosixProcessRunner& DefaultProcessRunner()
{
    static CPosixProcessRunner runner;
    return runner;
}

inline std::atomic<IProcessRunner*>& ProcessRunnerSlot()
{
    static std::atomic<IProcessRunner*> slot{nullptr};
    return slot;
}

// Tests put a recording runner here; null restores the real one. Returns the previous one.
inline IProcessRunner* SetProcessRunner(IProcessRunner* runner)
{
    return ProcessRunnerSlot().exchange(runner);
}

inline IProcessRunner& GetProcessRunner()
{
    IProcessRunner* runner = ProcessRunnerSlot().load();
    if (runner)
        return *runner;
    return DefaultProcessRunner();
}

} // namespace Corvel::Platform

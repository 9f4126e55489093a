/*
 * Exchanges clipboard data with real programs on a private X server, in both directions. Data
 * written here is read back by a child `xclip`, whose requests are answered only while this
 * process runs its main loop, so the helpers pump that loop instead of blocking. In the other
 * direction a child `xclip` takes the clipboard, and the pasteboard's change count tells when that
 * has been noticed. The remaining cases cover large transfers, file lists, the size cap and an
 * owner that stays silent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include "GUI/OSXPasteboardUtils.h"
#include "Platform/Clipboard/Pasteboard.h"
#include "Platform/NativeUI/X11Clipboard.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "System/CClipboard.h"
#include "Tests/Support/CReturnWatchdog.h"
#include "X11/CXvfbServer.h"

namespace Corvel {
namespace {

using Clock = std::chrono::steady_clock;
using Platform::CPasteboard;
using Platform::CX11Display;
using Platform::CX11MainLoop;

// Another program on the desktop: its stdin gets the input, its stdout is
// collected while the main loop serves our side of the selection.
class CProgram
{
public:
    // Writes the whole input before returning, without running the main loop meanwhile. The
    // program must therefore read its stdin to the end before it needs an answer from this
    // process. If a pipe cannot be made, `m_Pid` stays -1 and nothing is started.
    explicit CProgram(const std::vector<std::string>& arguments, const std::string& input = "")
    {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        m_Pid = fork();
        if (m_Pid == 0)
        {
            dup2(in[0], 0);
            dup2(out[1], 1);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 2);
            // The child must not keep a write end of its own stdin, or it would never see the end
            // of its input.
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv;
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            // Reached only when the program could not be started. `_exit` skips the exit handlers
            // and buffered output copied from the test process, and the status 127 shows up as
            // "<failed>".
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_Out = out[0];
        // Lets the read loops below stop as soon as the pipe is empty, so that the main loop gets
        // its next turn.
        fcntl(m_Out, F_SETFL, O_NONBLOCK);
        std::size_t written = 0;
        while (written < input.size())
        {
            // A pipe may take only part of a large input, so the loop goes on from the bytes
            // already written.
            const ssize_t count = write(in[1], input.data() + written, input.size() - written);
            if (count <= 0)
                break;
            written += static_cast<std::size_t>(count);
        }
        // Closing the pipe marks the end of the input.
        close(in[1]);
    }
    ~CProgram()
    {
        // Is -1 once `ServeUntilExit` has collected the program, so a process number that may have
        // been reused gets no signal. A program still serving the clipboard is ended here.
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Out >= 0)
            close(m_Out);
    }

    // Runs the main loop until the program ends; its output, or "<timeout>".
    std::string ServeUntilExit(int seconds = 10)
    {
        std::string output;
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
        for (;;)
        {
            // The program may be waiting for clipboard data from this very process. Blocking in
            // `waitpid` or `read` instead would leave each side waiting for the other.
            CX11MainLoop::GetMain().RunPass(Platform::kRunLoopDefaultMode, 5);
            char chunk[65536];
            ssize_t count;
            while ((count = read(m_Out, chunk, sizeof chunk)) > 0)
                output.append(chunk, static_cast<std::size_t>(count));
            int status = 0;
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid)
            {
                m_Pid = -1;
                // Output written between the last read and the exit is still in the pipe; without
                // this second read the tail of the text could be lost.
                while ((count = read(m_Out, chunk, sizeof chunk)) > 0)
                    output.append(chunk, static_cast<std::size_t>(count));
                return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : "<failed>";
            }
            if (Clock::now() > deadline)
                return "<timeout>";
        }
    }

private:
    pid_t m_Pid = -1;
    int m_Out = -1;
};

// Takes over a `new[]` buffer and frees it. A null pointer becomes "<null>", which a test can
// compare like any other text.
std::string TakeText(char* text)
{
    std::string copy = text != nullptr ? text : "<null>";
    delete[] text;
    return copy;
}

// Gives each test its own X server and an emptied clipboard, and skips the test where `xclip` is
// missing. The server is exported before the display is opened, so that the connection goes to it,
// and the connection is closed before the server stops.
class X11ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CORVEL_START_XVFB(m_Server);
        if (access("/usr/bin/xclip", X_OK) != 0)
            GTEST_SKIP() << "xclip is not installed (scripts/install-deps.sh adds it)";
        m_Server.Export();
        GUI::EnsureActivationPolicy();
        ASSERT_NE(CX11Display::Get(), nullptr);
        ASSERT_TRUE(m_Clipboard.Clear());
    }
    void TearDown() override
    {
        CX11Display::Close();
        m_Server.Stop();
    }

    // Pumps the main loop until the general pasteboard's count moves on.
    bool WaitForChangeCountAbove(std::int32_t count)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
        while (m_Clipboard.GetChangeCount() <= count)
        {
            if (Clock::now() > deadline)
                return false;
            // The loss of the clipboard is noticed while the loop runs, so sleeping here would not
            // move the count.
            CX11MainLoop::GetMain().RunPass(Platform::kRunLoopDefaultMode, 10);
        }
        return true;
    }

    // Sets the clipboard from xclip, which stays to serve it; waits until it owns it.
    std::unique_ptr<CProgram> SetByXclip(const std::string& data, const char* target = "UTF8_STRING")
    {
        // Read before the program starts, so a quick takeover still counts as a change. The caller
        // must keep the returned object for as long as the data is needed: destroying it ends
        // `xclip`, and its data goes with it.
        const std::int32_t before = m_Clipboard.GetChangeCount();
        auto program = std::make_unique<CProgram>(
            std::vector<std::string>{"xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i"}, data);
        EXPECT_TRUE(WaitForChangeCountAbove(before));
        return program;
    }

    ::Corvel::Test::CXvfbServer m_Server;
    System::CClipboard m_Clipboard;
};

TEST_F(X11ClipboardTest, OtherProgramsReadTextAndFilesWrittenHereWhilePrivateTypesStayInProcess)
{
    // These three writes add up rather than replace each other: the text is still served after the
    // file path is written, and the private type is still there at the end.
    ASSERT_TRUE(m_Clipboard.SetData("private", 7, "_FerrandAudio_-[Strumfold]-{Knob}"));
    ASSERT_TRUE(GUI::WriteTextToPasteboard(&m_Clipboard, "Gain 3 dB \xC3\xA9"));
    ASSERT_TRUE(GUI::WriteFilePathToPasteboard(&m_Clipboard, "/tmp/x/a b.wav"));

    EXPECT_EQ(CProgram({"xclip", "-o", "-selection", "clipboard"}).ServeUntilExit(), "Gain 3 dB \xC3\xA9");
    EXPECT_EQ(CProgram({"xclip", "-o", "-selection", "clipboard", "-t", "text/uri-list"}).ServeUntilExit(),
              "file:///tmp/x/a%20b.wav\r\n");
    const std::string targets =
        CProgram({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}).ServeUntilExit();
    for (const char* target : {"TARGETS", "UTF8_STRING", "text/plain;charset=utf-8", "text/uri-list"})
        EXPECT_NE(targets.find(target), std::string::npos) << target << " in " << targets;
    // The private type is left out of the list offered to other programs, although `HasFormat`
    // below still finds it in this process.
    EXPECT_EQ(targets.find("Ferrand"), std::string::npos);

    // Here the pasteboard answers from this process.
    char* text = nullptr;
    ASSERT_TRUE(GUI::ReadTextFromPasteboard(&m_Clipboard, text));
    EXPECT_EQ(TakeText(text), "Gain 3 dB \xC3\xA9");
    EXPECT_TRUE(m_Clipboard.HasFormat("_FerrandAudio_-[Strumfold]-{Knob}"));
}

TEST_F(X11ClipboardTest, LazyTextIsMadeWhenAnotherProgramFirstAsks)
{
    int made = 0;
    // The callback captures `made` by reference and runs only when data is asked for. Two programs
    // ask but it is called once, so the bytes from the first request must serve the second.
    CPasteboard::GetGeneral()->AddLazyType(GUI::GetTextPasteboardType(),
                                           [&](const std::string&, CPasteboard::Bytes& bytes) {
                                               ++made;
                                               const std::string text = "Tone 2";
                                               bytes.assign(text.begin(), text.end());
                                               return true;
                                           });
    EXPECT_EQ(made, 0);
    for (int asks = 0; asks < 2; ++asks)
        EXPECT_EQ(CProgram({"xclip", "-o", "-selection", "clipboard"}).ServeUntilExit(), "Tone 2");
    EXPECT_EQ(made, 1);
}

TEST_F(X11ClipboardTest, LargeTextGoesBothWaysInIncrements)
{
    std::string large(3 << 20, 'a');
    // Steps of 7 through 26 letters give a, h, o, v, c and so on, and use every letter before
    // repeating. Pieces that arrive out of order would thus show, unless they are shifted by a
    // multiple of 26.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>('a' + (i * 7) % 26);
    ASSERT_TRUE(GUI::WriteTextToPasteboard(&m_Clipboard, large.c_str()));
    const std::string printed = CProgram({"xclip", "-o", "-selection", "clipboard"}).ServeUntilExit();
    EXPECT_EQ(printed.size(), large.size());
    // Compared as a truth value, so that a failure does not print 3 MiB of text twice.
    EXPECT_TRUE(printed == large);

    // The reversed text begins with 'n' instead of 'a', so a leftover of the text written above
    // cannot pass for the one read from `xclip`.
    std::reverse(large.begin(), large.end());
    auto owner = SetByXclip(large);
    char* text = nullptr;
    ASSERT_TRUE(GUI::ReadTextFromPasteboard(&m_Clipboard, text));
    const std::string read = TakeText(text);
    EXPECT_EQ(read.size(), large.size());
    EXPECT_TRUE(read == large);
}

TEST_F(X11ClipboardTest, TextSetByAnotherProgramIsReadAndLosingTheClipboardAdvancesTheChangeCount)
{
    ASSERT_TRUE(m_Clipboard.SetData("private", 7, "_FerrandAudio_-[Strumfold]-{Knob}"));
    ASSERT_TRUE(GUI::WriteTextToPasteboard(&m_Clipboard, "ours"));
    const std::int32_t before = m_Clipboard.GetChangeCount();

    auto owner = SetByXclip("Gain 3 dB");
    EXPECT_GT(m_Clipboard.GetChangeCount(), before);
    // The private type belonged to the contents that were replaced, so it must vanish with them
    // even though it was never visible outside.
    EXPECT_FALSE(m_Clipboard.HasFormat("_FerrandAudio_-[Strumfold]-{Knob}"));
    EXPECT_TRUE(GUI::HasTextData(&m_Clipboard));
    EXPECT_FALSE(GUI::HasFileURLData(&m_Clipboard));
    char* text = nullptr;
    ASSERT_TRUE(GUI::ReadTextFromPasteboard(&m_Clipboard, text));
    EXPECT_EQ(TakeText(text), "Gain 3 dB");

    // Writing here takes it back.
    ASSERT_TRUE(GUI::WriteTextToPasteboard(&m_Clipboard, "Level -6 dB"));
    EXPECT_EQ(CProgram({"xclip", "-o", "-selection", "clipboard"}).ServeUntilExit(), "Level -6 dB");
}

TEST_F(X11ClipboardTest, FileURLsFromOtherProgramsGivePathsOnlyForThisHost)
{
    struct Case
    {
        const char* list;
        const char* path;
    };
    // The first list gives only its first file, with the `#` line skipped and %20 turned into a
    // space. The second names another host, and in the third %00 would put a null character inside
    // the path.
    const Case cases[] = {
        {"# copied\r\nfile:///tmp/x/a%20b.wav\r\nfile:///tmp/y\r\n", "/tmp/x/a b.wav"},
        {"file://otherhost/tmp/x\r\n", nullptr},
        {"file:///tmp/a%00b\r\n", nullptr},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.list);
        auto owner = SetByXclip(item.list, "text/uri-list");
        // True for the refused lists too: this reports that a file list is offered, not that a
        // usable path can be read from it.
        EXPECT_TRUE(GUI::HasFileURLData(&m_Clipboard));
        // Starts as a non-null value, so "<null>" can only come from the read having reset it.
        char* path = reinterpret_cast<char*>(1);
        EXPECT_EQ(GUI::ReadFilePathFromPasteboard(&m_Clipboard, path), item.path != nullptr);
        EXPECT_EQ(TakeText(path), item.path != nullptr ? item.path : "<null>");
        // Take it back, so the next program's ownership shows as a change.
        ASSERT_TRUE(m_Clipboard.Clear());
    }
}

TEST_F(X11ClipboardTest, ForeignDataOverTheCapIsRefused)
{
    // Tries both sides of the limit: exactly the cap must be read whole, and one byte more must be
    // refused with a null text.
    for (const std::size_t size : {Platform::X11Clipboard::kMaxForeignBytes, Platform::X11Clipboard::kMaxForeignBytes + 1})
    {
        SCOPED_TRACE(size);
        auto owner = SetByXclip(std::string(size, 'z'));
        char* text = reinterpret_cast<char*>(1);
        const bool read = GUI::ReadTextFromPasteboard(&m_Clipboard, text);
        EXPECT_EQ(read, size <= Platform::X11Clipboard::kMaxForeignBytes);
        EXPECT_EQ(text != nullptr ? std::strlen(text) : 0, read ? size : 0);
        delete[] text;
        ASSERT_TRUE(m_Clipboard.Clear());
    }
}

// Its time is bounded only from below here (a wait never ends early); that it then
// gives up is what returning proves, however long a crowded machine made it take.
TEST_F(X11ClipboardTest, AnOwnerThatNeverAnswersIsWaitedForItsTimeAndThenGivenUp)
{
    // An owner on a connection of its own that takes the clipboard and stays silent.
    std::atomic<bool> owning{false};
    std::atomic<bool> done{false};
    const std::string name = m_Server.GetDisplayName();
    std::thread silent([&] {
        Display* display = XOpenDisplay(name.c_str());
        if (display == nullptr)
        {
            // Set even when the connection fails, since the main thread would otherwise wait for
            // this flag for ever.
            owning = true;
            return;
        }
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), window, CurrentTime);
        // Makes sure the server has handled the ownership request before the main thread is told
        // to go on and read.
        XSync(display, False);
        owning = true;
        // The thread keeps its connection open but reads no events, so requests for the data go
        // unanswered. Closing the connection early would give up the clipboard and end the
        // silence.
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        XCloseDisplay(display);
    });
    while (!owning)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    const Clock::time_point started = Clock::now();
    char* text = reinterpret_cast<char*>(1);
    {
        // The inner block limits the watchdog to the read itself.
        Corvel::Test::CReturnWatchdog watchdog("reading from a silent owner", std::chrono::seconds(60));
        EXPECT_FALSE(GUI::ReadTextFromPasteboard(&m_Clipboard, text));
    }
    const auto waited = Clock::now() - started;
    EXPECT_EQ(text, nullptr);
    // Whole milliseconds left are waited for: less than one may be given up early.
    EXPECT_GE(waited, std::chrono::milliseconds(Platform::X11Clipboard::kOwnerWaitMs - 1));
    done = true;
    silent.join();
}

} // namespace
} // namespace Corvel

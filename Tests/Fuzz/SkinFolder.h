#pragma once

// The skin folder of the skin targets: what a hostile skin may try to leave. Made
// once per process:
//
//   skin/inside.xml, skin/parts/part.xml       documents a skin may include
//   skin/link_out -> ../outside                a link to the folder beside it
//   skin/secret_link.xml -> ../outside/secret.xml
//   skin/abs_out -> <absolute path of outside>
//   outside/secret.xml, outside/secret.as      what no skin may open
//
// In the input, "@SKIN@" and "@OUT@" stand for the absolute paths of skin and outside,
// so that inputs can name absolute paths. Every open of a file in outside, through a
// link or not, is seen by the kernel (inotify) and fails the input.

#include "Tests/Fuzz/FuzzSupport.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace Corvel::Fuzz {

class CSkinFolder
{
public:
    static CSkinFolder& Get()
    {
        static CSkinFolder folder;
        return folder;
    }

    // With a trailing '/', as skin roots are given.
    const std::string& SkinPath() const { return m_Skin; }
    const std::string& OutsidePath() const { return m_Outside; }

    std::string Expand(std::string text) const
    {
        Replace(text, "@SKIN@", m_Skin);
        Replace(text, "@OUT@", m_Outside);
        return text;
    }

    // Scripts may loop for ever, except the build-time include: the folder holds no
    // script that a skin may read.
    static bool NamesAScript(std::string text)
    {
        Replace(text, "build_time_script_include", "");
        return text.find("script") != std::string::npos || text.find("SCRIPT") != std::string::npos;
    }

    // Forgets what was opened before the call.
    void Watch() const { Drain(); }

    // Fails when a file outside the skin's folder was opened since Watch.
    void CheckNothingOutsideOpened() const
    {
        Check(!Drain(), "no file outside the skin's folder is opened");
    }

private:
    CSkinFolder()
    {
        const char* root = std::getenv("CORVEL_TEST_TMP");
        m_Root = std::string(root != nullptr && *root != '\0' ? root : "/tmp") + "/corvel-skinfolder-XXXXXX";
        Check(mkdtemp(m_Root.data()) != nullptr, "a temporary folder");
        m_Skin = m_Root + "/skin/";
        m_Outside = m_Root + "/outside";
        namespace fs = std::filesystem;
        fs::create_directories(m_Skin + "parts");
        fs::create_directories(m_Outside);
        Write(m_Skin + "inside.xml", "<INSIDE/>");
        Write(m_Skin + "parts/part.xml", "<PART><INCLUDE file=\"../inside.xml\"/></PART>");
        Write(m_Outside + "/secret.xml", "<OUTSIDE_SECRET/>");
        Write(m_Outside + "/secret.as", "void main() {}");
        std::error_code error;
        fs::create_directory_symlink("../outside", m_Skin + "link_out", error);
        fs::create_symlink("../outside/secret.xml", m_Skin + "secret_link.xml", error);
        fs::create_directory_symlink(m_Outside, m_Skin + "abs_out", error);
        m_Watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        Check(m_Watch >= 0 && inotify_add_watch(m_Watch, m_Outside.c_str(), IN_OPEN | IN_ACCESS) >= 0,
              "the outside folder is watched");
    }
    ~CSkinFolder()
    {
        if (m_Watch >= 0)
            close(m_Watch);
        std::error_code error;
        std::filesystem::remove_all(m_Root, error);
    }

    static void Replace(std::string& text, const std::string& from, const std::string& to)
    {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }

    static void Write(const std::string& path, const char* content)
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << content;
        Check(static_cast<bool>(file), "a file of the skin folder is written");
    }

    // True when events were waiting.
    bool Drain() const
    {
        bool any = false;
        alignas(inotify_event) char buffer[4096];
        while (read(m_Watch, buffer, sizeof buffer) > 0)
            any = true;
        return any;
    }

    std::string m_Root;
    std::string m_Skin;
    std::string m_Outside;
    int m_Watch = -1;
};

} // namespace Corvel::Fuzz

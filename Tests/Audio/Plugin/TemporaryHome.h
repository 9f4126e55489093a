#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace Corvel::Test {

inline bool IsFolder(const std::string& path)
{
    return std::filesystem::is_directory(path);
}

// The folder and the name of the running test program, found without the loader's help.
inline std::string ProgramFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

inline std::string ProgramName()
{
    return std::filesystem::read_symlink("/proc/self/exe").stem().string();
}

// Runs a test with HOME in a fresh temporary folder and the XDG base-folder variables
// removed, so that Documents is <home>/Documents and the preferences live in
// <home>/.config. Restores the environment and removes the folder afterwards.
class CTemporaryHomeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (size_t i = 0; i < std::size(kVariables); ++i)
            if (const char* value = std::getenv(kVariables[i]))
                m_Saved[i] = value;
        std::string pattern = (std::filesystem::temp_directory_path() / "corvel-home-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Home = pattern;
        setenv("HOME", m_Home.c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }

    void TearDown() override
    {
        for (size_t i = 0; i < std::size(kVariables); ++i)
        {
            if (m_Saved[i])
                setenv(kVariables[i], m_Saved[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
        std::error_code ignored;
        if (!m_Home.empty())
            std::filesystem::remove_all(m_Home, ignored);
    }

    const std::string& Home() const { return m_Home; }
    std::string Documents() const { return m_Home + "/Documents"; }
    std::string Config() const { return m_Home + "/.config"; }

private:
    static constexpr const char* kVariables[] = {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};

    std::string m_Home;
    std::optional<std::string> m_Saved[std::size(kVariables)];
};

} // namespace Corvel::Test

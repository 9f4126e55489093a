#pragma once

#include <gtest/gtest.h>

#include "X11/CXvfbServer.h"

namespace Corvel::Test::VST3Host
{

// One Xvfb for the whole program, shared by every file of the suite, since the bundle keeps
// its connection: it stops after the last test, when nothing calls the bundle any more.
inline CXvfbServer* g_Server = nullptr;

class CBundleX11ServerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_Server = new CXvfbServer;
        if (g_Server->Start())
            g_Server->Export();
    }
    void TearDown() override
    {
        delete g_Server;
        g_Server = nullptr;
    }
};

inline ::testing::Environment* const g_BundleX11Environment =
    ::testing::AddGlobalTestEnvironment(new CBundleX11ServerEnvironment);

} // namespace Corvel::Test::VST3Host

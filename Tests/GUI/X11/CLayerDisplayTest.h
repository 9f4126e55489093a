#pragma once
// A test with its own Xvfb and the layer's connection to it, closed after the test.
#include <gtest/gtest.h>

#include "Platform/NativeUI/X11Display.h"
#include "X11/CXvfbServer.h"
#include "X11/LayerLoop.h"

namespace Corvel::Test {

class CLayerDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CORVEL_START_XVFB(m_Server);
        m_Server.Export();
        GUI::EnsureActivationPolicy();
        ASSERT_NE(Platform::CX11Display::Get(), nullptr);
    }
    void TearDown() override
    {
        RunQueuedRequests();
        Platform::CX11Display::Close();
    }

    CXvfbServer m_Server;
};

} // namespace Corvel::Test

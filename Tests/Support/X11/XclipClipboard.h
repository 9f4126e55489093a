#pragma once
// Another program on the test's desktop (xclip) reading the CLIPBOARD selection, while the
// layer's main loop serves our side of it.
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "X11/LayerLoop.h"

namespace Corvel::Test
{

// What xclip pastes; empty when it gets nothing within the pump's time.
inline std::string ReadClipboardWithXclip()
{
    std::atomic<bool> done{false};
    std::string output;
    std::thread reader(
        [&]
        {
            if (FILE* pipe = popen("xclip -o -selection clipboard 2>/dev/null", "r"))
            {
                char buffer[256];
                std::size_t count = 0;
                while ((count = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
                    output.append(buffer, count);
                pclose(pipe);
            }
            done = true;
        });
    PumpLayerUntil([&] { return done.load(); });
    reader.join();
    return output;
}

} // namespace Corvel::Test

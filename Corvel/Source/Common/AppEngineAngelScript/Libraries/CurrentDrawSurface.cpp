/*
 * Keeps a process-wide stack of draws behind one lock and tells listeners when draws end.
 * SetCurrentDrawSurface either pushes a draw or, given a surface that was current before, pops
 * back to it and reports the popped numbers. The getters read the top of the stack, one of them
 * only for the thread that pushed it.
 */
#include "AppEngineAngelScript/Libraries/CurrentDrawSurface.h"

#include <array>
#include <mutex>
#include <thread>
#include <vector>

namespace Corvel::Graphics
{

namespace
{

struct SDraw
{
    IDrawSurface* surface = nullptr;
    // What was current when this draw started: making it current again ends the draw.
    IDrawSurface* previous = nullptr;
    std::uint64_t number = 0;
    std::thread::id thread;
};

// Constant-initialised, so that static initialisers may use them.
std::mutex g_Lock;
std::vector<SDraw> g_Draws;
std::uint64_t g_LastDraw = 0;
std::array<DrawEndListener, 4> g_Listeners{};

} // namespace

IDrawSurface* SetCurrentDrawSurface(IDrawSurface* surface)
{
    std::vector<std::uint64_t> ended;
    std::array<DrawEndListener, 4> listeners{};
    IDrawSurface* previous = nullptr;
    {
        std::lock_guard lock(g_Lock);
        previous = g_Draws.empty() ? nullptr : g_Draws.back().surface;
        std::size_t restored = g_Draws.size();
        // The search runs from the newest draw down. With A and then B made current from the
        // start, passing A stops at B's entry and ends draw 2; passing null goes on to A's entry
        // and ends 2, then 1. The bottom entry's previous is null, so null always ends draws and
        // is never pushed as one.
        while (restored > 0 && g_Draws[restored - 1].previous != surface)
            --restored;
        if (restored > 0)
        {
            for (std::size_t index = g_Draws.size(); index >= restored; --index)
                ended.push_back(g_Draws[index - 1].number);
            g_Draws.resize(restored - 1);
        }
        else if (surface != previous)
        {
            // Numbers start at 1, which leaves 0 free to mean no draw.
            g_Draws.push_back(SDraw{surface, previous, ++g_LastDraw, std::this_thread::get_id()});
        }
        listeners = g_Listeners;
    }
    // Told outside the lock: a listener may ask for the current draw.
    for (const std::uint64_t draw : ended)
        for (const DrawEndListener listener : listeners)
            if (listener != nullptr)
                listener(draw);
    return previous;
}

IDrawSurface* GetCurrentDrawSurface()
{
    std::lock_guard lock(g_Lock);
    return g_Draws.empty() ? nullptr : g_Draws.back().surface;
}

SCurrentDraw GetCurrentDrawOfThisThread()
{
    std::lock_guard lock(g_Lock);
    if (g_Draws.empty() || g_Draws.back().thread != std::this_thread::get_id())
        return {};
    return SCurrentDraw{g_Draws.back().surface, g_Draws.back().number};
}

bool AddDrawEndListener(DrawEndListener listener)
{
    if (listener == nullptr)
        return false;
    std::lock_guard lock(g_Lock);
    for (DrawEndListener& slot : g_Listeners)
    {
        // Places fill in order, so a listener already present is met before the first free place.
        if (slot == listener)
            return true;
        if (slot == nullptr)
        {
            slot = listener;
            return true;
        }
    }
    return false;
}

} // namespace Corvel::Graphics

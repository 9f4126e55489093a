#pragma once

// The state a module-based slot keeps while its plug-in is missing, shared by the plug-in
// formats; TState is the format's kept-state object (a serializable holder of values).

#include <memory>
#include <new>

#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Serialization/CMemDataObject.h"

namespace Corvel::Audio::PluginHost {

// A new kept state holding the same values; null when memory runs out.
template <class TState>
std::unique_ptr<TState> DuplicateKeptState(const TState& state)
{
    std::unique_ptr<TState> copy(new (std::nothrow) TState);
    if (copy != nullptr)
        copy->DeSerialize(state.GetValues());
    return copy;
}

// Before the held plug-in is let go without a successor: a kept state exists afterwards
// and, when the plug-in stays the same one, holds its current state.
template <class TState>
void KeepPluginState(std::unique_ptr<TState>& kept, Plugin::IAudioPlugin* plugin, bool samePlugin)
{
    if (kept == nullptr)
        kept.reset(new (std::nothrow) TState);
    if (kept != nullptr && plugin != nullptr && samePlugin)
    {
        Serialization::CMemDataObject saved;
        plugin->Serialize(saved);
        kept->DeSerialize(saved);
    }
}

// Whether a kept state holds values for the plug-in. An empty one (nothing was saved) is
// neither written nor replayed: a returning plug-in keeps its own initial state.
template <class TState>
bool HoldsKeptState(const std::unique_ptr<TState>& kept)
{
    return kept != nullptr && !kept->IsEmpty();
}

// The state a slot saves: the held plug-in's, else the kept one when it holds values. An
// empty kept state is not written: its reader refuses it, so the slot would not load again.
template <class TState>
const Serialization::ISerialize* GetStateToSave(const Plugin::IAudioPlugin* plugin, const std::unique_ptr<TState>& kept)
{
    if (plugin != nullptr)
        return plugin;
    return HoldsKeptState(kept) ? kept.get() : nullptr;
}

// Once a plug-in is held again, the kept state goes into it and is dropped. An empty one
// is only dropped: read into the plug-in it would reset what the plug-in starts with (a
// VST2 plug-in's parameters to 0).
template <class TState>
void ReplayKeptState(std::unique_ptr<TState>& kept, Plugin::IAudioPlugin* plugin)
{
    if (plugin != nullptr && HoldsKeptState(kept))
        plugin->DeSerialize(kept->GetValues());
    kept.reset();
}

} // namespace Corvel::Audio::PluginHost

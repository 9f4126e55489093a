#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Containers/TCollection.h"

namespace Corvel::Audio::Plugin
{

// A format wrapper's host adapters: owned and shown to the core as its vector of writable
// or read-only capture objects, and kept typed for the wrapper's side, which reaches them
// without casts.
template <class Adapter, class I, class Interface = Containers::IConstVector<I>>
class THostAdapters : public CoreUtilities::TCollection<Adapter, I, Interface>
{
public:
    // Appends an adapter and takes it over.
    void AddAdapter(Adapter* adapter)
    {
        if (adapter == nullptr)
            return;
        this->Add(adapter);
        m_Adapters.push_back(adapter);
    }

    Adapter& GetAdapter(std::int32_t index) const // audio thread
    {
        return *m_Adapters[static_cast<std::size_t>(index)];
    }
    const std::vector<Adapter*>& GetAdapters() const { return m_Adapters; }

private:
    std::vector<Adapter*> m_Adapters;
};

} // namespace Corvel::Audio::Plugin

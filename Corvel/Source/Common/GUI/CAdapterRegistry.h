#pragma once
#include "GUI/IObjectAdapter.h"

namespace Corvel::GUI {

// The live adapters of this image, so that none outlives it: at its static clean-up each
// adapter still listed is detached and then deleted. Locked for every access, as bundles
// come and go while the host runs other code.
class CAdapterRegistry
{
public:
    // Null is ignored; an adapter added twice is listed twice.
    static void Add(IObjectAdapter* adapter);
    // Removes every entry of the adapter.
    static void Remove(IObjectAdapter* adapter);
    static bool IsRegistered(const IObjectAdapter* adapter);
};

} // namespace Corvel::GUI

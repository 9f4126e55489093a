#pragma once

#include "Core/IDirty.h"

namespace Corvel::Core {

// Clear when built; copyable so that flag collections keep their states when
// they grow or are replaced.
class CDirty final : public IDirty
{
public:
    CDirty() = default;
    CDirty(const CDirty&) = default;
    CDirty& operator=(const CDirty&) = default;

    bool IsDirty() const override { return m_Dirty; }    // audio thread
    void ClearDirty() override { m_Dirty = false; }      // audio thread
    void SetDirty() override { m_Dirty = true; }         // audio thread

private:
    bool m_Dirty = false;
};

} // namespace Corvel::Core

#pragma once

#include "Core/CEventProvider.h"
#include "Core/IEnable.h"

namespace Corvel::Core {

// An enabled flag, true when built, whose event is notified only when it changes.
class CEnable : public virtual IEnable
{
public:
    CEnable() = default;
    CEnable(const CEnable&) = delete;
    CEnable& operator=(const CEnable&) = delete;

    bool IsEnabled() const override;
    IEventProvider& GetEnableChangedEvent() const override;
    void SetEnabled(bool enabled) override;

private:
    bool m_Enabled = true;
    mutable CEventProvider m_EnableChangedEvent;
};

} // namespace Corvel::Core

#include "Core/CEventProviderMux.h"

namespace Corvel::CoreUtilities {

CEventProviderMux::CEventProviderMux(Core::IEventProvider* first, Core::IEventProvider* second)
    : m_Forward(static_cast<Core::INotify*>(this), &Core::INotify::Notify)
    , m_First(first, &m_Forward)
    , m_Second(second, &m_Forward)
{
}

// Members go in reverse order: the second source is let go of before the first.
CEventProviderMux::~CEventProviderMux() = default;

} // namespace Corvel::CoreUtilities

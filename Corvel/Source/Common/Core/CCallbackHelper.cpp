#include "Core/CCallbackHelper.h"

namespace Corvel::CoreUtilities {

CCallbackHelper::CCallbackHelper(Core::IEventProvider* provider, Core::ICommand* command)
    : m_Provider(provider)
    , m_Command(command)
{
    if (m_Provider != nullptr && m_Command != nullptr)
        m_Provider->Connect(m_Command);
}

CCallbackHelper::~CCallbackHelper()
{
    if (m_Provider != nullptr && m_Command != nullptr)
        m_Provider->DisconnectAll(m_Command);
}

} // namespace Corvel::CoreUtilities

#pragma once

#include "Core/IEventProvider.h"

namespace Corvel::CoreUtilities {

// Keeps one command connected to one provider for exactly its own lifetime. The
// provider must outlive the helper; the command is never destroyed by it.
class CCallbackHelper
{
public:
    CCallbackHelper(Core::IEventProvider* provider, Core::ICommand* command);
    virtual ~CCallbackHelper();
    CCallbackHelper(const CCallbackHelper&) = delete;
    CCallbackHelper& operator=(const CCallbackHelper&) = delete;

private:
    Core::IEventProvider* m_Provider;
    Core::ICommand* m_Command;
};

} // namespace Corvel::CoreUtilities

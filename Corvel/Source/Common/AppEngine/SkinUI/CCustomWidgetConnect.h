#pragma once

#include "Core/TIReturnCommand.h"

namespace Corvel::AppEngine
{

class CCustomWidgetWrapper;
class CSkinModelFactory;

// The link step of one custom widget: it connects to the built model, with the model
// factory's log, and meanwhile "corvelUI.current_widget" names the native widget it
// lies in.
class CCustomWidgetConnect : public Core::TIReturnCommand<bool>
{
public:
    // Neither is owned.
    CCustomWidgetConnect(CSkinModelFactory& factory, CCustomWidgetWrapper& wrapper)
        : m_Factory(factory), m_Wrapper(wrapper)
    {
    }
    bool Execute() override;

private:
    CSkinModelFactory& m_Factory;
    CCustomWidgetWrapper& m_Wrapper;
};

} // namespace Corvel::AppEngine

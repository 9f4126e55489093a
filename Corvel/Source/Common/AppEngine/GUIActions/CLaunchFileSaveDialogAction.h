#pragma once

#include "AppEngine/GUIActions/CLaunchFileDialogAction.h"

namespace Corvel::AppEngine::GUIActions
{

// "DisplayFileSaveDialog": the file dialog action with a save panel, which adds the
// extension of the first file type to a name chosen without one.
class CLaunchFileSaveDialogAction : public CLaunchFileDialogAction
{
public:
    using CLaunchFileDialogAction::CLaunchFileDialogAction;
    void Execute() override;
    bool Connect(IAppModelConnect& model) override;

private:
    Core::CCharString m_DefaultExtension;
};

class CLaunchFileSaveDialogActionFactory : public CLaunchFileDialogActionFactory
{
public:
    ICustomActionFactory* Clone() const override;

protected:
    CLaunchFileDialogAction* CreateAction(const char* filePathStringId, const char* fileTypes) override;
};

} // namespace Corvel::AppEngine::GUIActions

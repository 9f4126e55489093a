/*
 * Declares the open panel variant of the file dialog action and its factory; the variant supplies
 * the panel, and the base class keeps the connecting, preparing and writing back.
 */
#pragma once

#include "AppEngine/GUIActions/CLaunchFileDialogAction.h"

namespace Corvel::AppEngine::GUIActions
{

// "DisplayFileOpenDialog": the file dialog action with an open panel.
class CLaunchFileOpenDialogAction : public CLaunchFileDialogAction
{
public:
    using CLaunchFileDialogAction::CLaunchFileDialogAction;
    void Execute() override;
};

class CLaunchFileOpenDialogActionFactory : public CLaunchFileDialogActionFactory
{
public:
    ICustomActionFactory* Clone() const override;

protected:
    CLaunchFileDialogAction* CreateAction(const char* filePathStringId, const char* fileTypes) override;
};

} // namespace Corvel::AppEngine::GUIActions

/*
 * Walks the plug-ins of one module by moving the shell iterator and passing its id and name to a
 * single factory reused at each step.
 */
#include "Audio/VSTHost/CVSTPluginIterator.h"

namespace Corvel::Audio::VSTHost {

CVSTPluginIterator::CVSTPluginIterator(const char* modulePath)
    : m_Plugins(modulePath != nullptr ? modulePath : "")
{
    m_Factory.SetModulePath(modulePath);
}

void CVSTPluginIterator::First()
{
    m_Plugins.First();
    Update();
}

void CVSTPluginIterator::Next()
{
    m_Plugins.Next();
    Update();
}

void CVSTPluginIterator::Update()
{
    // At the end the factory keeps the last plug-in's values.
    if (m_Plugins.IsDone())
        return;
    m_Factory.SetPluginID(m_Plugins.GetCurrentID());
    m_Factory.SetName(m_Plugins.GetCurrentName());
}

} // namespace Corvel::Audio::VSTHost

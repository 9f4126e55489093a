/*
 * Walks a module's classes with one reused factory: First and Next move the class list, then
 * Update copies the current class into the factory.
 */
#include "Audio/VST3Host/CVST3PluginIterator.h"

namespace Corvel::Audio::VST3Host {

CVST3PluginIterator::CVST3PluginIterator(const char* modulePath)
    : m_Classes(modulePath != nullptr ? modulePath : "")
{
    m_Factory.SetModulePath(modulePath);
}

void CVST3PluginIterator::First()
{
    m_Classes.First();
    Update();
}

void CVST3PluginIterator::Next()
{
    m_Classes.Next();
    Update();
}

void CVST3PluginIterator::Update()
{
    // At the end no class is current and the factory keeps its last values, so test IsEnd before
    // Get.
    if (m_Classes.IsDone())
        return;
    m_Factory.SetClassID(m_Classes.GetCurrentClassID());
    m_Factory.SetName(m_Classes.GetCurrentName());
}

} // namespace Corvel::Audio::VST3Host

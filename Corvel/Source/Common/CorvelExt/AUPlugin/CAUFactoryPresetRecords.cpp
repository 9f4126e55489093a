/*
 * Hands out preset records whose addresses outlive later calls. Provide compares the name with the
 * newest record for that number and appends a new one when it differs, so renaming a preset and
 * then renaming it back makes three records.
 */
#include "CorvelExt/AUPlugin/CAUFactoryPresetRecords.h"

#include <new>

#include "Platform/CoreFoundation/CFString.h"

namespace CorvelExt::AUPlugin
{

CAUFactoryPresetRecords::~CAUFactoryPresetRecords()
{
    for (CRecord& record : m_Records)
        if (record.preset.presetName != nullptr)
            CFRelease(record.preset.presetName);
}

const AUPreset* CAUFactoryPresetRecords::Provide(std::int32_t number, const char* name)
{
    if (number < 0)
        return nullptr;
    const char* text = name != nullptr ? name : "";
    try
    {
        const auto slot = static_cast<std::size_t>(number);
        if (slot >= m_Current.size())
            m_Current.resize(slot + 1, nullptr);
        CRecord* current = m_Current[slot];
        if (current != nullptr && current->name == text)
            return &current->preset;

        // A deque keeps its elements in place when it grows at the end, which the pointers in
        // m_Current and in the host depend on.
        CRecord& record = m_Records.emplace_back();
        record.preset.presetNumber = static_cast<SInt32>(number);
        // Null until the string exists, so the destructor skips this record if copying the name
        // throws.
        record.preset.presetName = nullptr;
        record.name = text;
        record.preset.presetName = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
        // Set last, so a throw leaves the previous record current.
        m_Current[slot] = &record;
        return &record.preset;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

} // namespace CorvelExt::AUPlugin

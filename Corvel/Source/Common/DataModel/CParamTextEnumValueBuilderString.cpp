#include "DataModel/CParamTextEnumValueBuilderString.h"

#include "Core/StringHelpers.h"
#include "DataModel/ParamValueFunctions.h"

namespace Corvel::DataModel::Objects {

CParamTextEnumValueBuilderString::CParamTextEnumValueBuilderString(IParamInfo* target, IParamValueToText* fallback)
    : CCaptureString("")
    , m_EnumConverter(nullptr, 0)
    , m_pFallback(fallback)
    , m_pTarget(target)
    , m_TargetListener(this, &CParamTextEnumValueBuilderString::OnTargetChanged)
{
    if (m_pTarget == nullptr)
        return;
    if (m_pFallback != nullptr)
        m_pTarget->SetValueToText(m_pFallback, false);
    m_pTarget->GetEventProvider().Connect(m_TargetListener);
}

CParamTextEnumValueBuilderString::~CParamTextEnumValueBuilderString()
{
    Disconnect();
    delete m_pFallback;
}

void CParamTextEnumValueBuilderString::ApplyValue(const char* text)
{
    CCaptureString::ApplyValue(text);
    Rebuild();
}

void CParamTextEnumValueBuilderString::SetOutOfBoundsText(const char* text)
{
    m_EnumConverter.SetOutOfBoundsText(text);
    Rebuild();
}

void CParamTextEnumValueBuilderString::SetCaseSensitive(bool caseSensitive)
{
    m_EnumConverter.SetCaseSensitive(caseSensitive);
}

void CParamTextEnumValueBuilderString::Disconnect()
{
    if (m_pTarget == nullptr)
        return;
    IParamInfo* target = m_pTarget;
    Core::ICommand* listener = &m_TargetListener;
    target->GetEventProvider().Disconnect(listener, false);
    m_pTarget = nullptr;
    const IParamValueToText* current = target->GetValueToText();
    if (current == &m_EnumConverter || (current != nullptr && current == m_pFallback))
    {
        if (IParamValueToText* copy = current->Clone())
            target->SetValueToText(copy, true);
    }
}

void CParamTextEnumValueBuilderString::Rebuild()
{
    if (m_pTarget == nullptr)
        return;
    const char* text = Core::NonNullString(GetStoredValue());
    const std::int32_t firstIndex = RoundToInt32(m_pTarget->GetMinValue());
    m_EnumConverter.SetItems(text, firstIndex);
    if (text[0] == '\0' && m_pFallback != nullptr)
    {
        m_pTarget->SetValueToText(m_pFallback, false);
        return;
    }
    m_pTarget->SetValueToText(&m_EnumConverter, false);
    m_pTarget->SetMaxValue(static_cast<double>(Core::CountStringOccurrences(text, ";")) + firstIndex);
}

void CParamTextEnumValueBuilderString::OnTargetChanged()
{
    if (m_pTarget == nullptr)
        return;
    const std::int32_t firstIndex = RoundToInt32(m_pTarget->GetMinValue());
    if (firstIndex != m_EnumConverter.GetFirstIndex())
        m_EnumConverter.SetItems(Core::NonNullString(GetStoredValue()), firstIndex);
}

} // namespace Corvel::DataModel::Objects

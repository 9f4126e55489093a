/*
 * Joins the source texts in source order and writes the one result into every target; a changed
 * separator ends in UpdateAfterSettingChange.
 */
#include "DataModel/CMultipleCaptureStringLink.h"

namespace Corvel::DataModel::Objects {

CMultipleCaptureStringLink::~CMultipleCaptureStringLink()
{
    // Done here because a virtual call no longer reaches this class's Update once its destructor
    // has finished.
    SetEnabled(false);
    Disconnect();
}

void CMultipleCaptureStringLink::SetSeparator(const char* separator)
{
    if (separator == nullptr)
        separator = "";
    if (m_Separator == separator)
        return;
    m_Separator = separator;
    UpdateAfterSettingChange();
}

const char* CMultipleCaptureStringLink::GetSeparator() const
{
    return m_Separator.GetString();
}

// The origin is written too: its echo is stopped by the updating flag.
void CMultipleCaptureStringLink::Update(const ISourceString*)
{
    // Without sources the targets keep their text instead of being emptied.
    if (GetSourceCount() == 0)
        return;
    Core::CCharString joined;
    for (std::size_t i = 0; i < GetSourceCount(); ++i)
    {
        if (i > 0)
            joined.Append(m_Separator);
        joined.Append(GetSourceAt(i)->GetValue());
    }
    for (std::size_t i = 0; i < GetTargetCount(); ++i)
        GetTargetAt(i)->SetValue(joined.GetString());
}

} // namespace Corvel::DataModel::Objects

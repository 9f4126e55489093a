/*
 * Keeps a record in step with a live sub-skin widget, in both directions. Reading refreshes the
 * record from the widget, and the costly model state is saved again only after a model change
 * marked it dirty. Writing picks either the given record or the element's own default, stores it
 * and asks the widget to reload from it. Widget and model events are passed on as value changes
 * until Disconnect cuts the link, after which the last record is all that remains.
 */
#include "AppEngine/SkinUI/CSubSkinPersistentWrapper.h"

#include "AppEngine/SkinUI/CGUISubSkinLightWidget.h"
#include "Core/INotify.h"
#include "System/PathHelpers.h"

#include <cstring>

namespace Corvel::AppEngine
{

CSubSkinPersistentWrapper::CSubSkinPersistentWrapper(CGUISubSkinLightWidget& widget, const char* ownInlineText,
                                                     const char* skinFolder)
    : m_pWidget(&widget),
      m_OwnInlineText(ownInlineText),
      m_SkinFolder(skinFolder),
      m_Record(widget.GetSkinData().GetSkinModel().GetCustomPropertyValueFactory())
{
    // Normalized once here, since absolute paths are normalized too before they are compared with
    // it.
    System::NormalizePath(m_SkinFolder);
    widget.GetSourceChangedEvent().Connect(m_SourceCommand);
    widget.GetInlineTextChangedEvent().Connect(m_TextCommand);
    if (Core::IEventProvider* changed = widget.GetSkinData().GetSkinModel().GetPersistentValueChangedEvent())
        changed->Connect(m_ModelCommand);
}

CSubSkinPersistentWrapper::~CSubSkinPersistentWrapper()
{
    Disconnect();
}

void CSubSkinPersistentWrapper::Disconnect()
{
    // The destructor calls this again after an explicit call; the null widget makes the second
    // call do nothing.
    if (m_pWidget == nullptr)
        return;
    m_pWidget->GetSourceChangedEvent().DisconnectAll(&m_SourceCommand);
    m_pWidget->GetInlineTextChangedEvent().DisconnectAll(&m_TextCommand);
    if (Core::IEventProvider* changed = m_pWidget->GetSkinData().GetSkinModel().GetPersistentValueChangedEvent())
        changed->DisconnectAll(&m_ModelCommand);
    m_pWidget = nullptr;
}

const DataModel::Objects::IDynamicPropertyValue& CSubSkinPersistentWrapper::GetStoredValue() const
{
    // With the widget gone, the record as last read or applied is the value.
    if (m_pWidget == nullptr)
        return m_Record;
    if (m_StateDirty)
    {
        m_Record.GetState().Clear();
        m_pWidget->SaveStateTo(m_Record.GetState());
        m_StateDirty = false;
    }
    // Source and type are cheap to read, so they are refreshed on every call and need no dirty
    // flag.
    m_Record.SetSource(m_pWidget->GetSourceText());
    m_Record.SetSourceType(m_pWidget->GetSourceType());
    return m_Record;
}

bool CSubSkinPersistentWrapper::IsTrusted(const CSubSkinPersistentData& record) const
{
    // Inline text must equal the element's own exactly; one changed character refuses it.
    if (record.GetSourceType() == CSubSkinPersistentData::kTextSource)
        return record.GetSource() == m_OwnInlineText;
    if (record.GetSourceType() != CSubSkinPersistentData::kFileSource || record.GetSource().IsEmpty())
        return false;
    // A copy, because the path helpers rewrite their argument while the record has to keep its
    // text.
    Core::CCharString path = record.GetSource();
    if (!System::IsAbsolutePath(path.GetString()))
        return System::JoinPathInsideFolder(path, m_SkinFolder.IsEmpty() ? nullptr : m_SkinFolder.GetString());
    // An absolute path must lie inside the folder and stay there.
    System::NormalizePath(path);
    if (m_SkinFolder.IsEmpty() || !System::MakeRelativePath(path, m_SkinFolder.GetString()))
        return false;
    // The path is relative to the folder by now, so one that climbs out begins with "..": for
    // folder "/a/skins", "/a/other/x" becomes "../other/x" and is refused.
    return std::strncmp(path.GetString(), "..", 2) != 0;
}

void CSubSkinPersistentWrapper::ApplyValue(const DataModel::Objects::IDynamicPropertyValue& value)
{
    if (m_pWidget == nullptr)
        return;
    // While this is set, OnModelChanged ignores the model's signals, so values changed by the
    // reload itself are not reported as edits.
    m_Applying = true;
    const CSubSkinPersistentData* record = CSubSkinPersistentData::Cast(value);
    if (record != nullptr && IsTrusted(*record))
    {
        m_Record.SetSourceType(record->GetSourceType());
        m_Record.SetSource(record->GetSource().GetString());
        m_Record.GetState() = record->GetState();
        // The state may come from a record made for another model, so it is given the initialisers
        // of this one.
        m_Record.GetState().SetPropertyInitProvider(
            m_pWidget->GetSkinData().GetSkinModel().GetCustomPropertyValueFactory());
    }
    else
    {
        // Foreign inline skins would run their scripts and HTTP actions on load.
        m_Record.SetSourceType(CSubSkinPersistentData::kFileSource);
        m_Record.SetSource(m_pWidget->GetDefaultSource());
        m_Record.GetState().Clear();
    }
    m_pWidget->RequestReload(m_Record.GetSource().GetString(), m_Record.GetSourceType(), &m_Record.GetState());
    // The record already holds the state just requested, so the next read need not save it from
    // the widget again.
    m_StateDirty = false;
    m_Applying = false;
}

void CSubSkinPersistentWrapper::NotifyChanged()
{
    if (auto* notify = dynamic_cast<Core::INotify*>(&GetValueChangedEvent()))
        notify->Notify();
}

void CSubSkinPersistentWrapper::OnSourceChanged()
{
    NotifyChanged();
}

void CSubSkinPersistentWrapper::OnModelChanged()
{
    // Source changes have no such guard: they are reported even during ApplyValue.
    if (m_Applying)
        return;
    m_StateDirty = true;
    NotifyChanged();
}

} // namespace Corvel::AppEngine

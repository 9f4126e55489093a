/*
 * Keeps the rendered text of one parameter current. Changes of the value, the descriptor or the
 * template all end in Update, which renders again and notifies only if the text differs.
 */
#include "DataModel/CBaseParamTextViewer.h"

namespace Corvel::DataModel::Controls {

CBaseParamTextViewer::CBaseParamTextViewer(const ViewedObject* object)
    : m_DataToText("%.1f", false, "{as_string}")
    , m_ValueListener(this, &CBaseParamTextViewer::OnChanged)
    , m_InfoListener(this, &CBaseParamTextViewer::OnChanged)
{
    if (object != nullptr)
    {
        // Decided once, for the object given here: 3 reads "3" instead of "3.0". Binding another
        // object later does not change the format.
        const std::int32_t type = object->GetInfo().GetValueType();
        if (type == Objects::kParamBoolean || type == Objects::kParamInteger || type == Objects::kParamBinary)
            m_DataToText.GetValueToText().SetFormat("%.0f");
    }
    // The same listener serves the template and the object's value. DetachFromObject removes it
    // from the object only, so template changes are followed until destruction.
    m_DataToText.GetEventProvider().Connect(m_ValueListener);
    SetViewedObject(object);
}

CBaseParamTextViewer::~CBaseParamTextViewer()
{
    // Reaches into the bound object, which must therefore still exist.
    DetachFromObject();
    m_DataToText.GetEventProvider().DisconnectAll(&m_ValueListener);
}

Core::IEventProvider& CBaseParamTextViewer::GetValueChangedEvent() const { return m_TextChangedEvent; }

const char* CBaseParamTextViewer::GetValue() const { return m_Text.GetString(); }

const CBaseParamTextViewer::ViewedObject* CBaseParamTextViewer::GetViewedObject() const { return m_pObject; }

bool CBaseParamTextViewer::Update()
{
    if (m_pObject == nullptr)
        return true;
    char* rendered = nullptr;
    m_DataToText.Convert(*m_pObject, rendered);
    // Out of memory: the former text stays.
    if (rendered == nullptr)
        return true;
    Core::CCharString text(rendered, true);
    // Many value changes render alike: with "%.1f", 0.51 and 0.52 both give "0.5", and the
    // listeners are left alone.
    if (text != m_Text)
    {
        m_Text = text;
        m_TextChangedEvent.Notify();
    }
    return true;
}

void CBaseParamTextViewer::Disconnect()
{
    SetViewedObject(nullptr);
}

void CBaseParamTextViewer::SetViewedObject(const ViewedObject* object)
{
    DetachFromObject();
    m_pObject = object;
    // Unbinding ends before Update, so the last rendered text stays readable.
    if (object == nullptr)
        return;
    object->GetValueChangedEvent().Connect(m_ValueListener);
    object->GetInfo().GetEventProvider().Connect(m_InfoListener);
    Update();
}

void CBaseParamTextViewer::StoreText(const char* text)
{
    // The next Update compares its rendering with this text and stays silent if they are equal.
    m_Text = text;
}

void CBaseParamTextViewer::NotifyTextChanged()
{
    m_TextChangedEvent.Notify();
}

void CBaseParamTextViewer::DetachFromObject()
{
    if (m_pObject == nullptr)
        return;
    m_pObject->GetValueChangedEvent().DisconnectAll(&m_ValueListener);
    m_pObject->GetInfo().GetEventProvider().DisconnectAll(&m_InfoListener);
}

void CBaseParamTextViewer::OnChanged()
{
    Update();
}

} // namespace Corvel::DataModel::Controls

#pragma once

#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "Core/IUpdate.h"
#include "Core/TCommand.h"
#include "DataModel/CParamDataToText.h"
#include "DataModel/IParamTextViewer.h"

namespace Corvel::DataModel::Controls {

// The text of one parameter object (not owned), rendered through a template
// ("{as_string}" unless changed) and kept current as the value, the descriptor or
// the template change. The owner binds none before the object dies. Main thread
// only.
class CBaseParamTextViewer : public virtual IParamTextViewer, public virtual Core::IUpdate
{
public:
    using ViewedObject = TIConstCaptureObject<double, Objects::IConstParamInfo>;

    // A stepped parameter given here has its numbers rendered without decimals.
    explicit CBaseParamTextViewer(const ViewedObject* object = nullptr);
    CBaseParamTextViewer(const CBaseParamTextViewer&) = delete;
    CBaseParamTextViewer& operator=(const CBaseParamTextViewer&) = delete;
    ~CBaseParamTextViewer() override;

    Core::IEventProvider& GetValueChangedEvent() const override;
    // Never null: empty until an object was rendered.
    const char* GetValue() const override;
    const ViewedObject* GetViewedObject() const override;
    // Re-renders; notifies value-changed when the text differs.
    bool Update() override;
    void Disconnect() override;
    void SetViewedObject(const ViewedObject* object) override;

    // The template and number formatting, for the widget to set.
    Objects::CParamDataToText& GetDataToText() { return m_DataToText; }

protected:
    // Stores a text without notifying.
    void StoreText(const char* text);
    // Tells the listeners that the text changed, whether or not it did.
    void NotifyTextChanged();
    // The gesture events, used by the text control.
    Core::CEventProvider& GetOwnCaptureBegunEvent() const { return m_CaptureBegunEvent; }
    Core::CEventProvider& GetOwnCaptureEndedEvent() const { return m_CaptureEndedEvent; }

private:
    void DetachFromObject();
    void OnChanged();

    Objects::CParamDataToText m_DataToText;
    Core::CCharString m_Text;
    const ViewedObject* m_pObject = nullptr;
    mutable Core::CEventProvider m_TextChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    Core::TCommand<CBaseParamTextViewer> m_ValueListener;
    Core::TCommand<CBaseParamTextViewer> m_InfoListener;
};

} // namespace Corvel::DataModel::Controls

#pragma once

#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/TIConstCaptureObject.h"

namespace Corvel::DataModel::Controls {

// Stands in for a string object (not owned): reads go to it and its value changes
// are repeated, so a widget stays bound while the object behind is exchanged or
// absent. Without an object it answers an empty descriptor and null texts. The
// owner binds none before the object dies. Main thread only.
class CBaseStringViewer : public virtual TIConstCaptureObject<const char*, Objects::IConstStringInfo>
{
public:
    using ViewedObject = TIConstCaptureObject<const char*, Objects::IConstStringInfo>;

    explicit CBaseStringViewer(const ViewedObject* object = nullptr);
    CBaseStringViewer(const CBaseStringViewer&) = delete;
    CBaseStringViewer& operator=(const CBaseStringViewer&) = delete;
    ~CBaseStringViewer() override;

    Core::IEventProvider& GetValueChangedEvent() const override;
    const char* GetValue() const override;
    const IConstObjectInfo& GetObjectInfo() const override;
    const Objects::IConstStringInfo& GetInfo() const override;
    char* GetValueAsText() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    bool IsCaptured() const override;

    // Notifies value-changed only when the new object's text differs from the
    // former one's; binding none notifies nothing.
    void SetViewedObject(const ViewedObject* object);
    const ViewedObject* GetViewedObject() const { return m_pObject; }

protected:
    // The gesture state, which only the control changes: set and unset tell whether
    // the state changed; the control notifies in its own order.
    bool SetCaptured(bool captured);
    Core::CEventProvider& GetOwnCaptureBegunEvent() const { return m_CaptureBegunEvent; }
    Core::CEventProvider& GetOwnCaptureEndedEvent() const { return m_CaptureEndedEvent; }

private:
    void OnObjectValueChanged();

    bool m_Captured = false;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    mutable Core::CEventProvider m_ValueChangedEvent;
    const ViewedObject* m_pObject = nullptr;
    Core::TCommand<CBaseStringViewer> m_ValueListener;
    Objects::CStringInfo m_EmptyInfo;
};

} // namespace Corvel::DataModel::Controls

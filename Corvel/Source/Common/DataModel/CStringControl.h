#pragma once

#include "DataModel/CBaseStringViewer.h"
#include "DataModel/IDisconnect.h"
#include "DataModel/TICaptureObject.h"
#include "DataModel/TIConnect.h"

namespace Corvel::DataModel::Controls {

// The writable string stand-in: writes and gestures go to the controlled object
// (not owned) when there is one; the control's own gesture state and events change
// in any case. The owner binds none before the object dies. Main thread only.
class CStringControl : public CBaseStringViewer,
                       public virtual TICaptureObject<const char*, Objects::IConstStringInfo>,
                       public virtual Core::TIConnect<TICaptureObject<const char*, Objects::IConstStringInfo>>,
                       public virtual Core::IDisconnect
{
public:
    using ControlledObject = TICaptureObject<const char*, Objects::IConstStringInfo>;

    explicit CStringControl(ControlledObject* object = nullptr);

    void SetValue(const char* text) override;
    void BeginCapture() override;
    void EndCapture() override;
    // False without an object.
    bool SetValueFromText(const char* text) override;
    // Null unbinds.
    void Connect(ControlledObject* object) override;
    void Disconnect() override;

    ControlledObject* GetControlledObject() const { return m_pControlled; }

private:
    ControlledObject* m_pControlled = nullptr;
};

} // namespace Corvel::DataModel::Controls

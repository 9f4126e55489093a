#pragma once

#include "AppEngine/SkinUI/CSubSkinPersistentData.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/IDisconnect.h"
#include "DataModel/TCaptureObject.h"

namespace Corvel::AppEngine
{

class CGUISubSkinLightWidget;

// The custom property that keeps a sub-skin with the enclosing skin's state: its value is
// the sub-skin's source and model state, and a value written reloads the sub-skin. Values
// come from presets, pastes and host sessions: inline text is taken only when it is the
// element's own, a file only inside the enclosing skin's folder; anything else reloads
// the element's own file with an empty state. Main thread only.
class CSubSkinPersistentWrapper
    : public DataModel::TCaptureObject<DataModel::Objects::IConstCustomPropertyInfo,
                                       DataModel::Objects::CCustomPropertyInfo, Core::CEventProvider>,
      public Core::IDisconnect
{
public:
    // Not owned. The inline text is the element's own; the folder is where its files may lie.
    CSubSkinPersistentWrapper(CGUISubSkinLightWidget& widget, const char* ownInlineText, const char* skinFolder);
    ~CSubSkinPersistentWrapper() override;
    CSubSkinPersistentWrapper(const CSubSkinPersistentWrapper&) = delete;
    CSubSkinPersistentWrapper& operator=(const CSubSkinPersistentWrapper&) = delete;

    void Disconnect() override;

protected:
    const DataModel::Objects::IDynamicPropertyValue& GetStoredValue() const override;
    void ApplyValue(const DataModel::Objects::IDynamicPropertyValue& value) override;

private:
    // Whether a stored record may be shown as it is.
    bool IsTrusted(const CSubSkinPersistentData& record) const;
    void NotifyChanged();
    void OnSourceChanged();
    void OnModelChanged();

    CGUISubSkinLightWidget* m_pWidget;
    Core::CCharString m_OwnInlineText;
    Core::CCharString m_SkinFolder;
    mutable CSubSkinPersistentData m_Record;
    mutable bool m_StateDirty = true;
    bool m_Applying = false;
    Core::TCommand<CSubSkinPersistentWrapper> m_SourceCommand{this, &CSubSkinPersistentWrapper::OnSourceChanged};
    Core::TCommand<CSubSkinPersistentWrapper> m_TextCommand{this, &CSubSkinPersistentWrapper::OnSourceChanged};
    Core::TCommand<CSubSkinPersistentWrapper> m_ModelCommand{this, &CSubSkinPersistentWrapper::OnModelChanged};
};

} // namespace Corvel::AppEngine

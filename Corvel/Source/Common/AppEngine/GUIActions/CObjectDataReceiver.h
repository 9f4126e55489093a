#pragma once

#include "AppEngine/GUIActions/CBaseGUIAction.h"
#include "Core/CCharString.h"
#include "DataModel/IDisconnect.h"
#include "GUI/IClipboardDataReceiver.h"
#include "Runtime/IDynamicObject.h"

#include <array>

namespace Corvel::AppEngine::GUIActions
{

// Takes a model object's data from a clipboard, of the one type name that a provider
// of the same applicative type and object kind writes (see CObjectDataProvider).
class CObjectDataReceiver : public virtual GUI::IClipboardDataReceiver, public virtual Core::IDisconnect
{
public:
    Containers::IConstValueIterator<const char*>* GetTypes() override;
    bool CanLoadData(System::IClipboard* clipboard) override;
    // False, with the object unchanged, without an object and for data that is missing,
    // does not parse or is of another kind.
    bool LoadData(System::IClipboard* clipboard) override;
    ~CObjectDataReceiver() override = default;
    // The object is not owned; the type name follows it.
    virtual void SetObject(Runtime::IDynamicObject* object);
    virtual void ClearObject();
    void Disconnect() override { ClearObject(); }
    // The skin model's "alive" parameter, lowered while the object changes; not owned.
    void SetAliveParam(IParam* param) { m_pAliveParam = param; }

    void SetApplicativeType(const char* type) { m_ApplicativeType = type; }
    void SetContext(const char* context) { m_Context = context; }
    const char* GetTypeName() const { return m_TypeName[0].GetString(); }

private:
    bool LoadInto(System::IClipboard& clipboard, Runtime::IDynamicObject& object);

    Core::CCharString m_Context;
    Core::CCharString m_ApplicativeType;
    IParam* m_pAliveParam = nullptr;              // not owned
    Runtime::IDynamicObject* m_pObject = nullptr; // not owned
    std::array<Core::CCharString, 1> m_TypeName;
};

} // namespace Corvel::AppEngine::GUIActions

#pragma once

#include "AppEngine/IAppModelConnect.h"
#include "AppEngine/ISkinModel.h"

namespace Corvel::AppEngine
{

// The model connection of the link step: finds the objects of the built model.
class CLinkAppModel : public virtual IAppModelConnect
{
public:
    explicit CLinkAppModel(ISkinModel& model) : m_Model(model) {}

    Runtime::IDynamicObject* GetObject(const char* identifier) override;
    System::IThreadInvoker* GetThreadInvoker() override { return m_Model.GetThreadInvoker(); }
    System::ITimerProvider* GetTimerProvider() override { return m_Model.GetTimerProvider(); }

protected:
    ISkinModel& GetModel() const { return m_Model; }

private:
    ISkinModel& m_Model;
};

} // namespace Corvel::AppEngine

#pragma once

#include "AppEngine/CLinkAppModel.h"
#include "AppEngine/ISkinModelExposure.h"

namespace Corvel::AppEngine
{

// The model connection of the pre-parse pass: every identifier asked for is marked as
// required, so that the build pass creates that object, and nothing is found yet.
class CPreProAppModel : public CLinkAppModel
{
public:
    CPreProAppModel(ISkinModel& model, ISkinModelExposure& required)
        : CLinkAppModel(model), m_Required(required)
    {
    }

    Runtime::IDynamicObject* GetObject(const char* identifier) override;

private:
    ISkinModelExposure& m_Required;
};

} // namespace Corvel::AppEngine

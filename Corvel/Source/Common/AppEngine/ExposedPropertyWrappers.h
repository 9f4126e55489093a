#pragma once

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/ISkinModel.h"
#include "AppEngine/ModelTagRegistration.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/TCaptureValueWrapper.h"
#include "DataModel/TConstCaptureValueWrapper.h"

#include <string>
#include <type_traits>

// Properties of run-time objects (a recorder's paused state, a collection's count, a
// link's reverse flag, a refresh period...) that a skin reads or drives as model
// objects named by the object's identifier, "." and the property's name. The getter
// and setter are the object's own; the wrapper owns its capture state and, unless the
// object has its own value-changed event, an event that it raises after each write.

namespace Corvel::AppEngine
{

// Writable parameter property: reads convert T to double (booleans give 0 or 1), writes
// truncate toward zero for integers and pass true for any non-zero number for booleans.
template <class Host, class T, class SetT = T>
using TParamPropertyWrapper =
    DataModel::TCaptureValueWrapper<Host, DataModel::Objects::IConstParamInfo, DataModel::Objects::CParamInfo, T, SetT>;

template <class Host, class T>
using TConstParamPropertyWrapper =
    DataModel::TConstCaptureValueWrapper<Host, DataModel::Objects::IConstParamInfo, DataModel::Objects::CParamInfo, T>;

template <class Host>
using TConstStringPropertyWrapper = DataModel::TConstCaptureValueWrapper<Host, DataModel::Objects::IConstStringInfo,
                                                                         DataModel::Objects::CStringInfo, const char*>;

template <class Host>
using TStringPropertyWrapper = DataModel::TCaptureValueWrapper<Host, DataModel::Objects::IConstStringInfo,
                                                               DataModel::Objects::CStringInfo, const char*, const char*>;

// The identifier, "." and the property's name.
std::string PropertyPath(const char* identifier, const char* property);

// A boolean 0..1 whose two texts are the ";"-separated list (for instance
// "running;paused"), defaulting to the current state.
void MakeSwitchPropertyInfo(DataModel::Objects::CParamInfo& info, const char* texts, bool current);

// An integer min..max defaulting to current, printed as "%.0f" with the unit (may be null).
void MakeIntegerPropertyInfo(DataModel::Objects::CParamInfo& info, double min, double max, double current,
                             const char* unit);

// Enters a property wrapper under path, owned by the factory's model, as the kind its
// type has: writable parameter, read-only parameter, string or read-only string. Only when the skin names
// path is anything made: make() then creates the wrapper (null when memory runs out),
// the wrapper's descriptor gets path as its name and configure(descriptor) fills the
// rest, answering whether its attributes were read. True when nothing was required.
template <class Make, class Configure>
bool ExposeProperty(CSkinModelFactory& factory, const std::string& path, Make make, Configure configure)
{
    if (path.empty() || !IsObjectRequired(factory, path.c_str()))
        return true;
    ISkinModel* model = factory.GetModel();
    if (model == nullptr)
        return false;
    auto* wrapper = make();
    if (wrapper == nullptr)
        return false;
    using Wrapper = std::remove_pointer_t<decltype(wrapper)>;
    wrapper->GetInfo().SetName(path.c_str());
    const bool configured = configure(wrapper->GetInfo());
    bool added = false;
    if constexpr (std::is_convertible_v<Wrapper*, ISkinModel::ICaptureParam*>)
        added = model->AddParam(path.c_str(), wrapper, factory.GetRequiredObjects(), 1);
    else if constexpr (std::is_convertible_v<Wrapper*, ISkinModel::IConstCaptureParam*>)
        added = model->AddConstParam(path.c_str(), wrapper, factory.GetRequiredObjects(), 1);
    else if constexpr (std::is_convertible_v<Wrapper*, ISkinModel::ICaptureString*>)
        added = model->AddString(path.c_str(), wrapper, factory.GetRequiredObjects(), 1);
    else
    {
        static_assert(std::is_convertible_v<Wrapper*, ISkinModel::IConstCaptureString*>,
                      "a property is a parameter or a string");
        added = model->AddConstString(path.c_str(), wrapper, factory.GetRequiredObjects(), 1);
    }
    return added && configured;
}

} // namespace Corvel::AppEngine

/*
 * Turns the calls a plug-in's edit controller makes into calls on the parameter collection. Edit
 * gestures look up one parameter adapter, an edited value goes to the collection as a whole, and a
 * restart request may refresh the values. Those paths all start by loading the collection pointer,
 * and once Disconnect has stored null they skip the work but still report success.
 */
#include "Audio/VST3Host/CVST3ComponentHandler.h"

#include "Audio/VST3Host/CVST3HostParamsAdapter.h"

namespace Corvel::Audio::VST3Host
{

namespace
{

// The cast to Interface matters: each interface base has its own address inside the object, so the
// caller must get the pointer of the one it asked for. A match takes one reference for the caller.
template <class Interface, class Self> bool Answer(Self* self, const char* iid, void** obj)
{
    if (!Interface::iid.Equals(iid))
        return false;
    self->addRef();
    *obj = static_cast<Interface*>(self);
    return true;
}

} // namespace

CVST3ComponentHandler::CVST3ComponentHandler(CVST3HostParamsAdapter* params) : m_pParams(params) {}

CVST3ComponentHandler::~CVST3ComponentHandler() = default;

VST3::tresult CVST3ComponentHandler::queryInterface(const char* iid, void** obj)
{
    if (obj == nullptr)
        return VST3::kInvalidArgument;
    // The chain stops at the first match, so a successful query adds a single reference.
    if (iid != nullptr &&
        (Answer<VST3::IComponentHandler>(this, iid, obj) || Answer<VST3::IUnitHandler>(this, iid, obj) ||
         Answer<VST3::IComponentHandler2>(this, iid, obj)))
        return VST3::kResultOk;
    return CFObject::queryInterface(iid, obj);
}

// Each interface base declares its own addRef and release; these overrides lead them all to the
// one count in CFObject.
VST3::uint32 CVST3ComponentHandler::addRef()
{
    return CFObject::addRef();
}

VST3::uint32 CVST3ComponentHandler::release()
{
    return CFObject::release();
}

const char* CVST3ComponentHandler::GetClassName() const
{
    return kClassName;
}

const char* CVST3ComponentHandler::GetBaseClassName() const
{
    return CFObject::kClassName;
}

VST3::tresult CVST3ComponentHandler::notifyUnitSelection(VST3::UnitID)
{
    return VST3::kResultOk;
}

VST3::tresult CVST3ComponentHandler::notifyProgramListChange(VST3::ProgramListID, VST3::int32)
{
    return VST3::kResultOk;
}

VST3::tresult CVST3ComponentHandler::beginEdit(VST3::ParamID id)
{
    // Loaded once into a local, so the null test and the use see the same pointer even if
    // Disconnect runs in between.
    if (CVST3HostParamsAdapter* params = m_pParams.load(std::memory_order_acquire))
    {
        // An id that yields no adapter is ignored, and the controller still gets kResultOk.
        if (CVST3HostParamAdapter* param = params->GetAdapter(params->FindAutomatableIndex(id)))
            param->BeginCapture();
    }
    return VST3::kResultOk;
}

VST3::tresult CVST3ComponentHandler::performEdit(VST3::ParamID id, VST3::ParamValue valueNormalized)
{
    if (CVST3HostParamsAdapter* params = m_pParams.load(std::memory_order_acquire))
        params->OnParamValueChanged(id, valueNormalized);
    return VST3::kResultOk;
}

VST3::tresult CVST3ComponentHandler::endEdit(VST3::ParamID id)
{
    if (CVST3HostParamsAdapter* params = m_pParams.load(std::memory_order_acquire))
    {
        if (CVST3HostParamAdapter* param = params->GetAdapter(params->FindAutomatableIndex(id)))
            param->EndCapture();
    }
    return VST3::kResultOk;
}

VST3::tresult CVST3ComponentHandler::restartComponent(VST3::int32 flags)
{
    // The flags are a bit mask, so a request that combines this bit with others still refreshes
    // the values.
    if ((flags & VST3::kParamValuesChanged) != 0)
        if (CVST3HostParamsAdapter* params = m_pParams.load(std::memory_order_acquire))
            params->RefreshValues();
    return VST3::kResultOk;
}

VST3::tresult CVST3ComponentHandler::setDirty(VST3::TBool)
{
    return VST3::kResultOk;
}

VST3::tresult CVST3ComponentHandler::requestOpenEditor(VST3::FIDString)
{
    return VST3::kNotImplemented;
}

VST3::tresult CVST3ComponentHandler::startGroupEdit()
{
    return VST3::kResultOk;
}

VST3::tresult CVST3ComponentHandler::finishGroupEdit()
{
    return VST3::kResultOk;
}

void CVST3ComponentHandler::Disconnect()
{
    // The release store pairs with the acquire loads in the edit calls.
    m_pParams.store(nullptr, std::memory_order_release);
}

} // namespace Corvel::Audio::VST3Host

#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include <boost/unordered_map.hpp>

#include "Containers/IConstValueIterator.h"
#include "Core/CCharStringHash.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCaptureSurface.h"
#include "DataModel/CConstantToCaptureParamAdapter.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/TIConstCaptureObjectWrapper.h"
#include "Math/TIParametrizedFunction.h"

namespace Corvel::DataModel::Objects
{

// A read-only model object whose value is a compiled formula over other model
// objects: every named variable of the formula is bound to the read-only parameter,
// curve or surface of that name, kept equal to its value, and each change of a source
// is passed on as one value-changed notification. Edit gestures of the sources are
// counted: the first to begin and the last to end are passed on. The object's own
// captured flag is never set. Single-threaded: bindings react on the notifying thread.
//
// TFunction is the formula's function interface (IConstant, IFunction or
// IBinaryFunction), TBase the value object built over the compiled function without
// owning it, TWrapper the read-only interface with IDisconnect.
template <class TFunction, class TBase, class TWrapper>
class TParametrizedCaptureObject : public TBase, public TWrapper
{
public:
    using IFormula = Math::TIParametrizedFunction<TFunction>;
    using IConstParam = TIConstCaptureObject<double, IConstParamInfo>;

    // Takes the compiled formula over (null gives the value object's default and
    // binds nothing).
    explicit TParametrizedCaptureObject(IFormula* formula)
        : TBase(formula != nullptr ? formula->GetFunction() : nullptr, 0), m_pFormula(formula)
    {
    }

    ~TParametrizedCaptureObject() override
    {
        Disconnect();
        // The value object only borrows the compiled function: it goes with the formula.
        m_pFormula.reset();
    }

    TParametrizedCaptureObject(const TParametrizedCaptureObject&) = delete;
    TParametrizedCaptureObject& operator=(const TParametrizedCaptureObject&) = delete;

    // Binding of one variable to a source; a name bound again replaces its binding.
    void ConnectParam(const char* name, IConstParam& object) { Bind(m_Params, name, object); }
    void ConnectCurve(const char* name, IConstCaptureCurve& object) { Bind(m_Curves, name, object); }
    void ConnectSurface(const char* name, IConstCaptureSurface& object) { Bind(m_Surfaces, name, object); }

    // Every binding goes; the variables keep their last values and the object stays
    // readable.
    void Disconnect() override
    {
        m_SourceCaptureCount = 0;
        m_Params.clear();
        m_Curves.clear();
        m_Surfaces.clear();
    }

    // The compiled formula (its names are what the creator binds); null when none.
    const IFormula* GetFormula() const { return m_pFormula.get(); }
    std::int32_t GetSourceCaptureCount() const { return m_SourceCaptureCount; }

private:
    template <class IObject> class THandler
    {
    public:
        THandler(TParametrizedCaptureObject& owner, const char* name, IObject& object)
            : m_Owner(owner), m_Name(name != nullptr ? name : ""), m_Object(object),
              m_CaptureBegun(this, &THandler::OnCaptureBegun),
              m_CaptureEnded(this, &THandler::OnCaptureEnded), m_ValueChanged(this, &THandler::OnValueChanged)
        {
            m_Object.GetCaptureBegunEvent().Connect(m_CaptureBegun);
            m_Object.GetCaptureEndedEvent().Connect(m_CaptureEnded);
            m_Object.GetValueChangedEvent().Connect(m_ValueChanged);
        }

        ~THandler()
        {
            m_Object.GetCaptureBegunEvent().DisconnectAll(&m_CaptureBegun);
            m_Object.GetCaptureEndedEvent().DisconnectAll(&m_CaptureEnded);
            m_Object.GetValueChangedEvent().DisconnectAll(&m_ValueChanged);
        }

        THandler(const THandler&) = delete;
        THandler& operator=(const THandler&) = delete;

        const char* GetName() const { return m_Name.c_str(); }
        IObject& GetObject() const { return m_Object; }

        void OnValueChanged() { m_Owner.PushValue(m_Name.c_str(), m_Object); }
        void OnCaptureBegun() { m_Owner.SourceCaptureBegun(); }
        void OnCaptureEnded() { m_Owner.SourceCaptureEnded(); }

    private:
        TParametrizedCaptureObject& m_Owner;
        std::string m_Name;
        IObject& m_Object;
        Core::TCommand<THandler> m_CaptureBegun;
        Core::TCommand<THandler> m_CaptureEnded;
        Core::TCommand<THandler> m_ValueChanged;
    };

    // Keyed by the binding's own copy of the name.
    template <class IObject>
    using THandlerMap = boost::unordered_map<const char*, std::unique_ptr<THandler<IObject>>,
                                             CoreUtilities::CCharStringHash, CoreUtilities::CCharEquals>;

    template <class IObject> void Bind(THandlerMap<IObject>& map, const char* name, IObject& object)
    {
        if (name == nullptr)
            return;
        // The old binding's listeners go before the new ones connect; the count of
        // gestures it reported stays.
        map.erase(name);
        std::unique_ptr<THandler<IObject>> handler(new (std::nothrow) THandler<IObject>(*this, name, object));
        if (!handler)
            return;
        if (object.IsCaptured())
            SourceCaptureBegun();
        PushValue(handler->GetName(), object);
        const char* key = handler->GetName();
        map.emplace(key, std::move(handler));
    }

    bool SetVariable(const char* name, const IConstParam& object)
    {
        return m_pFormula->SetParameter(name, object.GetValue());
    }
    bool SetVariable(const char* name, const IConstCaptureCurve& object)
    {
        return m_pFormula->SetFunction(name, &object.GetValue());
    }
    bool SetVariable(const char* name, const IConstCaptureSurface& object)
    {
        return m_pFormula->SetBinaryFunction(name, &object.GetValue());
    }

    template <class IObject> void PushValue(const char* name, const IObject& object)
    {
        if (m_pFormula != nullptr && SetVariable(name, object))
            NotifyValueChanged();
    }

    void SourceCaptureBegun()
    {
        if (m_SourceCaptureCount++ == 0)
            this->m_CaptureBegunEvent.Notify();
    }

    void SourceCaptureEnded()
    {
        if (--m_SourceCaptureCount == 0)
            this->m_CaptureEndedEvent.Notify();
    }

    void NotifyValueChanged()
    {
        if constexpr (std::is_base_of_v<CConstantToCaptureParamAdapter, TBase>)
            this->m_ValueChangedEvent.Notify();
        else
            this->m_Value.GetEventProvider().Notify();
    }

    std::unique_ptr<IFormula> m_pFormula;
    THandlerMap<IConstParam> m_Params;
    THandlerMap<IConstCaptureCurve> m_Curves;
    THandlerMap<IConstCaptureSurface> m_Surfaces;
    std::int32_t m_SourceCaptureCount = 0;
};

using CFormulaCaptureParam = TParametrizedCaptureObject<Math::IConstant, CConstantToCaptureParamAdapter,
                                                        TIConstCaptureObjectWrapper<double, IConstParamInfo>>;
using CFormulaCaptureCurve =
    TParametrizedCaptureObject<Math::IFunction, CCaptureCurve,
                               TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>>;
using CFormulaCaptureSurface =
    TParametrizedCaptureObject<Math::IBinaryFunction, CCaptureSurface,
                               TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>>;

extern template class TParametrizedCaptureObject<Math::IConstant, CConstantToCaptureParamAdapter,
                                                 TIConstCaptureObjectWrapper<double, IConstParamInfo>>;
extern template class TParametrizedCaptureObject<
    Math::IFunction, CCaptureCurve, TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>>;
extern template class TParametrizedCaptureObject<
    Math::IBinaryFunction, CCaptureSurface,
    TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>>;

} // namespace Corvel::DataModel::Objects

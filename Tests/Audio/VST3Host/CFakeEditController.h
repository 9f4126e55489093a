/*
 * Answers edit-controller calls from two parallel vectors, the fixed parameter table and one
 * current normalised value per row. Calls that name a parameter by id first turn it into a row
 * index through Find, and two conversion helpers do the arithmetic for the text and plain-value
 * calls alike. The knobs are plain members read by the interface methods, so a test sets them
 * before the host makes the call they should change. Handler and view are borrowed pointers. Only
 * the call counters and the reference count are atomic, so the rest expects calls that do not
 * overlap.
 */
#pragma once

// A hosted plug-in's edit controller for the host side's tests: parameters come from a
// table, every call is counted, and knobs make chosen calls fail or echo an edit back
// through the component handler the way real controllers do. Plain values map linearly
// onto the table's range. Reference counting is counted but never frees: the test owns it.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/VST3/VST3Controller.h"
#include "Platform/VST3/VST3Text.h"

namespace Corvel::Audio::VST3Host::TestSupport
{

struct FakeParam
{
    VST3::ParamID id = 0;
    std::string title;
    std::string units;
    VST3::int32 stepCount = 0;
    // Becomes the current value at construction and stays the reported default afterwards; it is
    // not clamped to 0..1.
    double defaultNormalized = 0.0;
    VST3::int32 flags = VST3::ParameterInfo::kCanAutomate;
    double minPlain = 0.0;
    double maxPlain = 1.0;
};

// A parameter of the table with only id and flags given.
inline FakeParam MakeFakeParam(VST3::ParamID id, VST3::int32 flags)
{
    // Id 7 gives the title "Param 7", no units and a plain range of 0 to 1, so its plain and
    // normalised values coincide.
    FakeParam param;
    param.id = id;
    param.title = "Param " + std::to_string(id);
    param.flags = flags;
    return param;
}

class CFakeEditController : public VST3::IEditController
{
public:
    struct Calls
    {
        std::atomic<int> getParameterCount{0};
        std::atomic<int> getParameterInfo{0};
        std::atomic<int> getParamStringByValue{0};
        std::atomic<int> getParamValueByString{0};
        std::atomic<int> normalizedParamToPlain{0};
        std::atomic<int> plainParamToNormalized{0};
        std::atomic<int> getParamNormalized{0};
        std::atomic<int> setParamNormalized{0};
        std::atomic<int> setComponentHandler{0};
        std::atomic<int> createView{0};
        std::atomic<int> other{0};

        // Every call but addRef, release and queryInterface.
        int Total() const
        {
            return getParameterCount + getParameterInfo + getParamStringByValue + getParamValueByString +
                   normalizedParamToPlain + plainParamToNormalized + getParamNormalized + setParamNormalized +
                   setComponentHandler + createView + other;
        }
        void Reset()
        {
            // Atomics cannot be copied, so the counters are reset through pointers. A counter
            // added to the struct has to join this list and the sum in Total, or it keeps its old
            // count.
            for (std::atomic<int>* counter :
                 {&getParameterCount, &getParameterInfo, &getParamStringByValue, &getParamValueByString,
                  &normalizedParamToPlain, &plainParamToNormalized, &getParamNormalized, &setParamNormalized,
                  &setComponentHandler, &createView, &other})
                counter->store(0);
        }
    };

    explicit CFakeEditController(std::vector<FakeParam> params) : m_Params(std::move(params))
    {
        // Read m_Params here, not params, which has already been moved from. The loop keeps one
        // value per row, in table order.
        m_Values.reserve(m_Params.size());
        for (const FakeParam& param : m_Params)
            m_Values.push_back(param.defaultNormalized);
    }

    // ---- knobs ----
    void FailParameterInfoAt(VST3::int32 index) { m_FailInfo.insert(index); }
    // Keyed by table row, not by parameter id, and a row once marked stays marked for the object's
    // life.
    void FailStringByValueAt(VST3::int32 index) { m_FailString.insert(index); }
    void FailValueByString(bool fail) { m_FailValueByString = fail; }
    // setParamNormalized calls the handler's performEdit with the new value first.
    void EchoPerformEdit(bool echo) { m_Echo = echo; }
    // What createView answers (one reference more each time); null by default.
    void SetView(VST3::IPlugView* view) { m_pView = view; }
    // A plug-in-side change that tells nobody.
    void SetNormalizedDirect(VST3::int32 index, double value)
    {
        // No range check: the index must be a valid row. Neither a counter nor the handler is
        // touched.
        m_Values[static_cast<std::size_t>(index)] = value;
    }

    // ---- state ----
    double GetNormalizedAt(VST3::int32 index) const { return m_Values[static_cast<std::size_t>(index)]; }
    VST3::IComponentHandler* GetHandler() const { return m_pHandler; }
    // Starts at 1 for the test's own reference, so a host that has released all it took leaves 1.
    int GetRefCount() const { return m_RefCount; }
    Calls& GetCalls() { return m_Calls; }
    const std::vector<FakeParam>& GetParams() const { return m_Params; }

    // ---- FUnknown ----
    VST3::tresult queryInterface(const char* iid, void** obj) override
    {
        if (obj == nullptr)
            return VST3::kInvalidArgument;
        if (iid != nullptr && (VST3::FUnknown::iid.Equals(iid) || VST3::IPluginBase::iid.Equals(iid) ||
                               VST3::IEditController::iid.Equals(iid)))
        {
            // The caller receives a counted reference and owes one release for it.
            addRef();
            *obj = static_cast<VST3::IEditController*>(this);
            return VST3::kResultOk;
        }
        *obj = nullptr;
        return VST3::kNoInterface;
    }
    VST3::uint32 addRef() override { return static_cast<VST3::uint32>(++m_RefCount); }
    // Reaching zero deletes nothing, and one release too many shows as -1 in GetRefCount.
    VST3::uint32 release() override { return static_cast<VST3::uint32>(--m_RefCount); }

    // ---- IPluginBase ----
    VST3::tresult initialize(VST3::FUnknown*) override { return Other(); }
    VST3::tresult terminate() override { return Other(); }

    // ---- IEditController ----
    VST3::tresult setComponentState(VST3::IBStream*) override { return Other(); }
    VST3::tresult setState(VST3::IBStream*) override { return Other(); }
    VST3::tresult getState(VST3::IBStream*) override { return Other(); }

    VST3::int32 getParameterCount() override
    {
        ++m_Calls.getParameterCount;
        // Rows marked by FailParameterInfoAt still count, so a host meets a failing index inside
        // the announced range.
        return static_cast<VST3::int32>(m_Params.size());
    }

    VST3::tresult getParameterInfo(VST3::int32 index, VST3::ParameterInfo& info) override
    {
        ++m_Calls.getParameterInfo;
        if (index < 0 || index >= static_cast<VST3::int32>(m_Params.size()) || m_FailInfo.count(index) != 0)
            return VST3::kInvalidArgument;
        const FakeParam& param = m_Params[static_cast<std::size_t>(index)];
        // Start from a fresh struct so nothing from an earlier row is left in a reused one.
        info = VST3::ParameterInfo{};
        info.id = param.id;
        VST3::CopyToString128(param.title.c_str(), info.title);
        VST3::CopyToString128(param.title.c_str(), info.shortTitle);
        VST3::CopyToString128(param.units.c_str(), info.units);
        info.stepCount = param.stepCount;
        info.defaultNormalizedValue = param.defaultNormalized;
        info.unitId = VST3::kRootUnitId;
        info.flags = param.flags;
        return VST3::kResultOk;
    }

    // "<plain> <units>" with three decimals, so that it differs from the host's own format.
    VST3::tresult getParamStringByValue(VST3::ParamID id, VST3::ParamValue normalized,
                                        VST3::TChar* string) override
    {
        ++m_Calls.getParamStringByValue;
        const int index = Find(id);
        if (index < 0 || m_FailString.count(index) != 0)
            return VST3::kResultFalse;
        char text[64];
        // With a range of -60 to 0, a normalised 0.25 gives -45 and the text -45.000. snprintf
        // cuts a number too long for the buffer instead of running past its end.
        std::snprintf(text, sizeof text, "%.3f", ToPlainAt(index, normalized));
        return VST3::CopyToString128(text, string) ? VST3::kResultOk : VST3::kResultFalse;
    }

    // Reads a plain number.
    VST3::tresult getParamValueByString(VST3::ParamID id, VST3::TChar* string,
                                        VST3::ParamValue& normalized) override
    {
        ++m_Calls.getParamValueByString;
        const int index = Find(id);
        if (index < 0 || m_FailValueByString)
            return VST3::kResultFalse;
        const std::string text = VST3::ToUTF8(string);
        char* end = nullptr;
        const double plain = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use: "12.5 dB" reads as 12.5, while "abc"
        // or empty text leaves end at the start and fails with normalized untouched.
        if (end == text.c_str())
            return VST3::kResultFalse;
        normalized = ToNormalizedAt(index, plain);
        return VST3::kResultOk;
    }

    VST3::ParamValue normalizedParamToPlain(VST3::ParamID id, VST3::ParamValue normalized) override
    {
        ++m_Calls.normalizedParamToPlain;
        const int index = Find(id);
        // An unknown id hands the value back unchanged, since this call has no way to report an
        // error.
        return index < 0 ? normalized : ToPlainAt(index, normalized);
    }

    VST3::ParamValue plainParamToNormalized(VST3::ParamID id, VST3::ParamValue plain) override
    {
        ++m_Calls.plainParamToNormalized;
        const int index = Find(id);
        return index < 0 ? plain : ToNormalizedAt(index, plain);
    }

    VST3::ParamValue getParamNormalized(VST3::ParamID id) override
    {
        ++m_Calls.getParamNormalized;
        const int index = Find(id);
        return index < 0 ? 0.0 : m_Values[static_cast<std::size_t>(index)];
    }

    VST3::tresult setParamNormalized(VST3::ParamID id, VST3::ParamValue value) override
    {
        ++m_Calls.setParamNormalized;
        const int index = Find(id);
        if (index < 0)
            return VST3::kInvalidArgument;
        // Store before the echo, so a handler that reads the parameter back during performEdit
        // sees the new value. With the echo on, a handler that calls setParamNormalized from
        // performEdit would land here again.
        m_Values[static_cast<std::size_t>(index)] = value;
        if (m_Echo && m_pHandler != nullptr)
            m_pHandler->performEdit(id, value);
        return VST3::kResultOk;
    }

    VST3::tresult setComponentHandler(VST3::IComponentHandler* handler) override
    {
        ++m_Calls.setComponentHandler;
        // Kept without a reference, so the handler must outlive the echoes or be replaced by null
        // first.
        m_pHandler = handler;
        return VST3::kResultOk;
    }

    VST3::IPlugView* createView(VST3::FIDString) override
    {
        ++m_Calls.createView;
        // The extra reference belongs to the caller; SetView itself took none.
        if (m_pView != nullptr)
            m_pView->addRef();
        return m_pView;
    }

private:
    VST3::tresult Other()
    {
        ++m_Calls.other;
        return VST3::kResultOk;
    }

    // The first parameter with the id, -1 when none has it.
    int Find(VST3::ParamID id) const
    {
        // Ids are expected to be unique: a second row with the same id can be listed by index but
        // not reached by id.
        for (std::size_t i = 0; i < m_Params.size(); ++i)
            if (m_Params[i].id == id)
                return static_cast<int>(i);
        return -1;
    }

    double ToPlainAt(int index, double normalized) const
    {
        const FakeParam& param = m_Params[static_cast<std::size_t>(index)];
        // Not clamped: with a range of 0 to 10, a normalised 1.5 gives 15.
        return param.minPlain + normalized * (param.maxPlain - param.minPlain);
    }

    double ToNormalizedAt(int index, double plain) const
    {
        const FakeParam& param = m_Params[static_cast<std::size_t>(index)];
        const double range = param.maxPlain - param.minPlain;
        // A row whose bounds are equal would divide by zero, so it maps to 0.0.
        return range != 0.0 ? (plain - param.minPlain) / range : 0.0;
    }

    std::vector<FakeParam> m_Params;
    // Same length and order as m_Params; one index serves both.
    std::vector<double> m_Values;
    std::set<VST3::int32> m_FailInfo;
    std::set<VST3::int32> m_FailString;
    bool m_Echo = false;
    bool m_FailValueByString = false;
    VST3::IComponentHandler* m_pHandler = nullptr;
    VST3::IPlugView* m_pView = nullptr;
    std::atomic<int> m_RefCount{1};
    Calls m_Calls;
};

} // namespace Corvel::Audio::VST3Host::TestSupport

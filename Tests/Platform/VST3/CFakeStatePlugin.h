#pragma once

// A plug-in's component and edit controller that only keep state, for the tests of preset
// files and state streams. Each keeps the bytes it was given and counts the calls; knobs make
// getState or setState fail. setState reads in small pieces until the stream reports its end,
// as plug-ins that do not know their state's size do. Reference counts never free: the test
// owns the objects.

#include <atomic>
#include <string>
#include <vector>

#include "Platform/VST3/FUnknownHelpers.h"
#include "Platform/VST3/VST3Controller.h"

namespace VST3::TestSupport
{

// Everything the stream yields until a read gives nothing; false when a read fails.
inline bool ReadToEnd(IBStream* stream, std::string& bytes)
{
    bytes.clear();
    if (stream == nullptr)
        return false;
    char piece[7];
    for (;;)
    {
        int32 got = 0;
        if (stream->read(piece, sizeof piece, &got) != kResultOk)
            return false;
        if (got <= 0)
            return true;
        bytes.append(piece, static_cast<std::size_t>(got));
    }
}

inline bool WriteWhole(IBStream* stream, const std::string& bytes)
{
    if (stream == nullptr)
        return false;
    if (bytes.empty())
        return true;
    int32 written = 0;
    return stream->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written) == kResultOk &&
           written == static_cast<int32>(bytes.size());
}

class CFakeStateComponent : public IComponent
{
public:
    std::string state;          // what getState writes
    std::string received;       // what the last setState read
    bool failGetState = false;
    bool refuseState = false;
    int setStateCalls = 0;
    int getStateCalls = 0;

    tresult queryInterface(const char* iid, void** obj) override
    {
        if (obj != nullptr && iid != nullptr && IPluginBase::iid.Equals(iid))
        {
            addRef();
            *obj = static_cast<IPluginBase*>(this);
            return kResultOk;
        }
        return AnswerOwn<IComponent>(this, iid, obj);
    }
    uint32 addRef() override { return ++m_Refs; }
    uint32 release() override { return --m_Refs; }
    tresult initialize(FUnknown*) override { return kResultOk; }
    tresult terminate() override { return kResultOk; }
    tresult getControllerClassId(TUID) override { return kResultFalse; }
    tresult setIoMode(IoMode) override { return kResultOk; }
    int32 getBusCount(MediaType, BusDirection) override { return 0; }
    tresult getBusInfo(MediaType, BusDirection, int32, BusInfo&) override { return kResultFalse; }
    tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kResultFalse; }
    tresult activateBus(MediaType, BusDirection, int32, TBool) override { return kResultFalse; }
    tresult setActive(TBool) override { return kResultOk; }
    tresult setState(IBStream* stream) override
    {
        ++setStateCalls;
        if (!ReadToEnd(stream, received))
            return kResultFalse;
        return refuseState ? kResultFalse : kResultOk;
    }
    tresult getState(IBStream* stream) override
    {
        ++getStateCalls;
        if (failGetState)
            return kResultFalse;
        return WriteWhole(stream, state) ? kResultOk : kResultFalse;
    }

private:
    std::atomic<uint32> m_Refs{1};
};

class CFakeStateController : public IEditController
{
public:
    std::string state;            // what getState writes
    std::string received;         // what the last setState read
    std::string componentState;   // what the last setComponentState read
    bool failGetState = false;
    bool refuseState = false;
    int setStateCalls = 0;
    int setComponentStateCalls = 0;
    int otherCalls = 0;

    tresult queryInterface(const char* iid, void** obj) override { return AnswerOwn<IEditController>(this, iid, obj); }
    uint32 addRef() override { return ++m_Refs; }
    uint32 release() override { return --m_Refs; }
    tresult initialize(FUnknown*) override { return Other(); }
    tresult terminate() override { return Other(); }
    tresult setComponentState(IBStream* stream) override
    {
        ++setComponentStateCalls;
        return ReadToEnd(stream, componentState) ? kResultOk : kResultFalse;
    }
    tresult setState(IBStream* stream) override
    {
        ++setStateCalls;
        if (!ReadToEnd(stream, received))
            return kResultFalse;
        return refuseState ? kResultFalse : kResultOk;
    }
    tresult getState(IBStream* stream) override
    {
        if (failGetState)
            return kResultFalse;
        return WriteWhole(stream, state) ? kResultOk : kResultFalse;
    }
    int32 getParameterCount() override { return Other(), 0; }
    tresult getParameterInfo(int32, ParameterInfo&) override { return Other(); }
    tresult getParamStringByValue(ParamID, ParamValue, TChar*) override { return Other(); }
    tresult getParamValueByString(ParamID, TChar*, ParamValue&) override { return Other(); }
    ParamValue normalizedParamToPlain(ParamID, ParamValue value) override { return Other(), value; }
    ParamValue plainParamToNormalized(ParamID, ParamValue value) override { return Other(), value; }
    ParamValue getParamNormalized(ParamID) override { return Other(), 0.0; }
    tresult setParamNormalized(ParamID, ParamValue) override { return Other(); }
    tresult setComponentHandler(IComponentHandler*) override { return Other(); }
    IPlugView* createView(FIDString) override { return Other(), nullptr; }

private:
    tresult Other()
    {
        ++otherCalls;
        return kResultFalse;
    }
    std::atomic<uint32> m_Refs{1};
};

} // namespace VST3::TestSupport

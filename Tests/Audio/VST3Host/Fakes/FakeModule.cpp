// Small VST3 modules for the hosting tests, one per compile definition:
//   FAKE_SINGLE     one single-object plug-in (component, processor, controller, connection point)
//   FAKE_SCAN       a component whose getControllerClassId fails, two "Component Controller Class" entries
//   FAKE_PLAIN      a factory without IPluginFactory2
//   FAKE_EQ         sub-category "Fx|EQ"; its view offers no X11 embedding
//   FAKE_PROGRAMS   component and controller apart; a program list of three programs
//   FAKE_REFUSING   ModuleEntry returns false
//   FAKE_TWINS      two audio classes with a controller class between them
// Every call the host makes is journaled (FakeProbe.h) so that tests can check order and values.

#include "Platform/VST3/VST3Controller.h"
#include "Platform/VST3/VST3Text.h"
#include "Tests/Audio/VST3Host/Fakes/FakeProbe.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// C linkage keeps the names unmangled, so that a host can look them up by name in the loaded
// library. The visibility attribute exports them even when the module is built with hidden
// symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace FakeVST3
{
namespace
{

using namespace VST3;

// ---- Journal, blobs and switches: module-wide, alive until the process ends -------------

struct CModuleRecord
{
    // Guards the members below. It is not recursive, so code that holds it must not call Journal,
    // Flag, Blob or SetBlob.
    std::mutex lock;
    std::vector<FakeEvent> events;
    // The two states start with six recognisable bytes each, so a test can read a state before
    // setting one. The two empty entries are filled by what the host passes in.
    std::map<std::string, std::vector<char>> blobs{{"component.state", {'c', 'o', 'm', 'p', '-', '0'}},
                                                   {"controller.state", {'c', 't', 'r', 'l', '-', '0'}},
                                                   {"controller.componentState", {}},
                                                   {"host.name", {}}};
    std::map<std::string, int32> flags;
    // Belongs together with hookContext: both are set and read under one lock.
    IFakeProbe::Hook hook = nullptr;
    void* hookContext = nullptr;
};

CModuleRecord& Record()
{
    // Created on first use, which C++ makes thread-safe, and not destroyed at exit, so a late
    // release during shutdown can still journal.
    static auto* record = new CModuleRecord; // outlives every object of the module
    return *record;
}

// Counts plug-in objects and views but not the factory, so zero means that the host released
// whatever it created.
std::atomic<int32> g_LiveObjects{0};

void Journal(const char* role, const char* call, int32 id = 0, double value = 0.0,
             const void* pointer = nullptr)
{
    FakeEvent event{};
    // Joins role and call into names such as "component.setState"; a name too long for the field
    // is cut, but stays terminated.
    std::snprintf(event.name, sizeof(event.name), "%s.%s", role, call);
    event.id = id;
    event.value = value;
    event.pointer = pointer;
    IFakeProbe::Hook hook = nullptr;
    void* context = nullptr;
    {
        std::lock_guard guard(Record().lock);
        Record().events.push_back(event);
        // Hook and context are copied under the lock and the call is made after it is released.
        // The hook may therefore use the probe, for example to read events or set a flag, without
        // a deadlock. The event is already in the journal by then.
        hook = Record().hook;
        context = Record().hookContext;
    }
    if (hook != nullptr)
        hook(event, context);
}

int32 Flag(const char* name)
{
    std::lock_guard guard(Record().lock);
    // Looks the name up without inserting it. A flag that was not set reads as 0, so a test sets
    // just the ones it needs.
    auto found = Record().flags.find(name);
    return found == Record().flags.end() ? 0 : found->second;
}

std::vector<char> Blob(const char* name)
{
    std::lock_guard guard(Record().lock);
    // Returns a copy, so the lock is not held while the bytes go to a host's stream. An unknown
    // name yields an empty blob and creates the entry.
    return Record().blobs[name];
}

void SetBlob(const char* name, std::vector<char> bytes)
{
    std::lock_guard guard(Record().lock);
    Record().blobs[name] = std::move(bytes);
}

// Everything from the stream's position to its end.
bool ReadAll(IBStream* stream, std::vector<char>& bytes)
{
    if (stream == nullptr)
        return false;
    bytes.clear();
    char buffer[256];
    for (;;)
    {
        // The end is a successful read of no bytes. With a stream that fills the buffer, 300 bytes
        // arrive as 256, 44 and 0. Another result code fails the whole read, even after some bytes
        // arrived; the callers then drop what was collected.
        int32 got = 0;
        if (stream->read(buffer, sizeof(buffer), &got) != kResultOk)
            return false;
        if (got <= 0)
            return true;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

bool WriteAll(IBStream* stream, std::vector<char> bytes)
{
    if (stream == nullptr)
        return false;
    int32 written = 0;
    // Nothing to write is a success and does not touch the stream.
    if (bytes.empty())
        return true;
    // One call has to take all the bytes; a short write counts as a failure.
    return stream->write(bytes.data(), static_cast<int32>(bytes.size()), &written) == kResultOk &&
           written == static_cast<int32>(bytes.size());
}

// ---- The plug-in objects ------------------------------------------------------------------

enum class Role
{
    Single,    // component and controller in one object
    Component, // component and processor only
    Controller // controller only
};

const char* RoleName(Role role)
{
    // Gives the first part of the journal names, so tests depend on these exact words.
    switch (role)
    {
    case Role::Single:
        return "single";
    case Role::Component:
        return "component";
    case Role::Controller:
        return "controller";
    }
    return "?";
}

// A view that embeds in the platform type it is built for.
class CFakeView final : public IPlugView
{
public:
    // Keeps the pointer without copying the text, so it must stay valid as long as the view, as a
    // string literal does.
    explicit CFakeView(const char* platformType) : m_PlatformType(platformType)
    {
        ++g_LiveObjects;
        Journal("view", "created");
    }

    tresult queryInterface(const char* iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        if (iid != nullptr && (FUnknown::iid.Equals(iid) || IPlugView::iid.Equals(iid)))
        {
            // The reference handed out belongs to the caller, who has to release it.
            addRef();
            *obj = static_cast<IPlugView*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++m_Refs; }
    uint32 release() override
    {
        // The new count is kept in a local because the object may be gone by the time it is
        // returned.
        const uint32 left = --m_Refs;
        if (left == 0)
        {
            Journal("view", "destroyed");
            --g_LiveObjects;
            delete this;
        }
        return left;
    }

    tresult isPlatformTypeSupported(FIDString type) override
    {
        // Needs an exact match, so a view built for "HWND" answers kResultFalse to a host that
        // asks for X11 embedding.
        return type != nullptr && std::strcmp(type, m_PlatformType) == 0 ? kResultOk : kResultFalse;
    }
    tresult attached(void*, FIDString) override { return kResultOk; }
    tresult removed() override { return kResultOk; }
    tresult onWheel(float) override { return kResultOk; }
    tresult onKeyDown(char16, int16, int16) override { return kResultFalse; }
    tresult onKeyUp(char16, int16, int16) override { return kResultFalse; }
    tresult getSize(ViewRect* size) override
    {
        if (size == nullptr)
            return kInvalidArgument;
        *size = ViewRect{0, 0, 320, 200};
        return kResultOk;
    }
    tresult onSize(ViewRect*) override { return kResultOk; }
    tresult onFocus(TBool) override { return kResultOk; }
    tresult setFrame(IPlugFrame*) override { return kResultOk; }
    tresult canResize() override { return kResultFalse; }
    tresult checkSizeConstraint(ViewRect*) override { return kResultOk; }

private:
    const char* m_PlatformType;
    // Starts with the reference that createView passes to its caller.
    std::atomic<uint32> m_Refs{1};
};

// One class plays all three roles. It inherits every interface in each of them, and queryInterface
// decides by role which ones a host gets to see. The interfaces share one reference count, and the
// journal entries carry the role's name, so a test can tell a separate controller from a single
// object.
class CFakePlugin final : public IComponent,
                          public IAudioProcessor,
                          public IEditController,
                          public IEditController2,
                          public IConnectionPoint,
                          public IUnitInfo
{
public:
    CFakePlugin(Role role, int32 instance) : m_Role(role), m_Instance(instance)
    {
        ++g_LiveObjects;
        Journal(RoleName(m_Role), "created", m_Instance);
    }

    // ---- FUnknown ----
    tresult queryInterface(const char* iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        *obj = nullptr;
        if (iid == nullptr)
            return kNoInterface;
        // The single object passes both tests, a split half just one. A separate component asked
        // for IEditController thus answers kNoInterface, and a host has to create the controller
        // from its own class.
        const bool component = m_Role != Role::Controller;
        const bool controller = m_Role != Role::Component;
        void* found = nullptr;
        // FUnknown is reachable through several bases, so the cast must name one. A role always
        // takes the same one, since COM-style identity requires the same FUnknown pointer from
        // every query on an object.
        if (FUnknown::iid.Equals(iid) || IPluginBase::iid.Equals(iid))
            found = component ? static_cast<void*>(static_cast<IComponent*>(this))
                              : static_cast<void*>(static_cast<IEditController*>(this));
        else if (component && IComponent::iid.Equals(iid))
            found = static_cast<IComponent*>(this);
        else if (component && IAudioProcessor::iid.Equals(iid))
            found = static_cast<IAudioProcessor*>(this);
        else if (controller && IEditController::iid.Equals(iid))
            found = static_cast<IEditController*>(this);
        else if (controller && HasPrograms() && IEditController2::iid.Equals(iid))
            found = static_cast<IEditController2*>(this);
        else if (controller && HasPrograms() && IUnitInfo::iid.Equals(iid))
            found = static_cast<IUnitInfo*>(this);
        else if (IConnectionPoint::iid.Equals(iid))
            found = static_cast<IConnectionPoint*>(this);
        if (found == nullptr)
            return kNoInterface;
        addRef();
        *obj = found;
        return kResultOk;
    }
    uint32 addRef() override { return ++m_Refs; }
    uint32 release() override
    {
        // Journaled before the deletion, because the role and instance are read from the object.
        const uint32 left = --m_Refs;
        if (left == 0)
        {
            Journal(RoleName(m_Role), "destroyed", m_Instance);
            --g_LiveObjects;
            delete this;
        }
        return left;
    }

    // ---- IPluginBase ----
    tresult initialize(FUnknown* context) override
    {
        // Comes before the failure below, so a refused initialization shows in the journal too,
        // along with the context pointer the host passed.
        Journal(RoleName(m_Role), "initialize", m_Instance, 0.0, context);
        // Affects the separate component alone: a single object or a controller initializes
        // normally even with the flag set.
        if (m_Role == Role::Component && Flag("failComponentInitialize") != 0)
            return kResultFalse;
        // Asks the host for its name and stores it as UTF-8 in "host.name". A context that is null
        // or offers no IHostApplication leaves the blob as it was, and initialization still
        // succeeds.
        IHostApplication* host = nullptr;
        if (context != nullptr &&
            context->queryInterface(IHostApplication::iid.bytes, reinterpret_cast<void**>(&host)) ==
                kResultOk &&
            host != nullptr)
        {
            String128 name{};
            if (host->getName(name) == kResultOk)
            {
                const std::string text = ToUTF8(name);
                SetBlob("host.name", std::vector<char>(text.begin(), text.end()));
            }
            // Returns the reference that queryInterface added; without this the host's context
            // would appear to be still in use.
            host->release();
        }
        return kResultOk;
    }
    tresult terminate() override
    {
        Journal(RoleName(m_Role), "terminate", m_Instance);
        return kResultOk;
    }

    // ---- IComponent ----
    tresult getControllerClassId(TUID classId) override
    {
#if defined(FAKE_PROGRAMS)
        // This variant alone names its controller's class. The others answer kNotImplemented,
        // whether the controller is the same object or one of several separate classes.
        kProgramsController.CopyTo(classId);
        return kResultOk;
#else
        (void)classId;
        return kNotImplemented;
#endif
    }
    tresult setIoMode(IoMode) override
    {
        return kResultOk;
    }
    int32 getBusCount(MediaType type, BusDirection) override
    {
        // One audio bus in each direction and no event buses.
        return type == kAudio ? 1 : 0;
    }
    tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override
    {
        if (type != kAudio || index != 0)
            return kInvalidArgument;
        // Resets the whole structure first, so that nothing the caller left in it shows through.
        bus = BusInfo{};
        bus.mediaType = kAudio;
        bus.direction = dir;
        bus.channelCount = 2;
        CopyToString128(dir == kInput ? "Input" : "Output", bus.name);
        bus.busType = kMain;
        bus.flags = BusInfo::kDefaultActive;
        return kResultOk;
    }
    tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override
    {
        return kNotImplemented;
    }
    tresult activateBus(MediaType, BusDirection, int32, TBool) override
    {
        return kResultOk;
    }
    tresult setActive(TBool) override
    {
        return kResultOk;
    }
    // The single object's component and controller state are one.
    tresult setState(IBStream* state) override
    {
        std::vector<char> bytes;
        // This override serves both IComponent and IEditController, whose setState has the same
        // signature. The journal entry follows the read, so an unreadable stream leaves neither an
        // entry nor a changed blob. The entry's id is the number of bytes, 6 for "comp-0".
        if (!ReadAll(state, bytes))
            return kResultFalse;
        Journal(RoleName(m_Role), "setState", static_cast<int32>(bytes.size()));
        SetBlob(StateBlob(), std::move(bytes));
        return kResultOk;
    }
    tresult getState(IBStream* state) override
    {
        // The single object follows the component's flag. The call is journaled before it fails,
        // so a test can see that the host asked.
        const bool fail = m_Role == Role::Controller ? Flag("failControllerGetState") != 0
                                                     : Flag("failComponentGetState") != 0;
        Journal(RoleName(m_Role), "getState");
        if (fail)
            return kResultFalse;
        return WriteAll(state, Blob(StateBlob())) ? kResultOk : kResultFalse;
    }

    // ---- IAudioProcessor ----
    tresult setBusArrangements(SpeakerArrangement*, int32 numIns, SpeakerArrangement*, int32 numOuts) override
    {
        // Accepts up to one bus each way and ignores the speaker layouts requested;
        // getBusArrangement reports stereo regardless.
        return numIns <= 1 && numOuts <= 1 ? kResultOk : kResultFalse;
    }
    tresult getBusArrangement(BusDirection, int32 index, SpeakerArrangement& arr) override
    {
        if (index != 0)
            return kInvalidArgument;
        arr = 0x3; // left and right
        return kResultOk;
    }
    tresult canProcessSampleSize(int32 size) override
    {
        return size == kSample32 ? kResultOk : kResultFalse;
    }
    uint32 getLatencySamples() override
    {
        return 0;
    }
    tresult setupProcessing(ProcessSetup&) override
    {
        return kResultOk;
    }
    tresult setProcessing(TBool) override
    {
        return kResultOk;
    }
    // Passes the audio through; may run on any thread, so it journals nothing.
    tresult process(ProcessData& data) override
    {
        // A call without buses or buffers is a success, as hosts may call process merely to
        // deliver parameter changes.
        if (data.numInputs < 1 || data.numOutputs < 1 || data.inputs == nullptr || data.outputs == nullptr)
            return kResultOk;
        const AudioBusBuffers& in = data.inputs[0];
        AudioBusBuffers& out = data.outputs[0];
        for (int32 c = 0; c < out.numChannels; ++c)
        {
            float* target = out.channelBuffers32 != nullptr ? out.channelBuffers32[c] : nullptr;
            // An output channel without a matching input becomes silent instead of keeping old
            // samples. With one input and two output channels, the first is copied and the second
            // is filled with zeros.
            const float* source =
                in.channelBuffers32 != nullptr && c < in.numChannels ? in.channelBuffers32[c] : nullptr;
            if (target == nullptr)
                continue;
            for (int32 i = 0; i < data.numSamples; ++i)
                target[i] = source != nullptr ? source[i] : 0.0F;
        }
        return kResultOk;
    }
    uint32 getTailSamples() override
    {
        return 0;
    }

    // ---- IEditController ----
    tresult setComponentState(IBStream* state) override
    {
        std::vector<char> bytes;
        // Kept apart from the controller's own state, so a test can compare what the host passed
        // on with what the component gave. In a single object this leaves "component.state"
        // untouched.
        if (!ReadAll(state, bytes))
            return kResultFalse;
        Journal(RoleName(m_Role), "setComponentState", static_cast<int32>(bytes.size()));
        SetBlob("controller.componentState", std::move(bytes));
        return kResultOk;
    }
    int32 getParameterCount() override
    {
        return HasPrograms() ? 2 : 1;
    }
    tresult getParameterInfo(int32 index, ParameterInfo& info) override
    {
        // Has to come before the swap below: with the index known to be 0 or 1, the swapped one
        // stays within that range too.
        if (index < 0 || index >= getParameterCount())
            return kInvalidArgument;
        info = ParameterInfo{};
        // Turns 0 into 1 and 1 into 0, which puts the program parameter ahead of the gain for
        // hosts that might rely on position.
        if (HasPrograms() && Flag("programParameterFirst") != 0)
            index = 1 - index;
        if (index == 0)
        {
            info.id = kGainParamID;
            CopyToString128("Gain", info.title);
            info.defaultNormalizedValue = 0.5;
            info.flags = ParameterInfo::kCanAutomate;
        }
        else
        {
            info.id = kProgramParamID;
            CopyToString128("Program", info.title);
            // Two steps make three values, one per program: normalized 0, 0.5 and 1. The
            // "oneProgram" flag shortens the list but does not change this number.
            info.stepCount = 2;
            // With the flag set the parameter claims unit 1, which getUnitInfo does not list, so
            // it no longer belongs to the root unit that carries the programs.
            info.unitId = Flag("programOutsideRoot") != 0 ? 1 : kRootUnitId;
            info.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
        }
        return kResultOk;
    }
    tresult getParamStringByValue(ParamID, ParamValue value, TChar* string) override
    {
        char text[32];
        // Shows the normalized value for either parameter: 0.5 becomes "0.50", and the program
        // parameter gives a number as well, not a program's name.
        std::snprintf(text, sizeof(text), "%.2f", value);
        return CopyToString128(text, string) ? kResultOk : kResultFalse;
    }
    tresult getParamValueByString(ParamID, TChar*, ParamValue&) override
    {
        return kResultFalse;
    }
    ParamValue normalizedParamToPlain(ParamID, ParamValue value) override
    {
        return value;
    }
    ParamValue plainParamToNormalized(ParamID, ParamValue value) override
    {
        return value;
    }
    ParamValue getParamNormalized(ParamID id) override
    {
        auto found = m_Values.find(id);
        // Until a value is set, this matches the defaults in getParameterInfo: 0.5 for the gain
        // and 0 for the program.
        return found == m_Values.end() ? (id == kGainParamID ? 0.5 : 0.0) : found->second;
    }
    tresult setParamNormalized(ParamID id, ParamValue value) override
    {
        // The parameter's id goes into the event's id and the value into its value, so a test can
        // follow what the host sent and in which order.
        Journal(RoleName(m_Role), "setParamNormalized", static_cast<int32>(id), value);
        m_Values[id] = value;
        return kResultOk;
    }
    tresult setComponentHandler(IComponentHandler* handler) override
    {
        // The pointer is journaled but no reference is taken, so the host's handler count stays as
        // the host left it. A null handler is recorded the same way.
        Journal(RoleName(m_Role), "setComponentHandler", 0, 0.0, handler);
        return kResultOk;
    }
    IPlugView* createView(FIDString name) override
    {
        Journal(RoleName(m_Role), "createView");
        // The request is journaled first, so asking for another kind of view is visible even
        // though it gets null.
        if (name == nullptr || std::strcmp(name, kEditorViewName) != 0)
            return nullptr;
#if defined(FAKE_SINGLE)
        // The new view's first reference goes to the caller. The EQ variant below returns a view
        // for another platform, and the remaining ones have no editor at all, which gives a host
        // three situations to handle.
        return new CFakeView(kPlatformTypeX11EmbedWindowID);
#elif defined(FAKE_EQ)
        return new CFakeView("HWND");
#else
        return nullptr;
#endif
    }

    // ---- IEditController2 ----
    tresult setKnobMode(KnobMode mode) override
    {
        Journal(RoleName(m_Role), "setKnobMode", mode);
        return kResultOk;
    }
    tresult openHelp(TBool) override
    {
        return kResultFalse;
    }
    tresult openAboutBox(TBool) override
    {
        return kResultFalse;
    }

    // ---- IConnectionPoint ----
    tresult connect(IConnectionPoint* other) override
    {
        // The other side's pointer is recorded without being referenced. Together with the
        // instance it lets a test check that both halves were connected to each other and later
        // disconnected.
        Journal(RoleName(m_Role), "connect", m_Instance, 0.0, other);
        return kResultOk;
    }
    tresult disconnect(IConnectionPoint* other) override
    {
        Journal(RoleName(m_Role), "disconnect", m_Instance, 0.0, other);
        return kResultOk;
    }
    tresult notify(IMessage*) override
    {
        return kResultOk;
    }

    // ---- IUnitInfo: one root unit with a list of three programs ----
    int32 getUnitCount() override
    {
        return 1;
    }
    tresult getUnitInfo(int32 index, UnitInfo& info) override
    {
        if (index != 0)
            return kInvalidArgument;
        info = UnitInfo{};
        info.id = kRootUnitId;
        info.parentUnitId = kNoParentUnitId;
        CopyToString128("Root", info.name);
        // Ties the root unit to the program list; getProgramListInfo reports the same id.
        info.programListId = kProgramListID;
        return kResultOk;
    }
    int32 getProgramListCount() override
    {
        return 1;
    }
    tresult getProgramListInfo(int32 index, ProgramListInfo& info) override
    {
        if (index != 0)
            return kInvalidArgument;
        info = ProgramListInfo{};
        info.id = kProgramListID;
        CopyToString128("Programs", info.name);
        // Three programs by default, of which getProgramName can name two. With the flag set, the
        // list has a single program while the parameter keeps its steps.
        info.programCount = Flag("oneProgram") != 0 ? 1 : 3;
        return kResultOk;
    }
    // The third name cannot be read.
    tresult getProgramName(ProgramListID list, int32 index, TChar* name) override
    {
        static const char* const names[] = {"Clean", "Crunch"};
        if (list != kProgramListID || index < 0 || index >= 2)
            return kResultFalse;
        return CopyToString128(names[index], name) ? kResultOk : kResultFalse;
    }
    tresult getProgramInfo(ProgramListID, int32, const char8*, TChar*) override
    {
        return kResultFalse;
    }
    tresult hasProgramPitchNames(ProgramListID, int32) override
    {
        return kResultFalse;
    }
    tresult getProgramPitchName(ProgramListID, int32, int16, TChar*) override
    {
        return kResultFalse;
    }
    UnitID getSelectedUnit() override
    {
        return kRootUnitId;
    }
    tresult selectUnit(UnitID) override
    {
        return kResultOk;
    }
    tresult getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&) override
    {
        return kResultFalse;
    }
    tresult setUnitProgramData(int32, int32, IBStream*) override
    {
        return kResultFalse;
    }

private:
    // Fixed when the module is compiled. It decides on the second parameter as well as on the
    // IEditController2 and IUnitInfo interfaces, so these appear together or not at all.
    static bool HasPrograms()
    {
#if defined(FAKE_PROGRAMS)
        return true;
#else
        return false;
#endif
    }
    const char* StateBlob() const
    {
        // The single object uses the component's blob, whichever interface the call came through.
        return m_Role == Role::Controller ? "controller.state" : "component.state";
    }

    Role m_Role;
    int32 m_Instance;
    std::atomic<uint32> m_Refs{1};
    // Has no lock of its own, so setting and getting parameters must stay on one thread.
    std::map<ParamID, double> m_Values;
};

// ---- The factory ----------------------------------------------------------------------

struct CClassEntry
{
    Iid cid;
    const char* category;
    const char* name;
    const char* subCategories;
    const char* vendor;
    const char* version;
    Role role;
    // Passed to the plug-in object and journaled as its id on creation, initialization and the
    // like, which tells apart two objects of the same role.
    int32 instance;
};

constexpr const char* kAudioClass = "Audio Module Class";
constexpr const char* kControllerClass = "Component Controller Class";
constexpr const char* kSdkVersion = "VST 3.7.9";

#if defined(FAKE_SINGLE)
// Differs from the vendor in the class entry, so a test can see which of the two a host shows.
constexpr const char* kFactoryVendor = "Fake Single Works";
const CClassEntry kClasses[] = {
    {kSingleClass, kAudioClass, "Fake Single", "Fx|Delay", "Fake Single Vendor", "1.2.3", Role::Single, 0}};
#elif defined(FAKE_SCAN)
constexpr const char* kFactoryVendor = "Fake Scan Works";
// The component names no controller class and two are on offer. The journal's instance, 1 or 2,
// shows which of them a host created.
const CClassEntry kClasses[] = {
    {kScanClass, kAudioClass, "Fake Scan", "Fx|Filter", "Fake Scan Vendor", "2.0", Role::Component, 0},
    {kScanControllerA, kControllerClass, "Fake Scan Controller A", "", "Fake Scan Vendor", "2.0",
     Role::Controller, 1},
    {kScanControllerB, kControllerClass, "Fake Scan Controller B", "", "Fake Scan Vendor", "2.0",
     Role::Controller, 2}};
#elif defined(FAKE_PLAIN)
constexpr const char* kFactoryVendor = "Fake Plain Works";
// The entry's sub-categories, vendor and version do not reach a host through the plain interface,
// because queryInterface refuses IPluginFactory2 in this variant. What remains is the factory's
// vendor.
const CClassEntry kClasses[] = {
    {kPlainClass, kAudioClass, "Fake Plain", "Fx|Delay", "Fake Plain Class Vendor", "9.9", Role::Single, 0}};
#elif defined(FAKE_EQ)
constexpr const char* kFactoryVendor = "Fake EQ Works";
const CClassEntry kClasses[] = {
    {kEQClass, kAudioClass, "Fake EQ", "Fx|EQ", "Fake EQ Vendor", "0.3", Role::Single, 0}};
#elif defined(FAKE_PROGRAMS)
constexpr const char* kFactoryVendor = "Fake Programs Works";
const CClassEntry kClasses[] = {{kProgramsClass, kAudioClass, "Fake Programs", "Fx|Reverb",
                                 "Fake Programs Vendor", "4.1", Role::Component, 0},
                                {kProgramsController, kControllerClass, "Fake Programs Controller", "",
                                 "Fake Programs Vendor", "4.1", Role::Controller, 1}};
#elif defined(FAKE_REFUSING)
constexpr const char* kFactoryVendor = "Fake Refusing Works";
// The class list is valid, so a host that ignored the refusal of ModuleEntry would find a plug-in
// here.
const CClassEntry kClasses[] = {
    {kRefusingClass, kAudioClass, "Fake Refusing", "Fx", "Fake Refusing Vendor", "1.0", Role::Single, 0}};
#elif defined(FAKE_TWINS)
constexpr const char* kFactoryVendor = "Fake Twins Works";
// The audio classes sit at positions 0 and 2, so a host that mixes up a class's position in the
// factory with its position among the audio classes picks the wrong one for the second twin.
const CClassEntry kClasses[] = {
    {kTwinAClass, kAudioClass, "Fake Twin A", "Fx", "Fake Twins Vendor", "1.0", Role::Single, 0},
    {kTwinController, kControllerClass, "Fake Twin Controller", "", "Fake Twins Vendor", "1.0",
     Role::Controller, 1},
    {kTwinBClass, kAudioClass, "Fake Twin B", "Instrument", "Fake Twins Vendor", "1.0", Role::Single, 2}};
#else
#error "one FAKE_... variant must be defined"
#endif

constexpr int32 kClassCount = static_cast<int32>(sizeof(kClasses) / sizeof(kClasses[0]));

template <std::size_t N> void CopyText(char (&target)[N], const char* text)
{
    // Cuts a text that is too long and terminates it in either case. N comes from the array
    // itself, so the limit cannot disagree with the field.
    std::snprintf(target, N, "%s", text);
}

// Never freed: hosts may keep its pointer until the process ends.
class CFakeFactory final : public IPluginFactory2, public IFakeProbe
{
public:
    tresult queryInterface(const char* iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        *obj = nullptr;
        if (iid == nullptr)
            return kNoInterface;
        // The cast goes by way of IPluginFactory2, and the same pointer answers for FUnknown,
        // which IFakeProbe could not give without breaking the object's identity.
        if (FUnknown::iid.Equals(iid) || IPluginFactory::iid.Equals(iid))
            *obj = static_cast<IPluginFactory*>(static_cast<IPluginFactory2*>(this));
#if !defined(FAKE_PLAIN)
        else if (IPluginFactory2::iid.Equals(iid))
            *obj = static_cast<IPluginFactory2*>(this);
#endif
        else if (IFakeProbe::iid.Equals(iid))
            *obj = static_cast<IFakeProbe*>(this);
        if (*obj == nullptr)
            return kNoInterface;
        addRef();
        return kResultOk;
    }
    uint32 addRef() override
    {
        return ++m_Refs;
    }
    uint32 release() override
    {
        // Reaching zero does not delete the object. The count is there to be read through
        // getFactoryReferences.
        return --m_Refs;
    }

    // ---- IPluginFactory, IPluginFactory2 ----
    tresult getFactoryInfo(PFactoryInfo* info) override
    {
        if (info == nullptr)
            return kInvalidArgument;
        *info = PFactoryInfo{};
        CopyText(info->vendor, kFactoryVendor);
        CopyText(info->url, "https://example.invalid/fake");
        CopyText(info->email, "fake@example.invalid");
        info->flags = PFactoryInfo::kUnicode;
        return kResultOk;
    }
    int32 countClasses() override
    {
        return kClassCount;
    }
    tresult getClassInfo(int32 index, PClassInfo* info) override
    {
        if (info == nullptr || index < 0 || index >= kClassCount)
            return kInvalidArgument;
        const CClassEntry& entry = kClasses[index];
        *info = PClassInfo{};
        entry.cid.CopyTo(info->cid);
        info->cardinality = PClassInfo::kManyInstances;
        CopyText(info->category, entry.category);
        CopyText(info->name, entry.name);
        // Fills the field to its last byte, leaving no terminating zero. A host must bound its
        // reading by the size of the field.
        if (Flag("unterminatedTexts") != 0)
            std::memset(info->name, 'N', sizeof(info->name));
        return kResultOk;
    }
    tresult createInstance(FIDString cid, FIDString iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        *obj = nullptr;
        for (const CClassEntry& entry : kClasses)
        {
            // The id is compared as raw bytes, not as text, although its type is that of a string.
            if (!entry.cid.Equals(cid))
                continue;
            // The object starts with one reference, queryInterface adds the caller's, and the
            // release below leaves that one. If the interface is refused, the release destroys the
            // object and the result stays null, so a failed creation leaves nothing alive but
            // journals "created" and "destroyed".
            auto* plugin = new CFakePlugin(entry.role, entry.instance);
            const tresult result = plugin->queryInterface(iid, obj);
            plugin->release(); // the creation's reference
            return result;
        }
        return kInvalidArgument;
    }
    tresult getClassInfo2(int32 index, PClassInfo2* info) override
    {
        if (info == nullptr || index < 0 || index >= kClassCount)
            return kInvalidArgument;
        const CClassEntry& entry = kClasses[index];
        *info = PClassInfo2{};
        entry.cid.CopyTo(info->cid);
        info->cardinality = PClassInfo::kManyInstances;
        CopyText(info->category, entry.category);
        CopyText(info->name, entry.name);
        CopyText(info->subCategories, entry.subCategories);
        CopyText(info->vendor, entry.vendor);
        CopyText(info->version, entry.version);
        CopyText(info->sdkVersion, kSdkVersion);
        // Overwrites three fields after they were filled in, so the rest of the entry is still
        // valid. A different letter in each shows which field a host ran over.
        if (Flag("unterminatedTexts") != 0)
        {
            std::memset(info->name, 'N', sizeof(info->name));
            std::memset(info->vendor, 'V', sizeof(info->vendor));
            std::memset(info->version, 'R', sizeof(info->version));
        }
        return kResultOk;
    }

    // ---- IFakeProbe ----
    int32 getEventCount() override
    {
        std::lock_guard guard(Record().lock);
        return static_cast<int32>(Record().events.size());
    }
    tresult getEvent(int32 index, FakeEvent* event) override
    {
        std::lock_guard guard(Record().lock);
        // Checked under the lock, since another thread may add or clear events at the same time.
        // The event is copied out, so the caller's copy survives a later clear.
        if (event == nullptr || index < 0 || index >= static_cast<int32>(Record().events.size()))
            return kInvalidArgument;
        *event = Record().events[static_cast<std::size_t>(index)];
        return kResultOk;
    }
    void clearEvents() override
    {
        std::lock_guard guard(Record().lock);
        Record().events.clear();
    }
    void setHook(Hook hook, void* context) override
    {
        std::lock_guard guard(Record().lock);
        // Changed together with its context under the lock, so Journal cannot pair a new hook with
        // an old context. A null hook turns the calls off. A call already under way may still use
        // the previous pair.
        Record().hook = hook;
        Record().hookContext = context;
    }
    int32 getBlob(FIDString which, void* buffer, int32 capacity) override
    {
        std::lock_guard guard(Record().lock);
        auto found = which != nullptr ? Record().blobs.find(which) : Record().blobs.end();
        // An unknown or null name gives -1, which tells it apart from an existing empty blob with
        // size 0.
        if (found == Record().blobs.end())
            return -1;
        const auto size = static_cast<int32>(found->second.size());
        // Copies no more than fits but returns the full size. A caller can ask with a null buffer
        // first, or see from a result above its capacity that the copy was cut short.
        if (buffer != nullptr && capacity > 0 && size > 0)
            std::memcpy(buffer, found->second.data(),
                        static_cast<std::size_t>(size < capacity ? size : capacity));
        return size;
    }
    tresult setBlob(FIDString which, const void* data, int32 size) override
    {
        // A null pointer is accepted with size 0, which empties the blob.
        if (which == nullptr || size < 0 || (size > 0 && data == nullptr))
            return kInvalidArgument;
        const auto* bytes = static_cast<const char*>(data);
        // SetBlob takes the lock itself, so this method must not hold it. A new name creates a new
        // entry.
        SetBlob(which, std::vector<char>(bytes, bytes + size));
        return kResultOk;
    }
    void setFlag(FIDString name, int32 value) override
    {
        if (name == nullptr)
            return;
        std::lock_guard guard(Record().lock);
        Record().flags[name] = value;
    }
    int32 getLiveObjects() override
    {
        return g_LiveObjects.load();
    }
    int32 getFactoryReferences() override
    {
        return static_cast<int32>(m_Refs.load());
    }

private:
    // Starts at zero instead of one, as GetPluginFactory adds the host's reference. A host that
    // releases all it took brings the count back to zero.
    std::atomic<uint32> m_Refs{0};
};

CFakeFactory& Factory()
{
    static auto* factory = new CFakeFactory;
    return *factory;
}

} // namespace
} // namespace FakeVST3

FAKE_EXPORT VST3::IPluginFactory* GetPluginFactory()
{
    auto& factory = FakeVST3::Factory();
    // The caller receives its own reference with each call, as the VST3 convention for this
    // function asks.
    factory.addRef();
    return &factory;
}

FAKE_EXPORT bool ModuleEntry(void* handle)
{
    // Journaled in the refusing variant too, so a test can see that the entry was called and with
    // which handle.
    FakeVST3::Journal("module", "entry", 0, 0.0, handle);
#if defined(FAKE_REFUSING)
    return false;
#else
    return true;
#endif
}

FAKE_EXPORT bool ModuleExit()
{
    // The record outlives the plug-in objects, so this entry can still be read, and its place in
    // the journal shows whether they were destroyed before it.
    FakeVST3::Journal("module", "exit");
    return true;
}

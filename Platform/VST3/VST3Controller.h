/*
 * Declares the abstract classes and plain records through which a host and a plug-in's editing
 * side talk. Parameter values cross in normalized form: a user's gesture leaves through the
 * component handler, while changes from the host arrive at the edit controller. The controller
 * creates the view, and the view talks back to its window through a frame that the host sets. Host
 * and plug-in are compiled apart, so the order of the virtual methods, the interface ids and the
 * record layouts are a binary contract; inserting, reordering or retyping a member breaks the
 * other side.
 */
#pragma once

// The VST3 module interface, controller part: the edit controller, MIDI mapping, units
// and programs, the host's component handler, and the editor view with its frame and
// the Linux run loop.

#include "Platform/VST3/VST3Processing.h"

namespace VST3
{

// getParameterInfo fills this by index, but the value calls address a parameter by id, so ids have
// to stay stable even when the index order changes.
struct ParameterInfo
{
    enum ParameterFlags : int32
    {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16
    };
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // Zero means continuous, and n means n + 1 discrete states. With stepCount 3 a normalized v
    // selects min(3, int(v * 4)), so 0.5 gives state 2.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};

constexpr UnitID kRootUnitId = 0;
// Id 0 is taken by the root unit, so absence needs a negative value; the root itself reports -1 as
// its parent.
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;

struct UnitInfo
{
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo
{
    ProgramListID id;
    String128 name;
    int32 programCount;
};

// Holds edges, not a size: left 10, top 20, right 110 and bottom 70 describe a view 100 wide and
// 50 high.
struct ViewRect
{
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};

class IComponentHandler : public FUnknown
{
public:
    static constexpr Iid iid{0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6};
    // An edit is a bracket: beginEdit, then performEdit as often as the value moves, then endEdit
    // with the same id. The host tells a held control from a released one by it, so a missing
    // endEdit leaves the parameter grabbed.
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    // flags is a RestartFlags mask, so several changes fit in one call: kLatencyChanged |
    // kParamTitlesChanged is 8 | 16 = 24.
    virtual tresult restartComponent(int32 flags) = 0;
};

// Obtained by querying the component handler for this id. Hosts need not offer it, so a failed
// query has to be tolerated.
class IComponentHandler2 : public FUnknown
{
public:
    static constexpr Iid iid{0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC};
    virtual tresult setDirty(TBool state) = 0;
    virtual tresult requestOpenEditor(FIDString name) = 0;
    virtual tresult startGroupEdit() = 0;
    virtual tresult finishGroupEdit() = 0;
};

class IPlugView;

class IPlugFrame : public FUnknown
{
public:
    static constexpr Iid iid{0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3};
    // The host answers by calling onSize on the same view, possibly before this call returns, so
    // the view must be ready for that re-entry.
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

class IPlugView : public FUnknown
{
public:
    static constexpr Iid iid{0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29};
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    // For the X11 type the window id itself is carried in the pointer value, so parent is cast to
    // an integer and not dereferenced.
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    // Changes the proposed rectangle in place to one the view accepts, for instance to keep an
    // aspect ratio during a drag.
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
};

// The editor's platform type on Linux: an X11 window id.
constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
// The view name an editor is asked for.
constexpr const char* kEditorViewName = "editor";

class IEditController : public IPluginBase
{
public:
    static constexpr Iid iid{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};
    // Receives the stream that the component's getState wrote, so it has to read the component's
    // format. setState and getState carry the controller's own data instead.
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, TChar* string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    // The two conversions have to undo one another: on a linear range of 10 to 100, normalized 0.5
    // is plain 55 and back again.
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    // Updates the shown value and must not report it through performEdit, since the host would
    // take the echo for a user's edit.
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* createView(FIDString name) = 0;
};

class IMidiMapping : public FUnknown
{
public:
    static constexpr Iid iid{0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5};
    // Numbers 0 to 127 are control changes, while 128 and 129 stand for aftertouch and pitch bend.
    // Without a success result id is not to be read.
    virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                ParamID& id) = 0;
};

class IUnitInfo : public FUnknown
{
public:
    static constexpr Iid iid{0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1};
    virtual int32 getUnitCount() = 0;
    virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(ProgramListID listId, int32 programIndex, TChar* name) = 0;
    virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, const char8* attributeId,
                                   TChar* attributeValue) = 0;
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                        TChar* name) = 0;
    virtual UnitID getSelectedUnit() = 0;
    virtual tresult selectUnit(UnitID unitId) = 0;
    virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                 UnitID& unitId) = 0;
    // A negative programIndex means that the first argument is a unit id; otherwise it names a
    // program list.
    virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
};

// The host's side of unit and program-list notifications.
class IUnitHandler : public FUnknown
{
public:
    static constexpr Iid iid{0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56};
    virtual tresult notifyUnitSelection(UnitID unitId) = 0;
    virtual tresult notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;
};

using KnobMode = int32;
constexpr KnobMode kCircularMode = 0;
constexpr KnobMode kRelativCircularMode = 1;
constexpr KnobMode kLinearMode = 2;

class IEditController2 : public FUnknown
{
public:
    static constexpr Iid iid{0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038};
    virtual tresult setKnobMode(KnobMode mode) = 0;
    // With onlyCheck set, the call just answers whether help exists and opens nothing.
    virtual tresult openHelp(TBool onlyCheck) = 0;
    virtual tresult openAboutBox(TBool onlyCheck) = 0;
};

// What a component and its controller send each other once connected.
class IMessage : public FUnknown
{
public:
    static constexpr Iid iid{0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613};
    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    virtual IAttributeList* getAttributes() = 0;
};

class IConnectionPoint : public FUnknown
{
public:
    static constexpr Iid iid{0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1};
    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;
};

// Linux: the host's UI-thread run loop, offered by its plug frame.
namespace Linux
{

using FileDescriptor = int;
using TimerInterval = uint64;

class IEventHandler : public FUnknown
{
public:
    static constexpr Iid iid{0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983};
    virtual void onFDIsSet(FileDescriptor fd) = 0;
};

class ITimerHandler : public FUnknown
{
public:
    static constexpr Iid iid{0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9};
    virtual void onTimer() = 0;
};

class IRunLoop : public FUnknown
{
public:
    static constexpr Iid iid{0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389};
    // Unregister a handler before destroying it, or the loop calls into freed memory.
    // Unregistering names the handler alone, not a descriptor.
    virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
};

} // namespace Linux

// The id and three 256-byte strings end at 772 and stepCount at 776, a multiple of 8, so the
// double follows without padding.
static_assert(sizeof(ParameterInfo) == 792);
static_assert(sizeof(UnitInfo) == 268);
static_assert(sizeof(ProgramListInfo) == 264);

} // namespace VST3

/*
 * Holds the named objects that a skin can reach and enters further objects around each value under
 * suffixed identifiers, such as "gain.min" for "gain". An Add method wraps the object through
 * m_Serialization, enters it in m_AllObjects if the filter admits it, adopts it if owned, and then
 * adds the derived objects, for values by way of CaptureMeta. Persistent entries are borrowed,
 * watched for changes and captured as the saved state. SetEnabled pauses and resumes the links.
 * RemoveAll first disconnects through Clear, then destroys entries before the adopted objects they
 * refer to.
 */
#include "AppEngine/CSkinModel.h"

#include "AppEngine/FindTypedObject.h"
#include "Core/CEventProviderMux.h"
#include "Core/ICommand.h"
#include "Core/INamedAttributes.h"
#include "Core/TDestroyAdapter.h"
#include "DataModel/CAction.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureParamToStringLink.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/CaptureObjectKinds.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/ICollection.h"
#include "DataModel/IConstCollection.h"
#include "DataModel/IConstObjectInfo.h"
#include "DataModel/IConstObjectsGroup.h"
#include "DataModel/IIterator.h"
#include "DataModel/INamedObjectsFactory.h"
#include "DataModel/IObjectInfo.h"
#include "DataModel/IObjectsGroup.h"
#include "DataModel/IParamInfo.h"
#include "DataModel/IValueChangedEventProvider.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TCaptureValueWrapper.h"
#include "DataModel/TConstCaptureValueWrapper.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

namespace Corvel::AppEngine
{

namespace
{

using namespace DataModel;
using namespace DataModel::Objects;
namespace IDs = DataModel::ModelInterfaceIDs;
using IConstCaptureParamT = ISkinModel::IConstCaptureParam;
using ICaptureParamT = ISkinModel::ICaptureParam;
using IConstCaptureStringT = ISkinModel::IConstCaptureString;
using ICaptureStringT = ISkinModel::ICaptureString;

// The interface ID under which AddInfo makes a parameter description available. A reader has to
// ask for this ID and treat the result as a const IConstParamInfo.
constexpr char kParamInfoID[] = "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}";

// The texts of a string model object, measured in bytes (0 for none).
class CStringLength
{
public:
    // Borrows the string, which must outlive this helper. AddStringDescription gives GetLength to
    // a CLength wrapper, so that a text length can be entered like a read-only parameter.
    explicit CStringLength(const IConstCaptureStringT* string) : m_pString(string) {}
    std::int32_t GetLength() const
    {
        // The text is read at each call and no length is cached. The UTF-8 text "né" gives 3, as
        // its second letter takes two bytes.
        const char* text = m_pString->GetValue();
        return text == nullptr ? 0 : static_cast<std::int32_t>(std::strlen(text));
    }

private:
    const IConstCaptureStringT* m_pString;
};

// Runs behind the ".BeginCapture" action, so that a gesture can be opened on an object known only
// by its identifier. The reference is borrowed: the object must outlive the action.
class CBeginCaptureCommand : public Core::ICommand
{
public:
    explicit CBeginCaptureCommand(Core::ICapture& capture) : m_Capture(capture) {}
    void Execute() override { m_Capture.BeginCapture(); }

private:
    Core::ICapture& m_Capture;
};

// The counterpart behind ".EndCapture". The two commands share no state, so matching each begin
// with an end is up to whoever executes the actions.
class CEndCaptureCommand : public Core::ICommand
{
public:
    explicit CEndCaptureCommand(Core::ICapture& capture) : m_Capture(capture) {}
    void Execute() override { m_Capture.EndCapture(); }

private:
    Core::ICapture& m_Capture;
};

// Sets an object to the default of its description.
template <class Object> class TResetCommand : public Core::ICommand
{
public:
    // Borrows the object and asks for its default in Execute, not here, so a default that was
    // changed after the add is the one that gets applied.
    explicit TResetCommand(Object* object) : m_pObject(object) {}
    void Execute() override
    {
        using Info = std::remove_cvref_t<decltype(m_pObject->GetInfo())>;
        // The description's type, without const and reference, selects the TCaptureObjectKind that
        // knows how to read a default from that kind of description. One command template thus
        // serves parameters, strings, curves, surfaces and custom properties.
        m_pObject->SetValue(TCaptureObjectKind<Info>::GetDefault(m_pObject->GetInfo()));
    }

private:
    Object* m_pObject;
};

// Resets every member of a group in the group's order, as the first writable kind it
// answers; nested groups member by member.
class CGroupResetCommand : public Core::ICommand
{
public:
    // Keeps the group alone, not its members. They are looked up at each Execute, so the reset
    // works on the members the group has at that moment.
    explicit CGroupResetCommand(IObjectsGroup* group) : m_pGroup(group) {}
    void Execute() override { Reset(*m_pGroup, 0); }

private:
    // The group itself is depth 0, so depths 0 to 63 are reset and depth 64 is left alone. A group
    // that holds itself once is walked 64 times before the recursion ends.
    static constexpr int kMaxDepth = 64; // a group that holds itself must not recurse for ever

    // Answers whether the member has the interface, not whether its value changed. Object must be
    // the type that interfaceID stands for, since static_cast checks nothing at run time.
    template <class Object> static bool TryReset(Runtime::IDynamicObject& member, const char* interfaceID)
    {
        auto* object = static_cast<Object*>(member.GetInterface(interfaceID));
        if (object == nullptr)
            return false;
        using Info = std::remove_cvref_t<decltype(object->GetInfo())>;
        object->SetValue(TCaptureObjectKind<Info>::GetDefault(object->GetInfo()));
        return true;
    }

    static void Reset(IObjectsGroup& group, int depth)
    {
        if (depth >= kMaxDepth)
            return;
        // The iterator belongs to this call and is deleted after the loop; each nested level makes
        // its own.
        Containers::IIterator<Runtime::IDynamicObject>* members = group.GetObjects().NewIterator();
        if (members == nullptr)
            return;
        for (members->First(); !members->IsEnd(); members->Next())
        {
            Runtime::IDynamicObject& member = members->Get();
            // Asked before the value kinds: a member that is a group is walked member by member
            // and not reset as a value as well.
            if (auto* nested = static_cast<IObjectsGroup*>(member.GetInterface(IDs::kObjectsGroup)))
            {
                Reset(*nested, depth + 1);
                continue;
            }
            // The || chain stops at the first kind that the member answers, so one that is both a
            // parameter and a string is reset once, as a parameter. A member that answers none of
            // the five is left as it is.
            TryReset<ICaptureParamT>(member, IDs::kParam) ||
                TryReset<ICaptureStringT>(member, IDs::kString) ||
                TryReset<ICaptureCustomProperty>(member, IDs::kCustomProperty) ||
                TryReset<ICaptureCurve>(member, IDs::kCurve) ||
                TryReset<ICaptureSurface>(member, IDs::kSurface);
        }
        delete members;
    }

    IObjectsGroup* m_pGroup;
};

// Deduces Object from the argument, which lets CurveLikeMeta use it for whatever its Writable type
// is. The command belongs to the caller until it is passed to CaptureMeta.
template <class Object> Core::ICommand* NewReset(Object* object)
{
    return new TResetCommand<Object>(object);
}

using CConstParamPart = TConstCaptureValueWrapper<IConstParamInfo, IConstParamInfo, CParamInfo, double>;
using CConstUnit = TConstCaptureValueWrapper<IConstParamInfo, IConstStringInfo, CStringInfo, const char*>;
using CConstName = TConstCaptureValueWrapper<IConstObjectInfo, IConstStringInfo, CStringInfo, const char*>;
using CCapturing = TConstCaptureValueWrapper<Core::IConstCapture, IConstParamInfo, CParamInfo, bool>;
using CRunning = TConstCaptureValueWrapper<IConstAction, IConstParamInfo, CParamInfo, bool>;
using CLength = TConstCaptureValueWrapper<CStringLength, IConstParamInfo, CParamInfo, std::int32_t>;
using CStringDefault =
    TConstCaptureValueWrapper<IConstStringInfo, IConstStringInfo, CStringInfo, const char*>;

using CEditableParamPart = TCaptureValueWrapper<IParamInfo, IConstParamInfo, CParamInfo, double, double>;
using CEditableUnit =
    TCaptureValueWrapper<IParamInfo, IConstStringInfo, CStringInfo, const char*, const char*>;
using CEditableName =
    TCaptureValueWrapper<DataModel::IObjectInfo, IConstStringInfo, CStringInfo, const char*, const char*>;

// Builds the identifiers of derived objects: "gain" with ".min" gives "gain.min", and that with
// ".value_changed" gives "gain.min.value_changed".
std::string Suffixed(const std::string& identifier, const char* suffix)
{
    return identifier + suffix;
}

// Builds display names: "Gain" with " Min" gives "Gain Min", the blank being part of the suffix. A
// null name counts as empty, because a std::string must not be built from null.
std::string Named(const IConstObjectInfo& info, const char* suffix)
{
    const char* name = info.GetName();
    return std::string(name != nullptr ? name : "") + suffix;
}

// Describes a flag as a number from 0 to 1 with default 0, so that ".capturing" and ".running" can
// be entered as read-only parameters. The caller passes the finished name.
void SetBooleanInfo(CParamInfo& info, const std::string& name)
{
    info.SetValueType(0);
    info.SetMinValue(0.0);
    info.SetMaxValue(1.0);
    info.SetDefaultValue(0.0);
    info.SetName(name.c_str());
}

} // namespace

// Clear and RemoveAll delete none of the objects passed in here; the caller keeps them alive for
// as long as the model uses them.
CSkinModel::CSkinModel(Core::IMessageLog* log, System::ITimerProvider* timers,
                       System::IThreadInvoker* invoker,
                       DataModel::Objects::ICustomPropertyInitFactory* customPropertyFactory)
    : m_pTimerProvider(timers), m_pCustomPropertyFactory(customPropertyFactory), m_pThreadInvoker(invoker),
      m_AllObjects(log), m_Serialization(nullptr, customPropertyFactory, invoker)
{
    // With at most one entry per bucket on average and at least 16 buckets, the first 16 watched
    // objects fit without a rehash.
    m_Watchers.max_load_factor(1.0f);
    m_Watchers.rehash(16);
}

// The teardown is done by hand because its order runs across several members. RemoveAll calls
// Clear again, which by then finds no links, proxies or disconnectables left.
CSkinModel::~CSkinModel()
{
    Clear();
    RemoveAll();
}

// Never null: an unset name comes out as an empty text. The text belongs to m_Name, so it should
// not be kept past the next SetName.
const char* CSkinModel::GetName() const
{
    const char* name = m_Name.GetString();
    return name != nullptr ? name : "";
}

void CSkinModel::SetName(const char* name)
{
    m_Name = Core::CCharString(name);
}

// Without a filter everything is entered. Derived objects are checked under their own identifier,
// so "gain.max" can be admitted where "gain" is not.
bool CSkinModel::Admits(ISkinModelExposure* filter, const std::string& identifier)
{
    return filter == nullptr || filter->IsRequired(identifier.c_str());
}

// The 1 gives the entry to m_AllObjects. A null object means that the serializer could not be
// made, and it fails like a refused entry, so callers have one failure path.
bool CSkinModel::Enter(const std::string& identifier, Runtime::IDynamicObject* object)
{
    return object != nullptr && m_AllObjects.AddObject(identifier.c_str(), object, 1);
}

// A meta object that cannot be entered is destroyed; an entered one is adopted.
template <class Wrapper>
bool CSkinModel::EnterWrapper(const std::string& identifier, Wrapper* wrapper, Runtime::IDynamicObject* entry)
{
    // On failure the wrapper is gone when this returns and callers must not touch it again. They
    // clean up only helpers of their own, such as the mux in AddCapturing.
    if (!Enter(identifier, entry))
    {
        delete wrapper;
        return false;
    }
    // Adopted only once the entry is in. RemoveAll empties m_AllObjects before it deletes adopted
    // objects, so the entry goes before the wrapper it refers to.
    AdoptObject(CoreUtilities::MakeDestroyAdapter(wrapper));
    return true;
}

// The four Enter helpers differ only in the m_Serialization call: number or text, read-only or
// writable. The entry is made while the arguments are evaluated; EnterWrapper then decides what
// becomes of the wrapper.
template <class Wrapper> bool CSkinModel::EnterConstParam(const std::string& identifier, Wrapper* wrapper)
{
    return EnterWrapper(identifier, wrapper, m_Serialization.CreateValueSerializer(wrapper, 0, 0));
}

template <class Wrapper> bool CSkinModel::EnterConstString(const std::string& identifier, Wrapper* wrapper)
{
    return EnterWrapper(identifier, wrapper, m_Serialization.CreateValueSerializer2(wrapper, 0, 0));
}

// The writable form, used for the parts of an editable description, whose wrappers carry a setter
// besides the getter.
template <class Wrapper> bool CSkinModel::EnterParam(const std::string& identifier, Wrapper* wrapper)
{
    return EnterWrapper(identifier, wrapper, m_Serialization.CreateValueDeSerializer(wrapper, 0, 0));
}

template <class Wrapper> bool CSkinModel::EnterString(const std::string& identifier, Wrapper* wrapper)
{
    return EnterWrapper(identifier, wrapper, m_Serialization.CreateValueDeSerializer2(wrapper, 0, 0));
}

// Applies no filter itself, so a caller that has one must consult it first, as AddValueChanged
// does. An owned provider is given away with the call.
bool CSkinModel::AddEventProvider(const char* identifier, Core::IEventProvider* provider, ISkinModelExposure*,
                                  std::int32_t owned)
{
    auto* object = new (std::nothrow) Runtime::CDynamicObject(1);
    // The caller has given up an owned provider by now, so it is deleted here when there is no
    // object to hold it.
    if (object == nullptr)
    {
        if (owned == 1)
            delete provider;
        return false;
    }
    // An entry that answers nothing would only hide the identifier.
    if (!object->AddInterface<Core::IEventProvider>(provider, owned, LookupKinds::kEventProviderID))
    {
        delete object;
        return false;
    }
    return m_AllObjects.AddObject(identifier, object, 1);
}

// Enters the event with owned 0: it stays with the object that raises it, which must outlive the
// entry. An identifier that the filter refuses counts as success.
bool CSkinModel::AddValueChanged(const std::string& identifier, Core::IEventProvider& event,
                                 ISkinModelExposure* filter)
{
    const std::string id = Suffixed(identifier, ".value_changed");
    if (!Admits(filter, id))
        return true;
    return AddEventProvider(id.c_str(), &event, nullptr, 0);
}

// Callers enter their wrapper in the first argument, so that is done before this body runs. The &&
// then leaves out the event of a wrapper that could not be entered.
bool CSkinModel::EnteredWithChanges(bool entered, const std::string& identifier, Core::IEventProvider& changed,
                                    ISkinModelExposure* filter)
{
    return entered && AddValueChanged(identifier, changed, filter);
}

// Enters the description itself, borrowed from its object, rather than a wrapper around one of its
// values. A description that the filter refuses returns true, so it does not stop callers that end
// their add on false.
bool CSkinModel::AddInfo(const std::string& identifier, const IConstParamInfo& info,
                         ISkinModelExposure* filter)
{
    if (!Admits(filter, identifier))
        return true;
    auto* object = new (std::nothrow) Runtime::CDynamicObject(1);
    if (object == nullptr)
        return false;
    object->AddInterface<const IConstParamInfo>(&info, 0, kParamInfoID);
    return m_AllObjects.AddObject(identifier.c_str(), object, 1);
}

// ".default", ".min", ".max", ".unit", ".name", each with its ".value_changed".
bool CSkinModel::AddParamDescription(const std::string& identifier, IConstCaptureParam* object,
                                     ISkinModelExposure* filter)
{
    const IConstParamInfo& info = object->GetInfo();
    // The wrappers take a pointer to non-const, but what they get along with it are const getters;
    // the cast serves the pointer type, not a write.
    auto* host = const_cast<IConstParamInfo*>(&info);
    // One event of the description serves all its parts, so "gain.min.value_changed" and
    // "gain.max.value_changed" lead to the same provider.
    Core::IEventProvider& changed = info.GetEventProvider();
    bool result = true;

    // Puts the three numeric parts through one loop. The getter feeds the wrapper and also tells
    // further down which part is being built.
    struct Part
    {
        const char* suffix;
        const char* nameSuffix;
        double (IConstParamInfo::*getter)() const;
    };
    static constexpr Part kParts[] = {{".default", " Default", &IConstParamInfo::GetDefaultValue},
                                      {".min", " Min", &IConstParamInfo::GetMinValue},
                                      {".max", " Max", &IConstParamInfo::GetMaxValue}};
    for (const Part& part : kParts)
    {
        const std::string id = Suffixed(identifier, part.suffix);
        if (!Admits(filter, id))
            continue;
        auto* wrapper = new CConstParamPart(host, part.getter, &changed);
        CParamInfo& copy = wrapper->GetInfo();
        // Starts from the parameter's own description, so that whatever is not changed below
        // agrees with the parameter.
        copy = info;
        copy.SetName(Named(info, part.nameSuffix).c_str());
        // A read-only limit cannot move, so its range closes up to the limit itself. For a
        // parameter from -12 to 6 with default 0, ".min" is described as -12 to -12 with default
        // -12 and ".max" as 6 to 6 with default 6, while ".default" keeps the whole range and
        // default 0.
        if (part.getter == &IConstParamInfo::GetMinValue)
        {
            copy.SetMaxValue(info.GetMinValue());
            copy.SetDefaultValue(info.GetMinValue());
        }
        else if (part.getter == &IConstParamInfo::GetMaxValue)
        {
            copy.SetMinValue(info.GetMaxValue());
            copy.SetDefaultValue(info.GetMaxValue());
        }
        // The call stands to the left of && result, so it runs even after an earlier failure. A
        // part that fails does not keep out the next one, yet the method still answers false.
        result = EnteredWithChanges(EnterConstParam(id, wrapper), id, changed, filter) && result;
    }

    const std::string unitID = Suffixed(identifier, ".unit");
    if (Admits(filter, unitID))
    {
        // Unit and name are texts, so they get a string description, whose default is the text in
        // use at the time of the add.
        auto* wrapper = new CConstUnit(host, &IConstParamInfo::GetUnit, &changed);
        wrapper->GetInfo().SetName(Named(info, " Unit").c_str());
        wrapper->GetInfo().SetDefaultText(info.GetUnit());
        result = EnteredWithChanges(EnterConstString(unitID, wrapper), unitID, changed, filter) && result;
    }

    const std::string nameID = Suffixed(identifier, ".name");
    if (Admits(filter, nameID))
    {
        // GetName is a member of the IConstObjectInfo base, so the parameter description is
        // converted to that base first; the wrapper's object type and the member pointer have to
        // match.
        auto* wrapper =
            new CConstName(const_cast<IConstObjectInfo*>(static_cast<const IConstObjectInfo*>(&info)),
                           &IConstObjectInfo::GetName, &changed);
        wrapper->GetInfo().SetName(Named(info, " Name").c_str());
        wrapper->GetInfo().SetDefaultText(info.GetName());
        result = EnteredWithChanges(EnterConstString(nameID, wrapper), nameID, changed, filter) && result;
    }
    return result;
}

// Unbounded, so that a skin may move any of them past the others.
bool CSkinModel::AddEditableParamDescription(const std::string& identifier, CCaptureParam* object,
                                             ISkinModelExposure* filter)
{
    // Not const, unlike in AddParamDescription, since the setters below write into the parameter's
    // own description.
    CParamInfo& info = object->GetInfo();
    Core::IEventProvider& changed = info.GetEventProvider();
    // Negated below to give the lower bound. numeric_limits<double>::min() would not do, as it is
    // the smallest positive normal number.
    constexpr double kLargest = std::numeric_limits<double>::max();
    bool result = true;

    struct Part
    {
        const char* suffix;
        const char* nameSuffix;
        double (IConstParamInfo::*getter)() const;
        void (IParamInfo::*setter)(double);
    };
    static constexpr Part kParts[] = {
        {".default", " Default", &IConstParamInfo::GetDefaultValue, &IParamInfo::SetDefaultValue},
        {".min", " Min", &IConstParamInfo::GetMinValue, &IParamInfo::SetMinValue},
        {".max", " Max", &IConstParamInfo::GetMaxValue, &IParamInfo::SetMaxValue}};
    for (const Part& part : kParts)
    {
        const std::string id = Suffixed(identifier, part.suffix);
        if (!Admits(filter, id))
            continue;
        // The setter goes in beside the getter, so writing "gain.max" changes the range of "gain"
        // itself.
        auto* wrapper = new CEditableParamPart(&info, part.getter, part.setter, &changed);
        CParamInfo& copy = wrapper->GetInfo();
        // The cast selects the assignment from the read-only interface, the same one that
        // AddParamDescription uses for its copy.
        copy = static_cast<const IConstParamInfo&>(info);
        copy.SetName(Named(info, part.nameSuffix).c_str());
        // The default of a part is its value at the time of the add. With a maximum of 6, ".max"
        // gets default 6 but may be set to any finite number.
        copy.SetDefaultValue((info.*part.getter)());
        copy.SetMinValue(-kLargest);
        copy.SetMaxValue(kLargest);
        result = EnteredWithChanges(EnterParam(id, wrapper), id, changed, filter) && result;
    }

    const std::string unitID = Suffixed(identifier, ".unit");
    if (Admits(filter, unitID))
    {
        // Entered through EnterString below, so the unit can be replaced as well as read; SetUnit
        // then works on the parameter's own description.
        auto* wrapper = new CEditableUnit(&info, &IConstParamInfo::GetUnit, &IParamInfo::SetUnit, &changed);
        wrapper->GetInfo().SetName(Named(info, " Unit").c_str());
        wrapper->GetInfo().SetDefaultText(info.GetUnit());
        result = EnteredWithChanges(EnterString(unitID, wrapper), unitID, changed, filter) && result;
    }

    const std::string nameID = Suffixed(identifier, ".name");
    if (Admits(filter, nameID))
    {
        // SetName belongs to IObjectInfo, the writable base, so the description is converted to
        // that type and not to IConstObjectInfo as in the read-only case.
        auto* wrapper =
            new CEditableName(static_cast<DataModel::IObjectInfo*>(&info), &IConstObjectInfo::GetName,
                              &DataModel::IObjectInfo::SetName, &changed);
        wrapper->GetInfo().SetName(Named(info, " Name").c_str());
        wrapper->GetInfo().SetDefaultText(info.GetName());
        result = EnteredWithChanges(EnterString(nameID, wrapper), nameID, changed, filter) && result;
    }
    return result;
}

// The value as text: a string kept up to date by a link that the model owns. The
// string's own derived objects do not count towards the result.
bool CSkinModel::AddTextValue(const std::string& identifier, IConstCaptureParam* object,
                              ISkinModelExposure* filter)
{
    const std::string id = Suffixed(identifier, ".text_value");
    if (!Admits(filter, id))
        return true;
    // Has no owner until AdoptObject below, which is why the failure path deletes it by hand.
    auto* text = new CCaptureString;
    text->GetInfo().SetName(Named(object->GetInfo(), " Value").c_str());
    if (!Enter(id, m_Serialization.CreateValueSerializer2(text, 0, 0)))
    {
        delete text;
        return false;
    }
    // Adopted before the link is. RemoveAll destroys the newest first, so the link goes while its
    // target text still exists.
    AdoptObject(CoreUtilities::MakeDestroyAdapter(text));
    // The text gets derived entries of its own, for example "gain.text_value.length" and
    // "gain.text_value.capturing".
    AddValueChanged(id, text->GetValueChangedEvent(), filter);
    AddStringDescription(id, text, filter);
    AddCapturing(id, *text, filter);
    AddMetadataObjects(id.c_str(), text->GetObjectInfo().GetMetadata(), filter);

    auto* link = new CCaptureParamToStringLink(object, text);
    link->GetConverter().SetTemplate("{text_value}");
    link->SetEnabled(true);
    // Comes after the template and the enabling, because AddLink pauses the link if the model is
    // disabled; later set-up calls would act on a paused link.
    AddLink(link, 1);
    return true;
}

bool CSkinModel::AddCapturing(const std::string& identifier, Core::IConstCapture& capture,
                              ISkinModelExposure* filter)
{
    const std::string id = Suffixed(identifier, ".capturing");
    if (!Admits(filter, id))
        return true;
    // The captured flag flips at both ends of a gesture, so the two events are merged into one
    // that serves as the change event of ".capturing".
    auto* mux = new CoreUtilities::CEventProviderMux(&capture.GetCaptureBegunEvent(),
                                                     &capture.GetCaptureEndedEvent());
    auto* wrapper = new CCapturing(&capture, &Core::IConstCapture::IsCaptured, mux);
    SetBooleanInfo(wrapper->GetInfo(), identifier + " Capturing");
    // By now EnterConstParam has deleted the wrapper. The mux does not belong to the wrapper and
    // has to be deleted separately.
    if (!EnterConstParam(id, wrapper))
    {
        delete mux;
        return false;
    }
    // Destroyed before the wrapper (newest first); the wrapper never reads it then.
    AdoptObject(CoreUtilities::MakeDestroyAdapter(mux));
    // The mux itself is entered as ".capturing.value_changed", borrowed, now that the model owns
    // it.
    return AddValueChanged(id, *mux, filter);
}

// Takes over the command whatever happens: it is deleted when the filter refuses the action and
// handed to the action otherwise. Callers must not use it afterwards.
bool CSkinModel::AddCommandAction(const std::string& identifier, Core::ICommand* command, const char* name,
                                  const char* comment, ISkinModelExposure* filter)
{
    if (!Admits(filter, identifier))
    {
        delete command;
        return true;
    }
    // The 1 hands the command to the action, so the failure path below deletes the action alone.
    auto* action = new CAction(command, 1);
    action->GetInfo().SetName(name);
    if (comment != nullptr)
        action->GetInfo().SetComment(comment);
    if (!Enter(identifier, m_Serialization.CreateActionObject(action, 0, 0)))
    {
        delete action;
        return false;
    }
    AdoptObject(CoreUtilities::MakeDestroyAdapter(action));
    return true;
}

// Takes over reset, which may be null; then only the two gesture actions are added. The commands
// made here borrow capture.
bool CSkinModel::AddCaptureActions(const std::string& identifier, Core::ICapture& capture,
                                   Core::ICommand* reset, ISkinModelExposure* filter)
{
    bool result = AddCommandAction(Suffixed(identifier, ".BeginCapture"), new CBeginCaptureCommand(capture),
                                   "Begin Capture", nullptr, filter);
    // Each action is tried even when the one before it failed. That matters for ownership too:
    // reset has to reach AddCommandAction, which disposes of it, or it would leak.
    result = AddCommandAction(Suffixed(identifier, ".EndCapture"), new CEndCaptureCommand(capture),
                              "End Capture", nullptr, filter) &&
             result;
    if (reset != nullptr)
        result = AddCommandAction(Suffixed(identifier, ".ResetValue"), reset, "Reset",
                                  "Reset To Default Value", filter) &&
                 result;
    return result;
}

bool CSkinModel::AddStringDescription(const std::string& identifier, IConstCaptureString* object,
                                      ISkinModelExposure* filter)
{
    bool result = true;
    const IConstStringInfo& info = object->GetInfo();

    const std::string lengthID = Suffixed(identifier, ".length");
    if (Admits(filter, lengthID))
    {
        // The helper turns the text into a number that a parameter wrapper can read. The length
        // can change only when the text does, hence the string's own value event.
        auto* length = new CStringLength(object);
        auto* wrapper = new CLength(length, &CStringLength::GetLength, &object->GetValueChangedEvent());
        CParamInfo& lengthInfo = wrapper->GetInfo();
        lengthInfo.SetValueType(2);
        lengthInfo.SetName(Named(info, " Length").c_str());
        lengthInfo.SetMinValue(0.0);
        lengthInfo.SetDefaultValue(0.0);
        lengthInfo.SetMaxValue(1e16);
        if (EnterConstParam(lengthID, wrapper))
        {
            // Adopted after the wrapper and so destroyed before it, which is fine since their
            // entry has left m_AllObjects by then.
            AdoptObject(CoreUtilities::MakeDestroyAdapter(length));
            result = AddValueChanged(lengthID, object->GetValueChangedEvent(), filter) && result;
        }
        else
        {
            // EnterConstParam has already deleted the wrapper; the helper still belongs to this
            // method.
            delete length;
            result = false;
        }
    }

    const std::string defaultID = Suffixed(identifier, ".default");
    if (Admits(filter, defaultID))
    {
        // Follows the event of the description rather than that of the value, since a new text
        // leaves the default as it was.
        auto* wrapper = new CStringDefault(const_cast<IConstStringInfo*>(&info),
                                           &IConstStringInfo::GetDefaultText, &info.GetEventProvider());
        wrapper->GetInfo().SetName(Named(info, " Default").c_str());
        wrapper->GetInfo().SetDefaultText(info.GetDefaultText());
        result = EnteredWithChanges(EnterConstString(defaultID, wrapper), defaultID, info.GetEventProvider(), filter) && result;
    }
    return result;
}

// ".capturing", (metadata objects), the gesture and reset actions, ".value_changed".
bool CSkinModel::CaptureMeta(const std::string& identifier, Core::IConstCapture& capture,
                             Core::IEventProvider& changed, const IConstObjectInfo& info,
                             Core::ICapture* writable, Core::ICommand* reset, ISkinModelExposure* filter,
                             bool metadataLast)
{
    // The common last stretch of the value adds. It takes over reset, and each step runs even if
    // an earlier one failed; the answer is false if any did.
    bool result = AddCapturing(identifier, capture, filter);
    // Metadata objects are entered before the actions unless metadataLast is set, which
    // AddCaptureParam does. The flag changes the order of entry and adoption, not what is entered.
    if (!metadataLast)
        result = AddMetadataObjects(identifier.c_str(), info.GetMetadata(), filter) && result;
    // A read-only object gets no actions, so a reset command that came along is destroyed here.
    if (writable != nullptr)
        result = AddCaptureActions(identifier, *writable, reset, filter) && result;
    else
        delete reset;
    if (metadataLast)
        result = AddMetadataObjects(identifier.c_str(), info.GetMetadata(), filter) && result;
    result = AddValueChanged(identifier, changed, filter) && result;
    return result;
}

// The writable pointer is the same object seen through its writable interface, or null for a
// read-only one, which then gets no gesture or reset actions. A proxy is passed for timer proxies
// and is null otherwise.
bool CSkinModel::ParamMeta(const std::string& identifier, IConstCaptureParam* object, ICaptureParam* writable,
                           ISkinModelExposure* filter, DataModel::IProxyValueUpdate* proxy)
{
    // The description gates everything else.
    if (!AddInfo(Suffixed(identifier, ".info"), object->GetInfo(), filter))
        return false;
    // Registered only once the description is through, so a proxy whose add failed there is not
    // updated by SetEnabled.
    if (proxy != nullptr)
        m_Proxies.push_back(proxy);
    bool result = AddParamDescription(identifier, object, filter);
    result = AddTextValue(identifier, object, filter) && result;
    // Null exactly when writable is null. On any other path the command passes to CaptureMeta,
    // which takes it over.
    Core::ICommand* reset = writable != nullptr ? new TResetCommand<ICaptureParamT>(writable) : nullptr;
    // Stands before && result so that capture state, metadata and actions are added even when a
    // part of the description failed.
    return CaptureMeta(identifier, *object, object->GetValueChangedEvent(), object->GetObjectInfo(), writable,
                       reset, filter) &&
           result;
}

// A string has no ".info" entry and so nothing that gates the rest; a part that fails only turns
// the answer to false.
bool CSkinModel::StringMeta(const std::string& identifier, IConstCaptureString* object,
                            ICaptureString* writable, ISkinModelExposure* filter,
                            DataModel::IProxyValueUpdate* proxy)
{
    if (proxy != nullptr)
        m_Proxies.push_back(proxy);
    bool result = AddStringDescription(identifier, object, filter);
    Core::ICommand* reset = writable != nullptr ? new TResetCommand<ICaptureStringT>(writable) : nullptr;
    return CaptureMeta(identifier, *object, object->GetValueChangedEvent(), object->GetObjectInfo(), writable,
                       reset, filter) &&
           result;
}

// An action has no value and no capture state, so it does not pass through CaptureMeta. It gets
// ".running", ".name" and its metadata objects.
bool CSkinModel::AddActionDescription(const std::string& identifier, IConstAction* action,
                                      ISkinModelExposure* filter)
{
    bool result = true;
    const std::string runningID = Suffixed(identifier, ".running");
    if (Admits(filter, runningID))
    {
        // IsExecuting is entered as a parameter of 0 or 1, and the execution event tells listeners
        // when to read it again.
        auto* wrapper = new CRunning(action, &IConstAction::IsExecuting, &action->GetExecutionEvent());
        SetBooleanInfo(wrapper->GetInfo(), identifier + " Running");
        result = EnteredWithChanges(EnterConstParam(runningID, wrapper), runningID, action->GetExecutionEvent(), filter) && result;
    }
    const std::string nameID = Suffixed(identifier, ".name");
    if (Admits(filter, nameID))
    {
        const IConstObjectInfo& info = action->GetInfo();
        Core::IEventProvider& changed = info.GetEventProvider();
        auto* wrapper =
            new CConstName(const_cast<IConstObjectInfo*>(&info), &IConstObjectInfo::GetName, &changed);
        wrapper->GetInfo().SetName(Named(info, " Name").c_str());
        wrapper->GetInfo().SetDefaultText(info.GetName());
        result = EnteredWithChanges(EnterConstString(nameID, wrapper), nameID, changed, filter) && result;
    }
    return AddMetadataObjects(identifier.c_str(), action->GetInfo().GetMetadata(), filter) && result;
}

namespace
{

// Enters the metadata object when the factory makes one of this interface; made
// tells whether it did.
template <class I, class Add>
bool TryMetadataEntry(const Runtime::INamedObjectsFactory& metadata, const char* name,
                      const char* interfaceID, System::IThreadInvoker* invoker, bool& made, Add add)
{
    void* object = metadata.CreateObject(name, interfaceID, invoker);
    if (object == nullptr)
        return true;
    // Kept apart from the result of the add: an object that was made but could not be entered has
    // to end the search, not be made again as the next kind.
    made = true;
    return add(static_cast<I*>(object));
}

} // namespace

// Enters the objects of a metadata set as "<identifier>.meta.<name>". They go through the normal
// add of their kind, so they get derived objects as well, and CaptureMeta leads on to their own
// metadata, as in "gain.meta.a.meta.b".
bool CSkinModel::AddMetadataObjects(const char* identifier, const Runtime::INamedObjectsFactory* metadata,
                                    ISkinModelExposure* filter)
{
    // An object without metadata has nothing to enter, which counts as success, as does a set that
    // gives no iterator.
    if (metadata == nullptr)
        return true;
    Containers::IConstValueIterator<const char*>* names = metadata->NewNameIterator();
    if (names == nullptr)
        return true;
    bool result = true;
    for (names->First(); !names->IsEnd(); names->Next())
    {
        const char* name = names->GetCurrent();
        const std::string id = std::string(identifier) + ".meta." + (name != nullptr ? name : "");
        // Skips the entry with everything derived from it. Unlike in the Add methods,
        // "gain.meta.a.min" is therefore entered only if "gain.meta.a" is admitted too.
        if (name == nullptr || !Admits(filter, id))
            continue;
        // Points into id and is valid for this pass of the loop only.
        const char* key = id.c_str();
        System::IThreadInvoker* invoker = m_pThreadInvoker;
        bool made = false;
        // For each kind the writable form is tried before the read-only one, so an object that can
        // be set is not entered as a constant. The lambdas pass owned 1, which gives the object to
        // the model.
        bool entered = TryMetadataEntry<ICaptureParam>(*metadata, name, IDs::kParam, invoker, made,
                                                       [&](auto* o) { return AddParam(key, o, filter, 1); });
        if (!made)
            entered = TryMetadataEntry<IConstCaptureParam>(*metadata, name, IDs::kConstParam, invoker, made,
                                                           [&](auto* o)
                                                           { return AddConstParam(key, o, filter, 1); });
        if (!made)
            entered = TryMetadataEntry<ICaptureString>(*metadata, name, IDs::kString, invoker, made,
                                                       [&](auto* o) { return AddString(key, o, filter, 1); });
        if (!made)
            entered = TryMetadataEntry<IConstCaptureString>(*metadata, name, IDs::kConstString, invoker, made,
                                                            [&](auto* o)
                                                            { return AddConstString(key, o, filter, 1); });
        if (!made)
            entered = TryMetadataEntry<ICaptureCurve>(*metadata, name, IDs::kCurve, invoker, made,
                                                      [&](auto* o) { return AddCurve(key, o, filter, 1); });
        if (!made)
            entered = TryMetadataEntry<IConstCaptureCurve>(*metadata, name, IDs::kConstCurve, invoker, made,
                                                           [&](auto* o)
                                                           { return AddConstCurve(key, o, filter, 1); });
        if (!made)
            entered =
                TryMetadataEntry<ICaptureSurface>(*metadata, name, IDs::kSurface, invoker, made,
                                                  [&](auto* o) { return AddSurface(key, o, filter, 1); });
        if (!made)
            entered = TryMetadataEntry<IConstCaptureSurface>(
                *metadata, name, IDs::kConstSurface, invoker, made,
                [&](auto* o) { return AddConstSurface(key, o, filter, 1); });
        if (!made)
            entered = TryMetadataEntry<ICaptureCustomProperty>(
                *metadata, name, IDs::kCustomProperty, invoker, made,
                [&](auto* o) { return AddCustomProperty(key, o, filter, 1); });
        // The last kind to be tried. If it makes nothing either, TryMetadataEntry has answered
        // true, so an entry of some other kind is passed over without failing the whole set.
        if (!made)
            entered = TryMetadataEntry<IConstCaptureCustomProperty>(
                *metadata, name, IDs::kConstCustomProperty, invoker, made,
                [&](auto* o) { return AddConstCustomProperty(key, o, filter, 1); });
        result = entered && result;
    }
    // NewNameIterator gave the iterator to this method, which has to delete it.
    delete names;
    return result;
}

namespace
{

// How every add begins: enter the wrapped object when the filter admits it, and
// adopt an owned object whatever happened.
template <class T, class Make>
bool EnterObject(CSkinModel& model, CAppObjectsDictionary& objects, const char* identifier, T* object,
                 ISkinModelExposure* filter, std::int32_t owned, Make make)
{
    // A refused identifier is not a failure. The add goes on to the derived objects, so a filter
    // that requires just "gain.max" still gets it, although "gain" itself is not entered.
    bool entered = true;
    if (filter == nullptr || filter->IsRequired(identifier))
    {
        Runtime::IDynamicObject* wrapped = make(object);
        // The dictionary owns the wrapping entry, which refers to the object; the object therefore
        // has to outlive it.
        entered = wrapped != nullptr && objects.AddObject(identifier, wrapped, 1);
    }
    // Comes after the entry and also when that failed, so a caller that passes owned 1 never
    // deletes the object. With another value the caller keeps it and must not destroy it while the
    // model still refers to it.
    if (owned == 1)
        model.AdoptObject(CoreUtilities::MakeDestroyAdapter(object));
    return entered;
}

} // namespace

// For parameters whose description may be changed: ".default", ".min", ".max", ".unit" and ".name"
// are writable here, whereas AddParam enters them read-only.
bool CSkinModel::AddCaptureParam(const char* identifier, CCaptureParam* object, ISkinModelExposure* filter,
                                 std::int32_t owned)
{
    // The cast makes T the ICaptureParam interface, so wrapping and adoption work with that type,
    // just as in AddParam.
    if (!EnterObject(*this, m_AllObjects, identifier, static_cast<ICaptureParam*>(object), filter, owned,
                     [this](ICaptureParam* o) { return m_Serialization.CreateValueDeSerializer(o, 0, 0); }))
        return false;
    const std::string id(identifier);
    // As in ParamMeta, a description that cannot be entered ends the add. The reset command does
    // not exist yet, so nothing is left behind.
    if (!AddInfo(Suffixed(id, ".info"), object->GetInfo(), filter))
        return false;
    bool result = AddEditableParamDescription(id, object, filter);
    result = AddTextValue(id, object, filter) && result;
    // The last argument puts the metadata objects after the actions. The object serves as its own
    // writable side.
    return CaptureMeta(id, *object, object->GetValueChangedEvent(), object->GetObjectInfo(), object,
                       new TResetCommand<ICaptureParamT>(object), filter, true) &&
           result;
}

bool CSkinModel::AddParam(const char* identifier, ICaptureParam* object, ISkinModelExposure* filter,
                          std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](ICaptureParam* o) { return m_Serialization.CreateValueDeSerializer(o, 0, 0); }))
        return false;
    // Passed twice: once as the object to describe and once as the target of the gesture and reset
    // actions.
    return ParamMeta(identifier, object, object, filter);
}

// Here && does stop at the first description that cannot be entered, and callers end their add
// when this answers false.
bool CSkinModel::AddAxisInfos(const std::string& identifier, const IConstCurveInfo& info,
                              ISkinModelExposure* filter)
{
    return AddInfo(Suffixed(identifier, ".x_info"), info.GetXAxisInfo(), filter) &&
           AddInfo(Suffixed(identifier, ".y_info"), info.GetYAxisInfo(), filter);
}

// The overloads on the description type let CurveLikeMeta call AddAxisInfos without knowing
// whether it has a curve or a surface.
bool CSkinModel::AddAxisInfos(const std::string& identifier, const IConstSurfaceInfo& info,
                              ISkinModelExposure* filter)
{
    return AddInfo(Suffixed(identifier, ".x_info"), info.GetXAxisInfo(), filter) &&
           AddInfo(Suffixed(identifier, ".y_info"), info.GetYAxisInfo(), filter) &&
           AddInfo(Suffixed(identifier, ".z_info"), info.GetZAxisInfo(), filter);
}

// Custom properties have no axis descriptions.
bool CSkinModel::AddAxisInfos(const std::string&, const IConstCustomPropertyInfo&, ISkinModelExposure*)
{
    // Lets CurveLikeMeta take custom properties as well: nothing is entered, so nothing can fail.
    return true;
}

// The meta step of timer proxies for curves, surfaces and custom properties. Writable is deduced:
// the proxy's type for a settable kind, or Core::ICapture from the typed null kNoWritable for a
// read-only one, where a bare nullptr would give nothing to deduce.
template <class Const, class Writable>
bool CSkinModel::CurveLikeMeta(const std::string& identifier, Const* object, Writable* writable,
                               ISkinModelExposure* filter, DataModel::IProxyValueUpdate* proxy)
{
    if (!AddAxisInfos(identifier, object->GetInfo(), filter))
        return false;
    // Reached only when the axis descriptions went in, so a proxy whose add failed there is not
    // listed for updates.
    if (proxy != nullptr)
        m_Proxies.push_back(proxy);
    Core::ICommand* reset = nullptr;
    // Core::ICapture marks the read-only case, where reset stays null. The if constexpr also keeps
    // NewReset from being compiled for that type, which a run-time check for null would not do.
    if constexpr (!std::is_same_v<Writable, Core::ICapture>)
        reset = NewReset(writable);
    return CaptureMeta(identifier, *object, object->GetValueChangedEvent(), object->GetObjectInfo(), writable,
                       reset, filter);
}

bool CSkinModel::AddConstParam(const char* identifier, IConstCaptureParam* object, ISkinModelExposure* filter,
                               std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](IConstCaptureParam* o)
                     { return m_Serialization.CreateValueSerializer(o, 0, 0); }))
        return false;
    // The null stands for the missing writable side and leaves out the gesture and reset actions;
    // the other derived objects are those of AddParam.
    return ParamMeta(identifier, object, nullptr, filter);
}

bool CSkinModel::AddString(const char* identifier, ICaptureString* object, ISkinModelExposure* filter,
                           std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](ICaptureString* o) { return m_Serialization.CreateValueDeSerializer2(o, 0, 0); }))
        return false;
    // The string is both what is described and what ".ResetValue" sets back to its default.
    return StringMeta(identifier, object, object, filter);
}

bool CSkinModel::AddConstString(const char* identifier, IConstCaptureString* object,
                                ISkinModelExposure* filter, std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](IConstCaptureString* o)
                     { return m_Serialization.CreateValueSerializer2(o, 0, 0); }))
        return false;
    // Without a writable side the string still gets its length, default, capture state, metadata
    // objects and change event.
    return StringMeta(identifier, object, nullptr, filter);
}

bool CSkinModel::AddCurve(const char* identifier, ICaptureCurve* object, ISkinModelExposure* filter,
                          std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](ICaptureCurve* o)
                     { return m_Serialization.CreateTypedValueDeSerializer(o, 0, 0); }))
        return false;
    // The axis descriptions gate the rest. Returning here comes before NewReset is called, so no
    // command is left without an owner.
    if (!AddAxisInfos(identifier, object->GetInfo(), filter))
        return false;
    // CaptureMeta takes over the reset command, which puts the curve back to the default of its
    // description.
    return CaptureMeta(identifier, *object, object->GetValueChangedEvent(), object->GetObjectInfo(), object,
                       NewReset(object), filter);
}

bool CSkinModel::AddConstCurve(const char* identifier, IConstCaptureCurve* object, ISkinModelExposure* filter,
                               std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](IConstCaptureCurve* o)
                     { return m_Serialization.CreateTypedValueSerializer(o, 0, 0); }))
        return false;
    if (!AddAxisInfos(identifier, object->GetInfo(), filter))
        return false;
    // The first null says that there is nothing to write to, the second that there is no reset
    // command to take over.
    return CaptureMeta(identifier, *object, object->GetValueChangedEvent(), object->GetObjectInfo(), nullptr,
                       nullptr, filter);
}

bool CSkinModel::AddSurface(const char* identifier, ICaptureSurface* object, ISkinModelExposure* filter,
                            std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](ICaptureSurface* o)
                     { return m_Serialization.CreateTypedValueDeSerializer2(o, 0, 0); }))
        return false;
    // Same gate as for curves, with ".z_info" as a third description that can end the add.
    if (!AddAxisInfos(identifier, object->GetInfo(), filter))
        return false;
    return CaptureMeta(identifier, *object, object->GetValueChangedEvent(), object->GetObjectInfo(), object,
                       NewReset(object), filter);
}

bool CSkinModel::AddConstSurface(const char* identifier, IConstCaptureSurface* object,
                                 ISkinModelExposure* filter, std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](IConstCaptureSurface* o)
                     { return m_Serialization.CreateTypedValueSerializer2(o, 0, 0); }))
        return false;
    if (!AddAxisInfos(identifier, object->GetInfo(), filter))
        return false;
    return CaptureMeta(identifier, *object, object->GetValueChangedEvent(), object->GetObjectInfo(), nullptr,
                       nullptr, filter);
}

bool CSkinModel::AddCustomProperty(const char* identifier, ICaptureCustomProperty* object,
                                   ISkinModelExposure* filter, std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](ICaptureCustomProperty* o)
                     { return m_Serialization.CreateCustomPropertyLoader(o, 0, 0); }))
        return false;
    // There are no axes to enter, so only a failed entry can end this add early.
    return CaptureMeta(identifier, *object, object->GetValueChangedEvent(), object->GetObjectInfo(), object,
                       NewReset(object), filter);
}

bool CSkinModel::AddConstCustomProperty(const char* identifier, IConstCaptureCustomProperty* object,
                                        ISkinModelExposure* filter, std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](IConstCaptureCustomProperty* o)
                     { return m_Serialization.CreateCustomPropertySaver(o, 0, 0); }))
        return false;
    return CaptureMeta(identifier, *object, object->GetValueChangedEvent(), object->GetObjectInfo(), nullptr,
                       nullptr, filter);
}

bool CSkinModel::AddAction(const char* identifier, IConstAction* object, ISkinModelExposure* filter,
                           std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](IConstAction* o) { return m_Serialization.CreateActionObject(o, 0, 0); }))
        return false;
    // No capture or reset entries follow for an action; its result covers the running flag, the
    // name and the metadata objects.
    return AddActionDescription(identifier, object, filter);
}

// Timer proxies are entered as their value kind; the entry also answers the refresh
// period, and the proxy is refreshed with the others when the model is enabled.
namespace
{

// The counterpart of EnterObject for timer proxies. It differs in adding the refresh period to the
// entry and in reporting through registered whether the proxy went in.
template <class Proxy, class Make>
bool EnterTimerProxy(CSkinModel& model, CAppObjectsDictionary& objects, const char* identifier, Proxy* proxy,
                     ISkinModelExposure* filter, std::int32_t owned, bool& registered, Make make)
{
    // Needed besides the return value: for a proxy that the filter refuses, the function answers
    // true while registered stays false, so the caller knows not to list it for updates.
    registered = false;
    bool entered = true;
    if (filter == nullptr || filter->IsRequired(identifier))
    {
        Runtime::IDynamicObject* wrapped = make(proxy);
        // A null from make stays null through the cast and ends as entered = false below. Only a
        // CDynamicObject takes the extra interface here; an entry of another type goes in without
        // the refresh period.
        auto* dynamic = dynamic_cast<Runtime::CDynamicObject*>(wrapped);
        if (dynamic != nullptr)
            dynamic->AddInterface<Core::IRefreshTime>(proxy, 0, kRefreshTimeInterfaceID);
        entered = wrapped != nullptr && objects.AddObject(identifier, wrapped, 1);
        registered = entered;
    }
    // As in EnterObject, an owned proxy is adopted whatever became of its entry.
    if (owned == 1)
        model.AdoptObject(CoreUtilities::MakeDestroyAdapter(proxy));
    return entered;
}

} // namespace

// A read-only kind has no gesture or reset actions.
static Core::ICapture* const kNoWritable = nullptr;

// Generates one add per proxy kind. Maker names the m_Serialization call, and Meta is an
// expression that may use the parameters and refreshed. The latter is null for a proxy that was
// filtered out, which keeps the meta step from putting it into m_Proxies.
#define CORVEL_TIMER_PROXY_ADD(Method, ProxyType, Maker, Meta)                                               \
    bool CSkinModel::Method(const char* identifier, ProxyType* proxy, ISkinModelExposure* filter,            \
                            std::int32_t owned)                                                              \
    {                                                                                                        \
        bool registered = false;                                                                             \
        if (!EnterTimerProxy(*this, m_AllObjects, identifier, proxy, filter, owned, registered,              \
                             [this](ProxyType* p) { return m_Serialization.Maker(p, 0, 1); }))               \
            return false;                                                                                    \
        DataModel::IProxyValueUpdate* refreshed = registered ? proxy : nullptr;                              \
        return Meta;                                                                                         \
    }

// Writable kinds pass the proxy a second time as the target of the actions. Read-only ones pass
// nullptr to the plain methods ParamMeta and StringMeta but kNoWritable to the template
// CurveLikeMeta, which has to deduce a type.
CORVEL_TIMER_PROXY_ADD(AddParamTimerProxy, TTimerProxy<ICaptureParam>, CreateValueDeSerializer,
                       ParamMeta(identifier, proxy, proxy, filter, refreshed))
CORVEL_TIMER_PROXY_ADD(AddConstParamTimerProxy, TConstTimerProxy<IConstCaptureParam>, CreateValueSerializer,
                       ParamMeta(identifier, proxy, nullptr, filter, refreshed))
CORVEL_TIMER_PROXY_ADD(AddStringTimerProxy, TTimerProxy<ICaptureString>, CreateValueDeSerializer2,
                       StringMeta(identifier, proxy, proxy, filter, refreshed))
CORVEL_TIMER_PROXY_ADD(AddConstStringTimerProxy, TConstTimerProxy<IConstCaptureString>,
                       CreateValueSerializer2, StringMeta(identifier, proxy, nullptr, filter, refreshed))
CORVEL_TIMER_PROXY_ADD(AddCurveTimerProxy, TTimerProxy<ICaptureCurve>, CreateTypedValueDeSerializer,
                       CurveLikeMeta(identifier, proxy, proxy, filter, refreshed))
CORVEL_TIMER_PROXY_ADD(AddConstCurveTimerProxy, TConstTimerProxy<IConstCaptureCurve>,
                       CreateTypedValueSerializer,
                       CurveLikeMeta(identifier, proxy, kNoWritable, filter, refreshed))
CORVEL_TIMER_PROXY_ADD(AddSurfaceTimerProxy, TTimerProxy<ICaptureSurface>, CreateTypedValueDeSerializer2,
                       CurveLikeMeta(identifier, proxy, proxy, filter, refreshed))
CORVEL_TIMER_PROXY_ADD(AddConstSurfaceTimerProxy, TConstTimerProxy<IConstCaptureSurface>,
                       CreateTypedValueSerializer2,
                       CurveLikeMeta(identifier, proxy, kNoWritable, filter, refreshed))
CORVEL_TIMER_PROXY_ADD(AddCustomPropertyTimerProxy, TTimerProxy<ICaptureCustomProperty>,
                       CreateCustomPropertyLoader, CurveLikeMeta(identifier, proxy, proxy, filter, refreshed))
CORVEL_TIMER_PROXY_ADD(AddConstCustomPropertyTimerProxy, TConstTimerProxy<IConstCaptureCustomProperty>,
                       CreateCustomPropertySaver,
                       CurveLikeMeta(identifier, proxy, kNoWritable, filter, refreshed))

#undef CORVEL_TIMER_PROXY_ADD

#define CORVEL_DISCONNECTABLE_ADD(Method, Plain, Type)                                                       \
    bool CSkinModel::Method(const char* identifier, Type* object, ISkinModelExposure* filter,                \
                            std::int32_t owned)                                                              \
    {                                                                                                        \
        if (!Plain(identifier, object, filter, owned))                                                       \
            return false;                                                                                    \
        auto* disconnect = dynamic_cast<Core::IDisconnect*>(object);                                         \
        if (disconnect != nullptr && (filter == nullptr || filter->IsRequired(identifier)))                  \
            m_Disconnectables.push_back(disconnect);                                                         \
        return true;                                                                                         \
    }

CORVEL_DISCONNECTABLE_ADD(AddDisconnectableParam, AddParam, ICaptureParam)
CORVEL_DISCONNECTABLE_ADD(AddDisconnectableConstParam, AddConstParam, IConstCaptureParam)
CORVEL_DISCONNECTABLE_ADD(AddDisconnectableConstCurve, AddConstCurve, IConstCaptureCurve)
CORVEL_DISCONNECTABLE_ADD(AddDisconnectableString, AddString, ICaptureString)
CORVEL_DISCONNECTABLE_ADD(AddDisconnectableConstString, AddConstString, IConstCaptureString)
CORVEL_DISCONNECTABLE_ADD(AddDisconnectableConstSurface, AddConstSurface, IConstCaptureSurface)
CORVEL_DISCONNECTABLE_ADD(AddDisconnectableAction, AddAction, IConstAction)

#undef CORVEL_DISCONNECTABLE_ADD

#define CORVEL_PROXY_ADD(Method, Plain, Type)                                                                \
    bool CSkinModel::Method(const char* identifier, Type* proxy, ISkinModelExposure* filter,                 \
                            std::int32_t owned)                                                              \
    {                                                                                                        \
        if (!Plain(identifier, proxy, filter, owned))                                                        \
            return false;                                                                                    \
        if (filter == nullptr || filter->IsRequired(identifier))                                             \
            m_Proxies.push_back(proxy);                                                                      \
        return true;                                                                                         \
    }

CORVEL_PROXY_ADD(AddParamProxy, AddParam, TProxy<ICaptureParam>)
CORVEL_PROXY_ADD(AddConstParamProxy, AddConstParam, TConstProxy<IConstCaptureParam>)
CORVEL_PROXY_ADD(AddCurveProxy, AddCurve, TProxy<ICaptureCurve>)
CORVEL_PROXY_ADD(AddConstCurveProxy, AddConstCurve, TConstProxy<IConstCaptureCurve>)
CORVEL_PROXY_ADD(AddStringProxy, AddString, TProxy<ICaptureString>)
CORVEL_PROXY_ADD(AddConstStringProxy, AddConstString, TConstProxy<IConstCaptureString>)
CORVEL_PROXY_ADD(AddSurfaceProxy, AddSurface, TProxy<ICaptureSurface>)
CORVEL_PROXY_ADD(AddConstSurfaceProxy, AddConstSurface, TConstProxy<IConstCaptureSurface>)
CORVEL_PROXY_ADD(AddCustomPropertyProxy, AddCustomProperty, TProxy<ICaptureCustomProperty>)
CORVEL_PROXY_ADD(AddConstCustomPropertyProxy, AddConstCustomProperty,
                 TConstProxy<IConstCaptureCustomProperty>)
CORVEL_PROXY_ADD(AddActionProxy, AddAction, DataModel::Objects::IConstActionProxy)

#undef CORVEL_PROXY_ADD

template <class T>
void CSkinModel::RegisterDisconnect(T* object, const char* identifier, ISkinModelExposure* filter)
{
    // Asks at run time whether the object also implements IDisconnect. One that does not, or one
    // that the filter kept out, is not listed, and Clear will not disconnect it.
    auto* disconnect = dynamic_cast<Core::IDisconnect*>(object);
    if (disconnect != nullptr && (filter == nullptr || filter->IsRequired(identifier)))
        m_Disconnectables.push_back(disconnect);
}

// A collection gets no derived objects: no capture state, metadata or change event, just the entry
// and, if it can be disconnected, a place in m_Disconnectables.
bool CSkinModel::AddConstCollection(const char* identifier, IConstCollection* object,
                                    ISkinModelExposure* filter, std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](IConstCollection* o)
                     { return m_Serialization.CreateConstCollectionObject(o, 0, 0); }))
        return false;
    // Reached only if the entry did not fail. Clear goes through this list before RemoveAll
    // destroys anything.
    RegisterDisconnect(object, identifier, filter);
    return true;
}

bool CSkinModel::AddCollection(const char* identifier, ICollection* object, ISkinModelExposure* filter,
                               std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](ICollection* o) { return m_Serialization.CreateCollectionObject(o, 0, 0); }))
        return false;
    RegisterDisconnect(object, identifier, filter);
    return true;
}

bool CSkinModel::AddGroup(const char* identifier, IObjectsGroup* object, ISkinModelExposure* filter,
                          std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](IObjectsGroup* o)
                     { return m_Serialization.CreateObjectsGroupDeSerializer(o, 0, 0); }))
        return false;
    // Selects GetInfo as the read-only interface declares it, to get the description that
    // CaptureMeta takes.
    const IConstObjectsGroup& group = *object;
    // A group is reset through its members, so it brings its own command instead of NewReset.
    // CaptureMeta takes it over, and a failure there keeps the group out of the disconnect list.
    if (!CaptureMeta(identifier, *object, object->GetValueChangedEvent(), group.GetInfo(), object,
                     new CGroupResetCommand(object), filter))
        return false;
    RegisterDisconnect(object, identifier, filter);
    return true;
}

bool CSkinModel::AddConstGroup(const char* identifier, IConstObjectsGroup* object, ISkinModelExposure* filter,
                               std::int32_t owned)
{
    if (!EnterObject(*this, m_AllObjects, identifier, object, filter, owned,
                     [this](IConstObjectsGroup* o)
                     { return m_Serialization.CreateObjectsGroupSerializer(o, 0, 0); }))
        return false;
    // A read-only group can be captured and watched but has no writable side, so its members are
    // not reset through it.
    if (!CaptureMeta(identifier, *object, object->GetValueChangedEvent(), object->GetInfo(), nullptr, nullptr,
                     filter))
        return false;
    RegisterDisconnect(object, identifier, filter);
    return true;
}

void CSkinModel::EnableProxyUpdates(bool enabled)
{
    // Acts on the proxies listed at this moment and leaves m_Enabled and the links as they are.
    for (DataModel::IProxyValueUpdate* proxy : m_Proxies)
        proxy->EnableUpdates(enabled);
}

void CSkinModel::AddLink(DataModel::IDisconnectAndPause* link, std::int32_t owned)
{
    if (link == nullptr)
        return;
    // Brings a new link in line with the model: one that is added while the model is disabled
    // waits until SetEnabled(true) resumes the links.
    if (!m_Enabled)
        link->Pause(true);
    m_Links.push_back(link);
    // Listed and adopted for different purposes: m_Links serves pausing and disconnecting,
    // m_Adopted serves destruction. Clear empties the first before RemoveAll deletes from the
    // second.
    if (owned == 1)
        AdoptObject(CoreUtilities::MakeDestroyAdapter(link));
}

void CSkinModel::AddDisconnectable(Core::IDisconnect* object, std::int32_t owned)
{
    if (object == nullptr)
        return;
    // A borrowed object must be taken out with RemoveDisconnectable before it is destroyed, or
    // Clear would call through a dangling pointer.
    m_Disconnectables.push_back(object);
    if (owned == 1)
        AdoptObject(CoreUtilities::MakeDestroyAdapter(object));
}

void CSkinModel::RemoveDisconnectable(Core::IDisconnect* object)
{
    // Takes out every occurrence and does nothing for an object that is not listed. Ownership is
    // untouched: an adopted object stays in m_Adopted.
    std::erase(m_Disconnectables, object);
}

void CSkinModel::AdoptObject(Core::IDestroy* object)
{
    // New objects go to the front because RemoveAll destroys from there. An object may thus rely
    // on those adopted before it, as a link relies on its text.
    if (object != nullptr)
        m_Adopted.push_front(object);
}

namespace
{

// The event that tells a persistent object changed: its value-changed event, or a
// writable collection's count-changed event; null for neither.
Core::IEventProvider* PersistentChangeEvent(Runtime::IDynamicObject& object)
{
    // The value event wins for an object that offers both. Watch and Unwatch both ask this
    // function, so they connect to and disconnect from the same event.
    if (auto* value = static_cast<Core::IValueChangedEventProvider*>(
            object.GetInterface(IDs::kValueChangedEventProvider)))
        return &value->GetValueChangedEvent();
    if (auto* collection = static_cast<DataModel::ICollection*>(object.GetInterface(IDs::kCollection)))
        return &collection->GetCountChangedEvent();
    return nullptr;
}

} // namespace

// Everything it holds was made by the metadata set it watches and goes back to it.
class CSkinModel::MetadataHelperCallback
{
public:
    // Keeps a reference to the set, which must outlive the watcher, because the destructor hands
    // objects back to it.
    explicit MetadataHelperCallback(const Runtime::INamedObjectsFactory& metadata) : m_Metadata(metadata) {}
    ~MetadataHelperCallback();
    // A copy would give the same objects back to the set a second time.
    MetadataHelperCallback(const MetadataHelperCallback&) = delete;
    MetadataHelperCallback& operator=(const MetadataHelperCallback&) = delete;

    // One watcher per entry that holds a value, in the set's name order, the
    // entries' own metadata included; null when nothing could be watched. The
    // event sources raise their changes on the invoker's thread.
    static std::unique_ptr<MetadataHelperCallback> BuildChain(const Runtime::INamedObjectsFactory& metadata,
                                                              System::IThreadInvoker* invoker,
                                                              Core::ICommand& first, Core::ICommand* second);

private:
    // Fills this one watcher for the entry called name. BuildChain keeps it only if HoldsAnything
    // is true afterwards.
    void Watch(const char* name, System::IThreadInvoker* invoker, Core::ICommand& first,
               Core::ICommand* second);
    // The descriptor does not count, since Watch keeps it only together with a nested chain.
    bool HoldsAnything() const { return m_pEventSource != nullptr || m_pNested != nullptr; }
    // Needs a non-null event source; both callers check that first.
    Core::IEventProvider& GetEvent() const
    {
        return static_cast<const Core::IValueChangedEventProvider*>(m_pEventSource)->GetValueChangedEvent();
    }

    const Runtime::INamedObjectsFactory& m_Metadata;
    void* m_pEventSource = nullptr; // an IValueChangedEventProvider of m_Metadata
    // Both commands are borrowed from the model and stay null until Watch connects them, so the
    // destructor disconnects only what was set.
    Core::ICommand* m_pFirst = nullptr;
    Core::ICommand* m_pSecond = nullptr;
    // The entry's descriptor (an IConstObjectInfo of m_Metadata), kept while the
    // nested chain watches the metadata it hands out.
    void* m_pDescription = nullptr;
    // The watchers one level down, for the metadata of this entry itself.
    std::unique_ptr<MetadataHelperCallback> m_pNested;
    // The watcher of the next entry in the same set. Each watcher owns the one after it, so the
    // head owns the chain.
    std::unique_ptr<MetadataHelperCallback> m_pNext;
};

CSkinModel::MetadataHelperCallback::~MetadataHelperCallback()
{
    if (m_pEventSource != nullptr)
    {
        Core::IEventProvider& event = GetEvent();
        // The commands are disconnected while the source still exists, since the event belongs to
        // it; only then does it go back to the set.
        for (Core::ICommand* command : {m_pFirst, m_pSecond})
            if (command != nullptr)
                event.Disconnect(command, false);
        m_Metadata.DestroyObject(m_pEventSource, IDs::kValueChangedEventProvider);
    }
    // The nested watchers refer to the metadata that the descriptor hands out, so they must be
    // gone before the descriptor is given back.
    m_pNested.reset();
    if (m_pDescription != nullptr)
        m_Metadata.DestroyObject(m_pDescription, IDs::kConstObjectInfo);
    // The watchers after this one go one by one, not by recursion.
    std::unique_ptr<MetadataHelperCallback> next = std::move(m_pNext);
    // The tail is moved out of a watcher before that watcher is deleted, so its destructor finds
    // m_pNext empty. A chain of 1000 entries then needs no deep stack; only nested levels recurse.
    while (next != nullptr)
        next = std::move(next->m_pNext);
}

void CSkinModel::MetadataHelperCallback::Watch(const char* name, System::IThreadInvoker* invoker,
                                               Core::ICommand& first, Core::ICommand* second)
{
    // Kept for as long as the watcher lives, because the event it listens to belongs to this
    // object.
    m_pEventSource = m_Metadata.CreateObject(name, IDs::kValueChangedEventProvider, invoker);
    if (m_pEventSource != nullptr)
    {
        Core::IEventProvider& event = GetEvent();
        m_pFirst = &first;
        event.Connect(first);
        if (second != nullptr)
        {
            m_pSecond = second;
            event.Connect(*second);
        }
    }
    // Nobody listens to the descriptor itself, so it needs no invoker.
    m_pDescription = m_Metadata.CreateObject(name, IDs::kConstObjectInfo, nullptr);
    if (m_pDescription == nullptr)
        return;
    // Goes one level deeper with the same two commands, so a change in the metadata of a metadata
    // entry is reported like a change in the entry itself.
    const Runtime::IClonableNamedObjectsFactory* nested =
        static_cast<const IConstObjectInfo*>(m_pDescription)->GetMetadata();
    if (nested != nullptr)
        m_pNested = BuildChain(*nested, invoker, first, second);
    if (m_pNested == nullptr)
    {
        // Without nested watchers nothing refers to the descriptor any more, so it goes back at
        // once and HoldsAnything depends on the event source alone.
        m_Metadata.DestroyObject(m_pDescription, IDs::kConstObjectInfo);
        m_pDescription = nullptr;
    }
}

std::unique_ptr<CSkinModel::MetadataHelperCallback>
CSkinModel::MetadataHelperCallback::BuildChain(const Runtime::INamedObjectsFactory& metadata,
                                               System::IThreadInvoker* invoker, Core::ICommand& first,
                                               Core::ICommand* second)
{
    // Owns the chain from the start, so an exception part way through releases the watchers built
    // so far.
    std::unique_ptr<MetadataHelperCallback> head;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(metadata.NewNameIterator());
    if (names == nullptr)
        return head;
    MetadataHelperCallback* tail = nullptr;
    for (names->First(); !names->IsEnd(); names->Next())
    {
        const char* name = names->GetCurrent();
        // Only entries that hold a value are watched.
        void* serializable = metadata.CreateObject(name, IDs::kValueSerializable, invoker);
        if (serializable == nullptr)
            continue;
        // The object only answered the question whether the entry holds a value; it goes back
        // before Watch makes the ones it keeps.
        metadata.DestroyObject(serializable, IDs::kValueSerializable);

        auto watcher = std::make_unique<MetadataHelperCallback>(metadata);
        watcher->Watch(name, invoker, first, second);
        // Dropping a watcher that holds neither an event source nor nested watchers keeps the
        // answer null when there is nothing to watch.
        if (!watcher->HoldsAnything())
            continue;
        // Taken before the move, which leaves watcher empty. As the tail it lets the next entry be
        // appended without walking the chain.
        MetadataHelperCallback* added = watcher.get();
        if (tail == nullptr)
            head = std::move(watcher);
        else
            tail->m_pNext = std::move(watcher);
        tail = added;
    }
    return head;
}

// Connects the model's commands to the object's own change event and then to its metadata. The
// persistent command is connected each time, the state command only with signalState.
void CSkinModel::Watch(Runtime::IDynamicObject& object, bool signalState)
{
    if (Core::IEventProvider* event = PersistentChangeEvent(object))
    {
        event->Connect(m_PersistentChangeCommand);
        if (signalState)
            event->Connect(m_StateChangeCommand);
    }
    const auto* info = static_cast<const IConstObjectInfo*>(object.GetInterface(IDs::kConstObjectInfo));
    // One chain per object: if the same object becomes persistent under a second identifier, its
    // metadata is not watched twice.
    if (info == nullptr || m_Watchers.find(&object) != m_Watchers.end())
        return;
    const Runtime::IClonableNamedObjectsFactory* metadata = info->GetMetadata();
    if (metadata == nullptr)
        return;
    try
    {
        // Without signalState the second command is null, which keeps the state command off each
        // nested level too.
        std::unique_ptr<MetadataHelperCallback> chain =
            MetadataHelperCallback::BuildChain(*metadata, m_pThreadInvoker, m_PersistentChangeCommand,
                                               signalState ? &m_StateChangeCommand : nullptr);
        // An object whose metadata has nothing to watch gets no map entry, so a key in m_Watchers
        // comes with a chain.
        if (chain != nullptr)
            m_Watchers.emplace(&object, std::move(chain));
    }
    catch (const std::bad_alloc&)
    {
        // Without memory the metadata goes unwatched; what was built is released.
    }
}

void CSkinModel::Unwatch(Runtime::IDynamicObject& object)
{
    if (Core::IEventProvider* event = PersistentChangeEvent(object))
    {
        // Both commands are taken off without asking which were connected, since signalState is
        // not remembered.
        event->DisconnectAll(&m_PersistentChangeCommand);
        event->DisconnectAll(&m_StateChangeCommand);
    }
    // Erasing the entry destroys the chain, whose watchers disconnect themselves. An object that
    // has none is no special case.
    m_Watchers.erase(&object);
}

void CSkinModel::DestroyWatchers()
{
    m_Watchers.clear();
}

bool CSkinModel::AddPersistentObject(const char* identifier, Runtime::IDynamicObject* object,
                                     bool signalState)
{
    // Null stands for the object already entered under this identifier, so the caller need not
    // look it up.
    if (object == nullptr)
        object = m_AllObjects.GetObject(identifier);
    // The 0 leaves ownership where it is; this dictionary is a second view of the object. An
    // object that is not added returns before Watch, so nothing is connected to it.
    if (object == nullptr || !m_PersistentObjects.AddObject(identifier, object, 0))
        return false;
    Watch(*object, signalState);
    return true;
}

DataModel::Objects::ICustomPropertyInitFactory*
CSkinModel::SetCustomPropertyValueFactory(DataModel::Objects::ICustomPropertyInitFactory* factory)
{
    // The new factory is used for the CModelState objects made from now on. The caller gets the
    // former one back and can restore it; neither is deleted here.
    DataModel::Objects::ICustomPropertyInitFactory* previous = m_pCustomPropertyFactory;
    m_pCustomPropertyFactory = factory;
    return previous;
}

bool CSkinModel::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Values are captured into a state first and then written as one object. Its name, "state",
    // must match the one that DeSerialize reads.
    CModelState state(m_pCustomPropertyFactory);
    SaveStateTo(state, stream.GetContext(), false);
    return stream.WriteObject("state", state);
}

bool CSkinModel::DeSerialize(const Serialization::IReadDataStream& stream)
{
    CModelState state(m_pCustomPropertyFactory);
    // A partial stream need not mention every value, so the state starts out as the present one
    // and the values that are not mentioned have something to keep.
    if (stream.IsPartial())
        SaveStateTo(state, stream.GetContext(), true);
    const bool read = stream.ReadObject("state", state);
    // A full read that failed may have filled part of the state. Clearing it keeps those values
    // from being applied; a failed partial read still stands on the present state.
    if (!read && !stream.IsPartial())
        state.Clear();
    // Runs after a failed read as well. The caller learns from the return value whether the stream
    // could be read.
    LoadStateFrom(state);
    return read;
}

void CSkinModel::SaveStateTo(CModelState& state, const Containers::IConstNamedAttributes* context,
                             bool forLoading) const
{
    state.CaptureFrom(m_PersistentObjects, context, forLoading);
}

void CSkinModel::LoadStateFrom(const CModelState& state)
{
    // Applying runs the state's property initialisers, so it works on a copy.
    CModelState applied(state);
    // In a disabled model the links are paused already, so the values can go straight in.
    if (!m_Enabled)
    {
        applied.ApplyTo(m_PersistentObjects);
        return;
    }
    // Pauses the links while the values are set, so that none of them passes on a state that is
    // only half loaded. Listeners to the enabled event hear of this change and of the one back.
    SetEnabled(false);
    applied.ApplyTo(m_PersistentObjects);
    SetEnabled(true);
}

bool CSkinModel::AddExposedObject(const char* identifier, Runtime::IDynamicObject* object)
{
    if (object == nullptr)
        object = m_AllObjects.GetObject(identifier);
    if (object == nullptr)
        return false;
    // Borrowed, like a persistent entry: m_ExposedObjects points to the object without owning it.
    m_ExposedObjects.AddObject(identifier, object, 0);
    return true;
}

void CSkinModel::RemoveObject(const char* identifier)
{
    // Looked up and unwatched while the object is still there, since the last step below may
    // destroy it.
    if (Runtime::IDynamicObject* object = m_AllObjects.GetObject(identifier))
        Unwatch(*object);
    // The two borrowing dictionaries let go first, so that neither is left with a pointer to a
    // destroyed entry.
    m_ExposedObjects.RemoveObject(identifier);
    m_PersistentObjects.RemoveObject(identifier);
    // Takes out the entry. An adopted object behind it stays in m_Adopted until RemoveAll.
    m_AllObjects.RemoveObject(identifier);
}

void CSkinModel::SetEnabled(bool enabled)
{
    // A repeated call sends no event and pauses or updates nothing again, so Clear can disable the
    // model without checking.
    if (enabled == m_Enabled)
        return;
    if (enabled)
    {
        // The proxies fetch their values before the links run again, so that the links do not
        // start from outdated ones.
        for (DataModel::IProxyValueUpdate* proxy : m_Proxies)
            proxy->Update();
        for (DataModel::IDisconnectAndPause* link : m_Links)
            link->Pause(false);
        // Set before the event is sent, so a listener that asks sees the new state.
        m_Enabled = true;
        m_EnabledChangedEvent.Notify();
        return;
    }
    // The mirror image of enabling: listeners are told first, while the links are still running,
    // and the links are paused last.
    m_Enabled = false;
    m_EnabledChangedEvent.Notify();
    for (DataModel::IDisconnectAndPause* link : m_Links)
        link->Pause(true);
}

void CSkinModel::Clear()
{
    // Pauses the links and informs listeners while everything is still connected.
    SetEnabled(false);
    Containers::IIterator<Runtime::IDynamicObject>* objects = m_PersistentObjects.NewIterator();
    if (objects != nullptr)
    {
        // Persistent objects are let go before anything below is disconnected, so that changes
        // caused by the teardown do not reach the model's change commands.
        for (objects->First(); !objects->IsEnd(); objects->Next())
            Unwatch(objects->Get());
        delete objects;
    }
    // Takes care of chains that the loop did not reach, for example if no iterator was made. They
    // refer to metadata of the objects and must go before RemoveAll destroys those.
    DestroyWatchers();
    // Disconnects all listed objects while they all still exist; Clear deletes none of them.
    for (Core::IDisconnect* object : m_Disconnectables)
        object->Disconnect();
    for (DataModel::IDisconnectAndPause* link : m_Links)
        link->Disconnect();
    // The three lists hold borrowed pointers, so emptying them deletes nothing. It also keeps a
    // second Clear from disconnecting the same objects again.
    m_Links.clear();
    m_Disconnectables.clear();
    m_Proxies.clear();
}

void CSkinModel::RemoveAll()
{
    // Connections have to be cut before the destruction starts, or an object could still signal
    // one that is gone.
    Clear();
    // The borrowing dictionaries are emptied first, then m_AllObjects with the entries it owns,
    // and the adopted objects last, because the entries refer to them.
    m_ExposedObjects.RemoveAll();
    m_PersistentObjects.RemoveAll();
    m_AllObjects.RemoveAll();
    while (!m_Adopted.empty())
    {
        // Taken off the list before it is deleted, so the list never holds a destroyed object
        // while a destructor runs. Objects adopted in the order A, B, C are destroyed as C, B, A.
        Core::IDestroy* newest = m_Adopted.front();
        m_Adopted.pop_front();
        delete newest;
    }
    m_RequiredObjects.Clear();
    m_ExposedPaths.Clear();
    // Clear has disconnected it already.
    delete m_pScriptEngine;
    // Lets GetScriptEngine make a new engine if the model is filled again.
    m_pScriptEngine = nullptr;
}

Core::IMessageLog* CSkinModel::SetMessageLog(Core::IMessageLog* log)
{
    // The model keeps no log pointer of its own in this call; the dictionary takes the new one and
    // its answer is passed on.
    return m_AllObjects.SetMessageLog(log);
}

IAppScriptEngineFactory* CSkinModel::SetScriptEngineFactory(IAppScriptEngineFactory* factory)
{
    // An engine that already exists stays in use. The new factory is asked only when
    // GetScriptEngine has no engine.
    IAppScriptEngineFactory* previous = m_pScriptEngineFactory;
    m_pScriptEngineFactory = factory;
    return previous;
}

IAppScriptEngine* CSkinModel::GetScriptEngine()
{
    // The engine is made at the first request, so a model that nobody asks for one has none.
    // Without a factory the answer is null.
    if (m_pScriptEngine != nullptr || m_pScriptEngineFactory == nullptr)
        return m_pScriptEngine;
    // A factory that makes nothing is asked again next time.
    m_pScriptEngine = m_pScriptEngineFactory->Create(&m_ScriptOptions);
    // Listed so that Clear disconnects the engine along with the other objects. It is not adopted:
    // RemoveAll deletes it separately, after the adopted objects.
    if (m_pScriptEngine != nullptr)
        m_Disconnectables.push_back(m_pScriptEngine);
    return m_pScriptEngine;
}

} // namespace Corvel::AppEngine

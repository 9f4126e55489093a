/*
 * Writes a plug-in's state into a stream of named items and reads it back under the same names.
 * Serialize and DeSerialize drive small section classes, which walk the plug-in's own parameters,
 * strings, curves, surfaces and custom properties and build their keys from the index. The
 * plug-in's counts decide what is read, never the stored ones. In those sections a complete
 * document puts missing values back to their defaults, while a partial one leaves them as they
 * are. The stream's context can narrow the work further, as for a preset. A restore runs inside
 * one bracket of model switch-off, captures and locks, so its steps depend on their order.
 */
#include "Audio/Plugin/CAudioPluginInternalsBase.h"

#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "AppEngine/CSkinModel.h"
#include "Audio/DSP/IOConfigurationSelection.h"
#include "Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Audio/Plugin/CCustomPropertyValuePostCreateCallback.h"
#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/IAudioPluginModel.h"
#include "Audio/Plugin/IAudioPluginStaticSettings.h"
#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/IStateChangeNotifier.h"
#include "Core/IConstNamedAttributes.h"
#include "DataModel/CCustomPropertyDelayLoadHandler.h"
#include "DataModel/CDataModelPersistencyPolicy.h"
#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "Serialization/CEmptyDataObject.h"
#include "Serialization/CItemNameBuilder.h"
#include "Serialization/CTypeDeSerializerTester.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TRuntimeDeSerializer.h"
#include "Serialization/TVectorDeSerializer.h"
#include "Serialization/TVectorSerializer.h"
#include "System/CScopedLock.h"
#include "System/FileHelpers.h"
#include "System/PathHelpers.h"

namespace Corvel::Audio::Plugin
{

namespace
{

using DataModel::CDataModelPersistencyPolicy;
using DataModel::LoadObjectMetadata;
using DataModel::SaveObjectMetadata;
using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;

// Written as "version" and tested on reading: in a complete document the strings, curves, surfaces
// and custom properties are read from version 3 on, and the DSP state from version 4 on. A
// document without the item counts as version 0.
constexpr std::int32_t kDocumentVersion = 4;
constexpr const char* kHostControllerLocked = "host_controller_locked";
constexpr const char* kFactorySubfolder = "Factory Presets";

// Saving and loading must ask the same policy. Its answer, returned through SaveObjectMetadata and
// LoadObjectMetadata, decides whether the value next to the metadata is handled too.
const DataModel::IDataModelPersistencyPolicy* Policy()
{
    return CDataModelPersistencyPolicy::GetDefault();
}

// What the stream's context says about the operation.
struct CStreamContext
{
    // A null context or a missing attribute leaves the flags false, which means a full document.
    // Preset and init exclude each other, because both are compared with the one
    // ApplicativeContext value.
    explicit CStreamContext(const Containers::IConstNamedAttributes* context)
    {
        const char* applicative = context != nullptr ? context->GetValue("ApplicativeContext") : nullptr;
        preset = applicative != nullptr && std::strcmp(applicative, "Preset") == 0;
        init = applicative != nullptr && std::strcmp(applicative, "Init") == 0;
        const char* locked = context != nullptr ? context->GetValue(kHostControllerLocked) : nullptr;
        hostControllerLocked = locked != nullptr && std::strcmp(locked, "true") == 0;
    }

    bool preset = false;
    bool init = false;
    bool hostControllerLocked = false;
};

// Runs a section reader over the stream's element; when the section is missing or its
// reader fails in a complete document, runs it again over nothing, so that every item
// of the section returns to its default.
void ReadSection(const IReadDataStream& stream, const char* name, Serialization::IDeSerialize& reader)
{
    // A partial document ends here whether or not the section was found, so the second pass can
    // never wipe values that it merely doesn't mention.
    if (stream.ReadObject(name, reader) || stream.IsPartial())
        return;
    const Serialization::CEmptyDataObject empty(false, stream.GetContext());
    reader.DeSerialize(empty);
}

// The roots a preset path is stored relative to, in index order.
struct CPresetRoots
{
    explicit CPresetRoots(const IAudioPluginDataPath& paths)
        : factory(paths.GetFactoryPresetsFolderPath()), user(paths.GetUserPresetsFolderPath())
    {
        System::NormalizePath(factory);
        System::NormalizePath(user);
    }

    // Strips the first root the path lies under and returns its index; -1 leaves the
    // path whole (normalised).
    std::int32_t MakeRelative(Core::CCharString& path) const
    {
        // The order is part of the stored format: 0 is the factory folder and 1 the user folder,
        // as Root reads them. Swapping them would resolve existing documents against the wrong
        // folder. A path under both roots gets 0, and an empty root is skipped so that an unset
        // folder cannot claim a path.
        const Core::CCharString* roots[] = {&factory, &user};
        for (std::int32_t i = 0; i < 2; ++i)
        {
            if (!roots[i]->IsEmpty() && System::MakeRelativePath(path, roots[i]->GetString()))
                return i;
        }
        System::NormalizePath(path);
        return -1;
    }

    // The root a stored index names; any other index names the factory folder.
    const char* Root(std::int32_t index) const { return index == 1 ? user.GetString() : factory.GetString(); }

    Core::CCharString factory;
    Core::CCharString user;
};

// A trigger as freshly made, through the setters so that its listeners hear the change.
void ResetTrigger(CMIDIActionTriggerSetting& trigger)
{
    // The defaults come from a newly made setting, so they need no second list here. A property
    // added to the setting must be copied below as well, or a reset would leave its old value in
    // place.
    const CMIDIActionTriggerSetting fresh;
    trigger.SetType(fresh.GetType());
    trigger.SetChannel(fresh.GetChannel());
    trigger.SetNumber(fresh.GetNumber());
    trigger.SetMIDIEnabled(fresh.IsMIDIEnabled());
}

// Reads into the existing trigger object. Only a complete document resets it when the item is
// missing or unreadable; a partial one leaves it alone.
void ReadTrigger(const IReadDataStream& stream, const char* name, CMIDIActionTriggerSetting& trigger)
{
    if (!stream.ReadObject(name, trigger) && !stream.IsPartial())
        ResetTrigger(trigger);
}

// The kinds of input objects that are stored as runtime-typed values.
template <class Value> struct TObjectKind;

// The primary template has no body, so using the object reader with another kind of value fails to
// compile until a specialisation names where its default comes from.
template <> struct TObjectKind<Math::IFunction>
{
    static const Math::IFunction& Default(const DataModel::Objects::IConstCurveInfo& info)
    {
        return info.GetDefaultFunction();
    }
};

template <> struct TObjectKind<Math::IBinaryFunction>
{
    static const Math::IBinaryFunction& Default(const DataModel::Objects::IConstSurfaceInfo& info)
    {
        return info.GetDefaultFunction();
    }
};

// Custom properties offer their default under another accessor name, which this specialisation
// hides from ReadItem. As in the other kinds, the result is a reference to the info's own object,
// so it must be cloned before a factory may adopt it.
template <> struct TObjectKind<DataModel::Objects::IDynamicPropertyValue>
{
    static const DataModel::Objects::IDynamicPropertyValue&
    Default(const DataModel::Objects::IConstCustomPropertyInfo& info)
    {
        return info.GetDefaultValue();
    }
};

// Adds a reference to a factory's current item under the factory's lock; the holder
// releases it.
template <class Factory> class TCurrentItem
{
public:
    using Item = typename Factory::Item;

    // The lock is held only while the reference is taken. From then on the reference keeps the
    // item alive, so a long read or write of its value doesn't block the factory.
    explicit TCurrentItem(Factory& factory)
    {
        factory.Lock();
        m_pItem = factory.AcquireCurrentItem();
        factory.Unlock();
    }
    ~TCurrentItem()
    {
        // The factory may have had no current item, in which case there is no reference to give
        // back.
        if (m_pItem != nullptr)
            m_pItem->Release();
    }
    // A copy would release the same reference a second time, so copying is ruled out.
    TCurrentItem(const TCurrentItem&) = delete;
    TCurrentItem& operator=(const TCurrentItem&) = delete;

    Item* Get() const { return m_pItem; }

private:
    Item* m_pItem = nullptr;
};

} // namespace

// ---- section writers and readers --------------------------------------------------------

// "inputParams": "count", then per plug-in input parameter its metadata and, when the
// policy lets it through, its value "p<i>" in its own units.
class CAudioPluginInternalsBase::CInputParamsSerializer : public virtual Serialization::ISerializable
{
public:
    explicit CInputParamsSerializer(const CAudioPluginInternalsBase& owner) : m_Owner(owner) {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        const std::int32_t count = m_Owner.m_InputParamsInfo.GetCount();
        // The reader uses this item as the sign that the section is valid; the number itself does
        // not steer it.
        bool result = stream.WriteInt32("count", count);
        Serialization::CItemNameBuilder names("p");
        for (std::int32_t i = 0; i < count; ++i)
        {
            const DataModel::Objects::IConstParamInfo& info = m_Owner.m_InputParamsInfo.GetAt(i);
            const char* key = names.GetItemName(i);
            // False means that the value is held back, not that writing failed, so the loop goes
            // on without touching the result.
            if (!SaveObjectMetadata(stream, key, &info, Policy()))
                continue;
            // Before the host adapters exist the filter runs with the defaults.
            const IParam* adapter = m_Owner.GetInputAdapter(i);
            const double value = adapter != nullptr ? adapter->GetValue() : info.GetDefaultValue();
            // The write stands on the left of && so that an earlier failure cannot skip it. One
            // bad item thus marks the section as failed but the rest is still written.
            result = stream.WriteDouble(key, value) && result;
        }
        return result;
    }

    // True when "count" was read; every parameter is read whatever the stored count.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        std::int32_t stored = 0;
        // Only the presence of the count matters. If a document holds 3 parameters and the plug-in
        // has 5, p0 to p2 are read, while p3 and p4 go to their defaults, or stay as they are in a
        // partial document. Surplus stored parameters are never asked for.
        const bool countRead = stream.ReadInt32("count", stored);
        // The class keeps a const owner because it also serves the const Serialize. Casting that
        // away is only valid for an owner that isn't itself const, which holds when the owner's
        // DeSerialize creates this object.
        auto& owner = const_cast<CAudioPluginInternalsBase&>(m_Owner);
        const bool partial = stream.IsPartial();
        Serialization::CItemNameBuilder names("p");
        for (std::int32_t i = 0; i < owner.m_InputParamsInfo.GetCount(); ++i)
        {
            const DataModel::Objects::IConstParamInfo& info = owner.m_InputParamsInfo.GetAt(i);
            const char* key = names.GetItemName(i);
            // A parameter refused here gets neither a stored value nor its default, even in the
            // second pass of ReadSection, so it keeps its current value.
            if (!LoadObjectMetadata(stream, key, &info, Policy()))
                continue;
            IParam* adapter = owner.GetInputAdapter(i);
            double value = 0.0;
            // Take a parameter with range 0 to 10 and default 5. A stored 42 is brought into the
            // range before it is set; a missing item sets 5 in a complete document and changes
            // nothing in a partial one.
            if (stream.ReadDouble(key, value))
            {
                // A document may hold anything: the parameter only takes its own range.
                if (adapter != nullptr)
                    adapter->SetValue(owner.ClampToInfo(i, value));
            }
            else if (!partial && adapter != nullptr)
            {
                adapter->SetValue(info.GetDefaultValue());
            }
        }
        // False makes ReadSection run this reader again over nothing, so in a complete document a
        // section without its count ends up at the defaults even if some values were read.
        return countRead;
    }

private:
    const CAudioPluginInternalsBase& m_Owner;
};

// "outputParams": only the metadata of each output parameter, "p<i>.meta".
class CAudioPluginInternalsBase::COutputParamsMetadataSerializer : public virtual Serialization::ISerializable
{
public:
    explicit COutputParamsMetadataSerializer(const CAudioPluginInternalsBase& owner) : m_Owner(owner) {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        const ParamInfos& infos = m_Owner.GetOutputParamsInfo();
        Serialization::CItemNameBuilder names("p");
        for (std::int32_t i = 0; i < infos.GetCount(); ++i)
            SaveObjectMetadata(stream, names.GetItemName(i), &infos.GetAt(i), Policy());
        // The results of SaveObjectMetadata are ignored on purpose of the format: they only say
        // whether a value may follow, and output parameters store no value.
        return true;
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        const ParamInfos& infos = m_Owner.GetOutputParamsInfo();
        Serialization::CItemNameBuilder names("p");
        for (std::int32_t i = 0; i < infos.GetCount(); ++i)
            LoadObjectMetadata(stream, names.GetItemName(i), &infos.GetAt(i), Policy());
        // There is no count to check and no value to reset, so missing metadata is not reported as
        // a failure.
        return true;
    }

private:
    const CAudioPluginInternalsBase& m_Owner;
};

// "inputStrings": "count", then per input string its metadata and its text "s<i>".
class CAudioPluginInternalsBase::CInputStringsSerializer : public virtual Serialization::ISerialize
{
public:
    explicit CInputStringsSerializer(CInputStringFactories& factories) : m_Factories(factories) {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        // Saving needs non-const access to the factories, which is why this class holds a plain
        // reference although Serialize is const.
        auto& vector = m_Factories.GetVector();
        const std::int32_t count = m_Factories.GetCount();
        bool result = stream.WriteInt32("count", count);
        Serialization::CItemNameBuilder names("s");
        for (std::int32_t i = 0; i < count; ++i)
        {
            auto& factory = vector[i];
            const char* key = names.GetItemName(i);
            if (!SaveObjectMetadata(stream, key, &factory.GetObjectInfo(), Policy()))
                continue;
            // The text made by CreateValue is handed to the string through the second argument, so
            // the string disposes of it at the end of each round.
            const Core::CCharString text(factory.CreateValue(), true);
            result = stream.WriteString(key, text.GetString()) && result;
        }
        return result;
    }

private:
    CInputStringFactories& m_Factories;
};

// Counterpart of the string writer: it must use the same "s" prefix and the same order of metadata
// before text. Strings are matched by index alone, so reordering a plug-in's input strings changes
// which text each one receives.
class CAudioPluginInternalsBase::CInputStringsDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    explicit CInputStringsDeSerializer(CInputStringFactories& factories) : m_Factories(factories) {}

    bool DeSerialize(const IReadDataStream& stream) override
    {
        std::int32_t stored = 0;
        const bool countRead = stream.ReadInt32("count", stored);
        auto& vector = m_Factories.GetVector();
        Serialization::CItemNameBuilder names("s");
        for (std::int32_t i = 0; i < m_Factories.GetCount(); ++i)
        {
            auto& factory = vector[i];
            const char* key = names.GetItemName(i);
            if (!LoadObjectMetadata(stream, key, &factory.GetObjectInfo(), Policy()))
                continue;
            // A text that was read passes to the factory through AdoptValue and must not be freed
            // here. The default text belongs to the info, so it goes through SetValue instead.
            char* text = nullptr;
            if (stream.ReadString(key, text))
                factory.AdoptValue(text);
            else if (!stream.IsPartial())
                factory.SetValue(factory.GetInfo().GetDefaultText());
        }
        return countRead;
    }

private:
    CInputStringFactories& m_Factories;
};

// "inputCurves", "inputSurfaces", "inputCustomProperties": "count", then per input
// object its metadata and its runtime-typed value "obj<i>".
template <class Factories>
class CAudioPluginInternalsBase::TInputObjectsSerializer : public virtual Serialization::ISerialize
{
public:
    explicit TInputObjectsSerializer(Factories& factories) : m_Factories(factories) {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        auto& vector = m_Factories.GetVector();
        const std::int32_t count = m_Factories.GetCount();
        bool result = stream.WriteInt32("count", count);
        Serialization::CItemNameBuilder names("obj");
        for (std::int32_t i = 0; i < count; ++i)
        {
            auto& factory = vector[i];
            const char* key = names.GetItemName(i);
            if (!SaveObjectMetadata(stream, key, &factory.GetObjectInfo(), Policy()))
                continue;
            // Written from the shared item rather than a copy: a value may be large.
            const TCurrentItem<typename Factories::Factory> current(factory);
            // The writer refers to the value inside the item held by current, so current has to be
            // declared first and outlive it. A factory without a current item is written from a
            // null pointer.
            const Serialization::CTypeSerializer writer(current.Get() != nullptr ? &current.Get()->Get()
                                                                                 : nullptr);
            result = stream.WriteObject(key, writer) && result;
        }
        return result;
    }

private:
    Factories& m_Factories;
};

// Restores the curves, surfaces or custom properties of a plug-in, depending on the factory
// collection. The loop settles which items may be read at all, and ReadItem then finds or makes
// the value.
template <class Factories>
class CAudioPluginInternalsBase::TInputObjectsDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    using Factory = typename Factories::Factory;
    using Value = typename Factory::Object;
    // Selects the steps that only custom properties need. They sit in if constexpr branches, so
    // for curves and surfaces they are not instantiated and may use members that only the custom
    // property types have.
    static constexpr bool kCustomProperties = std::is_same_v<Value, DataModel::Objects::IDynamicPropertyValue>;
    using Callback =
        std::conditional_t<kCustomProperties, CCustomPropertyValuePostCreateCallback, Core::TIArgCommand<Value*>>;

    // The callback, when given, sees every value made for an item and, for custom
    // properties, the value each item ends up with.
    TInputObjectsDeSerializer(Factories& factories, Callback* callback)
        : m_Factories(factories), m_pCallback(callback)
    {
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        std::int32_t stored = 0;
        const bool countRead = stream.ReadInt32("count", stored);
        auto& vector = m_Factories.GetVector();
        Serialization::CItemNameBuilder names("obj");
        for (std::int32_t i = 0; i < m_Factories.GetCount(); ++i)
        {
            Factory& factory = vector[i];
            const char* key = names.GetItemName(i);
            if constexpr (kCustomProperties)
            {
                // Must come before the item is read, because the callback also handles values made
                // during that read and needs to know which property they are for.
                if (m_pCallback != nullptr)
                    m_pCallback->Connect(&factory.GetInfo());
            }
            if (!LoadObjectMetadata(stream, key, &factory.GetObjectInfo(), Policy()))
                continue;
            if constexpr (kCustomProperties)
            {
                // Its slot's content is the very state being read; a value read or
                // defaulted here would lose the plug-in.
                if (HoldsSelfPlugin(factory.GetInfo().GetMetadata()))
                    continue;
            }
            // Items that were skipped above keep their current value and are not reported to
            // OnValueRead.
            ReadItem(stream, key, factory, i);
        }
        return countRead;
    }

private:
    // Ends in one of three ways: the current value is filled in place, a newly made value is
    // adopted, or a clone of the default is adopted. A partial document without the item leaves
    // the slot untouched.
    void ReadItem(const IReadDataStream& stream, const char* key, Factory& factory, std::int32_t index)
    {
        const bool partial = stream.IsPartial();
        // This first pass only looks at the element: whether it is there and whether it names a
        // type. Its return value is of no interest, and the same key is read again below with the
        // real reader.
        Serialization::CTypeDeSerializerTester probe;
        stream.ReadObject(key, probe);
        // A reference value, or an untyped element of a partial document, is read into
        // the current value itself; anything else makes a new value.
        const bool inPlace = (probe.visited && partial && !probe.typePresent) ||
                             DataModel::IsObjectReference(factory.GetObjectInfo());
        // Holds the reference for as long as the value is read into, so the object cannot vanish
        // under the reader. It stays null when a new value is wanted.
        std::unique_ptr<TCurrentItem<Factory>> current;
        if (inPlace)
            current = std::make_unique<TCurrentItem<Factory>>(factory);
        // Null both when a new value is wanted and when the slot is empty; in either case the
        // reader has no object to fill and must make one.
        Value* start = current != nullptr && current->Get() != nullptr
                           ? const_cast<Value*>(&current->Get()->Get())
                           : nullptr;

        // The reader works on result while start keeps the original pointer. Comparing the two
        // afterwards tells a value filled in place from a new one.
        Value* result = start;
        // Only classes made for this kind of value: a class registered for another
        // kind (a surface's in a curve, say) is unknown here, and the item falls back.
        Serialization::TRuntimeDeSerializer<Value> reader(&result, m_pCallback);
        const bool read = stream.ReadObject(key, reader);
        if (!read)
        {
            // Nothing usable was stored for this item, and a partial document says nothing about
            // what it leaves out, so the current value stays.
            if (partial)
                return;
            // The factory will own what it adopts, so it gets a clone and the info keeps its
            // default. If no clone can be made, the item keeps the value it had.
            result = TObjectKind<Value>::Default(factory.GetInfo()).Clone();
            if (result == nullptr)
                return;
            // The reader runs the callback for values it makes itself. The clone was made here, so
            // it has to be passed by hand to receive the same treatment.
            if (m_pCallback != nullptr)
                m_pCallback->Execute(result);
        }

        if constexpr (kCustomProperties)
        {
            // Called before the empty value is put in, so the callback sees null for an empty
            // property and not the object that replaces it.
            if (m_pCallback != nullptr)
                m_pCallback->OnValueRead(index, result);
            // "isNull": the property holds the empty value.
            if (result == nullptr)
                result = new (std::nothrow) DataModel::Objects::CEmptyDynamicPropertyValue();
        }
        // A value read in place is already the item's value.
        if (result != nullptr && result != start)
            factory.AdoptValue(result);
    }

    Factories& m_Factories;
    // May be null, and is not owned: it has to outlive the read, as the local callback in
    // DeSerialize does.
    Callback* m_pCallback;
};

// ---- the document ---------------------------------------------------------------------

bool CAudioPluginInternalsBase::Serialize(IWriteDataStream& stream) const
{
    // Writing changes nothing, but the locks that keep the values whole are taken.
    auto& self = const_cast<CAudioPluginInternalsBase&>(*this);
    // A preset leaves out the selected configuration, the preset's name and path, and the program
    // change items. An init document leaves out only the configuration on writing; on reading it
    // skips the name and path as well.
    const CStreamContext context(stream.GetContext());

    bool result = stream.WriteInt32("version", kDocumentVersion);
    if (m_Options.ioConfigSelectable && !context.preset && !context.init)
        stream.WriteInt32("selectedIOConfig", m_SelectedIOConfiguration.GetValue());

    if (!context.preset)
    {
        // Name and path are written under one lock so that they belong to the same preset.
        System::CScopedLock presets(self.m_PresetsLock);
        result = stream.WriteString("progName", m_CurrentPresetName.GetString()) && result;
        // MakeRelative changes its argument, so it works on a copy and the member keeps the full
        // path.
        Core::CCharString path(m_CurrentPresetFilePath);
        std::int32_t root = -1;
        if (!path.IsEmpty())
            root = CPresetRoots(m_StaticSettings.GetFilePaths()).MakeRelative(path);
        // With the user root /u/Presets, the path /u/Presets/Bass/a.x is stored as Bass/a.x with
        // root 1, so it still resolves if that folder later lies elsewhere. A path outside both
        // roots is stored whole with -1, and an empty path also gets -1.
        stream.WriteString("currentPresetFilePath", path.GetString());
        stream.WriteInt32("currentPresetFileRoot", root);
    }

    const CMIDIController& controller = *m_pMIDIController;
    // Only the metadata goes under "MIDIController"; the items below are written beside it at the
    // top level. If the policy holds the controller back, none of them is written.
    if (SaveObjectMetadata(stream, "MIDIController", &m_MIDIControllerInfo, Policy()))
    {
        const bool inputDefault = m_MIDIInputDefault.GetValue();
        result = stream.WriteBool("MIDIInputDefault", inputDefault) && result;
        // Default settings are represented by the flag alone. The reader then fetches them from
        // the plug-in's static settings, so the list would be redundant.
        if (!inputDefault)
        {
            const Serialization::TVectorSerializer<CMIDICCSettings> inputs(&controller.GetInputSettings(),
                                                                           "setting");
            result = stream.WriteObject("MIDIInputSettings", inputs) && result;
            result = stream.WriteBool("midiOutForInputParamsEnabled",
                                      controller.IsMIDIOutForInputParamsEnabled()) &&
                     result;
        }
        const bool outputDefault = m_MIDIOutputDefault.GetValue();
        result = stream.WriteBool("MIDIOutputDefault", outputDefault) && result;
        if (!outputDefault)
        {
            const Serialization::TVectorSerializer<CMIDICCSettings> outputs(&controller.GetOutputSettings(),
                                                                            "setting");
            result = stream.WriteObject("MIDIOutputSettings", outputs) && result;
        }
    }

    // Kept outside the policy check above, so these items are written even when the controller's
    // settings are held back. Presets omit them, so loading one doesn't change how presets are
    // switched.
    if (!context.preset)
    {
        stream.WriteInt32("MIDIProgramChangeChannel", m_ProgramChangeChannel.GetValue());
        stream.WriteObject("MIDINextPresetSetting", controller.GetNextPresetSetting());
        stream.WriteObject("MIDIPrevPresetSetting", controller.GetPrevPresetSetting());
    }

    // A section without items is left out, and DeSerialize tests the same counts before it looks
    // for one. The tests on both sides must stay in step.
    if (m_InputParamsInfo.GetCount() > 0)
        result = stream.WriteObject("inputParams", CInputParamsSerializer(*this)) && result;
    if (m_pInputStrings->GetCount() > 0)
        result = stream.WriteObject("inputStrings", CInputStringsSerializer(*self.m_pInputStrings)) && result;
    if (m_pInputCurves->GetCount() > 0)
        result = stream.WriteObject("inputCurves",
                                    TInputObjectsSerializer<CInputCurveFactories>(*self.m_pInputCurves)) &&
                 result;
    if (m_pInputSurfaces->GetCount() > 0)
        result = stream.WriteObject("inputSurfaces",
                                    TInputObjectsSerializer<CInputSurfaceFactories>(*self.m_pInputSurfaces)) &&
                 result;
    if (m_pInputCustomProperties->GetCount() > 0)
        result = stream.WriteObject("inputCustomProperties", TInputObjectsSerializer<CInputCustomPropertyFactories>(
                                                                 *self.m_pInputCustomProperties)) &&
                 result;

    if (m_HasDSPState && m_pFilter != nullptr)
    {
        if (const Serialization::ISerializable* state = m_pFilter->GetDSPState())
        {
            // DeSerialize takes the same lock while it fills the state, so a half-restored state
            // is never written.
            System::CScopedLock dspState(self.m_DSPStateLock);
            result = stream.WriteObject("internalDSPState", *state) && result;
        }
    }

    if (m_OutputCount > 0)
        result = stream.WriteObject("outputParams", COutputParamsMetadataSerializer(*this)) && result;
    if (m_pModel != nullptr)
        result = stream.WriteObject("model", *m_pModel) && result;
    if (m_pEditor != nullptr)
        result = stream.WriteObject("GUI", *m_pEditor) && result;
    return result;
}

bool CAudioPluginInternalsBase::SerializeForHost(IWriteDataStream& stream) const
{
    // With state saving switched off nothing is written, yet the answer is true: an empty state is
    // the intended outcome and not an error.
    return m_Options.saveState ? Serialize(stream) : true;
}

// Restores the document between paired steps: the reading flag, the editor's notices, the model's
// switch and the captures. An early return added in between would leave the model disabled and the
// captures open. The result is true whatever the document lacked, because missing items are
// handled where they are read.
bool CAudioPluginInternalsBase::DeSerialize(const IReadDataStream& stream)
{
    const CStreamContext context(stream.GetContext());
    const bool partial = stream.IsPartial();

    m_ReadingState.store(true);
    ResetLastSentMIDIValues();
    // The editor is told before any value moves and the model is then switched off. The end runs
    // in the opposite order, so the model is enabled again when the editor gets its closing
    // notice.
    if (m_pEditor != nullptr)
        m_pEditor->OnRestoreStateBegin();
    if (m_pModel != nullptr)
        m_pModel->SetEnabled(false);

    std::int32_t version = 0;
    stream.ReadInt32("version", version);

    if (m_Options.ioConfigSelectable && !context.preset && !context.init)
    {
        // In a complete document a missing item means -1; in a partial one it means the current
        // selection.
        std::int32_t selected = partial ? m_SelectedIOConfiguration.GetValue() : -1;
        stream.ReadInt32("selectedIOConfig", selected);
        const std::int32_t count =
            m_pFilter != nullptr ? GetIOConfigurationCount(m_pFilter->GetIOConfigurations()) : 0;
        // With 3 configurations, -1 to 2 are accepted, and a stored 5 is ignored so the present
        // selection stays. Without a filter the count is 0 and only -1 can pass. An unchanged
        // selection is not set again.
        if (selected != m_SelectedIOConfiguration.GetValue() && selected >= -1 && selected < count)
            m_SelectedIOConfiguration.SetValue(selected);
    }

    // One edit gesture around the whole restore.
    for (std::int32_t i = 0; i < m_InputParamsInfo.GetCount(); ++i)
    {
        if (IParam* adapter = GetInputAdapter(i))
            adapter->BeginCapture();
    }
    // The four collections have different factory types, so the step is passed as a generic
    // lambda. Opening and closing the captures through this one walk ensures that both reach the
    // same objects.
    auto forEachObject = [this](auto&& step)
    {
        for (std::int32_t i = 0; i < m_pInputStrings->GetCount(); ++i)
            step(m_pInputStrings->GetVector()[i]);
        for (std::int32_t i = 0; i < m_pInputCurves->GetCount(); ++i)
            step(m_pInputCurves->GetVector()[i]);
        for (std::int32_t i = 0; i < m_pInputSurfaces->GetCount(); ++i)
            step(m_pInputSurfaces->GetVector()[i]);
        for (std::int32_t i = 0; i < m_pInputCustomProperties->GetCount(); ++i)
            step(m_pInputCustomProperties->GetVector()[i]);
    };
    forEachObject([](auto& factory) { factory.BeginCapture(); });

    // Done before the parameter lock is taken, so the presets lock is not nested inside it and the
    // change notice is sent with neither of them held by this code.
    if (!context.preset && !context.init)
        ReadPresetNameAndPath(stream);

    bool dspStateRead = false;
    {
        // One lock spans the MIDI settings, the input values and the DSP state, so other holders
        // of it see them before or after the restore, not halfway. It is released before the
        // outputs, the model and the editor are read.
        System::CScopedLock params(m_ParamLock);
        ReadMIDIController(stream, context.preset, context.hostControllerLocked);

        if (m_InputParamsInfo.GetCount() > 0)
        {
            CInputParamsSerializer inputs(*this);
            ReadSection(stream, "inputParams", inputs);
        }
        // A complete document of version 2 goes to the else branch and gets defaults. A partial
        // one is read even if it has no version, since its missing sections change nothing.
        if (version > 2 || partial)
        {
            if (m_pInputStrings->GetCount() > 0)
            {
                CInputStringsDeSerializer strings(*m_pInputStrings);
                ReadSection(stream, "inputStrings", strings);
            }
            if (m_pInputCurves->GetCount() > 0)
            {
                TInputObjectsDeSerializer<CInputCurveFactories> curves(*m_pInputCurves, nullptr);
                ReadSection(stream, "inputCurves", curves);
            }
            if (m_pInputSurfaces->GetCount() > 0)
            {
                TInputObjectsDeSerializer<CInputSurfaceFactories> surfaces(*m_pInputSurfaces, nullptr);
                ReadSection(stream, "inputSurfaces", surfaces);
            }
            if (m_pInputCustomProperties->GetCount() > 0)
            {
                // These are borrowed pointers; m_DelayLoadHandlers remains the owner. The list and
                // the callback built on it are needed only during the ReadSection call below.
                std::vector<DataModel::Objects::CCustomPropertyDelayLoadHandler*> handlers;
                handlers.reserve(m_DelayLoadHandlers.size());
                for (const auto& handler : m_DelayLoadHandlers)
                    handlers.push_back(handler.get());
                const AppEngine::ISkinModel* model =
                    m_pModel != nullptr ? m_pModel->GetInstanceModel() : nullptr;
                CCustomPropertyValuePostCreateCallback callback(model, m_AudioInitInfo, handlers);
                TInputObjectsDeSerializer<CInputCustomPropertyFactories> properties(*m_pInputCustomProperties,
                                                                                    &callback);
                ReadSection(stream, "inputCustomProperties", properties);
            }
        }
        else
        {
            ResetInputObjectsToDefaults();
        }

        // Read without ReadSection, so there is no default pass: if the document is too old or has
        // no such item, the filter's state is left as it is.
        if (m_HasDSPState && m_pFilter != nullptr && (version > 3 || partial))
        {
            if (Serialization::ISerializable* state = m_pFilter->GetDSPState())
            {
                System::CScopedLock dspState(m_DSPStateLock);
                dspStateRead = stream.ReadObject("internalDSPState", *state);
                // The next block (or preparation) hands the state to the processing.
                m_DSPStatePending.store(dspStateRead);
            }
        }
    }

    if (m_OutputCount > 0)
    {
        // Only metadata is stored for outputs, so there are no values to put back and ReadSection
        // is not needed.
        COutputParamsMetadataSerializer outputs(*this);
        stream.ReadObject("outputParams", outputs);
    }
    if (m_pModel != nullptr)
        ReadSection(stream, "model", *m_pModel);
    if (m_pEditor != nullptr)
        ReadSection(stream, "GUI", *m_pEditor);

    // Closes what was opened above in the opposite order: the objects first, then the parameters
    // around them.
    forEachObject([](auto& factory) { factory.EndCapture(); });
    for (std::int32_t i = 0; i < m_InputParamsInfo.GetCount(); ++i)
    {
        if (IParam* adapter = GetInputAdapter(i))
            adapter->EndCapture();
    }

    // Sent only for a state that was actually read, and after the locks are released and the
    // captures closed. The pointer is loaded once, so the test and the call use the same notifier.
    if (dspStateRead)
    {
        if (IStateChangeNotifier* notifier = m_pStateChangeNotifier.load())
            notifier->NotifyStateChanged();
    }

    if (m_pModel != nullptr)
        m_pModel->SetEnabled(true);
    if (m_pEditor != nullptr)
        m_pEditor->OnRestoreStateEnd();
    // Cleared last, so the flag also covers the model's re-enabling and the editor's closing
    // notice.
    m_ReadingState.store(false);
    return true;
}

// Takes over name and path under the presets lock, only noting what changed, and reports it once
// the lock is released.
void CAudioPluginInternalsBase::ReadPresetNameAndPath(const IReadDataStream& stream)
{
    const bool partial = stream.IsPartial();
    bool nameChanged = false;
    bool pathChanged = false;
    {
        System::CScopedLock presets(m_PresetsLock);
        char* name = nullptr;
        // A document without a name leaves the current one in place, even when it is complete; the
        // path below is treated differently.
        if (stream.ReadString("progName", name))
        {
            const Core::CCharString text(name, true);
            nameChanged = text != m_CurrentPresetName;
            m_CurrentPresetName = text;
        }

        char* stored = nullptr;
        const bool pathRead = stream.ReadString("currentPresetFilePath", stored);
        const Core::CCharString storedPath(stored, true);
        if (pathRead || partial)
        {
            const CPresetRoots roots(m_StaticSettings.GetFilePaths());
            // The current path is made relative only to learn its root. That index is the fallback
            // when the document has no "currentPresetFileRoot"; the stripped copy itself is not
            // used.
            Core::CCharString current(m_CurrentPresetFilePath);
            std::int32_t root = roots.MakeRelative(current);
            stream.ReadInt32("currentPresetFileRoot", root);

            Core::CCharString path(pathRead ? storedPath : m_CurrentPresetFilePath);
            System::NormalizePath(path);
            // A stored Bass/a.x with root 1 is joined to the user folder. An absolute path is
            // taken as it stands, whatever the root index says.
            if (!path.IsEmpty() && !System::IsAbsolutePath(path.GetString()))
            {
                Core::CCharString joined(path);
                System::MakeAbsolutePath(joined, roots.Root(root));
                // A factory preset may have moved into the factory sub-folder.
                if (m_Options.factoryPresetsSubfolder == 1 && !System::FileExists(joined.GetString()))
                {
                    Core::CCharString folder(roots.factory);
                    System::AppendPathComponent(folder, kFactorySubfolder);
                    // Starts again from the relative path, since joined has already been given a
                    // root. If the file isn't in the sub-folder either, the first result is kept.
                    Core::CCharString moved(path);
                    System::MakeAbsolutePath(moved, folder.GetString());
                    if (System::FileExists(moved.GetString()))
                        joined = moved;
                }
                path = joined;
            }
            // Compared only after the path is resolved; the stored relative form would differ from
            // the member's full path even for the same file.
            pathChanged = path != m_CurrentPresetFilePath;
            m_CurrentPresetFilePath = path;
        }
        else
        {
            // A complete document without the item means that no preset file is current, which is
            // a change only if there was one before.
            pathChanged = !m_CurrentPresetFilePath.IsEmpty();
            m_CurrentPresetFilePath.Clear();
        }
    }
    // The lock's scope has ended, so code that reacts to the change may take the presets lock
    // itself.
    if (pathChanged || nameChanged)
        OnPresetRestored(pathChanged);
}

// A new path calls for a new index lookup. If just the name differs, the index still holds and the
// listeners are simply notified.
void CAudioPluginInternalsBase::OnPresetRestored(bool pathChanged)
{
    if (pathChanged)
        LookUpCurrentPresetIndex();
    else
        m_PresetChangedEvent.Notify();
}

// Restores the controller's settings if the policy allows it, then the program change items, which
// do not depend on that answer. A locked host controller keeps its present settings in both parts.
void CAudioPluginInternalsBase::ReadMIDIController(const IReadDataStream& stream, bool presetContext,
                                                   bool hostControllerLocked)
{
    const bool partial = stream.IsPartial();
    CMIDIController& controller = *m_pMIDIController;
    const CAudioPluginDefaultSettings& defaults = m_StaticSettings.GetDefaultSettings();

    // The lock travels with the controller's metadata; a locked host controller keeps it.
    const Runtime::IClonableNamedObjectsFactory* metadata = m_MIDIControllerInfo.GetMetadata();
    auto* locked = DataModel::GetLockedMetadataParam(metadata);
    // Has to be taken before LoadObjectMetadata, which may overwrite the lock with the document's
    // value.
    const double lockedBefore = locked != nullptr ? locked->GetValue() : 0.0;

    if (LoadObjectMetadata(stream, "MIDIController", &m_MIDIControllerInfo, Policy()))
    {
        if (hostControllerLocked)
        {
            if (locked != nullptr)
                locked->SetValue(lockedBefore);
        }
        else
        {
            // Starting from the current value means that a missing flag keeps the present mode, in
            // a complete document too.
            bool inputDefault = m_MIDIInputDefault.GetValue();
            stream.ReadBool("MIDIInputDefault", inputDefault);
            m_MIDIInputDefault.SetValue(inputDefault);
            if (inputDefault)
            {
                defaults.GetInputCCSettings(controller.GetInputSettings());
                controller.SetMIDIOutForInputParamsEnabled(defaults.IsMidiOutForInputParamsEnabled());
            }
            else
            {
                // Read into the existing settings: the plug-in's count decides.
                Serialization::TVectorDeSerializer<CMIDICCSettings> inputs(&controller.GetInputSettings(),
                                                                           "setting");
                stream.ReadObject("MIDIInputSettings", inputs);
                // In a complete document a missing flag means off; in a partial one it keeps the
                // current setting.
                bool outForInputs = partial ? controller.IsMIDIOutForInputParamsEnabled() : false;
                stream.ReadBool("midiOutForInputParamsEnabled", outForInputs);
                controller.SetMIDIOutForInputParamsEnabled(outForInputs);
            }

            // The same scheme as for the inputs, decided separately: the inputs may follow the
            // defaults while the outputs carry their own settings.
            bool outputDefault = m_MIDIOutputDefault.GetValue();
            stream.ReadBool("MIDIOutputDefault", outputDefault);
            m_MIDIOutputDefault.SetValue(outputDefault);
            if (outputDefault)
            {
                defaults.GetOutputCCSettings(controller.GetOutputSettings());
            }
            else
            {
                Serialization::TVectorDeSerializer<CMIDICCSettings> outputs(&controller.GetOutputSettings(),
                                                                            "setting");
                stream.ReadObject("MIDIOutputSettings", outputs);
            }
        }
    }
    // The parameter object has to be disposed of here. It is first offered to the metadata's
    // factory and deleted directly only if the factory does not take it, and this must follow the
    // last use of locked above.
    if (locked != nullptr && !metadata->DestroyObject(locked, DataModel::ModelInterfaceIDs::kParam))
        delete locked;

    if (!presetContext && !hostControllerLocked)
    {
        std::int32_t channel = m_ProgramChangeChannel.GetValue();
        // When a complete document lacks the channel it falls back to the plug-in's default,
        // except for the format "SelfBuiltin", which keeps its current channel. A partial document
        // also keeps it.
        if (!stream.ReadInt32("MIDIProgramChangeChannel", channel) && !partial &&
            std::strcmp(m_FormatName, "SelfBuiltin") != 0)
            channel = defaults.GetProgramChangeChannel();
        m_ProgramChangeChannel.SetValue(channel);
        ReadTrigger(stream, "MIDINextPresetSetting", controller.GetNextPresetSetting());
        ReadTrigger(stream, "MIDIPrevPresetSetting", controller.GetPrevPresetSetting());
    }
}

} // namespace Corvel::Audio::Plugin

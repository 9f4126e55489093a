// Widgets as drag sources and drop targets of model objects: made while the skin is
// parsed, bound to the objects they name once the model links.
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/GUIActions/CObjectDataProvider.h"
#include "AppEngine/GUIActions/CObjectDataReceiver.h"
#include "AppEngine/ISkinModel.h"
#include "AppEngine/ModelTagRegistration.h"
#include "AppEngine/SkinUI/CModelDragSourceCapture.h"
#include "AppEngine/SkinUI/CModelDropTargetCapture.h"
#include "AppEngine/SkinUI/CObjectFileDataReceiver.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "Core/CStringTokenizer.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CaptureObjectKinds.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "GUI/IWidgetBase.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{

namespace
{

namespace IDs = DataModel::ModelInterfaceIDs;
using Items = std::vector<Core::CCharString>;
using Attributes = CSkinUIElementsHandler::Attributes;

// Every piece between the separators, empty ones included; none for an empty text.
Items SplitItems(const char* text, char separator)
{
    Items items;
    // A null text, as from an absent attribute, is split like an empty one, so callers can pass
    // attribute values straight in. "a;;b" gives three items with an empty one in the middle,
    // which keeps positions comparable between lists.
    const Core::CCharString source(text != nullptr ? text : "");
    Core::CStringTokenizer tokens(source, separator);
    for (tokens.First(); !tokens.IsEnd(); tokens.Next())
        items.push_back(tokens.GetToken());
    return items;
}

// Item n of a parallel list, null when the list is shorter.
const char* ItemAt(const Items& items, std::size_t index)
{
    // An empty item is returned as "" and not as null: in ";x", index 0 gives "", index 1 gives
    // "x" and index 2 gives null. The pointer is into the list's own string, so the list must stay
    // alive and unchanged while it is used.
    return index < items.size() ? items[index].GetString() : nullptr;
}

const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}

// The object an identifier names when it offers the interface; a missing object and one
// without the interface are reported (the refusal follows the identifier).
Runtime::IDynamicObject* FindUsableObject(CSkinModelFactory& factory, const IConstAppObjectsDictionary& dictionary,
                                          const char* identifier, const char* interfaceID, const char* refusal)
{
    // The last argument makes the lookup itself report a missing object, so nothing more is logged
    // when it returns null.
    Runtime::IDynamicObject* object = FindTypedObject<Runtime::IDynamicObject>(dictionary, identifier, true);
    if (object == nullptr)
        return nullptr;
    // The interface pointer serves only as a test; the caller gets the object and fetches the
    // interfaces it needs.
    if (object->GetInterface(interfaceID) != nullptr)
        return object;
    factory.LogError(std::string(identifier) + refusal);
    return nullptr;
}

// Resets a moved object to its default, as one gesture and without notifications.
class CCleanupCb : public Core::ICommand, public virtual Core::IDestroy
{
public:
    // Both pointers are borrowed: the object and the model must outlive the command.
    CCleanupCb(Runtime::IDynamicObject* object, ISkinModel* model) : m_pObject(object), m_pModel(model) {}

    void Execute() override
    {
        // The capture interface is optional. When there is one, the value change falls between
        // BeginCapture and EndCapture; without it the reset still takes place.
        auto* capture = static_cast<Core::ICapture*>(m_pObject->GetInterface(IDs::kCapture));
        if (capture != nullptr)
            capture->BeginCapture();
        // The earlier state is remembered so that a model that was already disabled stays disabled
        // afterwards.
        const bool enabled = m_pModel->IsEnabled();
        // Must come before the value is written. The chain of || then stops at the first kind the
        // object offers, so one value at most is reset, and an object of none of these kinds is
        // left as it is.
        m_pModel->SetEnabled(false);
        (void)(Reset<ISkinModel::ICaptureParam>(IDs::kParam) || Reset<ISkinModel::ICaptureString>(IDs::kString) ||
               Reset<ISkinModel::ICaptureCurve>(IDs::kCurve) || Reset<ISkinModel::ICaptureSurface>(IDs::kSurface) ||
               Reset<ISkinModel::ICaptureCustomProperty>(IDs::kCustomProperty));
        if (enabled)
            m_pModel->SetEnabled(true);
        if (capture != nullptr)
            capture->EndCapture();
    }

private:
    // Object must be the type that belongs to interfaceID, since the static_cast checks nothing.
    // The result tells whether the object is of this kind, not whether its value changed.
    template <class Object>
    bool Reset(const char* interfaceID)
    {
        auto* object = static_cast<Object*>(m_pObject->GetInterface(interfaceID));
        if (object == nullptr)
            return false;
        using Info = std::remove_cvref_t<decltype(object->GetInfo())>;
        // The default comes from the object's own info. References and const are stripped from the
        // info's type because the trait is chosen by the bare type.
        object->SetValue(DataModel::TCaptureObjectKind<Info>::GetDefault(object->GetInfo()));
        return true;
    }

    Runtime::IDynamicObject* m_pObject;
    ISkinModel* m_pModel;
};

// Binds each usable object of a ";"-separated identifier list, at link time; the widget
// takes the drag source or drop target once all are bound.
class CObjectsConnect : public Core::TIReturnCommand<bool>
{
public:
    bool Execute() override
    {
        // Looked up when the command runs, not when it is made. If either is absent, nothing is
        // bound and the widget gets nothing.
        const IConstAppObjectsDictionary* dictionary = m_Factory.GetLookupDictionary();
        ISkinModel* model = m_Factory.GetModel();
        if (dictionary == nullptr || model == nullptr)
            return false;
        bool result = true;
        for (std::size_t i = 0; i < m_Ids.size(); ++i)
        {
            const char* id = m_Ids[i].GetString();
            // A blank identifier is skipped without an error but still uses up its index: with
            // "a;;c", object c takes item 2 of each parallel list.
            if (*id == '\0')
                continue;
            Runtime::IDynamicObject* object = FindUsableObject(m_Factory, *dictionary, id, m_InterfaceID, m_Refusal);
            // The earlier result stands last so that a failure does not short-circuit Bind for
            // later objects. If the first of two fails, the second is still bound and the result
            // stays false.
            result = object != nullptr && Bind(i, *object, *model, *dictionary) && result;
        }
        // Attach comes first for the same reason: the widget is still given the source or target
        // when an object failed, while the command reports false.
        return Attach() && result;
    }

protected:
    // The identifiers are split into the command's own list here, so the attributes are not needed
    // at link time. The interface ID and the refusal are kept as bare pointers and must outlive
    // the command; the derived classes pass constants and literals.
    CObjectsConnect(CSkinModelFactory& factory, const char* ids, const char* interfaceID, const char* refusal)
        : m_Factory(factory), m_Ids(SplitItems(ids, ';')), m_InterfaceID(interfaceID), m_Refusal(refusal)
    {
    }
    // False when the object could not be bound completely.
    virtual bool Bind(std::size_t index, Runtime::IDynamicObject& object, ISkinModel& model,
                      const IConstAppObjectsDictionary& dictionary) = 0;
    // Called once per Execute, after the loop over the identifiers, even if that list was empty.
    virtual bool Attach() = 0;

private:
    CSkinModelFactory& m_Factory;
    Items m_Ids;
    const char* m_InterfaceID;
    const char* m_Refusal;
};

// Gives each object its own provider on one shared drag source. The types list runs parallel to
// the identifiers, while the context is common to all of them.
class CDragSourcesConnect : public CObjectsConnect
{
public:
    CDragSourcesConnect(CModelDragSourceCapture& source, CSkinModelFactory& factory, GUI::IWidgetBase& widget,
                        const Attributes& attributes, bool resetOnMove)
        : CObjectsConnect(factory, attributes.GetValue("drag_source_ids"), IDs::kValueSerialize,
                          ": cannot use as drag source, object is not serializable."),
          m_Source(source), m_Widget(widget), m_Types(SplitItems(attributes.GetValue("drag_applicative_types"), ';')),
          m_Context(Text(attributes.GetValue("drag_context"))), m_ResetOnMove(resetOnMove)
    {
    }

private:
    bool Bind(std::size_t index, Runtime::IDynamicObject& object, ISkinModel& model,
              const IConstAppObjectsDictionary&) override
    {
        auto* provider = new (std::nothrow) CObjectDataProvider();
        if (provider == nullptr)
            return false;
        // Registered with the model right after creation, before any later step can fail; no path
        // in this method deletes it.
        model.AddDisconnectable(provider, 1);
        provider->SetContext(m_Context.GetString());
        // Beyond the end of the list the provider keeps the applicative type it was created with.
        if (const char* type = ItemAt(m_Types, index))
            provider->SetApplicativeType(type);
        provider->SetObject(&object);
        // Asked only after context, type and object are set. A provider with an empty type name is
        // not added to the source, and the object counts as failed.
        bool result = !Core::IsEmptyString(provider->GetTypeName()) && m_Source.AddProvider(provider);
        if (m_ResetOnMove)
        {
            auto* cleanup = new (std::nothrow) CCleanupCb(&object, &model);
            if (cleanup == nullptr)
                return false;
            // The model takes ownership; the source is only handed the pointer. There is one
            // command per object, so each object has its own reset.
            model.AdoptObject(cleanup);
            m_Source.AddMovedCommand(cleanup);
        }
        return result;
    }
    bool Attach() override { return m_Widget.AddDragSource(&m_Source); }

    // Source and widget are held by reference and must still exist when the link command runs.
    CModelDragSourceCapture& m_Source;
    GUI::IWidgetBase& m_Widget;
    Items m_Types;
    Core::CCharString m_Context;
    bool m_ResetOnMove;
};

// Gives each object a data receiver, a file receiver or both. The file path type yields only a
// file receiver; any other type, or none, yields a data receiver, plus a file receiver when the
// object's item in drop_file_types is not empty.
class CDropTargetsConnect : public CObjectsConnect
{
public:
    CDropTargetsConnect(CModelDropTargetCapture& target, CSkinModelFactory& factory, GUI::IWidgetBase& widget,
                        const Attributes& attributes)
        : CObjectsConnect(factory, attributes.GetValue("drop_target_ids"), IDs::kValueDeSerialize,
                          ": cannot use as drop target, object is not deserializable."),
          m_Target(target), m_Widget(widget), m_Context(Text(attributes.GetValue("drop_context"))),
          m_Types(SplitItems(attributes.GetValue("drop_applicative_types"), ';')),
          m_FileTypes(SplitItems(attributes.GetValue("drop_file_types"), ';')),
          m_PathIds(SplitItems(attributes.GetValue("dropped_file_path_string_ids"), ';')),
          m_NameIds(SplitItems(attributes.GetValue("dropped_file_name_string_ids"), ';')),
          m_Roots(SplitItems(attributes.GetValue("dropped_file_root_paths"), ';'))
    {
    }

private:
    bool Bind(std::size_t index, Runtime::IDynamicObject& object, ISkinModel& model,
              const IConstAppObjectsDictionary& dictionary) override
    {
        const char* type = ItemAt(m_Types, index);
        // The comparison is exact, including case. An object without a type item is not a file
        // drop.
        const bool fileDrop = type != nullptr && std::strcmp(type, ObjectData::kFilePathApplicativeType) == 0;
        // One parameter with a fixed name serves both receivers. Failing to find it does not
        // change the result of Bind.
        LookupKinds::IParam* alive = FindTypedObject<LookupKinds::IParam>(dictionary, "alive", true);
        bool result = true;

        if (!fileDrop)
        {
            auto* receiver = new (std::nothrow) GUIActions::CObjectDataReceiver();
            if (receiver == nullptr)
                return false;
            model.AddDisconnectable(receiver, 1);
            receiver->SetContext(m_Context.GetString());
            if (type != nullptr)
                receiver->SetApplicativeType(type);
            receiver->SetObject(&object);
            receiver->SetAliveParam(alive);
            // Data may be copied or moved here, whereas the file receiver below accepts only a
            // copy. A failure is kept in the result and does not prevent the file receiver from
            // being made.
            result = m_Target.AddReceiver(receiver, GUI::kDragDropCopy | GUI::kDragDropMove);
        }

        const char* fileTypes = ItemAt(m_FileTypes, index);
        // With the file path type the code goes on even without file types, and the receiver is
        // then given an empty text for them.
        if (!fileDrop && Core::IsEmptyString(fileTypes))
            return result;
        auto* receiver = new (std::nothrow) CObjectFileDataReceiver();
        if (receiver == nullptr)
            return false;
        model.AdoptObject(receiver);
        GUIActions::CObjectFileLoader& loader = receiver->GetLoader();
        if (type != nullptr)
            loader.SetApplicativeType(type);
        loader.SetAliveParam(alive);
        loader.SetObject(&object);
        receiver->SetFileTypes(Text(fileTypes));
        const char* nameId = ItemAt(m_NameIds, index);
        // The name and path strings are optional: a blank or absent item is no error, but an
        // identifier that names no string makes the result false.
        if (!Core::IsEmptyString(nameId))
        {
            LookupKinds::IString* name = CSkinUIElementsHandler::FindString(dictionary, nameId, true);
            receiver->SetFileNameString(name);
            result = name != nullptr && result;
        }
        const char* pathId = ItemAt(m_PathIds, index);
        if (!Core::IsEmptyString(pathId))
        {
            LookupKinds::IString* path = CSkinUIElementsHandler::FindString(dictionary, pathId, true);
            receiver->SetFilePathString(path);
            result = path != nullptr && result;
        }
        receiver->SetRootFolders(Text(ItemAt(m_Roots, index)));
        // AddReceiver stands first, so the receiver is added even when a name or path string was
        // not found.
        return m_Target.AddReceiver(receiver, GUI::kDragDropCopy) && result;
    }
    bool Attach() override { return m_Widget.AddDropTarget(&m_Target); }

    // Like the drag side, this holds the target and widget by reference; the lists are copies,
    // indexed by the position of the object's identifier.
    CModelDropTargetCapture& m_Target;
    GUI::IWidgetBase& m_Widget;
    Core::CCharString m_Context;
    Items m_Types;
    Items m_FileTypes;
    Items m_PathIds;
    Items m_NameIds;
    Items m_Roots;
};

void MakeFlagInfo(DataModel::Objects::CParamInfo& info)
{
    info.SetValueType(DataModel::Objects::kParamBoolean);
    info.SetMinValue(0.0);
    info.SetMaxValue(1.0);
    info.SetDefaultValue(0.0);
}

// The progress of a drag or a drop: its flag and its operation, read-only, their
// metadata not read.
template <class Host, class FlagOwner>
bool ExposeProgressOf(CSkinModelFactory& factory, const char* id, Host& host, const char* flagName,
                      bool (FlagOwner::*flag)() const, Core::IEventProvider& flagChanged, const char* operationName,
                      int (Host::*operation)() const, Core::IEventProvider& operationChanged)
{
    // Stands in for reading metadata from attributes: it leaves the info untouched and reports
    // success.
    const auto noMetadata = [](DataModel::Objects::CParamInfo&) { return true; };
    // The flag getter is a member of a base class of the host, hence the separate FlagOwner type.
    // The lambdas capture by reference, so they must not be kept after this call.
    const bool flagOk = ExposeProperty(
        factory, PropertyPath(id, flagName),
        [&] { return new (std::nothrow) TConstParamPropertyWrapper<FlagOwner, bool>(&host, flag, &flagChanged); },
        [&](DataModel::Objects::CParamInfo& info) {
            MakeFlagInfo(info);
            return noMetadata(info);
        });
    // Run as its own statement so that the operation is exposed even when the flag could not be.
    // It is an integer from 0 to 4, with 0 as its default.
    const bool operationOk = ExposeProperty(
        factory, PropertyPath(id, operationName),
        [&] { return new (std::nothrow) TConstParamPropertyWrapper<Host, int>(&host, operation, &operationChanged); },
        [&](DataModel::Objects::CParamInfo& info) {
            MakeIntegerPropertyInfo(info, 0.0, 4.0, 0.0, nullptr);
            return noMetadata(info);
        });
    return flagOk && operationOk;
}

// Made, kept by the model and followed by the skin UI for its gestures; null without a model.
template <class Capture>
Capture* NewModelCapture(CSkinModelFactory& factory, ISkinUI* skinUI)
{
    ISkinModel* model = factory.GetModel();
    auto* capture = model != nullptr ? new (std::nothrow) Capture() : nullptr;
    if (capture == nullptr)
        return nullptr;
    // From here the model owns the capture; the skin UI and the caller only borrow it.
    model->AdoptObject(capture);
    if (skinUI != nullptr)
        skinUI->AddCapture(capture);
    return capture;
}

} // namespace

// Runs while the skin is parsed: makes the source, queues the binding for link time and exposes
// the state under the widget's id. A widget that names no source objects is a success with nothing
// made.
bool CSkinUIElementsHandler::SetUpDragSource(GUI::IWidgetBase& widget, const Attributes& attributes,
                                             Graphics::I2DGraphics* dragImage)
{
    if (Core::IsEmptyString(attributes.GetValue("drag_source_ids")))
        return true;
    CSkinModelFactory& factory = GetModelFactory();
    auto* source = NewModelCapture<CModelDragSourceCapture>(factory, m_pSkinUI);
    if (source == nullptr)
        return false;

    // Without this attribute the source keeps the operations it was created with. "Copy;MOVE"
    // allows copy and move.
    if (const char* operations = attributes.GetValue("drag_operations"))
    {
        int allowed = GUI::kDragDropNone;
        for (const Core::CCharString& item : SplitItems(operations, ';'))
        {
            std::string word(item.GetString());
            // Only the letters A to Z are lowered, independent of the locale.
            for (char& c : word)
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            // An unknown or empty word adds kDragDropNone, the value the mask started from, and is
            // not reported.
            allowed |= word == "copy" ? GUI::kDragDropCopy
                       : word == "move" ? GUI::kDragDropMove
                       : word == "link" ? GUI::kDragDropLink
                                        : GUI::kDragDropNone;
        }
        source->SetAllowedOperations(allowed);
    }
    source->SetDragImage(dragImage);

    // Resetting is the default; the attribute has to be false to turn it off.
    const bool resetOnMove = !Containers::IsAttributeFalse(attributes, "reset_drag_source_on_move");
    if (!QueueLinkCommand(new (std::nothrow) CDragSourcesConnect(*source, factory, widget, attributes, resetOnMove)))
        return false;

    // The id is only needed as the prefix of the exposed properties, so a widget without one can
    // still be dragged from.
    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
        return true;
    // Kept in a variable first so that the progress properties are exposed whether or not this
    // succeeds.
    const bool enabled = factory.ExposeEnabledState(*source, attributes, "drag_");
    return ExposeProgressOf(factory, id, *source, "dragging", &GUI::CDragDropSourceBase::IsDragging,
                            source->GetDraggingChangedEvent(), "drag_operation",
                            &CModelDragSourceCapture::GetDragOperationNumber, source->GetDragOperationChangedEvent()) &&
           enabled;
}

bool CSkinUIElementsHandler::SetUpDropTarget(GUI::IWidgetBase& widget, const Attributes& attributes)
{
    if (attributes.GetValue("drop_target_ids") == nullptr)
        return true;
    CSkinModelFactory& factory = GetModelFactory();
    auto* target = NewModelCapture<CModelDropTargetCapture>(factory, m_pSkinUI);
    if (target == nullptr)
        return false;

    // The command reads the attributes in its constructor, but refers to the target, factory and
    // widget themselves until it runs.
    if (!QueueLinkCommand(new (std::nothrow) CDropTargetsConnect(*target, factory, widget, attributes)))
        return false;

    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
        return true;
    // Each later step puts the earlier result last, so one failed exposure does not keep the
    // others from being tried.
    bool ok = factory.ExposeEnabledState(*target, attributes, "drop_");
    ok = ExposeProgressOf(factory, id, *target, "dropping", &GUI::CDragDropTargetBase::IsDropping,
                          target->GetDroppingChangedEvent(), "drop_operation",
                          &CModelDropTargetCapture::GetDropOperationNumber, target->GetDropOperationChangedEvent()) &&
         ok;
    const std::string dropped = PropertyPath(id, "dropped");
    // The event is added only if something in the skin requires it. GetModel cannot be null here,
    // since without a model no target would have been made above.
    if (IsObjectRequired(factory, dropped.c_str()))
        ok = factory.GetModel()->AddEventProvider(dropped.c_str(), &target->GetDroppedEvent(), nullptr, 0) && ok;
    return ok;
}

} // namespace Corvel::AppEngine

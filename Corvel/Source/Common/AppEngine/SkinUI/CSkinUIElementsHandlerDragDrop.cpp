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
    const Core::CCharString source(text != nullptr ? text : "");
    Core::CStringTokenizer tokens(source, separator);
    for (tokens.First(); !tokens.IsEnd(); tokens.Next())
        items.push_back(tokens.GetToken());
    return items;
}

// Item n of a parallel list, null when the list is shorter.
const char* ItemAt(const Items& items, std::size_t index)
{
    return index < items.size() ? items[index].GetString() : nullptr;
}

const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}

void ReportUnusable(CSkinModelFactory& factory, const char* identifier, const char* what)
{
    factory.LogError(std::string(identifier) + what);
}

// Resets a moved object to its default, as one gesture and without notifications.
class CCleanupCb : public Core::ICommand, public virtual Core::IDestroy
{
public:
    CCleanupCb(Runtime::IDynamicObject* object, ISkinModel* model) : m_pObject(object), m_pModel(model) {}

    void Execute() override
    {
        auto* capture = static_cast<Core::ICapture*>(m_pObject->GetInterface(IDs::kCapture));
        if (capture != nullptr)
            capture->BeginCapture();
        const bool enabled = m_pModel->IsEnabled();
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
    template <class Object>
    bool Reset(const char* interfaceID)
    {
        auto* object = static_cast<Object*>(m_pObject->GetInterface(interfaceID));
        if (object == nullptr)
            return false;
        using Info = std::remove_cvref_t<decltype(object->GetInfo())>;
        object->SetValue(DataModel::TCaptureObjectKind<Info>::GetDefault(object->GetInfo()));
        return true;
    }

    Runtime::IDynamicObject* m_pObject;
    ISkinModel* m_pModel;
};

class CDragSourcesConnect : public Core::TIReturnCommand<bool>
{
public:
    CDragSourcesConnect(CModelDragSourceCapture& source, CSkinModelFactory& factory, GUI::IWidgetBase& widget,
                        const Attributes& attributes, bool resetOnMove)
        : m_Source(source), m_Factory(factory), m_Widget(widget), m_Ids(Text(attributes.GetValue("drag_source_ids"))),
          m_Types(Text(attributes.GetValue("drag_applicative_types"))),
          m_Context(Text(attributes.GetValue("drag_context"))), m_ResetOnMove(resetOnMove)
    {
    }

    bool Execute() override
    {
        const IConstAppObjectsDictionary* dictionary = m_Factory.GetLookupDictionary();
        ISkinModel* model = m_Factory.GetModel();
        if (dictionary == nullptr || model == nullptr)
            return false;
        const Items ids = SplitItems(m_Ids.GetString(), ';');
        const Items types = SplitItems(m_Types.GetString(), ';');
        bool result = true;
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            const char* id = ids[i].GetString();
            if (*id == '\0')
                continue;
            Runtime::IDynamicObject* object = FindTypedObject<Runtime::IDynamicObject>(*dictionary, id, true);
            if (object == nullptr)
            {
                result = false;
                continue;
            }
            if (object->GetInterface(IDs::kValueSerialize) == nullptr)
            {
                ReportUnusable(m_Factory, id, ": cannot use as drag source, object is not serializable.");
                result = false;
                continue;
            }
            auto* provider = new (std::nothrow) CObjectDataProvider();
            if (provider == nullptr)
                return false;
            model->AddDisconnectable(provider, 1);
            provider->SetContext(m_Context.GetString());
            if (const char* type = ItemAt(types, i))
                provider->SetApplicativeType(type);
            provider->SetObject(object);
            result = !Core::IsEmptyString(provider->GetTypeName()) && m_Source.AddProvider(provider) && result;
            if (m_ResetOnMove)
            {
                auto* cleanup = new (std::nothrow) CCleanupCb(object, model);
                if (cleanup == nullptr)
                    return false;
                model->AdoptObject(cleanup);
                m_Source.AddMovedCommand(cleanup);
            }
        }
        return m_Widget.AddDragSource(&m_Source) && result;
    }

private:
    CModelDragSourceCapture& m_Source;
    CSkinModelFactory& m_Factory;
    GUI::IWidgetBase& m_Widget;
    Core::CCharString m_Ids;
    Core::CCharString m_Types;
    Core::CCharString m_Context;
    bool m_ResetOnMove;
};

class CDropTargetsConnect : public Core::TIReturnCommand<bool>
{
public:
    CDropTargetsConnect(CModelDropTargetCapture& target, CSkinModelFactory& factory, GUI::IWidgetBase& widget,
                        const Attributes& attributes)
        : m_Target(target), m_Factory(factory), m_Widget(widget), m_Context(Text(attributes.GetValue("drop_context"))),
          m_Types(Text(attributes.GetValue("drop_applicative_types"))),
          m_Ids(Text(attributes.GetValue("drop_target_ids"))),
          m_FileTypes(Text(attributes.GetValue("drop_file_types"))),
          m_PathIds(Text(attributes.GetValue("dropped_file_path_string_ids"))),
          m_NameIds(Text(attributes.GetValue("dropped_file_name_string_ids"))),
          m_Roots(Text(attributes.GetValue("dropped_file_root_paths")))
    {
    }

    bool Execute() override
    {
        const IConstAppObjectsDictionary* dictionary = m_Factory.GetLookupDictionary();
        ISkinModel* model = m_Factory.GetModel();
        if (dictionary == nullptr || model == nullptr)
            return false;
        const Items ids = SplitItems(m_Ids.GetString(), ';');
        const Items types = SplitItems(m_Types.GetString(), ';');
        const Items fileTypes = SplitItems(m_FileTypes.GetString(), ';');
        const Items names = SplitItems(m_NameIds.GetString(), ';');
        const Items paths = SplitItems(m_PathIds.GetString(), ';');
        const Items roots = SplitItems(m_Roots.GetString(), ';');
        bool result = true;
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            const char* id = ids[i].GetString();
            if (*id == '\0')
                continue;
            Runtime::IDynamicObject* object = FindTypedObject<Runtime::IDynamicObject>(*dictionary, id, true);
            if (object == nullptr)
            {
                result = false;
                continue;
            }
            if (object->GetInterface(IDs::kValueDeSerialize) == nullptr)
            {
                ReportUnusable(m_Factory, id, ": cannot use as drop target, object is not deserializable.");
                result = false;
                continue;
            }
            const char* type = ItemAt(types, i);
            const bool fileDrop = type != nullptr && std::strcmp(type, ObjectData::kFilePathApplicativeType) == 0;
            LookupKinds::IParam* alive = FindTypedObject<LookupKinds::IParam>(*dictionary, "alive", true);

            if (!fileDrop)
            {
                auto* receiver = new (std::nothrow) GUIActions::CObjectDataReceiver();
                if (receiver == nullptr)
                    return false;
                model->AddDisconnectable(receiver, 1);
                receiver->SetContext(m_Context.GetString());
                if (type != nullptr)
                    receiver->SetApplicativeType(type);
                receiver->SetObject(object);
                receiver->SetAliveParam(alive);
                result = m_Target.AddReceiver(receiver, GUI::kDragDropCopy | GUI::kDragDropMove) && result;
            }

            const char* fileTypesItem = ItemAt(fileTypes, i);
            if (fileDrop || !Core::IsEmptyString(fileTypesItem))
            {
                auto* receiver = new (std::nothrow) CObjectFileDataReceiver();
                if (receiver == nullptr)
                    return false;
                model->AdoptObject(receiver);
                GUIActions::CObjectFileLoader& loader = receiver->GetLoader();
                if (type != nullptr)
                    loader.SetApplicativeType(type);
                loader.SetAliveParam(alive);
                loader.SetObject(object);
                receiver->SetFileTypes(Text(fileTypesItem));
                const char* nameId = ItemAt(names, i);
                if (!Core::IsEmptyString(nameId))
                {
                    LookupKinds::IString* name = CSkinUIElementsHandler::FindString(*dictionary, nameId, true);
                    receiver->SetFileNameString(name);
                    result = name != nullptr && result;
                }
                const char* pathId = ItemAt(paths, i);
                if (!Core::IsEmptyString(pathId))
                {
                    LookupKinds::IString* path = CSkinUIElementsHandler::FindString(*dictionary, pathId, true);
                    receiver->SetFilePathString(path);
                    result = path != nullptr && result;
                }
                receiver->SetRootFolders(Text(ItemAt(roots, i)));
                result = m_Target.AddReceiver(receiver, GUI::kDragDropCopy) && result;
            }
        }
        return m_Widget.AddDropTarget(&m_Target) && result;
    }

private:
    CModelDropTargetCapture& m_Target;
    CSkinModelFactory& m_Factory;
    GUI::IWidgetBase& m_Widget;
    Core::CCharString m_Context;
    Core::CCharString m_Types;
    Core::CCharString m_Ids;
    Core::CCharString m_FileTypes;
    Core::CCharString m_PathIds;
    Core::CCharString m_NameIds;
    Core::CCharString m_Roots;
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
    const auto noMetadata = [](DataModel::Objects::CParamInfo&) { return true; };
    const bool flagOk = ExposeProperty(
        factory, PropertyPath(id, flagName),
        [&] { return new (std::nothrow) TConstParamPropertyWrapper<FlagOwner, bool>(&host, flag, &flagChanged); },
        [&](DataModel::Objects::CParamInfo& info) {
            MakeFlagInfo(info);
            return noMetadata(info);
        });
    const bool operationOk = ExposeProperty(
        factory, PropertyPath(id, operationName),
        [&] { return new (std::nothrow) TConstParamPropertyWrapper<Host, int>(&host, operation, &operationChanged); },
        [&](DataModel::Objects::CParamInfo& info) {
            MakeIntegerPropertyInfo(info, 0.0, 4.0, 0.0, nullptr);
            return noMetadata(info);
        });
    return flagOk && operationOk;
}

} // namespace

bool CSkinUIElementsHandler::SetUpDragSource(GUI::IWidgetBase& widget, const Attributes& attributes,
                                             Graphics::I2DGraphics* dragImage)
{
    if (Core::IsEmptyString(attributes.GetValue("drag_source_ids")))
        return true;
    CSkinModelFactory& factory = GetModelFactory();
    ISkinModel* model = factory.GetModel();
    auto* source = model != nullptr ? new (std::nothrow) CModelDragSourceCapture() : nullptr;
    if (source == nullptr)
        return false;
    model->AdoptObject(source);

    if (const char* operations = attributes.GetValue("drag_operations"))
    {
        int allowed = GUI::kDragDropNone;
        for (const Core::CCharString& item : SplitItems(operations, ';'))
        {
            std::string word(item.GetString());
            for (char& c : word)
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            allowed |= word == "copy" ? GUI::kDragDropCopy
                       : word == "move" ? GUI::kDragDropMove
                       : word == "link" ? GUI::kDragDropLink
                                        : GUI::kDragDropNone;
        }
        source->SetAllowedOperations(allowed);
    }
    source->SetDragImage(dragImage);
    if (m_pSkinUI != nullptr)
        m_pSkinUI->AddCapture(source);

    const bool resetOnMove = !Containers::IsAttributeFalse(attributes, "reset_drag_source_on_move");
    auto* connect = new (std::nothrow) CDragSourcesConnect(*source, factory, widget, attributes, resetOnMove);
    if (connect == nullptr)
        return false;
    factory.GetLinkCommands().emplace_back(connect);

    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
        return true;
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
    ISkinModel* model = factory.GetModel();
    auto* target = model != nullptr ? new (std::nothrow) CModelDropTargetCapture() : nullptr;
    if (target == nullptr)
        return false;
    model->AdoptObject(target);
    if (m_pSkinUI != nullptr)
        m_pSkinUI->AddCapture(target);

    auto* connect = new (std::nothrow) CDropTargetsConnect(*target, factory, widget, attributes);
    if (connect == nullptr)
        return false;
    factory.GetLinkCommands().emplace_back(connect);

    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
        return true;
    bool ok = factory.ExposeEnabledState(*target, attributes, "drop_");
    ok = ExposeProgressOf(factory, id, *target, "dropping", &GUI::CDragDropTargetBase::IsDropping,
                          target->GetDroppingChangedEvent(), "drop_operation",
                          &CModelDropTargetCapture::GetDropOperationNumber, target->GetDropOperationChangedEvent()) &&
         ok;
    const std::string dropped = PropertyPath(id, "dropped");
    if (IsObjectRequired(factory, dropped.c_str()))
        ok = model->AddEventProvider(dropped.c_str(), &target->GetDroppedEvent(), nullptr, 0) && ok;
    return ok;
}

} // namespace Corvel::AppEngine

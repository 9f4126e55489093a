/*
 * Gives a test a ready elements handler whose insertion point is a 200 by 100 light widget and a
 * root cell. The constructor wires handler, parser, skin data, resources and log together and then
 * installs the insertion point through RestoreState. Require marks identifiers in the skin model,
 * the typed lookups read objects back by name from that same model, and Messages filters the log
 * that handler, parser and skin data share.
 */
#pragma once
// A handler over a skin data of its own, building into a light widget and a group cell that
// stand for the insertion point of a collection item, with the objects a test names marked
// as referred to by the skin.
#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CGUISkinData.h"
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Layout/CGroupLayoutCell.h"
#include "Tests/AppEngine/SkinUI/AttributePairs.h"
#include "Tests/AppEngine/SkinUI/RecordingResources.h"
#include "Tests/GUI/LightWidgetFakes.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::Test
{

// Members in the order that lets everything the model points at outlive it.
struct SAttributesFixture
{
    explicit SAttributesFixture(double containerScale = 1.0)
    {
        handler.Init(&log, &parser, &skinData, &resources, nullptr);
        // The scale goes onto the cell before the state is restored, so the handler starts from a
        // cell that already has it.
        rootCell.SetScaling(containerScale);
        // Only the cell and the explicit light widget are filled in; the rest of the state keeps
        // its defaults.
        AppEngine::CSkinUIElementsHandler::CHandlerState state;
        state.cell = &rootCell;
        state.explicitContext.lightWidget = &root;
        handler.RestoreState(state);
    }

    void Require(std::initializer_list<const char*> identifiers)
    {
        for (const char* identifier : identifiers)
            skinData.GetSkinModel().GetRequiredObjects()->Require(identifier);
    }
    Runtime::IDynamicObject* Object(const char* name) { return skinData.GetSkinModel().GetObjects().GetObject(name); }
    // T must be the type that interfaceID stands for: the result of GetInterface is cast without a
    // check, so a wrong pair still compiles and gives a bad pointer. A name the model does not
    // know gives null.
    template <class T> T* Find(const char* name, const char* interfaceID)
    {
        Runtime::IDynamicObject* object = Object(name);
        return object == nullptr ? nullptr : static_cast<T*>(object->GetInterface(interfaceID));
    }
    AppEngine::ISkinModel::ICaptureParam* Param(const char* name)
    {
        return Find<AppEngine::ISkinModel::ICaptureParam>(name, DataModel::ModelInterfaceIDs::kParam);
    }
    AppEngine::ISkinModel::IConstCaptureParam* ConstParam(const char* name)
    {
        return Find<AppEngine::ISkinModel::IConstCaptureParam>(name, DataModel::ModelInterfaceIDs::kConstParam);
    }
    AppEngine::ISkinModel::IConstCaptureString* ConstString(const char* name)
    {
        return Find<AppEngine::ISkinModel::IConstCaptureString>(name, DataModel::ModelInterfaceIDs::kConstString);
    }
    Core::IEventProvider* Event(const char* name)
    {
        return Find<Core::IEventProvider>(name, "{BC06277B-720E-490E-A863-C52138618F0B}");
    }
    // The type is matched by equality, so asking for one severity does not bring in the others.
    std::vector<std::string> Messages(int type) const
    {
        std::vector<std::string> texts;
        for (unsigned int i = 0; i < log.Count(); ++i)
            if (log.GetMessageType(i) == type)
                texts.push_back(log.GetMessageText(i));
        return texts;
    }

    // Destruction runs from the bottom up: the handler goes first, then parser and skin data,
    // while the cell, widgets, resources and log they were given still exist.
    CoreUtilities::CMemMessageLog log;
    CRecordingResources resources;
    CTestLightWidget root{Core::C2DSize(200, 100)};
    CTestLightWidget widget{Core::C2DSize(40, 20)};
    Layout::CGroupLayoutCell rootCell{200, 100, 0, 0, 0, 1};
    AppEngine::CGUISkinData skinData{nullptr, nullptr, nullptr, nullptr, &log};
    AppEngine::CSkinParser parser{&log};
    AppEngine::CSkinUIElementsHandler handler;
};

} // namespace Corvel::Test

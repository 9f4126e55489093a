/*
 * Builds a fixed set of named objects in memory: numbers, a string, a curve, a surface and a
 * group. The constructor gives each capture object its starting value, has the one factory wrap
 * it, and adds the result to a dictionary under its name. The group's members go through the same
 * helpers into a second dictionary, and the group then refers to them there. Callers reach the
 * finished set through Objects().
 */
#pragma once

// A small dictionary of model objects as the model serialization factory exposes
// them: the model the model-state target applies documents to, and whose captured
// state seeds it.

#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CCaptureSurface.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/CDynamicObjectsDictionary.h"
#include "DataModel/CModelSerializationFactory.h"
#include "DataModel/CObjectsGroup.h"
#include "DataModel/IObjectsGroup.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantFunction.h"

namespace Corvel::Fuzz {

class CFuzzModel
{
public:
    CFuzzModel()
    {
        AddParam(m_Objects, "Level", 0.5);
        AddParam(m_Objects, "Drive", 0.25);
        AddString(m_Objects, "Label", "Lead");
        auto* curve = new DataModel::Objects::CCaptureCurve();
        curve->SetValue(Math::CConstantFunction(0.75));
        m_Objects.AddObject("Shape", m_Factory.CreateTypedValueDeSerializer(curve, 1, 0), 1);
        auto* surface = new DataModel::Objects::CCaptureSurface();
        surface->SetValue(Math::CConstantBinaryFunction(0.5));
        m_Objects.AddObject("Field", m_Factory.CreateTypedValueDeSerializer2(surface, 1, 0), 1);

        // A group whose members live in a dictionary of their own.
        AddParam(m_Members, "Level", 0.125);
        AddString(m_Members, "Label", "Voice");
        // The entries are looked up in m_Members, so they must have been added there first.
        // "Level" is 0.125 here and 0.5 in m_Objects, so the value tells which one was read.
        m_Group.AddObject("Level", m_Members.GetObject("Level"));
        m_Group.AddObject("Label", m_Members.GetObject("Label"));
        auto* group = new Runtime::CDynamicObject();
        group->AddInterface<DataModel::IObjectsGroup>(&m_Group, 0, DataModel::ModelInterfaceIDs::kObjectsGroup);
        m_Objects.AddObject("Voices", group, 1);
    }
    // The "Voices" entry is given the address of this object's m_Group, which a memberwise copy
    // would go on using.
    CFuzzModel(const CFuzzModel&) = delete;
    CFuzzModel& operator=(const CFuzzModel&) = delete;

    // The reference is valid only while the model lives.
    Runtime::CDynamicObjectsDictionary& Objects() { return m_Objects; }

private:
    void AddParam(Runtime::CDynamicObjectsDictionary& objects, const char* name, double value)
    {
        auto* param = new DataModel::Objects::CCaptureParam();
        param->GetInfo().SetMaxValue(1.0);
        param->SetValue(value);
        objects.AddObject(name, m_Factory.CreateValueDeSerializer(param, 1, 0), 1);
    }
    void AddString(Runtime::CDynamicObjectsDictionary& objects, const char* name, const char* value)
    {
        auto* text = new DataModel::Objects::CCaptureString();
        text->SetValue(value);
        objects.AddObject(name, m_Factory.CreateValueDeSerializer2(text, 1, 0), 1);
    }

    // Declared first and so destroyed last, after the dictionaries that hold what it created.
    DataModel::CModelSerializationFactory m_Factory;
    // Members first: the group's dictionary entries point at them.
    Runtime::CDynamicObjectsDictionary m_Members;
    DataModel::CObjectsGroup m_Group;
    // Destroyed before m_Group, which its "Voices" entry points at.
    Runtime::CDynamicObjectsDictionary m_Objects;
};

} // namespace Corvel::Fuzz

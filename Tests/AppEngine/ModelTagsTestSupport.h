#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"

namespace Corvel::AppEngine::Test
{

// A skin model with its parser and factory; "required" lists what the document's
// users need ("*" for everything, as a parse without pre-parse does; null: no set).
struct SModelTagsModel
{
    using Messages = std::vector<std::string>;

    explicit SModelTagsModel(const char* required = "*")
    {
        if (required != nullptr)
            factory.RequireObjects(required);
    }

    bool Parse(const std::string& body) { return parser.ParseString(("<MODEL>" + body + "</MODEL>").c_str()); }

    template <class T> T* Find(const char* name, const char* interfaceID)
    {
        Runtime::IDynamicObject* object = model.GetObjects().GetObject(name);
        return object == nullptr ? nullptr : static_cast<T*>(object->GetInterface(interfaceID));
    }
    ISkinModel::ICaptureParam* Param(const char* name)
    {
        return Find<ISkinModel::ICaptureParam>(name, DataModel::ModelInterfaceIDs::kParam);
    }
    ISkinModel::IConstCaptureParam* ConstParam(const char* name)
    {
        return Find<ISkinModel::IConstCaptureParam>(name, DataModel::ModelInterfaceIDs::kConstParam);
    }
    DataModel::Objects::ICaptureCurve* Curve(const char* name)
    {
        return Find<DataModel::Objects::ICaptureCurve>(name, DataModel::ModelInterfaceIDs::kCurve);
    }
    DataModel::Objects::IConstCaptureCurve* ConstCurve(const char* name)
    {
        return Find<DataModel::Objects::IConstCaptureCurve>(name, DataModel::ModelInterfaceIDs::kConstCurve);
    }
    DataModel::Objects::ICaptureSurface* Surface(const char* name)
    {
        return Find<DataModel::Objects::ICaptureSurface>(name, DataModel::ModelInterfaceIDs::kSurface);
    }
    DataModel::Objects::IConstCaptureSurface* ConstSurface(const char* name)
    {
        return Find<DataModel::Objects::IConstCaptureSurface>(name, DataModel::ModelInterfaceIDs::kConstSurface);
    }
    ISkinModel::ICaptureString* String(const char* name)
    {
        return Find<ISkinModel::ICaptureString>(name, DataModel::ModelInterfaceIDs::kString);
    }
    double Value(const char* name) { return Param(name)->GetValue(); }
    // The error entries of the log.
    Messages Errors() const
    {
        Messages errors;
        for (const std::string& message : log.messages)
            if (message.rfind("0:", 0) == 0)
                errors.push_back(message);
        return errors;
    }
    std::string Log() const { return ::testing::PrintToString(log.messages); }

    CRecordingLog log;
    CSkinParser parser{&log};
    CSkinModel model{&log, nullptr, nullptr};
    CSkinModelFactory factory{&log, &parser, &model};
};

} // namespace Corvel::AppEngine::Test

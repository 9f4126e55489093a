/*
 * Checks how the plug-in internals write their state to an XML document and read it back.
 * CStatePlugin builds one instance around a test filter, a fake model and an optional fake editor,
 * and exposes the values a restore leaves behind. CDocument pairs an XML object with its context
 * attributes, and Write and Read join the two, so a typical test sets values, reads a document and
 * compares. The context decides what travels: none for a host session, "Preset" or "Init" for the
 * others. Expected results lean on the defaults set in the filter's constructor. The last test
 * leaves this pattern and restores while a second thread runs blocks.
 */
#include "Audio/Plugin/CAudioPluginInternalsBase.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CDynamicParamsValues.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/IAudioPluginModel.h"
#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/IStateChangeNotifier.h"
#include "Audio/Plugin/TAudioPluginConfig.h"
#include "Core/CEventProvider.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantFunction.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/CEmptyDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/IHistoryManager.h"
#include "System/CMessageLoop.h"
#include "Tests/Audio/Plugin/CCountingNotifier.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

namespace Corvel::Audio::Plugin::StateTests
{

// A custom property value of the tests' own class: one number.
class CCountValue : public DataModel::Objects::IDynamicPropertyValue
{
public:
    // Documents name this class by this ID. The same text stands in kCountClass and inside
    // kObjects, so a change here has to be made in all three places.
    static constexpr const char* kClassID = "{3B1F6C2E-9A47-4D2B-8E5C-7F0A1D9C4B63}";

    explicit CCountValue(std::int32_t value = 0) : count(value) {}
    // The cast just reuses the lookup of the other overload, which changes no member, so the
    // object stays logically const.
    const void* GetInterface(const char* id) const override { return const_cast<CCountValue*>(this)->GetInterface(id); }
    void* GetInterface(const char* id) override
    {
        // The null test has to come first, because building a std::string from a null pointer is
        // undefined. IDs are compared by their text, so equal strings at different addresses
        // match.
        return id != nullptr && std::string(id) == kClassID ? this : nullptr;
    }
    // Nothing here keeps the new object, so it belongs to the caller.
    IDynamicPropertyValue* Clone() const override { return new CCountValue(*this); }
    bool Equals(const IDynamicPropertyValue& other) const override
    {
        // A value of another class gives null from the cast and therefore compares as unequal
        // instead of being misread as a count.
        const auto* value = dynamic_cast<const CCountValue*>(&other);
        return value != nullptr && value->count == count;
    }
    const char* GetTypeID() const override { return kClassID; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt32("count", count);
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        // The result of the read is passed on, so a missing or unreadable count is reported as a
        // failure. The ContentUnreadable case relies on that: its element has the right class but
        // no content, and the property ends at its default 7.
        return stream.ReadInt32("count", count);
    }

    std::int32_t count;
};

} // namespace Corvel::Audio::Plugin::StateTests

namespace Corvel::Runtime
{
// The specialization must be visible before the factory template below is instantiated for this
// class, and it must sit in a namespace that encloses TTypeInfo. That is why the test namespace is
// closed here and opened again afterwards.
template <> struct TTypeInfo<Audio::Plugin::StateTests::CCountValue>
{
    static const char* GetID() { return Audio::Plugin::StateTests::CCountValue::kClassID; }
    static const char* GetName() { return "StateTests::CCountValue"; }
};
// Explicit instantiation emits the template's static members even though no code here names them.
// The documents that hold kClassID need the factory to be able to make a CCountValue from that ID
// alone.
template struct TStaticFactory<Audio::Plugin::StateTests::CCountValue, DataModel::Objects::IDynamicPropertyValue>;
} // namespace Corvel::Runtime

namespace Corvel::Audio::Plugin::StateTests
{
namespace
{

using DataModel::Objects::CParamInfo;
using TestSupport::CHostParamAdapter;

// The build has to define this macro as a string literal. File names are joined to it with a
// slash, so it needs none at its end.
constexpr const char* kDataFolder = CORVEL_PLUGIN_TEST_DATA;

// What the test filter describes besides its parameters (range 0 to 10, default 1).
struct CShape
{
    // The internals put the bypass in front of the filter's parameters, so 14 here become 15 in a
    // document. Index 0 is the bypass and indices 1 to 14 are the filter's own.
    std::int32_t params = 14;
    std::int32_t outputs = 0;
    std::int32_t strings = 0;
    std::int32_t curves = 0;
    std::int32_t surfaces = 0;
    std::int32_t properties = 0;
    // When false the filter reports no internal state at all, which differs from a state whose
    // value is 0.
    bool dspState = false;
    // Input string 0 carries "persistent" 0.
    bool transientString = false;
};

// The filter's internal state: one number.
class CFrameState : public Serialization::ISerializable
{
public:
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return stream.WriteInt32("frames", frames); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override { return stream.ReadInt32("frames", frames); }
    std::int32_t frames = 0;
};

// Describes itself wholly in its constructor, from the shape: each info table is sized first and
// then filled by index. The tests never run it for sound; they read its tables through the
// internals and its state member directly.
class CStateTestFilter : public DSP::CBaseCoreDSPFilter
{
public:
    explicit CStateTestFilter(const CShape& shape) : m_ProcessInfo(2), m_HasState(shape.dspState)
    {
        CoreUtilities::TCollection<CParamInfo, DataModel::Objects::IConstParamInfo> infos;
        for (std::int32_t i = 0; i < shape.params; ++i)
        {
            // Names count from 1 to agree with the index inside the internals: the first one made
            // here, with i at 0, is "Param 1" and is reached as index 1, after the bypass.
            const std::string name = "Param " + std::to_string(i + 1);
            // The last three numbers are minimum, maximum and default. The default 1 lies strictly
            // inside the range, so a test can tell a value reset to its default from one clamped
            // to 0 or 10.
            infos.Add(new CParamInfo(DataModel::Objects::kParamReal, name.c_str(), "", nullptr, nullptr, 0.0, 10.0,
                                     1.0));
        }
        SetInputParamsInfo(infos);

        m_OutputParamsInfo.GetVector().SetSize(shape.outputs);
        for (std::int32_t j = 0; j < shape.outputs; ++j)
            m_OutputParamsInfo.GetVector()[j] =
                CParamInfo(DataModel::Objects::kParamReal, "Level", "", nullptr, nullptr, 0.0, 1.0, 0.0);
        // The value list has to be as long as the info table filled just above, since both are
        // addressed by the same output index.
        m_OutputValues.SetCount(shape.outputs);

        m_InputStringsInfo.GetVector().SetSize(shape.strings);
        for (std::int32_t i = 0; i < shape.strings; ++i)
        {
            DataModel::Objects::CMTSharedMetadata metadata;
            // Restricted to the first string, so a shape with two strings has one of each kind and
            // a test can compare them in the same document.
            const bool transient = i == 0 && shape.transientString;
            if (transient)
                metadata.AddConstParamItem("persistent", CParamInfo(DataModel::Objects::kParamBoolean, "Persistent",
                                                                    "", nullptr, nullptr, 0.0, 1.0, 0.0));
            m_InputStringsInfo.GetVector()[i] =
                DataModel::Objects::CStringInfo("Text", nullptr, "default", transient ? &metadata : nullptr);
        }
        m_InputCurvesInfo.GetVector().SetSize(shape.curves);
        for (std::int32_t i = 0; i < shape.curves; ++i)
        {
            m_InputCurvesInfo.GetVector()[i].SetName("Curve");
            // The three object defaults differ from one another and from the numbers the tests
            // set: 0.5 for curves, 0.25 for surfaces and 7 for properties. A wrong result
            // therefore shows which default, if any, was applied.
            m_InputCurvesInfo.GetVector()[i].SetDefaultFunction(Math::CConstantFunction(0.5));
        }
        m_InputSurfacesInfo.GetVector().SetSize(shape.surfaces);
        for (std::int32_t i = 0; i < shape.surfaces; ++i)
        {
            m_InputSurfacesInfo.GetVector()[i].SetName("Surface");
            m_InputSurfacesInfo.GetVector()[i].SetDefaultFunction(Math::CConstantBinaryFunction(0.25));
        }
        m_InputCustomPropertiesInfo.GetVector().SetSize(shape.properties);
        for (std::int32_t i = 0; i < shape.properties; ++i)
        {
            m_InputCustomPropertiesInfo.GetVector()[i].SetName("Count");
            m_InputCustomPropertiesInfo.GetVector()[i].SetDefaultValue(CCountValue(7));
        }
    }

    // This filter cannot be copied; a caller asking for a clone gets null.
    IFilter* Clone() const override { return nullptr; }
    const DSP::IConstFilterProductInfo& GetProductInfo() const override
    {
        // One static object serves all instances, so the returned reference stays valid after a
        // filter is destroyed.
        static const DSP::CFilterProductInfo info("Ferrand Audio", "State Probe");
        return info;
    }
    const DSP::IProcessInfo& GetIOConfigurations() const override { return m_ProcessInfo; }
    const DSP::OutputParamsValues& GetOutputParamsValues() const override { return m_OutputValues; }
    // Hands out the address of a member, so the filter keeps ownership and a restore writes
    // straight into the field the tests inspect. Null means there is no internal state to write or
    // read.
    Serialization::ISerializable* GetDSPState() override { return m_HasState ? &state : nullptr; }

    CFrameState state;

private:
    DSP::CProcessInfo m_ProcessInfo;
    DSP::CDynamicParamsValues m_OutputValues;
    bool m_HasState;
};

// The plug-in model's stand-in: one number, and what the restore did to it.
class CFakeModel : public IAudioPluginModel
{
public:
    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEnableChangedEvent() const override { return m_Event; }
    void SetEnabled(bool value) override
    {
        enabled = value;
        // Counts the switches to off and not those to on, so one restore that turns the model off
        // and on again adds exactly 1.
        if (!value)
            ++disables;
    }
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        // The flag is tested first, so a forced failure writes nothing and returns false, just as
        // a section that could not be written would.
        return !failWrite && stream.WriteInt32("level", level);
    }
    // A missing value in a complete document is the default 0.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        // Runs before anything is read, so a test can look at the plug-in while its restore is
        // still under way.
        if (onRead)
            onRead();
        // Reading into a local keeps the level untouched until the stream kind is known. With
        // level 4 and no stored value, a complete stream sets 0 while a partial one leaves 4.
        std::int32_t value = 0;
        const bool read = stream.ReadInt32("level", value);
        if (read || !stream.IsPartial())
            level = value;
        // Tells whether a value was found, not whether the level is usable. It is false for a
        // document without a model section, and the restore as a whole is still expected to
        // succeed.
        return read;
    }
    // The fake has no application model behind it, so each model getter returns null and each path
    // below is an empty string.
    AppEngine::CSkinModel* GetInstanceModel() override { return nullptr; }
    const AppEngine::CSkinModel* GetInstanceModel() const override { return nullptr; }
    AppEngine::CSkinModel* GetSharedModel() override { return nullptr; }
    const AppEngine::CSkinModel* GetSharedModel() const override { return nullptr; }
    AppEngine::CSkinModel* GetGlobalModel() override { return nullptr; }
    const AppEngine::CSkinModel* GetGlobalModel() const override { return nullptr; }
    Core::IEventProvider& GetChangedEvent() override { return m_Event; }
    Core::IEventProvider& GetSecondChangedEvent() override { return m_Event; }
    const char* GetModelFilePath() const override { return ""; }
    const char* GetSharedModelFilePath() const override { return ""; }
    const char* GetGlobalModelFilePath() const override { return ""; }
    void SetConnections(const IPluginGUIConnections*) override {}
    void Shutdown() override {}

    std::int32_t level = 0;
    bool enabled = true;
    int disables = 0;
    bool failWrite = false;
    std::function<void()> onRead;

private:
    // Mutable because a const getter hands it out as a non-const reference. All three event
    // getters return this one object, so a listener connected through one is connected for the
    // others as well, and nothing in this class fires it.
    mutable Core::CEventProvider m_Event;
};

// An editor with one value of its own.
class CFakeEditor : public ICustomPluginGUI
{
public:
    void SetConnections(const IPluginGUIConnections*) override {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return stream.WriteInt32("zoom", zoom); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        // Follows the same rule as the model, with 100 as the value for a complete document that
        // lacks one. A zoom of 50 goes back to 100 there and stays 50 when the stream is partial.
        std::int32_t value = 100;
        const bool read = stream.ReadInt32("zoom", value);
        if (read || !stream.IsPartial())
            zoom = value;
        return read;
    }
    // Counters instead of flags, so a test can tell one begin and end from a repeated pair.
    void OnRestoreStateBegin() override { ++begins; }
    void OnRestoreStateEnd() override { ++ends; }

    std::int32_t zoom = 100;
    int begins = 0;
    int ends = 0;
};

using TestSupport::CCountingNotifier;

// Preset folders under one root; every other path names nothing.
class CPresetPaths : public TestSupport::CNoFilePaths
{
public:
    // An empty root must give empty folder paths. Plain joining would yield "/Factory" and
    // "/User", which name real places at the top of the file system.
    explicit CPresetPaths(const std::string& root)
        : m_Factory(root.empty() ? "" : root + "/Factory"), m_User(root.empty() ? "" : root + "/User")
    {
    }
    // The pointer leads into a member string and is valid as long as this object lives.
    const char* GetFactoryPresetsFolderPath() const override { return m_Factory.c_str(); }
    const char* GetUserPresetsFolderPath() const override { return m_User.c_str(); }

private:
    std::string m_Factory;
    std::string m_User;
};

// The defaults describe the plainest instance: 14 parameters, no strings or objects, no editor and
// no preset folders. Tests change just the fields they are about.
struct CPluginConfig
{
    CShape shape;
    CAudioPluginOptions options;
    bool editor = false;
    std::string presetsRoot;
    const char* formatName = "VST3";
};

// One plug-in instance around the test filter, its host adapters connected, with the
// fake model and (when asked) the fake editor.
class CStatePlugin
{
public:
    // The order matters: the objects first, then the internals that receive them, then one host
    // adapter per parameter the internals report, and the connection last. The filter, model and
    // editor pointers kept here are for looking at; use them only while the internals exist.
    explicit CStatePlugin(const CPluginConfig& config = CPluginConfig()) : settings(config.presetsRoot)
    {
        filter = new CStateTestFilter(config.shape);
        model = new CFakeModel();
        editor = config.editor ? new CFakeEditor() : nullptr;
        CAudioPluginSetup setup;
        setup.mainFilter = filter;
        setup.customGUI = editor;
        setup.options = config.options;
        CAudioPluginInternalsServices services;
        // The loop is a member, so it outlives the internals that are handed its address. This
        // class never runs it.
        services.loop = &m_IdleLoop;
        services.model = model;
        internals = std::make_unique<CAudioPluginInternalsBase>(setup, config.formatName, settings, services);
        // The list comes from the internals and not from the filter, because it has the bypass in
        // front: 15 entries for a filter of 14.
        const auto& infos = internals->GetInputParamsInfo();
        for (std::int32_t i = 0; i < infos.GetCount(); ++i)
        {
            auto* adapter = new CHostParamAdapter();
            adapter->GetInfo().CopyFrom(infos.GetAt(i));
            // Starts the host's side at the defaults, so that a test which sets nothing begins
            // from the values the parameter infos state.
            adapter->StoreValue(infos.GetAt(i).GetDefaultValue());
            inputs.Add(adapter);
        }
        const auto& outputInfos = internals->GetOutputParamsInfo();
        for (std::int32_t j = 0; j < outputInfos.GetCount(); ++j)
        {
            auto* adapter = new CHostParamAdapter();
            adapter->GetInfo().CopyFrom(outputInfos.GetAt(j));
            outputs.Add(adapter);
        }
        // Comes after both loops, so the internals are connected to complete lists whose indices
        // agree with their own.
        internals->ConnectHostAdapters(&inputs, &outputs, &notifier, nullptr);
    }

    // The internals hold the addresses of the settings, the loop, the notifier and the adapters,
    // so they must go first. Being declared last already ensures it; the explicit reset keeps it
    // true if the members are reordered.
    ~CStatePlugin() { internals.reset(); }

    double Param(std::int32_t index) { return inputs.GetAt(index).GetValue(); }
    // Goes through the host's adapter, the way a host would move the parameter, and not through
    // the internals.
    void SetParam(std::int32_t index, double value) { inputs.GetAt(index).SetValue(value); }

    std::string Text(std::int32_t index = 0)
    {
        const Core::CCharString text(internals->GetInputStrings().GetVector()[index].CreateValue(), true);
        return text.GetString();
    }
    double Curve(std::int32_t index = 0)
    {
        // CreateValue makes an object that the caller has to delete, hence the owning pointer. The
        // tests store constant functions, so the value at 0 stands for the whole curve; -1 means
        // there was no curve.
        std::unique_ptr<Math::IFunction> value(internals->GetInputCurves().GetVector()[index].CreateValue());
        return value != nullptr ? value->Evaluate(0.0) : -1.0;
    }
    double Surface(std::int32_t index = 0)
    {
        std::unique_ptr<Math::IBinaryFunction> value(internals->GetInputSurfaces().GetVector()[index].CreateValue());
        return value != nullptr ? value->Evaluate(0.0, 0.0) : -1.0;
    }
    // The property's count; -1 for an empty value, -2 for any other class.
    std::int32_t Count(std::int32_t index = 0)
    {
        // Returned as the base type, because a restore may have put a value of another class in
        // place. The casts below sort out which one it is.
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> value(
            internals->GetInputCustomProperties().GetVector()[index].CreateValue());
        // Having no object and holding the explicit empty value count as the same thing. A
        // document reaches this result with isNull="1".
        if (value == nullptr || dynamic_cast<DataModel::Objects::CEmptyDynamicPropertyValue*>(value.get()))
            return -1;
        const auto* count = dynamic_cast<CCountValue*>(value.get());
        return count != nullptr ? count->count : -2;
    }

    // Declared ahead of the internals, which are constructed with a reference to it and use it
    // until they are destroyed.
    TAudioPluginConfig<CPresetPaths> settings;
    CStateTestFilter* filter = nullptr;
    CFakeModel* model = nullptr;
    CFakeEditor* editor = nullptr;
    CCountingNotifier notifier;
    CoreUtilities::TCollection<CHostParamAdapter, IPluginGUIConnections::IParam,
                               Containers::IVector<IPluginGUIConnections::IParam>>
        inputs;
    CoreUtilities::TCollection<CHostParamAdapter, IPluginGUIConnections::IConstParam> outputs;

private:
    System::CMessageLoop m_IdleLoop;

public:
    // Keep this the last member: destruction runs in reverse order, so everything the internals
    // were given is still alive when they go.
    std::unique_ptr<CAudioPluginInternalsBase> internals;
};

// A document with its context; "" names no applicative context.
class CDocument
{
public:
    // The attributes are a member declared before the XML object, so they exist when their address
    // is handed over and are destroyed after it. Attributes added later still reach the reader,
    // which Read depends on for its lock mark.
    explicit CDocument(const char* context = "") : xml("Preset")
    {
        // A session is marked by the absence of the attribute and not by an empty value, so null
        // and "" both add nothing.
        if (context != nullptr && context[0] != '\0')
            attributes.SetValue("ApplicativeContext", context);
        xml.SetContext(&attributes);
    }

    std::string Text() const
    {
        // SaveToString allocates the text as an array, so it is copied into a string and then
        // released with delete[]. A failed save gives an empty string.
        char* text = nullptr;
        if (!xml.SaveToString(text))
            return std::string();
        const std::string result(text);
        delete[] text;
        return result;
    }

    Containers::CNamedAttributes attributes;
    Serialization::CXmlDataObject xml;
};

// Uses EXPECT instead of ASSERT because a fatal assertion can be used only in a function that
// returns void. A failed write is thus recorded, and whatever text exists is still returned.
std::string Write(CStatePlugin& plugin, const char* context = "")
{
    CDocument document(context);
    EXPECT_TRUE(plugin.internals->Serialize(document.xml));
    return document.Text();
}

// Parses the text as a carrier does and restores it; false when it did not parse.
bool Read(CStatePlugin& plugin, const std::string& text, const char* context = "",
          const char* hostControllerLocked = nullptr)
{
    CDocument document(context);
    if (hostControllerLocked != nullptr)
        document.attributes.SetValue("host_controller_locked", hostControllerLocked);
    // Parsing comes before the plug-in is touched, so text that does not parse leaves the instance
    // exactly as it was.
    if (!document.xml.LoadFromString(text.c_str()))
        return false;
    // The restore itself must report success for any document that parses, however little of it is
    // usable. The return value of Read therefore speaks of parsing alone.
    EXPECT_TRUE(plugin.internals->DeSerialize(document.xml));
    return true;
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line ends as they are, which a byte-for-byte comparison needs. A file that
    // cannot be opened gives an empty string, not an error, so callers have to check for that.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A root element holding the given attributes and children, as a document carries them.
std::string Doc(const std::string& attributes, const std::string& children = "")
{
    // Both parts are inserted as they come, without escaping, so a caller can build odd documents
    // but must supply well-formed markup when the document is meant to parse.
    return "<Preset " + attributes + ">" + children + "</Preset>";
}

// The count is given separately from the values and nothing makes them agree. Tests use that to
// claim 4, 99 or 2147483647 entries. In the values, p0 is the bypass and p1 to p14 are the
// filter's parameters.
std::string InputParams(std::int32_t count, const std::string& values)
{
    return "<inputParams count=\"" + std::to_string(count) + "\" " + values + "/>";
}

const char* const kCurveClass = "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}";
const char* const kSurfaceClass = "{D21815E0-885C-4996-B493-90E08E953055}";
// Repeats CCountValue::kClassID as text, the way a document holds it; the two must stay equal, or
// the cases that expect a restored count get the default instead.
const char* const kCountClass = "{3B1F6C2E-9A47-4D2B-8E5C-7F0A1D9C4B63}";

// Builds a section with exactly one element, named obj0 because elements are numbered from 0. It
// suits the full configuration, which has one curve, one surface and one property.
std::string Obj(const char* section, const std::string& attributes, const std::string& content = "")
{
    return std::string("<") + section + " count=\"1\"><obj0 " + attributes + ">" + content + "</obj0></" + section +
           ">";
}

// Gives both attributes a typed value needs. The NoType and NoIsNull cases leave one of them out
// and expect the default.
std::string Typed(const char* type) { return std::string("isNull=\"0\" type=\"") + type + "\""; }

// ---- golden documents ---------------------------------------------------------------

struct CGoldenCase
{
    const char* context;
    const char* file;
};

// Adds nothing to the base class; it exists to tie the tests to their parameter type.
class PluginStateGolden : public ::testing::TestWithParam<CGoldenCase>
{
};

// The 14-parameter filter with a few values moved off their defaults, written as a
// preset file is: the document matches the stored one byte for byte, and reading it
// into a fresh instance restores every value the context lets through.
TEST_P(PluginStateGolden, DocumentMatchesTheStoredFileAndReadsBack)
{
    const CGoldenCase& test = GetParam();
    CStatePlugin plugin;
    // The values include both ends of the range, 0 and 10, a fraction, and the first and last
    // filter parameters, so an index that is off by one or a lost decimal shows up in the file.
    plugin.SetParam(1, 2.5);
    plugin.SetParam(7, 0.0);
    plugin.SetParam(14, 10.0);
    plugin.model->level = 3;

    CDocument document(test.context);
    ASSERT_TRUE(plugin.internals->Serialize(document.xml));
    // The process ID and the file name are part of the temporary name, so test processes running
    // side by side, and the three contexts, do not overwrite each other's file.
    const std::string written = (std::filesystem::temp_directory_path() /
                                 ("corvel-state-" + std::to_string(::getpid()) + "-" + test.file))
                                    .string();
    ASSERT_TRUE(document.xml.SaveFile(written.c_str()));
    const std::string text = ReadFile(written);
    // Removed before the comparison, so a mismatch leaves nothing behind in the temporary folder.
    std::filesystem::remove(written);
    const std::string golden = ReadFile(std::string(kDataFolder) + "/" + test.file);
    // A missing stored file reads as an empty string. Stopping here names the file instead of
    // reporting a long text difference.
    ASSERT_FALSE(golden.empty()) << "missing " << test.file;
    EXPECT_EQ(text, golden);

    CStatePlugin restored;
    // The writing instance left this parameter at 1, so finding 1 again instead of 9 shows that
    // defaults are written and read like any other value.
    restored.SetParam(3, 9.0);
    ASSERT_TRUE(Read(restored, golden, test.context));
    // The source never moved the bypass, so 0 is right in each context, including those that lock
    // it.
    EXPECT_EQ(restored.Param(0), 0.0);
    EXPECT_EQ(restored.Param(1), 2.5);
    EXPECT_EQ(restored.Param(3), 1.0) << "a value the document holds replaces the current one";
    EXPECT_EQ(restored.Param(7), 0.0);
    EXPECT_EQ(restored.Param(14), 10.0);
    EXPECT_EQ(restored.model->level, 3);
}

// Test names may not be empty, so the session case, whose context is the empty string, gets a name
// of its own.
INSTANTIATE_TEST_SUITE_P(Contexts, PluginStateGolden,
                         ::testing::Values(CGoldenCase{"", "State14.xml"}, CGoldenCase{"Preset", "State14Preset.xml"},
                                           CGoldenCase{"Init", "State14Init.xml"}),
                         [](const auto& info) { return info.param.context[0] ? info.param.context : "Session"; });

// ---- reading back ----------------------------------------------------------------

CPluginConfig FullConfig()
{
    CPluginConfig config;
    config.shape.outputs = 1;
    config.shape.strings = 1;
    config.shape.curves = 1;
    config.shape.surfaces = 1;
    config.shape.properties = 1;
    config.shape.dspState = true;
    config.editor = true;
    return config;
}

// Every kind of value moved off its default, written as a host session and read into a
// fresh instance.
TEST(PluginState, SessionRoundTripRestoresEveryValue)
{
    CStatePlugin source(FullConfig());
    CAudioPluginInternalsBase& core = *source.internals;
    // Even indices get 0 and odd ones half their index, for example 0.5 for 1 and 6.5 for 13. From
    // index 1 on, none of these equals the default 1, and all lie within 0 to 10.
    for (std::int32_t i = 0; i < 15; ++i)
        source.SetParam(i, i % 2 == 0 ? 0.0 : 0.5 * i);
    // The loop gave the bypass 0, which is also its default and would prove nothing, so it is
    // moved to 1 here.
    source.SetParam(0, 1.0);
    core.GetInputStrings().GetVector()[0].SetValue("restored text");
    core.GetInputCurves().GetVector()[0].SetValue(Math::CConstantFunction(3.25));
    core.GetInputSurfaces().GetVector()[0].SetValue(Math::CConstantBinaryFunction(-2.0));
    core.GetInputCustomProperties().GetVector()[0].SetValue(CCountValue(41));
    source.filter->state.frames = 512;
    source.model->level = 9;
    source.editor->zoom = 150;
    // Has to be off for the controller settings below to count: while the default input mapping is
    // on, the settings are not written, and reading takes the user's defaults.
    core.GetMIDIInputDefault().SetValue(false);
    core.GetMIDIOutputDefault().SetValue(false);
    // A reference into the controller, so the setters change the live settings. Each field gets a
    // value of its own so that swapped fields would be noticed.
    CMIDICCSetting& input = core.GetMIDIController().GetInputSettings()[3];
    input.SetMIDIEnabled(true);
    input.SetChannel(5);
    input.SetNumber(74);
    input.SetMax(8.0);
    core.GetMIDIController().GetOutputSettings()[0].SetNumber(11);
    core.GetMIDIController().SetMIDIOutForInputParamsEnabled(true);
    core.GetProgramChangeChannel().SetValue(9);
    core.GetMIDIController().GetNextPresetSetting().SetNumber(20);
    core.GetMIDIController().GetNextPresetSetting().SetMIDIEnabled(true);
    core.GetMIDIController().GetPrevPresetSetting().SetChannel(3);
    const std::string text = Write(source);

    // A second instance shares nothing with the first, so whatever it shows must have come through
    // the text.
    CStatePlugin target(FullConfig());
    ASSERT_TRUE(Read(target, text));
    CAudioPluginInternalsBase& restored = *target.internals;
    for (std::int32_t i = 1; i < 15; ++i)
        EXPECT_EQ(target.Param(i), i % 2 == 0 ? 0.0 : 0.5 * i) << "parameter " << i;
    EXPECT_EQ(target.Param(0), 1.0) << "a session restores the bypass too";
    EXPECT_EQ(target.Text(), "restored text");
    EXPECT_EQ(target.Curve(), 3.25);
    EXPECT_EQ(target.Surface(), -2.0);
    EXPECT_EQ(target.Count(), 41);
    EXPECT_EQ(target.filter->state.frames, 512);
    EXPECT_EQ(target.model->level, 9);
    EXPECT_EQ(target.editor->zoom, 150);
    EXPECT_FALSE(restored.GetMIDIInputDefault().GetValue());
    EXPECT_FALSE(restored.GetMIDIOutputDefault().GetValue());
    const CMIDICCSetting& read = restored.GetMIDIController().GetInputSettings()[3];
    EXPECT_TRUE(read.IsMIDIEnabled());
    EXPECT_EQ(read.GetChannel(), 5);
    EXPECT_EQ(read.GetNumber(), 74);
    EXPECT_EQ(read.GetMax(), 8.0);
    EXPECT_EQ(restored.GetMIDIController().GetOutputSettings()[0].GetNumber(), 11);
    EXPECT_TRUE(restored.GetMIDIController().IsMIDIOutForInputParamsEnabled());
    EXPECT_EQ(restored.GetProgramChangeChannel().GetValue(), 9);
    EXPECT_EQ(restored.GetMIDIController().GetNextPresetSetting().GetNumber(), 20);
    EXPECT_TRUE(restored.GetMIDIController().GetNextPresetSetting().IsMIDIEnabled());
    EXPECT_EQ(restored.GetMIDIController().GetPrevPresetSetting().GetChannel(), 3);
    // The restored DSP state has to be announced to the host, hence at least one notification. The
    // exact number is checked in a test of its own.
    EXPECT_GE(target.notifier.count, 1);

    // Written again, the restored instance gives the same document.
    EXPECT_EQ(Write(target), text);
}

// The restore is one gesture: the model is off, every input captured, the editor told,
// and the idle keeper held back, from the first value to the last.
TEST(PluginState, RestoreIsBracketed)
{
    CStatePlugin plugin(FullConfig());
    CAudioPluginInternalsBase& core = *plugin.internals;
    // The expectations in the callback count for nothing if it never runs, so this flag proves
    // that the model was read at all.
    bool sawInside = false;
    plugin.model->onRead = [&]
    {
        sawInside = true;
        EXPECT_FALSE(plugin.model->enabled);
        EXPECT_TRUE(core.IsRestoringState());
        EXPECT_EQ(plugin.editor->begins, 1);
        EXPECT_EQ(plugin.editor->ends, 0);
        // The first and the last input stand for the whole range, so a loop that stops one short
        // is caught.
        EXPECT_TRUE(plugin.inputs.GetAt(0).IsCaptured());
        EXPECT_TRUE(plugin.inputs.GetAt(14).IsCaptured());
        EXPECT_TRUE(core.GetInputStrings().GetVector()[0].IsCaptured());
        EXPECT_TRUE(core.GetInputCustomProperties().GetVector()[0].IsCaptured());
    };
    // The document is written in full before the restore starts. Writing does not call the model's
    // read callback, so the callback sees just the restore.
    ASSERT_TRUE(Read(plugin, Write(plugin)));
    EXPECT_TRUE(sawInside);
    EXPECT_TRUE(plugin.model->enabled);
    // One switch to off for the whole restore, not one for each section.
    EXPECT_EQ(plugin.model->disables, 1);
    EXPECT_EQ(plugin.editor->ends, 1);
    EXPECT_FALSE(core.IsRestoringState());
    EXPECT_FALSE(plugin.inputs.GetAt(0).IsCaptured());
    EXPECT_FALSE(plugin.inputs.GetAt(14).IsCaptured());
    EXPECT_FALSE(core.GetInputStrings().GetVector()[0].IsCaptured());
    EXPECT_FALSE(core.GetInputCurves().GetVector()[0].IsCaptured());
}

// Old and partial documents, read with the keep-values flag clear.
struct CResetCase
{
    const char* name;
    // The reset test feeds this to an instance whose values have all been moved away from both the
    // defaults and the stored ones.
    std::string document;
    // Expected parameters 1 and 5, whether the objects and the DSP state are taken.
    double param1;
    double param5;
    // Covers strings, curves and custom properties together, since they are taken from version 3
    // on. A document with a lower version, or with none, leaves them at their defaults even though
    // it holds them.
    bool objectsRead;
    // The DSP state needs version 4 or higher, one step later than the objects. A document of
    // version 3 therefore restores the objects but not this.
    bool dspStateRead;
};

class PluginStateReset : public ::testing::TestWithParam<CResetCase>
{
};

// Every start value differs from both possible outcomes. Parameter 1 begins at 4, while a document
// gives 3 and the default is 1, so a result of 4 would mean it was not touched.
TEST_P(PluginStateReset, MissingValuesReturnToTheirDefaults)
{
    const CResetCase& test = GetParam();
    CStatePlugin plugin(FullConfig());
    CAudioPluginInternalsBase& core = *plugin.internals;
    plugin.SetParam(0, 1.0);
    plugin.SetParam(1, 4.0);
    plugin.SetParam(5, 6.0);
    core.GetInputStrings().GetVector()[0].SetValue("changed");
    core.GetInputCurves().GetVector()[0].SetValue(Math::CConstantFunction(9.0));
    core.GetInputCustomProperties().GetVector()[0].SetValue(CCountValue(1));
    plugin.filter->state.frames = 5;
    plugin.model->level = 4;
    plugin.editor->zoom = 50;

    ASSERT_TRUE(Read(plugin, test.document));
    EXPECT_EQ(plugin.Param(0), 0.0) << "the bypass is reset with the rest";
    EXPECT_EQ(plugin.Param(1), test.param1);
    EXPECT_EQ(plugin.Param(5), test.param5);
    EXPECT_EQ(plugin.Text(), test.objectsRead ? "stored" : "default");
    EXPECT_EQ(plugin.Curve(), test.objectsRead ? 2.0 : 0.5);
    // No document here has a surface section and the test never moves the surface, so it stays at
    // its default in each case.
    EXPECT_EQ(plugin.Surface(), 0.25);
    EXPECT_EQ(plugin.Count(), test.objectsRead ? 12 : 7);
    // The DSP state is the exception to the reset: when it is missing or too old it keeps its
    // current value 5 and does not return to 0.
    EXPECT_EQ(plugin.filter->state.frames, test.dspStateRead ? 77 : 5);
    EXPECT_EQ(plugin.model->level, 0) << "a missing model reads from an empty stream";
    EXPECT_EQ(plugin.editor->zoom, 100);
}

// Holds a string, a curve, a property and the DSP state, but deliberately no surface and no model,
// so each document built from it also shows how missing sections behave.
const std::string kObjects =
    "<inputStrings count=\"1\" s0=\"stored\"/>"
    "<inputCurves count=\"1\"><obj0 isNull=\"0\" type=\"{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}\">"
    "<content value=\"2\"/></obj0></inputCurves>"
    "<inputCustomProperties count=\"1\"><obj0 isNull=\"0\" type=\"{3B1F6C2E-9A47-4D2B-8E5C-7F0A1D9C4B63}\">"
    "<content count=\"12\"/></obj0></inputCustomProperties>"
    "<internalDSPState frames=\"77\"/>";

// A wrong count does not spoil the section. With 99 claimed, p1 and p5 are taken while p15 and
// p98, beyond the last index 14, are ignored. With 4 claimed, parameter 5 has no value and returns
// to 1. Version 9 is higher than the 4 these tests write by hand and is read in the same way.
INSTANTIATE_TEST_SUITE_P(
    Documents, PluginStateReset,
    ::testing::Values(
        CResetCase{"Version2", Doc("version=\"2\"", InputParams(15, "p1=\"3\" p5=\"2\"") + kObjects), 3.0, 2.0,
                   false, false},
        CResetCase{"NoVersion", Doc("", InputParams(15, "p1=\"3\" p5=\"2\"") + kObjects), 3.0, 2.0, false, false},
        CResetCase{"Version3", Doc("version=\"3\"", InputParams(15, "p1=\"3\" p5=\"2\"") + kObjects), 3.0, 2.0,
                   true, false},
        CResetCase{"Version9", Doc("version=\"9\"", InputParams(15, "p1=\"3\" p5=\"2\"") + kObjects), 3.0, 2.0,
                   true, true},
        CResetCase{"NoInputParams", Doc("version=\"4\"", kObjects), 1.0, 1.0, true, true},
        CResetCase{"FirstFourOnly", Doc("version=\"4\"", InputParams(4, "p0=\"0\" p1=\"3\" p2=\"3\" p3=\"3\"")),
                   3.0, 1.0, false, false},
        CResetCase{"CountMismatch", Doc("version=\"4\"", InputParams(99, "p1=\"3\" p5=\"2\" p15=\"4\" p98=\"1\"")),
                   3.0, 2.0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A keep-values reader over nothing changes nothing.
TEST(PluginState, KeepValuesFlagKeepsWhatTheStreamLacks)
{
    CStatePlugin plugin(FullConfig());
    CAudioPluginInternalsBase& core = *plugin.internals;
    plugin.SetParam(1, 4.0);
    core.GetInputStrings().GetVector()[0].SetValue("changed");
    core.GetInputCustomProperties().GetVector()[0].SetValue(CCountValue(3));
    core.GetProgramChangeChannel().SetValue(4);
    plugin.model->level = 4;
    // An empty context makes this a session, where a missing program-change channel would normally
    // be replaced. That it stays at 4 shows the keep-values flag taking precedence.
    const Containers::CNamedAttributes context;
    // The first argument says whether the stream is partial. It is the sole difference from the
    // second object below, so the opposite results come from the flag alone.
    const Serialization::CEmptyDataObject nothing(true, &context);
    EXPECT_TRUE(core.DeSerialize(nothing));
    EXPECT_EQ(plugin.Param(1), 4.0);
    EXPECT_EQ(plugin.Text(), "changed");
    EXPECT_EQ(plugin.Count(), 3);
    EXPECT_EQ(core.GetProgramChangeChannel().GetValue(), 4);
    EXPECT_EQ(plugin.model->level, 4);

    // The same over a complete stream resets them.
    const Serialization::CEmptyDataObject empty(false, &context);
    EXPECT_TRUE(core.DeSerialize(empty));
    EXPECT_EQ(plugin.Param(1), 1.0);
    EXPECT_EQ(plugin.Text(), "default");
    EXPECT_EQ(plugin.Count(), 7);
    EXPECT_EQ(plugin.model->level, 0);
}

// With the flag set, what the document holds is read (old versions included) and an
// untyped value element updates the current value itself.
TEST(PluginState, KeepValuesFlagReadsWhatIsThere)
{
    CStatePlugin plugin(FullConfig());
    CAudioPluginInternalsBase& core = *plugin.internals;
    plugin.SetParam(2, 6.0);
    core.GetInputStrings().GetVector()[0].SetValue("changed");
    core.GetInputCustomProperties().GetVector()[0].SetValue(CCountValue(3));
    core.GetInputCurves().GetVector()[0].SetValue(Math::CConstantFunction(9.0));
    CDocument document;
    // Version 2 would not get its objects read from a complete stream, but with the flag set they
    // are. The property element has no type, so its content goes into the existing value, turning
    // 3 into 50. The curve's content is unreadable and leaves 9 in place.
    ASSERT_TRUE(document.xml.LoadFromString(
        Doc("version=\"2\"", InputParams(15, "p1=\"4\"") + "<inputStrings count=\"1\" s0=\"stored\"/>" +
                                 Obj("inputCustomProperties", "isNull=\"0\"", "<content count=\"50\"/>") +
                                 Obj("inputCurves", "isNull=\"0\"", "<content value=\"x\"/>"))
            .c_str()));
    // The view forwards to the document and reports itself as partial; the document has to outlive
    // it.
    const Corvel::Test::CPartialStreamView partial(document.xml, true);
    EXPECT_TRUE(core.DeSerialize(partial));
    EXPECT_EQ(plugin.Param(1), 4.0);
    EXPECT_EQ(plugin.Param(2), 6.0);
    EXPECT_EQ(plugin.Text(), "stored");
    EXPECT_EQ(plugin.Count(), 50);
    EXPECT_EQ(plugin.Curve(), 9.0) << "an unreadable value keeps the current one";
}

// ---- contexts -----------------------------------------------------------------------

// A preset file neither holds nor changes the preset name and path, the program-change
// channel or the triggers, and the locked bypass keeps its value.
TEST(PluginState, PresetContextLeavesSessionItemsAlone)
{
    CStatePlugin plugin;
    CAudioPluginInternalsBase& core = *plugin.internals;
    core.GetProgramChangeChannel().SetValue(3);
    core.GetMIDIController().GetNextPresetSetting().SetNumber(21);
    plugin.SetParam(0, 1.0);
    plugin.SetParam(2, 5.0);
    const std::string session = Write(plugin);

    CStatePlugin loaded;
    CAudioPluginInternalsBase& target = *loaded.internals;
    // The numbers differ from those in the session text, which holds 3 and 21, so a value leaking
    // through from the document cannot be mistaken for one that was kept.
    target.GetProgramChangeChannel().SetValue(7);
    target.GetMIDIController().GetNextPresetSetting().SetNumber(5);
    // The same text read as a preset: the ordinary parameter 2 comes through as 5, while the
    // bypass, stored as 1, stays at the 0 this instance started with.
    ASSERT_TRUE(Read(loaded, session, "Preset"));
    EXPECT_EQ(loaded.Param(2), 5.0);
    EXPECT_EQ(loaded.Param(0), 0.0) << "the bypass is locked against presets";
    EXPECT_EQ(target.GetProgramChangeChannel().GetValue(), 7);
    EXPECT_EQ(target.GetMIDIController().GetNextPresetSetting().GetNumber(), 5);

    // The writing side has to leave the session items out as well, so that a preset file gives
    // nothing away to a reader that does not check the context.
    const std::string preset = Write(plugin, "Preset");
    for (const char* key : {"progName", "currentPresetFilePath", "MIDIProgramChangeChannel", "MIDINextPresetSetting",
                            "MIDIPrevPresetSetting", "selectedIOConfig"})
        EXPECT_EQ(preset.find(key), std::string::npos) << key;
}

// "Init" documents carry the name and path, but loading one takes neither.
TEST(PluginState, InitContextWritesButDoesNotReadThePreset)
{
    // A root of -1 goes with a full path; 0 and 1 stand for the factory and the user folder, as
    // the preset path tests show.
    const std::string document = Doc("version=\"4\" progName=\"Stored\" currentPresetFilePath=\"/x/Stored.preset\" "
                                     "currentPresetFileRoot=\"-1\"");
    CStatePlugin plugin;
    ASSERT_TRUE(Read(plugin, document, "Init"));
    const std::string written = Write(plugin, "Init");
    EXPECT_NE(written.find("progName=\"Default Settings\""), std::string::npos) << written;
    // The same document without a context is a session and does set the name. This proves that the
    // context, and not the document, held it back before.
    ASSERT_TRUE(Read(plugin, document));
    EXPECT_NE(Write(plugin, "Init").find("progName=\"Stored\""), std::string::npos);
}

// A hosted built-in plug-in whose host controller is locked keeps its MIDI set-up and
// the controller's lock.
TEST(PluginState, HostControllerLockedKeepsTheMIDISetUp)
{
    CStatePlugin plugin;
    CAudioPluginInternalsBase& core = *plugin.internals;
    // Turns the default mapping off, so that the individual settings matter and the 30 set next
    // could really be overwritten by the document's 99.
    core.GetMIDIInputDefault().SetValue(false);
    core.GetMIDIController().GetInputSettings()[1].SetNumber(30);
    core.GetProgramChangeChannel().SetValue(2);
    // Tries to change everything that must hold: the lock, one input setting, the program-change
    // channel and a trigger.
    const std::string document =
        Doc("version=\"4\" MIDIInputDefault=\"0\" MIDIOutputDefault=\"1\" MIDIProgramChangeChannel=\"11\"",
            "<MIDIController.meta locked=\"1\"/><MIDIInputSettings settingCount=\"15\">"
            "<setting1 channel=\"0\" version=\"3\" number=\"99\" midiEnabled=\"1\" automationEnabled=\"1\" "
            "curve=\"Linear\" min=\"0\" max=\"10\" type=\"CC\"/></MIDIInputSettings>"
            "<MIDINextPresetSetting channel=\"2\" number=\"64\" midiEnabled=\"1\" type=\"CC\"/>");
    // The mark travels as a context attribute next to the document and is not part of its text.
    ASSERT_TRUE(Read(plugin, document, "", "true"));
    EXPECT_EQ(core.GetMIDIController().GetInputSettings()[1].GetNumber(), 30);
    EXPECT_EQ(core.GetProgramChangeChannel().GetValue(), 2);
    EXPECT_EQ(core.GetMIDIController().GetNextPresetSetting().GetNumber(), 0);
    // The returned object belongs to the caller and may be null, so it is checked before use. It
    // reads the lock flag out of the controller's metadata.
    std::unique_ptr<DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>> locked(
        DataModel::GetLockedMetadataParam(core.GetMIDIControllerInfo().GetMetadata()));
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->GetValue(), 0.0);

    // Without the mark the same document is taken.
    ASSERT_TRUE(Read(plugin, document));
    EXPECT_EQ(core.GetMIDIController().GetInputSettings()[1].GetNumber(), 99);
    EXPECT_EQ(core.GetProgramChangeChannel().GetValue(), 11);
    EXPECT_EQ(core.GetMIDIController().GetNextPresetSetting().GetNumber(), 64);
}

// A session without the program-change items takes the preferences' channel (a
// plug-in inside the product keeps its own) and fresh triggers; a preset never
// touches them.
TEST(PluginState, MissingProgramChangeItemsFallBack)
{
    // The format name decides where a missing channel comes from. Starting at 12 with 6 in the
    // preferences, a session gives 6 for the first format and 12 for the second. The triggers are
    // reset in both.
    for (const char* format : {"VST3", "SelfBuiltin"})
    {
        SCOPED_TRACE(format);
        CPluginConfig config;
        config.formatName = format;
        CStatePlugin plugin(config);
        CAudioPluginInternalsBase& core = *plugin.internals;
        plugin.settings.GetDefaultSettings().SetProgramChangeChannel(6);
        core.GetProgramChangeChannel().SetValue(12);
        core.GetMIDIController().GetPrevPresetSetting().SetNumber(33);
        core.GetMIDIController().GetPrevPresetSetting().SetMIDIEnabled(true);

        // The preset is read first, while the values 12 and 33 are still in place, because the
        // session read that follows replaces them.
        ASSERT_TRUE(Read(plugin, Doc("version=\"4\""), "Preset"));
        EXPECT_EQ(core.GetProgramChangeChannel().GetValue(), 12);
        EXPECT_EQ(core.GetMIDIController().GetPrevPresetSetting().GetNumber(), 33);

        ASSERT_TRUE(Read(plugin, Doc("version=\"4\"")));
        EXPECT_EQ(core.GetProgramChangeChannel().GetValue(), std::string(format) == "SelfBuiltin" ? 12 : 6);
        EXPECT_EQ(core.GetMIDIController().GetPrevPresetSetting().GetNumber(), 0);
        EXPECT_FALSE(core.GetMIDIController().GetPrevPresetSetting().IsMIDIEnabled());
    }
}

// A MIDI controller locked by the user keeps its set-up when a preset loads.
TEST(PluginState, LockedMIDIControllerIgnoresPresets)
{
    CStatePlugin plugin;
    CAudioPluginInternalsBase& core = *plugin.internals;
    std::unique_ptr<DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>> locked(
        DataModel::GetLockedMetadataParam(core.GetMIDIControllerInfo().GetMetadata()));
    ASSERT_NE(locked, nullptr);
    // Sets the lock the way a user's choice would be stored, in the controller's metadata, before
    // any document is read.
    locked->SetValue(1.0);
    const std::string preset = Doc("version=\"4\" MIDIInputDefault=\"0\" MIDIOutputDefault=\"0\"");
    ASSERT_TRUE(Read(plugin, preset, "Preset"));
    EXPECT_TRUE(core.GetMIDIInputDefault().GetValue());
    EXPECT_EQ(locked->GetValue(), 1.0);
    // The lock holds against presets but not against sessions, so the identical text now switches
    // the default mapping off.
    ASSERT_TRUE(Read(plugin, preset));
    EXPECT_FALSE(core.GetMIDIInputDefault().GetValue()) << "a session restores it";
}

// With the default input mapping, no settings are written and reading takes the user's
// current defaults, whatever settings an older document still holds.
TEST(PluginState, DefaultMIDIMappingFollowsThePreferences)
{
    CStatePlugin plugin;
    CAudioPluginInternalsBase& core = *plugin.internals;
    EXPECT_EQ(Write(plugin).find("MIDIInputSettings"), std::string::npos);

    // A separate copy is changed and given to the preferences; the controller's own settings are
    // not altered by it.
    CMIDICCSettings defaults = core.GetMIDIController().GetInputSettings();
    defaults[2].SetNumber(42);
    plugin.settings.GetDefaultSettings().SetInputCCSettings(defaults);
    // Each source now has its own number: 0 in the controller, 42 in the preferences and 99 in the
    // document. The result names the one that was used.
    core.GetMIDIController().GetInputSettings()[2].SetNumber(0);
    const std::string document =
        Doc("version=\"4\" MIDIInputDefault=\"1\" MIDIOutputDefault=\"1\"",
            "<MIDIInputSettings settingCount=\"15\"><setting2 channel=\"0\" version=\"3\" number=\"99\" "
            "midiEnabled=\"1\" automationEnabled=\"1\" curve=\"Linear\" min=\"0\" max=\"10\" type=\"CC\"/>"
            "</MIDIInputSettings>");
    ASSERT_TRUE(Read(plugin, document));
    EXPECT_EQ(core.GetMIDIController().GetInputSettings()[2].GetNumber(), 42);
}

// ---- outside input ------------------------------------------------------------------

// Values from a document are held to the parameter's range; what is not a number is
// the default.
struct CValueCase
{
    const char* name;
    const char* text;
    double expected;
};

class PluginStateValues : public ::testing::TestWithParam<CValueCase>
{
};

TEST_P(PluginStateValues, ParameterValuesStayInRange)
{
    CStatePlugin plugin;
    // Starts at 6, which no case expects, so a value that was simply left alone fails the test.
    plugin.SetParam(4, 6.0);
    ASSERT_TRUE(Read(plugin, Doc("version=\"4\"", InputParams(15, std::string("p4=\"") + GetParam().text + "\""))));
    EXPECT_EQ(plugin.Param(4), GetParam().expected);
}

// Infinity still has an order, so it is clamped like any large number: "inf" gives 10 and "-inf"
// gives 0. "nan" compares with nothing and cannot be clamped, so it takes the default 1, as
// unreadable and empty text do.
INSTANTIATE_TEST_SUITE_P(Values, PluginStateValues,
                         ::testing::Values(CValueCase{"Inside", "7.5", 7.5}, CValueCase{"Above", "1e300", 10.0},
                                           CValueCase{"Below", "-3", 0.0}, CValueCase{"Infinite", "inf", 10.0},
                                           CValueCase{"MinusInfinite", "-inf", 0.0},
                                           CValueCase{"NotANumber", "nan", 1.0}, CValueCase{"Text", "loud", 1.0},
                                           CValueCase{"Empty", "", 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The value element of a curve, surface or custom property: only a class the runtime
// factory makes for that kind of value is created; anything else is the default.
struct CObjectCase
{
    const char* name;
    // The markup to put under the root; the three numbers after it are what the curve, surface and
    // property must hold once it is read.
    std::string section;
    double curve;
    double surface;
    std::int32_t count;
};

class PluginStateObjects : public ::testing::TestWithParam<CObjectCase>
{
};

// All three values start at 9, which no case expects, so an element that is skipped without a
// reset is noticed as well.
TEST_P(PluginStateObjects, OnlyClassesOfTheItemsKindAreMade)
{
    CPluginConfig config = FullConfig();
    CStatePlugin plugin(config);
    CAudioPluginInternalsBase& core = *plugin.internals;
    core.GetInputCurves().GetVector()[0].SetValue(Math::CConstantFunction(9.0));
    core.GetInputSurfaces().GetVector()[0].SetValue(Math::CConstantBinaryFunction(9.0));
    core.GetInputCustomProperties().GetVector()[0].SetValue(CCountValue(9));
    ASSERT_TRUE(Read(plugin, Doc("version=\"4\"", GetParam().section)));
    EXPECT_EQ(plugin.Curve(), GetParam().curve);
    EXPECT_EQ(plugin.Surface(), GetParam().surface);
    EXPECT_EQ(plugin.Count(), GetParam().count);
}

// ForeignClasses names real classes in the wrong sections, so being known to the factory is not
// enough; the class must also be of the kind the section holds. IsNull is the one case that gives
// neither a stored value nor the default: it is an explicit empty value, reported as -1.
INSTANTIATE_TEST_SUITE_P(
    Elements, PluginStateObjects,
    ::testing::Values(
        CObjectCase{"OwnClasses",
                    Obj("inputCurves", Typed(kCurveClass), "<content value=\"1.5\"/>") +
                        Obj("inputSurfaces", Typed(kSurfaceClass), "<content value=\"-1\"/>") +
                        Obj("inputCustomProperties", Typed(kCountClass), "<content count=\"33\"/>"),
                    1.5, -1.0, 33},
        CObjectCase{"ForeignClasses",
                    Obj("inputCurves", Typed(kSurfaceClass), "<content value=\"1.5\"/>") +
                        Obj("inputSurfaces", Typed(kCurveClass), "<content value=\"-1\"/>") +
                        Obj("inputCustomProperties", Typed(kCurveClass), "<content value=\"3\"/>"),
                    0.5, 0.25, 7},
        CObjectCase{"UnknownClass",
                    Obj("inputCurves", Typed("{00000000-0000-0000-0000-000000000000}")) +
                        Obj("inputCustomProperties", Typed("not a class"), "<content count=\"2\"/>"),
                    0.5, 0.25, 7},
        CObjectCase{"ContentUnreadable",
                    Obj("inputCurves", Typed(kCurveClass), "<content value=\"x\"/>") +
                        Obj("inputCustomProperties", Typed(kCountClass)),
                    0.5, 0.25, 7},
        CObjectCase{"NoType", Obj("inputCurves", "isNull=\"0\"") + Obj("inputCustomProperties", "isNull=\"0\""), 0.5,
                    0.25, 7},
        CObjectCase{"NoIsNull", Obj("inputCurves", std::string("type=\"") + kCurveClass + "\"",
                                    "<content value=\"1.5\"/>"),
                    0.5, 0.25, 7},
        CObjectCase{"IsNull", Obj("inputCustomProperties", "isNull=\"1\""), 0.5, 0.25, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Documents a host or a user may hand over: none crashes, none leaves a value outside
// its range, and whatever cannot be read takes its default.
TEST(PluginState, HostileDocumentsAreRefusedSafely)
{
    // Sixty levels are few enough to parse, so this text reaches the custom property's reader,
    // which finds no count in it and falls back to the default.
    std::string deep;
    for (int i = 0; i < 60; ++i)
        deep += "<n>";
    for (int i = 0; i < 60; ++i)
        deep += "</n>";
    const std::string documents[] = {
        Doc("version=\"x\"", InputParams(2147483647, "p1=\"3\"")),
        Doc("version=\"-2147483648\" inputParams=\"3\" model=\"1\" GUI=\"2\""),
        Doc("version=\"4\"", "<inputParams count=\"-5\"><p1>3</p1></inputParams>"),
        Doc("version=\"4\" MIDIInputDefault=\"0\"",
            "<MIDIInputSettings settingCount=\"2147483647\"><setting0 channel=\"-9\" number=\"100000\" "
            "curve=\"Spline\" min=\"nan\" max=\"inf\" type=\"Sysex\"/></MIDIInputSettings>"),
        Doc("version=\"4\" MIDIInputDefault=\"7\" MIDIProgramChangeChannel=\"x\"",
            "<MIDINextPresetSetting channel=\"x\" type=\"Nope\"/>"),
        Doc("version=\"4\"", Obj("inputCustomProperties", Typed(kCountClass), "<content>" + deep + "</content>")),
        Doc("version=\"4\"", "<inputStrings count=\"1\"><s0>inner</s0></inputStrings>"),
        Doc("version=\"4\" currentPresetFilePath=\"../../../../etc/passwd\" currentPresetFileRoot=\"99\""),
        Doc("version=\"4\"", "<internalDSPState frames=\"x\"/><model level=\"x\"/><GUI zoom=\"x\"/>"),
        Doc("version=\"4\"", "<outputParams><p0.meta locked=\"5\"/><p9.meta/></outputParams>"),
    };
    for (const std::string& document : documents)
    {
        SCOPED_TRACE(document);
        // A fresh instance for each document, so that damage done by one cannot hide in or spoil
        // the next.
        CStatePlugin plugin(FullConfig());
        plugin.SetParam(1, 9.0);
        ASSERT_TRUE(Read(plugin, document));
        // Starts at 1 because index 0 is the bypass and not one of the filter's parameters with
        // the range 0 to 10.
        for (std::int32_t i = 1; i < 15; ++i)
        {
            EXPECT_GE(plugin.Param(i), 0.0);
            EXPECT_LE(plugin.Param(i), 10.0);
        }
        // A property may end at its default or empty, but never at a number made out of a broken
        // document.
        EXPECT_EQ(plugin.Count() == 7 || plugin.Count() == -1, true);
        EXPECT_EQ(plugin.Curve(), 0.5);
        // The instance still writes a whole document.
        EXPECT_NE(Write(plugin).find("<inputParams count=\"15\""), std::string::npos);
    }

    // Text nested deeper than the XML reader takes does not parse: the carrier then
    // leaves the instance as it is.
    std::string tooDeep;
    for (int i = 0; i < 2000; ++i)
        tooDeep += "<n>";
    CStatePlugin plugin;
    plugin.SetParam(1, 9.0);
    EXPECT_FALSE(Read(plugin, Doc("version=\"4\"", tooDeep)));
    EXPECT_FALSE(Read(plugin, "not a document"));
    // Nothing is reset either: the defaults are applied by a restore, and here none was started.
    EXPECT_EQ(plugin.Param(1), 9.0);
}

// ---- the preset path ----------------------------------------------------------------

class PluginStatePresetPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvel-presets-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer and the string
        // holds the real folder name afterwards. The unique folder keeps parallel runs apart.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The layout gives one factory preset, a level deeper inside "Factory Presets", and one
        // user preset. The expected indices follow from that: 0 for the factory one and 1 for the
        // user one.
        std::filesystem::create_directories(root + "/Factory/Factory Presets/Leads");
        std::filesystem::create_directories(root + "/User/Mine");
        // The temporary stream is closed at the end of the statement, so the file exists
        // completely before any instance looks for presets.
        std::ofstream(root + "/Factory/Factory Presets/Leads/Moved.preset") << "<Preset/>";
        std::ofstream(root + "/User/Mine/Clean.preset") << "<Preset/>";
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // The current name and path as a session document writes them.
    static std::string Attribute(const std::string& document, const std::string& key)
    {
        const std::size_t start = document.find(key + "=\"");
        if (start == std::string::npos)
            return "<none>";
        const std::size_t first = start + key.size() + 2;
        return document.substr(first, document.find('"', first) - first);
    }

    std::string root;
};

TEST_F(PluginStatePresetPath, PathsAreStoredRelativeToTheirRootAndJoinedBack)
{
    CPluginConfig config;
    config.presetsRoot = root;
    // The first document gives a full path with a "./" in it and root -1. Writing must return the
    // tidy form "Mine/Clean.preset" with root 1. The second instance then has to join the two
    // parts again and recognise the preset.
    CStatePlugin source(config);
    // A session written with a user preset current stores it relative to the user folder.
    ASSERT_TRUE(Read(source, Doc("version=\"4\" progName=\"Clean\" currentPresetFilePath=\"" + root +
                                 "/User/Mine/./Clean.preset\" currentPresetFileRoot=\"-1\"")));
    const std::string session = Write(source);
    EXPECT_EQ(Attribute(session, "currentPresetFilePath"), "Mine/Clean.preset");
    EXPECT_EQ(Attribute(session, "currentPresetFileRoot"), "1");
    EXPECT_EQ(Attribute(session, "progName"), "Clean");

    CStatePlugin target(config);
    ASSERT_TRUE(Read(target, session));
    const std::string again = Write(target);
    EXPECT_EQ(Attribute(again, "currentPresetFilePath"), "Mine/Clean.preset");
    EXPECT_EQ(Attribute(again, "currentPresetFileRoot"), "1");
    // After the one factory preset: the user preset is current again.
    EXPECT_EQ(target.internals->GetCurrentPresetIndex(), 1);
    EXPECT_EQ(Attribute(again, "progName"), "Clean");
}

TEST_F(PluginStatePresetPath, AMovedFactoryPresetIsFoundInTheSubfolder)
{
    // The stored path lacks the "Factory Presets" level at which the file really lies. With the
    // option at 1 the preset is found there and the path is written back with that level added;
    // with 0 the path stays as stored.
    for (const std::int32_t subfolder : {1, 0})
    {
        SCOPED_TRACE(subfolder);
        CPluginConfig config;
        config.presetsRoot = root;
        config.options.factoryPresetsSubfolder = subfolder;
        CStatePlugin plugin(config);
        ASSERT_TRUE(Read(plugin, Doc("version=\"4\" progName=\"Moved\" currentPresetFilePath=\"Leads/Moved.preset\" "
                                     "currentPresetFileRoot=\"0\"")));
        const std::string path = Attribute(Write(plugin), "currentPresetFilePath");
        EXPECT_EQ(path, subfolder == 1 ? "Factory Presets/Leads/Moved.preset" : "Leads/Moved.preset");
    }
}

// A path that exists nowhere is kept as stored, joined to its root; no preset is
// current and the name is the file's.
TEST_F(PluginStatePresetPath, AMissingPresetKeepsItsPathAndTakesTheFileName)
{
    CPluginConfig config;
    config.presetsRoot = root;
    config.options.factoryPresetsSubfolder = 1;
    CStatePlugin plugin(config);
    int announced = 0;
    // The listener is declared after the plug-in and is therefore destroyed before it. It has to
    // be disconnected by hand at the end, or the event would keep a reference to a dead object.
    Corvel::Test::CLambdaCommand listener([&announced] { ++announced; });
    plugin.internals->GetPresetChangedEvent().Connect(listener);
    ASSERT_TRUE(Read(plugin, Doc("version=\"4\" progName=\"Old Name\" currentPresetFilePath=\"Gone/Lost.preset\" "
                                 "currentPresetFileRoot=\"1\"")));
    // Name and path both changed, yet there is one announcement for the whole restore. The stored
    // name "Old Name" gives way to "Lost", taken from the file name.
    EXPECT_EQ(announced, 1);
    const std::string session = Write(plugin);
    EXPECT_EQ(Attribute(session, "currentPresetFilePath"), "Gone/Lost.preset");
    EXPECT_EQ(Attribute(session, "currentPresetFileRoot"), "1");
    EXPECT_EQ(Attribute(session, "progName"), "Lost");
    EXPECT_EQ(plugin.internals->GetCurrentPresetIndex(), -1);

    // A new name alone is announced too; the same document again changes nothing.
    ASSERT_TRUE(Read(plugin, Doc("version=\"4\" progName=\"Renamed\" currentPresetFilePath=\"Gone/Lost.preset\" "
                                 "currentPresetFileRoot=\"1\"")));
    // This time the path is the one already current, so the name in the document is used as it
    // stands instead of the one from the file.
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(Attribute(Write(plugin), "progName"), "Renamed");
    ASSERT_TRUE(Read(plugin, Doc("version=\"4\" progName=\"Renamed\" currentPresetFilePath=\"Gone/Lost.preset\" "
                                 "currentPresetFileRoot=\"1\"")));
    EXPECT_EQ(announced, 2);

    // A session without a path empties the current one.
    ASSERT_TRUE(Read(plugin, Doc("version=\"4\"")));
    EXPECT_EQ(Attribute(Write(plugin), "currentPresetFilePath"), "");
    plugin.internals->GetPresetChangedEvent().DisconnectAll(&listener);
}

// ---- writing --------------------------------------------------------------------------

// The connections hand out the undo history, whose steps are snapshots of the state
// document; undoing and redoing restore them.
TEST(PluginState, UndoHistoryStepsThroughSnapshotsOfTheStateDocument)
{
    CStatePlugin plugin;
    const IPluginGUIConnections& connections = plugin.internals->GetConnections();
    // The cast converts to the base class first, so both sides of the comparison point to the same
    // base part of the object.
    EXPECT_EQ(connections.GetStateSerializable(),
              static_cast<Serialization::ISerializable*>(plugin.internals.get()));
    Serialization::IHistoryManager* history = connections.GetHistoryManager();
    ASSERT_NE(history, nullptr);

    // A snapshot holds the state at the moment of saving, so the starting state needs one of its
    // own. The three are: parameters 1 and 1 with level 0, then 5 and 1 with level 3, then 5 and 8
    // with level 3.
    history->SaveState();
    plugin.SetParam(1, 5.0);
    plugin.model->level = 3;
    history->SaveState();
    plugin.SetParam(2, 8.0);
    history->SaveState();

    history->Undo();
    EXPECT_DOUBLE_EQ(plugin.Param(2), 1.0);
    EXPECT_DOUBLE_EQ(plugin.Param(1), 5.0);
    EXPECT_EQ(plugin.model->level, 3);
    history->Undo();
    EXPECT_DOUBLE_EQ(plugin.Param(1), 1.0);
    EXPECT_EQ(plugin.model->level, 0);
    // The first snapshot is the current one now, and there is nothing earlier to return to.
    EXPECT_FALSE(history->CanUndo());
    history->Redo();
    history->Redo();
    EXPECT_DOUBLE_EQ(plugin.Param(1), 5.0);
    EXPECT_DOUBLE_EQ(plugin.Param(2), 8.0);
    EXPECT_EQ(plugin.model->level, 3);
}

// undoHistorySize bounds the snapshots kept (one step fewer can be undone); 0 records none.
TEST(PluginState, UndoHistoryKeepsAtMostTheOptionsSnapshots)
{
    struct CCase
    {
        std::int32_t size;
        int undoSteps;
    };
    // Four snapshots are saved each time. With room for 128 all four are kept and three steps can
    // be undone; with room for 2 just one can. With 0 nothing is recorded, yet a history object
    // must still be returned.
    for (const CCase c : {CCase{0, 0}, CCase{2, 1}, CCase{128, 3}})
    {
        SCOPED_TRACE(c.size);
        CPluginConfig config;
        config.options.undoHistorySize = c.size;
        CStatePlugin plugin(config);
        Serialization::IHistoryManager* history = plugin.internals->GetConnections().GetHistoryManager();
        ASSERT_NE(history, nullptr);
        for (int step = 0; step < 4; ++step)
        {
            // A new value in each round makes neighbouring snapshots differ, so each one is a real
            // step.
            plugin.SetParam(1, step);
            history->SaveState();
        }
        int undone = 0;
        // Counts after each undo and relies on CanUndo becoming false; that is what ends the loop.
        for (; history->CanUndo(); ++undone)
            history->Undo();
        EXPECT_EQ(undone, c.undoSteps);
    }
}

TEST(PluginState, HostWriteFollowsTheSaveStateOption)
{
    for (const bool saveState : {true, false})
    {
        CPluginConfig config;
        config.options.saveState = saveState;
        CStatePlugin plugin(config);
        CDocument document;
        // Reports success in both cases. With the option off the host gets a document without the
        // parameters, not an error.
        EXPECT_TRUE(plugin.internals->SerializeForHost(document.xml));
        EXPECT_EQ(document.Text().find("inputParams") != std::string::npos, saveState);
    }
}

// A section that fails to write fails the document; the session items that do not
// count never do.
TEST(PluginState, AFailedSectionFailsTheDocument)
{
    CStatePlugin plugin(FullConfig());
    CDocument good;
    EXPECT_TRUE(plugin.internals->Serialize(good.xml));
    // The model is the section made to fail because the editor's comes after it, which lets the
    // check below show that writing went on.
    plugin.model->failWrite = true;
    CDocument bad;
    EXPECT_FALSE(plugin.internals->Serialize(bad.xml));
    EXPECT_NE(bad.Text().find("<GUI"), std::string::npos) << "the sections after it are still written";
}

// A restored DSP state waits for the next block and is announced to the host; an
// older document leaves the state alone.
TEST(PluginState, RestoredDSPStateIsAnnounced)
{
    CPluginConfig config;
    config.shape.dspState = true;
    CStatePlugin plugin(config);
    ASSERT_TRUE(Read(plugin, Doc("version=\"3\"", "<internalDSPState frames=\"8\"/>")));
    EXPECT_EQ(plugin.filter->state.frames, 0);
    // The older document did not notify the host at all, so the notifications counted further down
    // come from the DSP state alone.
    EXPECT_EQ(plugin.notifier.count, 0);
    // The same content under version 4 is taken. The version attribute is the only difference from
    // the document before.
    ASSERT_TRUE(Read(plugin, Doc("version=\"4\"", "<internalDSPState frames=\"8\"/>")));
    EXPECT_EQ(plugin.filter->state.frames, 8);
    EXPECT_EQ(plugin.notifier.count, 1);
    ASSERT_TRUE(Read(plugin, Doc("version=\"4\"", "<internalDSPState frames=\"bad\"/>")));
    EXPECT_EQ(plugin.notifier.count, 1) << "a state that did not read is not announced";
}

// A selectable I/O configuration travels with sessions only; an index the filter does
// not offer is ignored.
TEST(PluginState, SelectedIOConfigurationIsASessionItem)
{
    CPluginConfig config;
    config.options.ioConfigSelectable = true;
    CStatePlugin plugin(config);
    CAudioPluginInternalsBase& core = *plugin.internals;
    core.GetSelectedIOConfiguration().SetValue(1);
    const std::string session = Write(plugin);
    EXPECT_NE(session.find("selectedIOConfig=\"1\""), std::string::npos);
    EXPECT_EQ(Write(plugin, "Init").find("selectedIOConfig"), std::string::npos);

    ASSERT_TRUE(Read(plugin, Doc("version=\"4\" selectedIOConfig=\"0\"")));
    EXPECT_EQ(core.GetSelectedIOConfiguration().GetValue(), 0);
    // An index that is not offered leaves the current choice at 0, whereas a missing one, tried
    // last, returns it to -1. The two cases must not be merged.
    ASSERT_TRUE(Read(plugin, Doc("version=\"4\" selectedIOConfig=\"57\"")));
    EXPECT_EQ(core.GetSelectedIOConfiguration().GetValue(), 0) << "out of range";
    ASSERT_TRUE(Read(plugin, Doc("version=\"4\" selectedIOConfig=\"1\""), "Preset"));
    EXPECT_EQ(core.GetSelectedIOConfiguration().GetValue(), 0) << "presets do not carry it";
    ASSERT_TRUE(Read(plugin, Doc("version=\"4\"")));
    EXPECT_EQ(core.GetSelectedIOConfiguration().GetValue(), -1) << "missing from a session: automatic";
}

// An input that is not persistent is neither written nor read.
TEST(PluginState, NonPersistentInputsStayOut)
{
    CPluginConfig config = FullConfig();
    config.shape.strings = 2;
    config.shape.transientString = true;
    CStatePlugin plugin(config);
    plugin.internals->GetInputStrings().GetVector()[0].SetValue("transient");
    plugin.internals->GetInputStrings().GetVector()[1].SetValue("kept");
    const std::string session = Write(plugin);
    EXPECT_EQ(session.find("transient"), std::string::npos);
    // The second string keeps the key s1 although s0 is not written. Keys follow the position of
    // the input and not the number of entries in the document.
    EXPECT_NE(session.find("s1=\"kept\""), std::string::npos);
    // Supplies a value for the transient string on purpose: it must be passed over while its
    // neighbour is taken from the same element.
    ASSERT_TRUE(Read(plugin, Doc("version=\"4\"", "<inputStrings count=\"2\" s0=\"x\" s1=\"y\"/>")));
    EXPECT_EQ(plugin.Text(0), "transient");
    EXPECT_EQ(plugin.Text(1), "y");
}

// ---- threads ---------------------------------------------------------------------------

// Restores on one thread while the audio thread runs blocks: the audio thread skips a
// block's changes while the parameter lock is held, and the first block after the last
// restore hands the filter every restored value.
TEST(PluginStateThreads, RestoreWhileTheAudioThreadRuns)
{
    TestSupport::CHarnessConfig config;
    config.filter.params = 14;
    config.filter.inputStrings = 1;
    TestSupport::CInternalsHarness harness(config);
    harness.Connect();
    // Has to come before the first block, and its block size is the one used in each RunBlock call
    // below.
    harness.Prepare(48000.0, 256);
    CAudioPluginInternalsBase& internals = harness.Internals();

    // Atomics, because both threads use them without any other lock: this one carries the request
    // to stop, and the counter shows this side how far the audio thread has come.
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            while (!stop.load())
            {
                harness.RunBlock(256);
                blocks.fetch_add(1);
            }
        });

    double last = 0.0;
    for (int round = 0; round < 40; ++round)
    {
        // Grows in steps of 0.25 up to 9.75, inside the parameter's range. Such values are exact
        // in binary and in the six decimals that to_string prints, so the final comparison can ask
        // for equality.
        last = 0.25 * (round % 40);
        const std::string text =
            Doc("version=\"4\"", InputParams(15, "p1=\"" + std::to_string(last) + "\" p2=\"3\"") +
                                     "<inputStrings count=\"1\" s0=\"round " + std::to_string(round) + "\"/>");
        CDocument document;
        ASSERT_TRUE(document.xml.LoadFromString(text.c_str()));
        EXPECT_TRUE(internals.DeSerialize(document.xml));
        CDocument written;
        // Writing is exercised alongside the restores, since a host may ask for the state while
        // audio is running.
        EXPECT_TRUE(internals.Serialize(written.xml));
    }
    // The restores may finish before the new thread has done much, so the test waits until at
    // least five blocks have run.
    while (blocks.load() < 5)
        std::this_thread::yield();
    stop.store(true);
    // After the join a single thread is left, so the harness can be used from here without a lock.
    audio.join();

    // A block that met the lock may have skipped the last changes. With no restore running any
    // more, this one has to deliver them.
    harness.RunBlock(256);
    // The filter does not count the bypass, so its entry 0 is the document's p1 and its entry 1 is
    // p2.
    EXPECT_EQ(harness.filter->current[0], last);
    EXPECT_EQ(harness.filter->current[1], 3.0);
    EXPECT_FALSE(internals.IsRestoringState());
}

} // namespace
} // namespace Corvel::Audio::Plugin::StateTests

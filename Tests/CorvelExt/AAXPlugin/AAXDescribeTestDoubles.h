/*
 * The fakes form the tree a description fills: a collection makes effects, an effect makes
 * components, and both effects and components make property maps. Each maker owns what it made
 * through unique_ptr and hands out raw pointers, which stay valid while the maker lives even if
 * its vector grows. What was made and what was added back are kept in separate lists, so a test
 * can spot a descriptor that was created but not used. Pointers coming back are cast down without
 * a check, so only objects made by these fakes may be passed in. Failure fields must be set before
 * the call they are meant to affect.
 */
#pragma once

// Recording stand-ins for what a host hands a description: collection, effect and
// component descriptors, property maps, feature information and the assertion handler.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/AAX/AAX.h"
#include "Platform/AAX/AAX_CHostServices.h"
#include "Platform/AAX/AAX_ICollection.h"
#include "Platform/AAX/AAX_IComponentDescriptor.h"
#include "Platform/AAX/AAX_IDescriptionHost.h"
#include "Platform/AAX/AAX_IEffectDescriptor.h"
#include "Platform/AAX/AAX_IFeatureInfo.h"
#include "Platform/AAX/AAX_IHostServices.h"
#include "Platform/AAX/AAX_IPropertyMap.h"

namespace CorvelExt::AAXPlugin::TestSupport
{

class CFakePropertyMap : public AAX_IPropertyMap
{
public:
    CFakePropertyMap() = default;
    explicit CFakePropertyMap(std::map<AAX_EProperty, AAX_CPropertyValue> values) : values(std::move(values))
    {
    }

    AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) override
    {
        // A second value for the same property replaces the first.
        values[property] = value;
        return AAX_SUCCESS;
    }
    bool GetProperty(AAX_EProperty property, AAX_CPropertyValue* value) const override
    {
        // A missing property returns false and leaves *value untouched.
        const auto found = values.find(property);
        if (found == values.end())
            return false;
        *value = found->second;
        return true;
    }
    AAX_Result RemoveProperty(AAX_EProperty property) override
    {
        values.erase(property);
        return AAX_SUCCESS;
    }

    // The optional lets a test tell an absent property from one set to 0.
    std::optional<AAX_CPropertyValue> Get(AAX_EProperty property) const
    {
        const auto found = values.find(property);
        return found != values.end() ? std::optional<AAX_CPropertyValue>(found->second) : std::nullopt;
    }

    std::map<AAX_EProperty, AAX_CPropertyValue> values;
};

// Every call is recorded as a line of text: "DataInPort 0 4 1", "AudioIn 2", ...
class CFakeComponent : public AAX_IComponentDescriptor
{
public:
    AAX_Result Clear() override
    {
        // Only the call texts are forgotten; stems, property maps and the registered procedure
        // stay.
        calls.clear();
        return AAX_SUCCESS;
    }
    AAX_Result AddAudioIn(AAX_CFieldIndex field) override
    {
        return Record("AudioIn " + std::to_string(field));
    }
    AAX_Result AddAudioOut(AAX_CFieldIndex field) override
    {
        return Record("AudioOut " + std::to_string(field));
    }
    AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override
    {
        return Record("BufferLength " + std::to_string(field));
    }
    AAX_Result AddSideChainIn(AAX_CFieldIndex field) override
    {
        return Record("SideChainIn " + std::to_string(field));
    }
    AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat format, const char* name) override
    {
        // The text below holds just the field index, so format and name are kept here. A null name
        // becomes an empty string, while AddMIDINode writes "(null)".
        auxStems.push_back({format, name != nullptr ? name : ""});
        return Record("AuxOutputStem " + std::to_string(field));
    }
    AAX_Result AddDataInPort(AAX_CFieldIndex field, std::uint32_t packetSize,
                             AAX_EDataInPortType type) override
    {
        // The numbers are field, packet size and type, so "DataInPort 0 4 1" is field 0 with
        // packet size 4 and type 1.
        return Record("DataInPort " + std::to_string(field) + " " + std::to_string(packetSize) + " " +
                      std::to_string(type));
    }
    AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                           std::uint32_t channelMask) override
    {
        return Record("MIDINode " + std::to_string(field) + " " + std::to_string(type) + " " +
                      (name != nullptr ? name : "(null)") + " " + std::to_string(channelMask));
    }
    AAX_IPropertyMap* NewPropertyMap() override
    {
        if (!givesPropertyMaps)
            return nullptr;
        maps.push_back(std::make_unique<CFakePropertyMap>());
        return maps.back().get();
    }
    AAX_Result AddProcessProc_Native(AAX_CProcessProc processProc, AAX_IPropertyMap* properties,
                                     AAX_CInstanceInitProc instanceInitProc,
                                     AAX_CBackgroundProc backgroundProc) override
    {
        procedure = processProc;
        // The pointer is kept and not a copy, so properties added after this call are visible too.
        // A second registration replaces the first.
        procedureProperties = static_cast<CFakePropertyMap*>(properties);
        initProc = instanceInitProc;
        background = backgroundProc;
        return Record("ProcessProc");
    }

    // The properties handed with the process procedure.
    std::optional<AAX_CPropertyValue> Property(AAX_EProperty property) const
    {
        // Also empty when no procedure was registered or it came without a property map.
        return procedureProperties != nullptr ? procedureProperties->Get(property) : std::nullopt;
    }

    bool givesPropertyMaps = true;
    // Calls whose record starts with this text fail.
    std::string failing;
    std::vector<std::string> calls;
    std::vector<std::pair<AAX_EStemFormat, std::string>> auxStems;
    std::vector<std::unique_ptr<CFakePropertyMap>> maps;
    AAX_CProcessProc procedure = nullptr;
    CFakePropertyMap* procedureProperties = nullptr;
    AAX_CInstanceInitProc initProc = nullptr;
    AAX_CBackgroundProc background = nullptr;

private:
    AAX_Result Record(std::string call)
    {
        // This is a prefix test: "AudioIn" makes "AudioIn 2" fail and "AudioOut 3" succeed. An
        // empty prefix would match every text, so it is ruled out first and means that no call
        // fails.
        const bool fails = !failing.empty() && call.compare(0, failing.size(), failing) == 0;
        // A failing call is recorded as well. The text is moved away here, so the comparison has
        // to come first.
        calls.push_back(std::move(call));
        return fails ? AAX_ERROR_INVALID_ARGUMENT : AAX_SUCCESS;
    }
};

class CFakeEffect : public AAX_IEffectDescriptor
{
public:
    AAX_IComponentDescriptor* NewComponentDescriptor() override
    {
        // A positive number is a budget: 2 gives two descriptors and then null. A negative number
        // is not counted down and so does not run out.
        if (componentsLeft == 0)
            return nullptr;
        if (componentsLeft > 0)
            --componentsLeft;
        made.push_back(std::make_unique<CFakeComponent>());
        // Passed on at creation, so a later change of componentMaps affects only components made
        // after it.
        made.back()->givesPropertyMaps = componentMaps;
        return made.back().get();
    }
    AAX_Result AddComponent(AAX_IComponentDescriptor* component) override
    {
        // Added to the list even when the prepared result is an error, so components also holds
        // refused ones.
        components.push_back(static_cast<CFakeComponent*>(component));
        return addComponentResult;
    }
    AAX_Result AddName(const char* name) override
    {
        // Needs a non-null name, since a std::string is built from it.
        names.push_back(name);
        return AAX_SUCCESS;
    }
    AAX_Result AddCategory(std::uint32_t category) override
    {
        categories.push_back(category);
        return AAX_SUCCESS;
    }
    AAX_Result AddProcPtr(void* procPtr, AAX_CProcPtrID procID) override
    {
        procs[procID] = procPtr;
        return addProcPtrResult;
    }
    AAX_IPropertyMap* NewPropertyMap() override
    {
        maps.push_back(std::make_unique<CFakePropertyMap>());
        return maps.back().get();
    }
    AAX_Result SetProperties(AAX_IPropertyMap* map) override
    {
        // Points to a map owned by maps and stays null until the description sets its properties.
        properties = static_cast<CFakePropertyMap*>(map);
        return AAX_SUCCESS;
    }
    AAX_Result AddResourceInfo(AAX_EResourceType type, const char* info) override
    {
        resources.push_back({type, info != nullptr ? info : ""});
        return AAX_SUCCESS;
    }

    // The numbers (property 13 in raw form, else decoded) are up to the test; this is the
    // property value of each added component.
    std::vector<AAX_CPropertyValue> ComponentProperty(AAX_EProperty property) const
    {
        // One entry per added component in the order of adding, with -1 where the property is
        // absent. The result can be compared as a whole, which checks count, order and values at
        // once.
        std::vector<AAX_CPropertyValue> values;
        for (const CFakeComponent* component : components)
            values.push_back(component->Property(property).value_or(-1));
        return values;
    }

    // -1: any number of component descriptors.
    int componentsLeft = -1;
    bool componentMaps = true;
    AAX_Result addComponentResult = AAX_SUCCESS;
    AAX_Result addProcPtrResult = AAX_SUCCESS;
    std::vector<std::unique_ptr<CFakeComponent>> made;
    std::vector<CFakeComponent*> components;
    std::vector<std::string> names;
    std::vector<std::uint32_t> categories;
    std::map<AAX_CProcPtrID, void*> procs;
    std::vector<std::unique_ptr<CFakePropertyMap>> maps;
    CFakePropertyMap* properties = nullptr;
    std::vector<std::pair<AAX_EResourceType, std::string>> resources;
};

// A host's answer about stem formats: a support level and, optionally, one entry per format.
class CFakeFeatureInfo : public AAX_IFeatureInfo
{
public:
    // No formats and an empty map are different answers: the first makes AcquireProperties return
    // null, the second gives a property map without entries.
    CFakeFeatureInfo(AAX_Result result, AAX_ESupportLevel level,
                     std::optional<std::map<AAX_EProperty, AAX_CPropertyValue>> formats)
        : m_Result(result), m_Level(level), m_Formats(std::move(formats))
    {
    }

    AAX_Feature_UID ID() const override { return AAX_eFeature_StemFormat; }
    AAX_Result SupportLevel(AAX_ESupportLevel& level) const override
    {
        // The level is written even when the result is an error, so a test can check that the
        // caller looks at the result and not just at the level.
        level = m_Level;
        return m_Result;
    }
    std::unique_ptr<const AAX_IPropertyMap> AcquireProperties() const override
    {
        // Calls that return null are counted too.
        ++acquired;
        if (!m_Formats)
            return nullptr;
        // Each caller gets its own copy, so the returned map does not depend on this object.
        return std::make_unique<CFakePropertyMap>(*m_Formats);
    }

    mutable int acquired = 0;

private:
    AAX_Result m_Result;
    AAX_ESupportLevel m_Level;
    std::optional<std::map<AAX_EProperty, AAX_CPropertyValue>> m_Formats;
};

class CFakeDescriptionHost : public AAX_IDescriptionHost
{
public:
    std::unique_ptr<const AAX_IFeatureInfo>
    AcquireFeatureProperties(const AAX_Feature_UID& feature) const override
    {
        // Recorded before the answer is chosen, so a test sees the question even if the host has
        // no answer.
        asked.push_back(feature);
        if (!formats)
            return nullptr;
        // Here the result is success and the level by property. Other combinations need a
        // CFakeFeatureInfo built by the test.
        return std::make_unique<CFakeFeatureInfo>(AAX_SUCCESS, AAX_eSupportLevel_ByProperty, *formats);
    }

    // None: the host knows nothing of stem formats.
    std::optional<std::map<AAX_EProperty, AAX_CPropertyValue>> formats;
    mutable std::vector<AAX_Feature_UID> asked;
};

class CFakeCollection : public AAX_ICollection
{
public:
    AAX_IEffectDescriptor* NewDescriptor() override
    {
        if (!givesDescriptor)
            return nullptr;
        effects.push_back(std::make_unique<CFakeEffect>());
        return effects.back().get();
    }
    AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* effect) override
    {
        // An effect is recorded even if addEffectResult then refuses it.
        added.push_back({effectID != nullptr ? effectID : "", static_cast<CFakeEffect*>(effect)});
        return addEffectResult;
    }
    AAX_Result SetManufacturerName(const char* name) override
    {
        // "(null)" tells a null name from a name that was not set, which leaves the string empty.
        manufacturer = name != nullptr ? name : "(null)";
        return AAX_SUCCESS;
    }
    AAX_Result AddPackageName(const char* name) override
    {
        packageNames.push_back(name);
        return AAX_SUCCESS;
    }
    AAX_Result SetPackageVersion(std::uint32_t version) override
    {
        packageVersion = version;
        return AAX_SUCCESS;
    }
    AAX_IDescriptionHost* DescriptionHost() override { return host; }
    const AAX_IDescriptionHost* DescriptionHost() const override { return host; }

    bool givesDescriptor = true;
    AAX_Result addEffectResult = AAX_SUCCESS;
    // Not owned: the test keeps the host alive as long as the collection uses it. Null means that
    // there is no description host.
    CFakeDescriptionHost* host = nullptr;
    std::vector<std::unique_ptr<CFakeEffect>> effects;
    std::vector<std::pair<std::string, CFakeEffect*>> added;
    std::string manufacturer;
    std::vector<std::string> packageNames;
    // Wider than the version it stores, so -1 for "not set" cannot be mistaken for any 32-bit
    // version.
    std::int64_t packageVersion = -1;
};

// Installed as the module's host services for its lifetime.
class CScopedAssertRecorder : public AAX_IHostServices
{
public:
    // The destructor installs null and not the previous services, so recorders must not be nested:
    // the end of an inner one would leave the outer one without reports.
    CScopedAssertRecorder() { AAX_CHostServices::Set(this); }
    ~CScopedAssertRecorder() override { AAX_CHostServices::Set(nullptr); }
    // The destructor of a copy would uninstall the services while the original still counts on
    // them.
    CScopedAssertRecorder(const CScopedAssertRecorder&) = delete;
    CScopedAssertRecorder& operator=(const CScopedAssertRecorder&) = delete;

    AAX_Result HandleAssertFailure(const char* file, std::int32_t, const char* note) override
    {
        // The line number is left out, so expected reports do not change when the reporting source
        // moves.
        reports.push_back({file, note});
        return AAX_SUCCESS;
    }

    std::vector<std::pair<std::string, std::string>> reports;
};

} // namespace CorvelExt::AAXPlugin::TestSupport

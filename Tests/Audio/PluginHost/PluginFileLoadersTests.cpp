/*
 * Checks how a plug-in slot finds the loader for a module file. The lower-cased extension gives a
 * name such as vst3_file_loader, the slot's metadata holds an entry of that name, and the entry
 * creates the class registered for it with the runtime. The fixture registers probe creators with
 * different tags, so the tag of the loader that comes back tells which registration was reached.
 * Loaders travel as void pointers to the loader interface and are given back through the factory
 * that made them.
 */
#include "Audio/PluginHost/PluginFileLoaders.h"

#include "Audio/DSP/CProcessInfo.h"
#include "Audio/PluginHost/CPluginsChainFilter.h"
#include "Audio/PluginHost/TClassObjectFactory.h"
#include "Containers/IConstValueIterator.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CustomPropertyFileHelpers.h"
#include "DataModel/IDynamicPropertyValueLoader.h"
#include "Runtime/CObjectsFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Audio::PluginHost {
namespace {

using DataModel::Objects::IDynamicPropertyValue;
using DataModel::Objects::IDynamicPropertyValueLoader;
using Names = std::vector<std::string>;

// A loader that only tells which registration made it.
class CProbeLoader : public virtual IDynamicPropertyValueLoader
{
public:
    // Used by the catch-all factory, which passes no tag, so its loaders keep "ANY".
    CProbeLoader() = default;
    explicit CProbeLoader(std::string made)
        : tag(std::move(made))
    {
    }
    // Makes no value, since the tests look only at which loader is chosen.
    IDynamicPropertyValue* Load(const char*) override { return nullptr; }
    std::string tag = "ANY";
};

// Stands in for a format layer's loader registration, which this suite does not link.
class CProbeLoaderCreator : public Runtime::IObjectFactory
{
public:
    explicit CProbeLoaderCreator(const char* tag)
        : m_Tag(tag)
    {
    }
    // Answers for the loader interface alone. interfaceID must not be null, because a std::string
    // is built from it, so the entry has to turn null away before calling here.
    void* Create(const char*, const char* interfaceID) override
    {
        if (std::string(interfaceID) != IDynamicPropertyValueLoader::kInterfaceID)
            return nullptr;
        // Converted to the interface before it becomes a void pointer. The base is virtual and may
        // lie at another address than the object, and Destroy casts the pointer back to this same
        // interface.
        IDynamicPropertyValueLoader* loader = new CProbeLoader(m_Tag);
        return loader;
    }
    bool Destroy(const char*, void* object) override
    {
        ++destroyed;
        delete static_cast<IDynamicPropertyValueLoader*>(object);
        return true;
    }
    // Shows a test that a loader came back to the creator that made it.
    int destroyed = 0;

private:
    std::string m_Tag;
};

class PluginFileLoadersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Bound by reference, because the address of the creator itself is registered. A copy
        // would be gone after its turn of the loop.
        for (auto& [classID, creator] : m_Creators)
            ASSERT_TRUE(Runtime::RegisterObjectFactory(classID, IDynamicPropertyValueLoader::kInterfaceID, &creator));
    }
    // Runs before the members are destroyed, so no registration is left pointing at a dead
    // creator. A test may already have removed one, so the result is not checked.
    void TearDown() override
    {
        for (auto& [classID, creator] : m_Creators)
            Runtime::UnregisterObjectFactory(classID, IDynamicPropertyValueLoader::kInterfaceID);
    }

    // The tag of the loader the metadata makes for the path, "" for none; the loader is
    // given back.
    static std::string LoaderFor(const Runtime::INamedObjectsFactory& metadata, const char* path)
    {
        // For /plugins/Amp.VST3 this looks up vst3_file_loader, and ANY_file_loader if there is no
        // entry of that name.
        IDynamicPropertyValueLoader* loader = DataModel::Objects::CreateFileObject<IDynamicPropertyValueLoader>(
            metadata, path, "_file_loader", "ANY_file_loader");
        if (loader == nullptr)
            return "";
        auto* probe = dynamic_cast<CProbeLoader*>(loader);
        // The tag is copied because the loader is destroyed before it is returned; "?" marks a
        // loader that isn't a probe.
        const std::string tag = probe != nullptr ? probe->tag : "?";
        DataModel::Objects::DestroyFileObject(metadata, loader);
        return tag;
    }

    // Keeps the iterator's order, which the test of the slot's entries depends on.
    static Names NamesOf(const Runtime::INamedObjectsFactory& metadata)
    {
        Names names;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> it(metadata.NewNameIterator());
        for (it->First(); !it->IsEnd(); it->Next())
            names.emplace_back(it->GetCurrent());
        return names;
    }

    // The order matters: the entry test reads the component creator at index 2.
    std::pair<const char*, CProbeLoaderCreator> m_Creators[3] = {
        {kVST3FileLoaderClassID, CProbeLoaderCreator("vst3")},
        {kVSTFileLoaderClassID, CProbeLoaderCreator("vst")},
        {kComponentFileLoaderClassID, CProbeLoaderCreator("component")},
    };
};

TEST_F(PluginFileLoadersTest, EntryMakesItsLoaderOnlyUnderItsExactNameAndTheLoaderInterface)
{
    const CPluginFileLoaderFactory entry(kComponentFileLoaderName, kComponentFileLoaderClassID);
    struct Case
    {
        const char* name;
        const char* interfaceID;
        bool makes;
    };
    // The first row alone makes a loader. Lower-casing is done before the lookup, so the entry
    // itself compares names exactly, including case and trailing space.
    const Case cases[] = {
        {"component_file_loader", IDynamicPropertyValueLoader::kInterfaceID, true},
        {"Component_file_loader", IDynamicPropertyValueLoader::kInterfaceID, false},
        {"component_file_loader ", IDynamicPropertyValueLoader::kInterfaceID, false},
        {"vst3_file_loader", IDynamicPropertyValueLoader::kInterfaceID, false},
        {"component_file_loader", IDynamicPropertyValue::kInterfaceID, false},
        {nullptr, IDynamicPropertyValueLoader::kInterfaceID, false},
        {"component_file_loader", nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name ? c.name : "null") + " / " + (c.interfaceID ? c.interfaceID : "null"));
        void* object = entry.CreateObject(c.name, c.interfaceID, nullptr);
        EXPECT_EQ(object != nullptr, c.makes);
        if (object == nullptr)
            continue;
        // The void pointer must first become the interface it was made from; only then can a
        // dynamic_cast find the probe.
        auto* loader = dynamic_cast<CProbeLoader*>(static_cast<IDynamicPropertyValueLoader*>(object));
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(loader->tag, "component");
        // Only the loader interface is taken back, by the creator that made it.
        EXPECT_FALSE(entry.DestroyObject(object, IDynamicPropertyValue::kInterfaceID));
        EXPECT_TRUE(entry.DestroyObject(object, IDynamicPropertyValueLoader::kInterfaceID));
        // One, not two: the refused call above must not have reached the creator, and no other row
        // makes a loader.
        EXPECT_EQ(m_Creators[2].second.destroyed, 1);
    }

    // The clone has to work on its own: it lists the same name, and makes and takes back loaders.
    std::unique_ptr<Runtime::IClonableNamedObjectsFactory> clone(entry.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(NamesOf(*clone), Names{"component_file_loader"});
    void* made = clone->CreateObject("component_file_loader", IDynamicPropertyValueLoader::kInterfaceID, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(clone->DestroyObject(made, IDynamicPropertyValueLoader::kInterfaceID));

    // Without the format layer there is no loader to make.
    Runtime::UnregisterObjectFactory(kComponentFileLoaderClassID, IDynamicPropertyValueLoader::kInterfaceID);
    // The same entry made a loader earlier in this test, so it must look the registration up at
    // each call and not keep what it once found.
    EXPECT_EQ(entry.CreateObject("component_file_loader", IDynamicPropertyValueLoader::kInterfaceID, nullptr), nullptr);
}

TEST_F(PluginFileLoadersTest, ChainSlotsLoadPluginModulesByTheirLowerCasedExtension)
{
    const DSP::CProcessInfo configurations(2, 2);
    DSP::Filters::CPluginsChainSettings settings;
    settings.slotCount = 2;
    settings.lockedMetadata = true;
    DSP::Filters::CPluginsChainFilter chain(configurations, settings);
    const auto& slots = chain.GetInputCustomPropertiesInfo();
    ASSERT_EQ(slots.GetCount(), 2);
    const Runtime::IClonableNamedObjectsFactory* metadata = slots.GetAt(1).GetMetadata();
    ASSERT_NE(metadata, nullptr);

    // After the slot parameters, before the I/O mapper.
    const Names names = NamesOf(*metadata);
    const Names loaders{"vst3_file_loader", "vst_file_loader", "component_file_loader", "so_file_loader"};
    // The four names must stand next to each other in exactly this order. The two checks below
    // then place AudioInitConfig after them and not before.
    const auto first = std::search(names.begin(), names.end(), loaders.begin(), loaders.end());
    ASSERT_NE(first, names.end());
    EXPECT_EQ(std::find(names.begin(), first, "AudioInitConfig"), first);
    EXPECT_NE(std::find(first, names.end(), "AudioInitConfig"), names.end());

    struct Case
    {
        const char* path;
        const char* tag;
    };
    // The last extension decides, so Amp.vst3.bak finds no loader although vst3 is in its name,
    // and neither does a path without an extension.
    const Case cases[] = {
        {"/plugins/Amp.VST3", "vst3"},
        {"/plugins/Amp.vst3", "vst3"},
        {"/plugins/Amp.vst", "vst"},
        // Linux VST2 modules are shared objects.
        {"/plugins/Amp.so", "vst"},
        {"/plugins/Amp.SO", "vst"},
        {"/plugins/Big Reverb.component", "component"},
        {"/plugins/Big Reverb.Component", "component"},
        {"/plugins/Amp.dll", ""},
        {"/plugins/Amp.vst3.bak", ""},
        {"/plugins/Amp", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LoaderFor(*metadata, c.path), c.tag);
    }

    // Other extensions load only through a catch-all loader.
    const DataModel::Objects::TClassObjectFactory<IDynamicPropertyValueLoader, CProbeLoader> any("ANY_file_loader");
    // The settings keep a pointer to the factory. It is declared before the second chain and so
    // outlives it.
    settings.extraFactory = &any;
    DSP::Filters::CPluginsChainFilter withAny(configurations, settings);
    const Runtime::IClonableNamedObjectsFactory* anyMetadata = withAny.GetInputCustomPropertiesInfo().GetAt(0).GetMetadata();
    EXPECT_EQ(LoaderFor(*anyMetadata, "/plugins/Amp.dll"), "ANY");
    // The catch-all is a fallback: an extension with an entry of its own still gets that loader.
    EXPECT_EQ(LoaderFor(*anyMetadata, "/plugins/Amp.VST3"), "vst3");
}

} // namespace
} // namespace Corvel::Audio::PluginHost

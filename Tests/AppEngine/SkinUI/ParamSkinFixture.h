#pragma once
// A skin parsed by the element handler into a light widget: its model objects stand in the
// skin, then its elements; every object the skin could name is required, as in a load
// without pre-parse. With the folders of pictures and the film strips the tests draw.
#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "GUI/ILightWidgetIterator.h"
#include "Graphics/CBitmap.h"
#include "Graphics/IDrawSurface.h"
#include "Tests/AppEngine/SkinUI/AttributesFixture.h"
#include "Tests/AppEngine/SkinUI/ParserLambdaCommands.h"

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include <unistd.h>

namespace Corvel::Test
{

using AttributeSet = Containers::IConstNamedAttributes;

constexpr const char* kGain = R"(<PARAM id="gain" min="-24" max="24" default="0"/>)";
constexpr const char* kWide = R"(<PARAM id="wide" min="-300" max="300" default="0"/>)";

// A skin parsed into the fixture's light widget: its model, then its elements, with every
// object the skin could name required, as a load without pre-parse does.
struct SParamSkin : SAttributesFixture
{
    explicit SParamSkin(double containerScale = 1.0) : SAttributesFixture(containerScale)
    {
        parser.RegisterElementStart("SKIN", new CParserStart([this](const AttributeSet& a) {
                                        return handler.ReadSkinRootAttributes(a);
                                    }));
        parser.RegisterElementEnd("SKIN", new CParserEnd([this] { return handler.FinishSkin(); }));
        Require({"*"});
    }
    // The model's elements stand in the skin itself: a MODEL element would build the model
    // once more at its end.
    static std::string Skin(const std::string& elements, const char* model)
    {
        return std::string("<SKIN>") + model + elements + "</SKIN>";
    }
    bool Load(const std::string& elements, const char* model = kGain)
    {
        return parser.ParseString(Skin(elements, model).c_str());
    }
    // From a file, for what needs the skin's path.
    bool LoadFile(const std::string& path, const std::string& elements, const char* model = kGain)
    {
        std::ofstream(path) << Skin(elements, model);
        return parser.ParseFile(path.c_str());
    }
    template <class Widget> Widget* Last()
    {
        std::unique_ptr<GUI::ILightWidgetIterator> iterator(root.CreateChildIterator());
        GUI::ILightWidget* last = nullptr;
        for (iterator->First(); !iterator->IsDone(); iterator->Next())
            last = iterator->Current();
        return dynamic_cast<Widget*>(last);
    }
    AppEngine::ISkinModel::ICaptureParam& Gain() { return *Param("gain"); }
    // Real pictures in place of the recorded stand-ins.
    void UseResources(GUI::IResourcesManager& pictures)
    {
        handler.Init(&log, &parser, &skinData, &pictures, nullptr);
        AppEngine::CSkinUIElementsHandler::CHandlerState state;
        state.cell = &rootCell;
        state.explicitContext.lightWidget = &root;
        handler.RestoreState(state);
    }
    // The colour (0xRRGGBB) at a point of the root drawn with its children.
    std::uint32_t ColourAt(Core::C2DPoint point)
    {
        Graphics::CDIBBitmap bitmap(root.GetSize(), 32);
        std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
        root.GetRecursiveGraphics()->Draw(*surface);
        surface.reset();
        const auto* pixels = static_cast<const std::uint32_t*>(bitmap.GetPixels());
        return pixels[point.y * root.GetSize().width + point.x] & 0xFFFFFFu;
    }
    int GreyAt(Core::C2DPoint point) { return static_cast<int>(ColourAt(point) & 0xFFu); }
};

// Frames of 40 x 40 stacked, frame k grey 20 k + 40.
inline void WriteGreyStrip(const std::string& path, int frames)
{
    cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40 * frames);
    cairo_t* cr = cairo_create(strip);
    for (int k = 0; k < frames; ++k)
    {
        const double grey = (20 * k + 40) / 255.0;
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_rectangle(cr, 0, 40 * k, 40, 40);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(strip, path.c_str());
    cairo_surface_destroy(strip);
}

// Empty files standing for pictures: only their names and existence count.
struct SPictureFolder
{
    SPictureFolder() : SPictureFolder(std::initializer_list<const char*>{}) {}
    explicit SPictureFolder(std::initializer_list<const char*> names)
    {
        const char* root = std::getenv("CORVEL_TEST_TMP");
        static int count = 0;
        path = std::filesystem::path(root != nullptr ? root : "/tmp") /
               ("params-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        std::filesystem::create_directories(path);
        for (const char* name : names)
            std::ofstream(path / name) << "x";
    }
    ~SPictureFolder() { std::filesystem::remove_all(path); }
    std::string File(const char* name) const { return (path / name).string(); }
    std::filesystem::path path;
};

} // namespace Corvel::Test

// A keystroke in a text edit box holding 200 characters, with change-on-type: the key through
// the widget to the layer's field, the write into the text model and the model's refresh of
// the box, then the field's redraw as the display pass draws its view into a bitmap of its
// size; against plain Pango setting the same text on a kept layout and drawing it once, over
// the field's background, into an image surface of that size. Keys alternate between typing
// a character and Backspace, so both sides alternate between 200 and 201 characters.
// Goal: at most 2x.

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "DataModel/CCaptureText.h"
#include "Tests/GUI/TextEditBoxFakes.h"
#include "GUI/CTextEditBoxBase.h"
#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeView.h"

#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

using namespace Corvel;
using namespace NativeUI;

namespace {

constexpr int kBoxWidth = 300, kBoxHeight = 23, kCharacters = 200;

SEL Sel(const char* name) { return sel_registerName(name); }

std::string StartText()
{
    std::string text;
    for (int i = 0; i < kCharacters; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

// The box over its model in a plain parent, focused, and the bitmap its redraw goes into.
struct COurs
{
    COurs() : model(StartText().c_str())
    {
        root = NativeUICreateView(CGRect{{0, 0}, {kBoxWidth, kBoxHeight}});
        parent.SetSize(Core::C2DSize(kBoxWidth, kBoxHeight));
        parent.Create(root);
        box.SetSize(Core::C2DSize(kBoxWidth, kBoxHeight));
        box.CreateInWidget(&parent);
        field = static_cast<id>(box.GetNativeObject());
        objc_msgSend<BOOL>(field, Sel("becomeFirstResponder"));
        CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
        context = CGBitmapContextCreate(nullptr, kBoxWidth, kBoxHeight, 8, kBoxWidth * 4, space, 0x2002);
        CGColorSpaceRelease(space);
        typed.type = NSEventTypeKeyDown;
        typed.characters = typed.charactersIgnoringModifiers = "x";
        erased.type = NSEventTypeKeyDown;
        erased.characters = erased.charactersIgnoringModifiers = "\x7f";
    }
    ~COurs()
    {
        box.DestroyNativeObject();
        parent.DestroyNativeObject();
        objc_msgSend(root, Sel("release"));
        CGContextRelease(context);
    }

    void Keystroke()
    {
        NativeUIDispatchEvent(field, (toggle = !toggle) ? typed : erased);
        NativeUIDrawViewTree(field, CGRect{{0, 0}, {kBoxWidth, kBoxHeight}}, context, 1);
    }

    DataModel::CCaptureText model;
    id root = nullptr;
    Corvel::Test::CParentWidget parent;
    GUI::Widgets::CTextEditBoxBase box{&model};
    id field = nullptr;
    CGContextRef context = nullptr;
    NativeEventRecord typed, erased;
    bool toggle = false;
};

// A kept layout with the field's font, drawn over a white background.
struct CPlainPango
{
    CPlainPango() : shorter(StartText()), longer(StartText() + "x")
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBoxWidth, kBoxHeight);
        cairo = cairo_create(surface);
        layout = pango_cairo_create_layout(cairo);
        PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans");
        pango_font_description_set_absolute_size(description, 12 * PANGO_SCALE);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        pango_layout_set_single_paragraph_mode(layout, TRUE);
    }
    ~CPlainPango()
    {
        g_object_unref(layout);
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }

    void Draw()
    {
        const std::string& text = (toggle = !toggle) ? longer : shorter;
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
        cairo_set_source_rgb(cairo, 0, 0, 0);
        cairo_move_to(cairo, 3, 4);
        pango_cairo_show_layout(cairo, layout);
        cairo_surface_flush(surface);
    }

    const std::string shorter, longer;
    cairo_surface_t* surface = nullptr;
    cairo_t* cairo = nullptr;
    PangoLayout* layout = nullptr;
    bool toggle = false;
};

void BM_TextEditBox_KeystrokeOverPlainPango(benchmark::State& state)
{
    COurs ours;
    CPlainPango plain;
    // The box draws its frame and caret too, so the pictures differ by design; the texts
    // must not: a typed key leaves the plain side's longer text in the model, Backspace
    // its shorter one.
    ours.Keystroke();
    const std::string typed = ours.model.GetValue();
    ours.Keystroke();
    const std::string erased = ours.model.GetValue();
    if (!Bench::CheckSameResult(state, typed == plain.longer && erased == plain.shorter,
                                "the keystrokes did not leave the plain side's texts"))
        return;
    Bench::CPairedTimes times("pango", 32);
    times.Run(state, [&] { ours.Keystroke(); }, [&] { plain.Draw(); });
}
BENCHMARK(BM_TextEditBox_KeystrokeOverPlainPango);

} // namespace

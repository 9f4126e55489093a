#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

namespace Corvel::AppEngine
{

// The parse-pass vocabulary, registered after the model's elements and before the
// custom widgets. A row goes in once its start and end members exist.
const std::vector<CSkinUIElementsHandler::CElementEntry>& CSkinUIElementsHandler::GetElementTable()
{
    static const std::vector<CElementEntry> table = {
        // Layout elements and fonts.
        {"LOAD_FONT", &CSkinUIElementsHandler::StartLoadFont, nullptr},
        {"COLUMN", &CSkinUIElementsHandler::StartColumn, &CSkinUIElementsHandler::EndGroupCell},
        {"ROW", &CSkinUIElementsHandler::StartRow, &CSkinUIElementsHandler::EndGroupCell},
        {"LAYER_STACK", &CSkinUIElementsHandler::StartLayerStack, &CSkinUIElementsHandler::EndGroupCell},
        {"CELL", &CSkinUIElementsHandler::StartCell, &CSkinUIElementsHandler::EndGroupCell},
        {"TABLE", &CSkinUIElementsHandler::StartTable, &CSkinUIElementsHandler::EndTable},
        {"TABLE_ROW", &CSkinUIElementsHandler::StartTableRow, &CSkinUIElementsHandler::EndTableRow},
        {"IMAGE_GROUP_BOX", &CSkinUIElementsHandler::StartImageGroupBox, &CSkinUIElementsHandler::EndWidget},
        {"WIDGET", &CSkinUIElementsHandler::StartWidget, &CSkinUIElementsHandler::EndWidget},

        // Text and image elements.
        {"TEXT", &CSkinUIElementsHandler::StartText, &CSkinUIElementsHandler::EndWidget},
        {"TEXT_FIELD", &CSkinUIElementsHandler::StartTextField, &CSkinUIElementsHandler::EndWidget},
        {"TEXT_EDIT_BOX", &CSkinUIElementsHandler::StartTextEditBox, &CSkinUIElementsHandler::EndWidget},
        {"IMAGE", &CSkinUIElementsHandler::StartImage, &CSkinUIElementsHandler::EndWidget},
        {"svg", &CSkinUIElementsHandler::StartSvg, &CSkinUIElementsHandler::EndSvg},

        // Windows and sub-skins.
        {"WINDOW", &CSkinUIElementsHandler::StartWindow, &CSkinUIElementsHandler::EndWindow},
        {"TSKML_WIDGET", &CSkinUIElementsHandler::StartSubSkinWidget, &CSkinUIElementsHandler::EndWidget},
        {"TSKML_WINDOW", &CSkinUIElementsHandler::StartSubSkinWindow, &CSkinUIElementsHandler::EndWindow},

        // Parameter, display and action widgets.
        {"IMAGE_PARAM_BUTTON", &CSkinUIElementsHandler::StartImageParamButton, &CSkinUIElementsHandler::EndWidget},
        {"IMAGE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::StartImageParamToggleSwitch,
         &CSkinUIElementsHandler::EndWidget},
        {"IMAGE_PARAM_KNOB", &CSkinUIElementsHandler::StartImageParamKnob, &CSkinUIElementsHandler::EndWidget},
        {"IMAGE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::StartImageParamMenuButton,
         &CSkinUIElementsHandler::EndWidget},
        {"IMAGE_PARAM_METER", &CSkinUIElementsHandler::StartImageParamMeter, &CSkinUIElementsHandler::EndWidget},
        {"INVISIBLE_PARAM_BUTTON", &CSkinUIElementsHandler::StartInvisibleParamButton,
         &CSkinUIElementsHandler::EndWidget},
        {"INVISIBLE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::StartInvisibleParamToggleSwitch,
         &CSkinUIElementsHandler::EndWidget},
        {"IMAGE_PARAM_SLIDER", &CSkinUIElementsHandler::StartImageParamSlider, &CSkinUIElementsHandler::EndWidget},
        {"INVISIBLE_PARAM_SLIDER", &CSkinUIElementsHandler::StartInvisibleParamSlider,
         &CSkinUIElementsHandler::EndWidget},
        {"INVISIBLE_PARAM_KNOB", &CSkinUIElementsHandler::StartInvisibleParamKnob, &CSkinUIElementsHandler::EndWidget},
        {"INVISIBLE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::StartInvisibleParamMenuButton,
         &CSkinUIElementsHandler::EndWidget},
        {"IMAGE_PARAM_LINEAR_METER", &CSkinUIElementsHandler::StartImageParamLinearMeter,
         &CSkinUIElementsHandler::EndWidget},
        {"XYZ_PARAM_SCRATCH_PAD", &CSkinUIElementsHandler::StartXYZParamScratchPad, &CSkinUIElementsHandler::EndWidget},
        {"XYZ_IMAGE_PARAM_JOYSTICK", &CSkinUIElementsHandler::StartXYZImageParamJoystick,
         &CSkinUIElementsHandler::EndWidget},
        {"XYZ_PARAM_CLICK_PAD", &CSkinUIElementsHandler::StartXYZParamClickPad, &CSkinUIElementsHandler::EndWidget},
        {"XY_PARAM_PAD", &CSkinUIElementsHandler::StartXYParamPad, &CSkinUIElementsHandler::EndWidget},
        {"XY_ZOOM_SELECT_PAD", &CSkinUIElementsHandler::StartXYZoomSelectPad, &CSkinUIElementsHandler::EndWidget},
        {"PARAM_TEXT", &CSkinUIElementsHandler::StartParamText, &CSkinUIElementsHandler::EndWidget},
        {"PARAM_TEXT_EDIT_BOX", &CSkinUIElementsHandler::StartParamTextEditBox, &CSkinUIElementsHandler::EndWidget},
        {"PARAM_TEXT_CONTROL", &CSkinUIElementsHandler::StartParamTextControl, &CSkinUIElementsHandler::EndWidget},
        {"PARAM_TOOLTIP", &CSkinUIElementsHandler::StartParamTooltip, nullptr},
        {"TOOLTIP", &CSkinUIElementsHandler::StartTooltip, nullptr},
        {"IMAGE_ACTION_BUTTON", &CSkinUIElementsHandler::StartImageActionButton, &CSkinUIElementsHandler::EndWidget},
        {"INVISIBLE_ACTION_BUTTON", &CSkinUIElementsHandler::StartInvisibleActionButton,
         &CSkinUIElementsHandler::EndWidget},
        {"SYSTEM_PARAM_CHECKBOX", &CSkinUIElementsHandler::StartSystemParamCheckbox, &CSkinUIElementsHandler::EndWidget},
        {"SYSTEM_PARAM_DROPDOWN_LIST", &CSkinUIElementsHandler::StartSystemParamDropdownList,
         &CSkinUIElementsHandler::EndWidget},
        {"SYSTEM_ACTION_BUTTON", &CSkinUIElementsHandler::StartSystemActionButton, &CSkinUIElementsHandler::EndWidget},

        // Display elements.
        {"RULER", &CSkinUIElementsHandler::StartRuler, &CSkinUIElementsHandler::EndWidget},
        {"COLOR_SCALE", &CSkinUIElementsHandler::StartColorScale, &CSkinUIElementsHandler::EndWidget},
        {"GRID", &CSkinUIElementsHandler::StartGrid, &CSkinUIElementsHandler::EndWidget},
        {"CURVE_GRAPH", &CSkinUIElementsHandler::StartCurveGraph, &CSkinUIElementsHandler::EndWidget},
        {"XY_CURVES_GRAPH", &CSkinUIElementsHandler::StartXYCurvesGraph, &CSkinUIElementsHandler::EndWidget},
        {"CURVE_GRID", &CSkinUIElementsHandler::StartCurveGrid, &CSkinUIElementsHandler::EndWidget},
        {"CURVE_XSCALE", &CSkinUIElementsHandler::StartCurveXScale, &CSkinUIElementsHandler::EndWidget},
        {"CURVE_YSCALE", &CSkinUIElementsHandler::StartCurveYScale, &CSkinUIElementsHandler::EndWidget},
        {"CURVE_OVER_TIME_COLOR_MAP", &CSkinUIElementsHandler::StartCurveOverTimeColorMap,
         &CSkinUIElementsHandler::EndWidget},
        {"SURFACE_COLORMAP_2DPLOT", &CSkinUIElementsHandler::StartSurfaceColormap2DPlot,
         &CSkinUIElementsHandler::EndWidget},

        // Menus, 3D views and collections.
        {"COLLECTION", &CSkinUIElementsHandler::StartCollection, &CSkinUIElementsHandler::EndCollection},
        {"FOREACH", &CSkinUIElementsHandler::StartForEach, &CSkinUIElementsHandler::EndForEach},
        {"POPUP_MENU", &CSkinUIElementsHandler::StartPopupMenu, &CSkinUIElementsHandler::EndPopupMenu},
        {"MENU_ITEM", &CSkinUIElementsHandler::StartMenuItem, &CSkinUIElementsHandler::EndMenuItem},
        {"FILE_SELECT_MENU", &CSkinUIElementsHandler::StartFileSelectMenu, &CSkinUIElementsHandler::EndMenuItem},
        {"MENU_SEPARATOR", &CSkinUIElementsHandler::StartMenuSeparator, nullptr},
        {"VIEW_3D", &CSkinUIElementsHandler::StartView3D, &CSkinUIElementsHandler::EndView3D},
        {"XY_CURVES_3D", &CSkinUIElementsHandler::StartXYCurves3D, &CSkinUIElementsHandler::End3DObject},
        {"COLOR_SURFACE_3D", &CSkinUIElementsHandler::StartColorSurface3D, &CSkinUIElementsHandler::End3DObject},
        {"GRID_3D", &CSkinUIElementsHandler::StartGrid3D, &CSkinUIElementsHandler::End3DObject},
        {"GL_OBJECT_3D", &CSkinUIElementsHandler::StartGLObject3D, &CSkinUIElementsHandler::End3DObject},

        // Script canvas.
        {"CANVAS", &CSkinUIElementsHandler::StartCanvas, &CSkinUIElementsHandler::EndWidget},
    };
    return table;
}

// The layout readers of new cells; each goes in once it exists.
const CSkinUIElementsHandler::CCellReaders& CSkinUIElementsHandler::GetCellReaders()
{
    static const CCellReaders readers = {
        &CSkinUIElementsHandler::ReadLayoutItemAttributes,
        &CSkinUIElementsHandler::ReadGroupCellAttributes,
    };
    return readers;
}

} // namespace Corvel::AppEngine

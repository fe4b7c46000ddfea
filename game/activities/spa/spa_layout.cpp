/*
 * Holds the spa's content as constant tables that the scene, the tool code and the scripted play
 * read by index. A tool's number is its row in the tool table, and the step table, the icons' tags
 * and the tool rules refer to it by that number. Figure rows are found by part and by their order
 * within the part, while the scripted play counts hairs and pimples from fixed rows. Moving or
 * inserting a row therefore means changing those references with it.
 */
#include "game/activities/spa/spa_layout.h"

namespace game::spa {

// Hairs fill rows 16 to 35 and pimples 36 to 42, and the scripted play adds its own offsets to 16
// and 36. Masks, patches and cucumbers start at opacity 0, which the tool code reads as not yet
// put on. The cucumbers lie one z above the eyelids so that closed eyes stay under them.
const std::array<FigureRow, kFigureRows> kFigure = {{
    {Part::Body, "Girl_Body.png", {401, 106}},
    {Part::EyeWhites, "Girl_WhitePart.png", {402, 577}},
    {Part::Eye, "MV_UseItem_4_0.png", {298, 576}},
    {Part::Eye, "MV_UseItem_4_0.png", {505, 576}},
    {Part::WhiteShadow, "Girl_WhitePartShadow.png", {402, 604}},
    {Part::Face, "Girl_Face.png", {400, 577}},
    {Part::FaceGlow, "Girl_Face_Glow.png", {400, 577}, 0, false, 0},
    {Part::Makeup5, "MV_UseItem_5_0.png", {401, 598}},
    {Part::Makeup3, "MV_UseItem_3_0.png", {404, 666}},
    {Part::Lips, "Girl_Lips_1.png", {401, 397}},
    {Part::EyeLid, "Girl_EyeBlink_1.png", {402, 585}, kEyeLidZ},
    {Part::HairTowel, "Girl_Hair_Towel.png", {376, 712}, 9},
    {Part::Dust, "Girl_Dust.png", {401, 561}},
    {Part::Dots, "Girl_Dot_Face.png", {405, 466}},
    {Part::DarkCircle, "Girl_Eye_Dark_Part.png", {292, 533}, 0, true},
    {Part::DarkCircle, "Girl_Eye_Dark_Part.png", {507, 533}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {354, 658}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {339, 663}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {321, 667}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {308, 671}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {296, 676}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {288, 677}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {275, 678}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {262, 675}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {249, 675}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {238, 672}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {460, 659}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {472, 666}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {483, 669}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {499, 674}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {521, 675}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {540, 679}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {557, 677}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {494, 669}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {514, 674}},
    {Part::Hair, "Girl_EyeBrow_Hair.png", {300, 679}},
    {Part::Pimple, "Spa_Pimple.png", {373, 721}},
    {Part::Pimple, "Spa_Pimple.png", {408, 597}},
    {Part::Pimple, "Spa_Pimple.png", {352, 484}},
    {Part::Pimple, "Spa_Pimple.png", {247, 473}},
    {Part::Pimple, "Spa_Pimple.png", {516, 461}},
    {Part::Pimple, "Spa_Pimple.png", {467, 374}},
    {Part::Pimple, "Spa_Pimple.png", {328, 366}},
    {Part::Charcoal, "Girl_Charcoal_Mask.png", {399, 521}, 0, false, 0},
    {Part::Pink, "Girl_PinkFaceMask.png", {399, 521}, 0, false, 0},
    {Part::Patch, "Girl_Eye_Dark_Part_Remover.png", {302, 518}, 0, true, 0},
    {Part::Patch, "Girl_Eye_Dark_Part_Remover.png", {497, 518}, 0, false, 0},
    {Part::Facewash, "Girl_Facewash_Mask.png", {399, 521}, 0, false, 0},
    {Part::Cucumber, "Spa_Vegetable_1.png", {296, 582}, kEyeLidZ + 1, false, 0},
    {Part::Cucumber, "Spa_Vegetable_1.png", {508, 582}, kEyeLidZ + 1, false, 0},
}};

// A point's index here is also its index in the scene's check states, so the order must match
// between them. The scripted mask strokes split the list into points 0 to 8 and 9 to 17.
const std::array<vel::Vec2, kCheckPoints> kCheckPointsAt = {{
    {333, 732}, {396, 700}, {462, 728}, {453, 652}, {381, 625}, {412, 543},
    {357, 496}, {284, 521}, {235, 489}, {291, 414}, {344, 395}, {401, 352},
    {465, 513}, {541, 514}, {494, 444}, {441, 456}, {461, 379}, {310, 471},
}};

// Each drop starts at one of these points, picked at random and carried along with the held
// shower.
const std::array<vel::Vec2, kNozzles> kShowerNozzles = {{
    {19, 157}, {18, 168}, {26, 171}, {40, 163}, {53, 148}, {57, 134}, {53, 127},
    {40, 131}, {28, 143}, {26, 152}, {29, 157}, {40, 148}, {44, 137}, {34, 141},
}};

// Tools 0, 3 and 13 are the masks, each followed directly by its shower and its towel. Those three
// are hidden because an icon with the same picture stands at the same place.
const std::array<ToolRow, kTools> kPanelTools = {{
    {"Spa_Charcoal_PanelTool.png", {192, 182}, 1, true},
    {"Spa_Shower_PanelTool.png", {366, 147}, 1},
    {"Spa_Towel_PanelTool.png", {574, 139}, 1},
    {"Spa_Pink_Face_Mask_PanelTool.png", {182, 150}, 2, true},
    {"Spa_Shower_PanelTool.png", {366, 147}, 2},
    {"Spa_Towel_PanelTool.png", {574, 139}, 2},
    {"Spa_PimpleRemover_PanelTool.png", {205, 149}, 3},
    {"Spa_Pluker_PanelTool.png", {355, 102}, 3},
    {"Girl_Eye_Dark_Part_Remover.png", {525, 160}, 3},
    {"Girl_Eye_Dark_Part_Remover.png", {583, 152}, 3},
    {"Spa_Vegetable_1.png", {228, 162}, 4},
    {"Spa_Vegetable_1.png", {282, 160}, 4},
    {"Spa_Steamer_PanelTool.png", {496, 170}, 4},
    {"Spa_Facewash_PanelTool.png", {183, 165}, 5, true},
    {"Spa_Shower_PanelTool.png", {366, 147}, 5},
    {"Spa_Towel_PanelTool.png", {574, 139}, 5},
    {"Spa_FaceGlow_Use.png", {391, 160}, 6},
}};

// Rows are in step order, so icon 4 belongs to the facewash step. The mask steps dim and restore
// their icon by this index.
const std::array<IconRow, kIcons> kPanelIcons = {{
    {"Spa_Charcoal_PanelTool.png", {192, 182}, 0},
    {"Spa_Pink_Face_Mask_PanelTool.png", {182, 150}, 3},
    {"Spa_Eye_Dark_Part_Remover_PanelTool.png", {558, 138}, 8},
    {"Spa_VegetablePlate.png", {261, 131}, 10},
    {"Spa_Facewash_PanelTool.png", {183, 165}, 13},
    {"Spa_FaceGlow_PanelTool.png", {384, 131}, 16},
}};

// Each array has room for four tools, and unused places are zero, which would read as tool 0 at
// opacity 0; count keeps readers from going that far.
const std::array<StepRow, kSteps> kStepTable = {{
    {{{{0, 255}, {1, 150}, {2, 150}}}, 3, 0, 255},
    {{{{3, 255}, {4, 150}, {5, 150}}}, 3, 1, 255},
    {{{{8, 255}, {9, 255}, {6, kKept}, {7, kKept}}}, 4, 2, kKept},
    {{{{10, 255}, {11, 255}, {12, kKept}}}, 3, 3, kKept, true},
    {{{{13, 255}, {14, 150}, {15, 150}}}, 3, 4, 255},
    {{{{16, kKept}}}, 1, 5, kKept},
}};

}  // namespace game::spa

/*
 * Holds the bride's chosen values and the table that turns a category and value into a picture.
 * findCategory() and maintainEntry() accept the same look and k range, so where one gives null the
 * other does too. categoryPicture() forms a file name from the row found, while makeupColour()
 * serves the category whose value picks a colour.
 */
#include <algorithm>

#include "game/bride/bride.h"
#include "game/kit/scene_helpers.h"

namespace game {

// maintainEntry() reaches only the first 10 entries here and the first 4 of the array below.
int makeupMaintain[20] = {};
int dressupMaintain[20] = {};

namespace {

// clang-format off
const Category kCategories[] = {
    // look           k   built with                 values                    second layer                                        +v  hidden largest tinted
    {Look::Makeup,    1, "MV_UseItem_1_0.png",  "MV_UseItem_1_%d.png",  nullptr,               nullptr,                 0, false, 10, false},
    {Look::Makeup,    2, "MV_UseItem_2_1.png",  "MV_UseItem_2_%d.png",  nullptr,               nullptr,                 0, true,  10, false},
    {Look::Makeup,    3, "MV_UseItem_3_0.png",  "MV_UseItem_3_%d.png",  nullptr,               nullptr,                 0, false, 10, false},
    {Look::Makeup,    4, "MV_UseItem_4_0.png",  "MV_UseItem_4_%d.png",  "MV_UseItem_4_0.png",  "MV_UseItem_4_%d.png",   0, false, 10, false},
    {Look::Makeup,    5, "MV_UseItem_5_0.png",  "MV_UseItem_5_%d.png",  nullptr,               nullptr,                 0, false, 10, false},
    {Look::Makeup,    6, "MV_UseItem_6_1.png",  "MV_UseItem_6_%d.png",  nullptr,               nullptr,                 0, true,  10, false},
    {Look::Makeup,    7, "MV_UseItem_7_1.png",  nullptr,                nullptr,               nullptr,                 0, true,  10, true},
    {Look::Makeup,    8, "MV_UseItem_8_1.png",  "MV_UseItem_8_%d.png",  nullptr,               nullptr,                 0, true,  10, false},
    {Look::Makeup,    9, "MV_UseItem_9_1.png",  "MV_UseItem_9_%d.png",  nullptr,               nullptr,                 0, true,  10, false},
    {Look::Makeup,   10, "MV_UseItem_10_1.png", "MV_UseItem_10_%d.png", nullptr,               nullptr,                 0, true,  10, false},
    {Look::Dressup,   1, "DV_UseItem_1_1.png",  "DV_UseItem_1_%d.png",  nullptr,               nullptr,                 1, false,  9, false},
    {Look::Dressup,   2, "DV_UseItem_2_1.png",  "DV_UseItem_2_%d.png",  "DV_UseItemUp_2_1.png", "DV_UseItemUp_2_%d.png", 0, true,  10, false},
    {Look::Dressup,   3, "DV_UseItem_3_1.png",  "DV_UseItem_3_%d.png",  nullptr,               nullptr,                 0, true,  10, false},
    {Look::Dressup,   4, "DV_UseItem_4_1.png",  "DV_UseItem_4_%d.png",  nullptr,               nullptr,                 0, true,  10, false},
};
// clang-format on

int countOf(Look look) { return look == Look::Makeup ? kMakeupCategories : kDressupCategories; }

}  // namespace

const Category* findCategory(Look look, int k) {
    if (k < 1 || k > countOf(look)) return nullptr;
    // The row is found by position, so the table must keep the ten makeup rows first and each
    // look's rows in k order. Dressup 2 is index 10 + 2 - 1 = 11.
    return &kCategories[std::size_t((look == Look::Makeup ? 0 : kMakeupCategories) + k - 1)];
}

int* maintainEntry(Look look, int k) {
    if (k < 1 || k > countOf(look)) return nullptr;
    return &(look == Look::Makeup ? makeupMaintain : dressupMaintain)[k - 1];
}

std::string categoryPicture(const Category& c, int v, bool second) {
    const char* format = second ? c.secondFormat : c.format;
    // Without a format the picture is the same at every value, as for makeup 7. Ask for the second
    // layer only where the category has one, since a std::string must not be built from null.
    if (!format) return second ? c.secondBuildPicture : c.buildPicture;
    // Dressup 1 has offset 1: value 0 gives DV_UseItem_1_1.png and value 9 gives
    // DV_UseItem_1_10.png.
    return formatted(format, v + c.pictureOffset);
}

vel::Color3B makeupColour(int index) {
    // An index outside the table takes the nearest end: -3 gives entry 0 and 15 gives entry 10.
    return kMakeupColours[std::size_t(std::clamp(index, 0, int(kMakeupColours.size()) - 1))];
}

}  // namespace game

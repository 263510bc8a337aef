#include "window_tables/vorlek_table.h"

namespace kvo::tables {

namespace {

// Every control of the window, at its place in twips. The captions are the program's own texts,
// kept exactly, trailing spaces included.
const ControlSpec kControls[] = {
    {Kind::kTextBox, "txtAverageRisk", "", 5280, 960, 1215, 375, kLocked},
    {Kind::kTextBox, "txtAge2", "", 5280, 480, 1215, 375},
    {Kind::kButton, "cmdAvgAge", "Vypočítaný průměr   ", 4560, 1800, 1935, 255},
    {Kind::kOption, "optFemale", "Female", 480, 1920, 1095, 195},
    {Kind::kOption, "optMale", "Male", 480, 1680, 1095, 195},
    {Kind::kButton, "cmdVorlek", "Výpočet věku infark", 2040, 1800, 1695, 255},
    {Kind::kTextBox, "txtVorlek", "", 2520, 960, 1215, 375, kLocked},
    {Kind::kTextBox, "txtProb", "", 2520, 480, 1215, 375},
    {Kind::kLabel, "Label2_1", "Avg Risk", 4560, 1080, 735, 255},
    {Kind::kLabel, "Label3", "Age", 4560, 600, 615, 255},
    {Kind::kLabel, "Label2_0", "Věk KVO (v letech) ", 480, 1080, 1935, 255},
    {Kind::kLabel, "Label1", "Pravděpodobnost KVO (v %)", 480, 600, 1815, 255},
};

// What a screen reader says for each control: Czech words where the captions are English or cut
// short, and what a result means.
const AccessibleName kAccessibleNames[] = {
    {"txtProb", {"Label1"}},
    {"txtVorlek",
     {"Label2_0"},
     nullptr,
     "Věk, v němž průměrné 10leté riziko zvoleného pohlaví dosáhne zadané pravděpodobnosti"},
    {"txtAge2", {"Label3"}, "Věk"},
    {"txtAverageRisk",
     {"Label2_1"},
     "Průměrné riziko",
     "Průměrné 10leté riziko pro zadaný věk a zvolené pohlaví"},
    {"optMale", {}, "Muž"},
    {"optFemale", {}, "Žena"},
    {"cmdVorlek", {}, "Výpočet věku infarktu"},
};

// The locked result boxes stay Tab stops here, unlike in the main window.
const char* const kTabOrder[] = {"txtProb",   "txtVorlek", "cmdVorlek", "optMale",
                                 "optFemale", "cmdAvgAge", "txtAge2",   "txtAverageRisk"};

}  // namespace

const WindowTable kVorlekTable = {
    .name = "Vorlek",
    .title = "Věk-infarkt",
    .width = 6840,
    .height = 3195,
    .greyBackground = false,
    .wrapCaptions = false,
    .controls = kControls,
    .names = kAccessibleNames,
    .tabOrder = kTabOrder,
    .menus = {},
};

}  // namespace kvo::tables

// The infarct-age window as data: its controls, names, Tab order and message texts. Free of Qt,
// for the Qt window and for the web page alike.
#pragma once

#include "window_tables/window_table.h"

namespace kvo::tables {

extern const WindowTable kVorlekTable;

inline constexpr auto kAgeTitle = "Zadávej pozorně!";
inline constexpr auto kAgeMessage =
    "Zadej věk (20-75 let) a pohlaví pro výpočet průměrného rizika KVO";
inline constexpr auto kPercentMessage =
    "Věk infarktu nelze spočítat: zadaná pravděpodobnost leží mimo rozsah výpočtu.";

}  // namespace kvo::tables

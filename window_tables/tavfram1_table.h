// The main window as data: its controls, names, Tab order, menu and message texts. Free of Qt,
// for the Qt window and for the web page alike.
#pragma once

#include <string>
#include <string_view>

#include "model/report_values.h"
#include "window_tables/window_table.h"

namespace kvo::tables {

extern const WindowTable kTavfram1Table;

inline constexpr auto kInputTitle = "Zadej vstupní data";
inline constexpr auto kAgeWarning =
    "Pozor: ke správnému výpočtu musí být minimální věk u mužů 23,u žen 25 let";
inline constexpr auto kAboutTitle = "Inform. o programu";
// The program's own text, kept exactly: no diacritics, "budek", and the runs of spaces.
inline constexpr auto kAboutText =
    "Program ke stanoveni odhadu kardio-vaskularniho onemocneni a vypocet rizikoveho veku pro "
    "infarkt. Tato verze programu je urcena pro testovani   a vyzkum. Ostra verze pro odborniky "
    "budek dispozici v nejblizsi dobe.      Autorem programu je tym projektu Riziko infarktu. "
    "Informace o programu najdete v souboru README, ktery je soucasti programu.";
inline constexpr auto kPrintTitle = "Tisk";

// An input field's name in messages, e.g. "Celkový cholesterol".
std::string_view FieldName(InputField field);

// Printing, and its PDF file where there is no printer (title kPrintTitle).
inline constexpr auto kNoPrinterMessage =
    "Není nainstalována žádná tiskárna. Okno můžete uložit jako PDF.";
inline constexpr auto kSavePdfButton = "Uložit jako PDF…";
inline constexpr auto kCancelButton = "Zrušit";
inline constexpr auto kSavePdfTitle = "Uložit jako PDF";
inline constexpr auto kPdfFileName = "Riziko infarktu.pdf";
std::string PdfNotSavedMessage(std::string_view path);
std::string PrintFailedMessage(std::string_view printer);
// The printing module `module` is not there (`missing`), or does not load for `reason`.
std::string PrintingUnavailableMessage(std::string_view module, bool missing,
                                       std::string_view reason);

// Why no report could be made, in one Czech sentence that names the field (title kInputTitle).
std::string ReportErrorMessage(const ReportError& error);

}  // namespace kvo::tables

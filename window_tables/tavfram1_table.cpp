/*
 * Describes the main risk window as data: its controls with their places in twips, captions and
 * looks; its accessible names, built from label captions; its Tab order; its single menu; and the
 * Czech texts of its messages. kTavfram1Table gathers these arrays as spans, so the Qt window and
 * the web page read the same rows. FieldName turns an InputField into its Czech name. The message
 * functions build sentences around a field name, a file path, a printer or a printing module.
 */
#include "window_tables/tavfram1_table.h"

namespace kvo::tables {

namespace {

// Every result box takes both flags: the user can select and copy its text but cannot change it,
// and the Tab key passes over it. That is why kTabOrder lists none of the result boxes.
constexpr unsigned kResult = kLocked | kNoTabStop;

// Every control of the window, at its place in twips. The captions are the program's own texts,
// kept exactly, spaces and spellings ("Ideálni") included.
const ControlSpec kControls[] = {
    {Kind::kButton, "cmdVorlek", "Test věku infar.", 360, 6120, 2655, 375, kHidden},
    {Kind::kTextBox, "txtAge2", "", 240, 4680, 1575, 285, kResult | kCentred},
    {Kind::kTextBox, "txtVorlek", "", 240, 5520, 1575, 285, kResult | kCentred},
    {Kind::kTextBox, "txtProbCHD_9", "", 8520, 6000, 855, 285, kResult},
    {Kind::kTextBox, "txtProbCHD_8", "", 8520, 5760, 855, 285, kResult},
    {Kind::kTextBox, "txtProbCHD_7", "", 8520, 5520, 855, 285, kResult},
    {Kind::kTextBox, "txtProbCHD_6", "", 8520, 5280, 855, 285, kResult},
    {Kind::kTextBox, "txtProbCHD_5", "", 8520, 5040, 855, 285, kResult},
    {Kind::kTextBox, "txtProbCHD_4", "", 4560, 6000, 855, 285, kResult},
    {Kind::kTextBox, "txtProbCHD_3", "", 4560, 5760, 855, 285, kResult},
    {Kind::kTextBox, "txtProbCHD_2", "", 4560, 5520, 855, 285, kResult},
    {Kind::kTextBox, "txtProbCHD_1", "", 4560, 5280, 855, 285, kResult},
    {Kind::kTextBox, "txtProbCHD_0", "", 4560, 5040, 855, 285, kResult},
    {Kind::kTextBox, "txtName", "", 3960, 480, 3375, 285},
    {Kind::kTextBox, "txtTime", "10", 6120, 3720, 1215, 285, kHidden},
    {Kind::kTextBox, "txtCHDRisk", "", 4560, 4440, 5055, 285, kResult},
    {Kind::kButton, "cmdCalcRisk", "Výpočet možnosti KVO ", 7560, 3360, 1935, 375, 0,
     Look::kGreyButton},
    {Kind::kTextBox, "txtLVH", "0", 6120, 3360, 1215, 285},
    {Kind::kTextBox, "txtDM", "0", 6120, 3000, 1215, 285},
    {Kind::kTextBox, "txtSmoking", "1", 6120, 2640, 1215, 285},
    {Kind::kTextBox, "txtSBP", "130", 6120, 2280, 1215, 285},
    {Kind::kTextBox, "txtHDL", "45", 6120, 1920, 1215, 285},
    {Kind::kTextBox, "txtChol", "240", 6120, 1560, 1215, 285},
    {Kind::kTextBox, "txtGender", "1", 6120, 1170, 1215, 285},
    {Kind::kTextBox, "txtAge", "55", 6120, 840, 1215, 285},
    {Kind::kLabel, "Label6", "Počet let :", 240, 4440, 1575, 255, kCentred, Look::kDarkCaption},
    {Kind::kLabel, "Label5", "Věk možnosti KVO", 240, 5280, 1575, 255, kCentred,
     Look::kDarkCaption},
    {Kind::kLabel, "Label4_9", "Výpočet rizika vztažený k průměru:", 5760, 6000, 2775, 255},
    {Kind::kLabel, "Label4_8", "Vztah rizika KVO ke skutečnosti ", 5760, 5760, 2775, 255},
    {Kind::kLabel, "Label4_7", "Riziko dle 10leté pravděpodobnosti", 5760, 5520, 2775, 255},
    {Kind::kLabel, "Label4_6", "Průměrné riziko vašeho věku a pohlaví", 5760, 5280, 2775, 255},
    {Kind::kLabel, "Label4_5", "Ideálni osoba bez rizikových faktorů:  ", 5760, 5040, 2655, 255},
    {Kind::kLabel, "Label4_4", "12letech", 3840, 6000, 615, 255},
    {Kind::kLabel, "Label4_3", "10letech", 3840, 5760, 615, 255},
    {Kind::kLabel, "Label4_2", "8letech", 3840, 5520, 615, 255},
    {Kind::kLabel, "Label4_1", "6letech", 3840, 5280, 615, 255},
    {Kind::kLabel, "Label4_0", "4letech", 3840, 5040, 615, 255},
    {Kind::kLabel, "Label2", "Pravděpodobnost po    ", 2880, 4800, 1575, 255},
    {Kind::kPicture, "Image1", ":/heart.svg", 360, 120, 1260, 1260},
    {Kind::kLabel, "Label3", "Jaké máte riziko infarktu?          ", 240, 1680, 4095, 2055, 0,
     Look::kTitle},
    {Kind::kLabel, "Label1_11", "Jméno", 3120, 480, 735, 255, 0, Look::kBlackText},
    {Kind::kLabel, "Label1_10", "Počet let:4-12:", 4800, 3720, 1215, 255, kHidden},
    {Kind::kLabel, "Label1_9", "Riziko KVO : ", 2880, 4440, 1695, 255, 0, Look::kLargeBold},
    {Kind::kLabel, "Label1_7", "LVH A=1, Ne=0", 4800, 3360, 1215, 255},
    {Kind::kLabel, "Label1_6", "cukrovka 0/1", 4800, 3000, 1215, 255},
    {Kind::kLabel, "Label1_5", "ne/kuřák : 0/1 ", 4800, 2640, 1335, 255},
    {Kind::kLabel, "Label1_4", "TK sys", 4800, 2280, 1215, 255},
    {Kind::kLabel, "Label1_3", "HDL chol", 4800, 1920, 1215, 255},
    {Kind::kLabel, "Label1_2", "Celk. chol", 4800, 1560, 1215, 255},
    {Kind::kLabel, "Label1_1", "muž=1, žena=2 ", 4800, 1200, 1215, 255},
    {Kind::kLabel, "Label1_0", "Věk", 4800, 840, 1215, 255},
};

// What a screen reader says for each control that a user meets: the words of the labels that
// explain it, and what a result means where its label does not say it.
const AccessibleName kAccessibleNames[] = {
    {"txtName", {"Label1_11"}},
    {"txtAge", {"Label1_0"}},
    {"txtGender", {"Label1_1"}},
    {"txtChol", {"Label1_2"}},
    {"txtHDL", {"Label1_3"}},
    {"txtSBP", {"Label1_4"}},
    {"txtSmoking", {"Label1_5"}},
    {"txtDM", {"Label1_6"}},
    {"txtLVH", {"Label1_7"}},
    {"txtTime", {"Label1_10"}},
    {"txtCHDRisk", {"Label1_9"}},
    {"txtProbCHD_0", {"Label2", "Label4_0"}},
    {"txtProbCHD_1", {"Label2", "Label4_1"}},
    {"txtProbCHD_2", {"Label2", "Label4_2"}},
    {"txtProbCHD_3", {"Label2", "Label4_3"}},
    {"txtProbCHD_4", {"Label2", "Label4_4"}},
    {"txtProbCHD_5",
     {"Label4_5"},
     nullptr,
     "10letá pravděpodobnost infarktu u osoby vašeho věku a pohlaví bez rizikových faktorů"},
    {"txtProbCHD_6", {"Label4_6"}},
    {"txtProbCHD_7", {"Label4_7"}},
    {"txtProbCHD_8",
     {"Label4_8"},
     nullptr,
     "Vaše 10leté riziko jako násobek rizika ideální osoby bez rizikových faktorů"},
    {"txtProbCHD_9",
     {"Label4_9"},
     nullptr,
     "Vaše 10leté riziko jako násobek průměrného rizika vašeho věku a pohlaví"},
    {"txtAge2", {"Label6"}, nullptr, "Váš věk, jak byl zadán"},
    {"txtVorlek",
     {"Label5"},
     nullptr,
     "Věk, v němž průměrný člověk vašeho pohlaví má stejné 10leté riziko jako vy"},
    {"Image1", {}, "Srdce"},
};

// Field names for messages, in the order of InputField.
const char* const kFieldNames[kInputFieldCount] = {"Věk",
                                                   "Pohlaví (muž=1, žena=2)",
                                                   "Celkový cholesterol",
                                                   "HDL cholesterol",
                                                   "Kouření",
                                                   "Systolický tlak",
                                                   "Cukrovka",
                                                   "LVH"};

// The result boxes and the hidden controls take no part.
const char* const kTabOrder[] = {"txtName", "txtAge",     "txtGender", "txtChol", "txtHDL",
                                 "txtSBP",  "txtSmoking", "txtDM",     "txtLVH",  "cmdCalcRisk"};

// The drop-down's items, with "&" before the access keys I, T and E. The trailing spaces of the
// first two captions are part of their text.
const MenuItem kMenuItems[] = {
    {"mAbout", "&Info "},
    {"mPrint", "&Tisk "},
    {"mExit", "&Exit"},
};

// The window's one menu, "Další", whose span covers the three items above.
const Menu kMenus[] = {{"mFiles", "&Další", kMenuItems}};

}  // namespace

// The client area is 9645 × 6600 twips, which at 15 twips to a pixel is 643 × 440 logical pixels.
// Its labels wrap at word boundaries, and its background is the fixed kWindowGrey.
const WindowTable kTavfram1Table = {
    .name = "Tavfram1",
    .title = "Výpočet možnosti infarktu Framinghovou metodou",  // the program's own spelling
    .width = 9645,
    .height = 6600,
    .greyBackground = true,
    .wrapCaptions = true,
    .controls = kControls,
    .names = kAccessibleNames,
    .tabOrder = kTabOrder,
    .menus = kMenus,
};

// Uses the field's enum value as an index into kFieldNames, whose eight entries follow
// InputField's order, so the first field gives "Věk".
std::string_view FieldName(InputField field) {
  return kFieldNames[static_cast<std::size_t>(field)];
}

// Makes one sentence for a failed report. An out-of-range value names the field and the allowed
// range, a value below one asks for at least 1, and kNoFiniteResult leaves the switch for the
// general sentence.
std::string ReportErrorMessage(const ReportError& error) {
  const std::string name(FieldName(error.field));
  switch (error.kind) {
    case ReportErrorKind::kOutOfRange:
      // -32768 to 32767 is the range of a signed 16-bit integer.
      return "Hodnota v poli " + name + " je mimo povolený rozsah (od -32768 do 32767).";
    case ReportErrorKind::kBelowOne:
      return "Riziko nelze spočítat: " + name + " musí být alespoň 1.";
    case ReportErrorKind::kNoFiniteResult:
      break;
  }
  // The general sentence does not name the field. A kind outside the three cases also ends here,
  // since the switch has no default.
  return "Riziko nelze spočítat: zadané hodnoty leží mimo rozsah výpočtu.";
}

std::string PdfNotSavedMessage(std::string_view path) {
  // The path goes into the sentence unchanged, so the message shows exactly where the save was
  // tried.
  return "Soubor " + std::string(path) + " se nepodařilo uložit.";
}

// Names the printer, then asks the user to check that it is switched on and that the print service
// is running.
std::string PrintFailedMessage(std::string_view printer) {
  return "Tisk na tiskárnu " + std::string(printer) +
         " se nepodařil. Zkontrolujte, zda je tiskárna zapnutá a tisková služba běží.";
}

// `missing` chooses the sentence. When it is true, only the module is named. Otherwise the module
// is named and `reason` is appended as given after a colon.
std::string PrintingUnavailableMessage(std::string_view module, bool missing,
                                       std::string_view reason) {
  if (missing)
    return "Tisk není k dispozici: chybí tisková část programu (" + std::string(module) + ").";
  return "Tisk není k dispozici: tiskovou část programu (" + std::string(module) +
         ") nelze načíst: " + std::string(reason);
}

}  // namespace kvo::tables

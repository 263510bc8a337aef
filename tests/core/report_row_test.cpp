// One row from eight numbers: the status that every front end writes, and the window's numbers.
#include "model/report_row.h"
#include "model/cell_text.h"
#include "model/sex_codes.h"

#include <gtest/gtest.h>

#include "model/risk_report.h"
#include "tests/core/case_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kvo {
namespace {

using Row = std::array<double, kInputFieldCount>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Age, sex, tc, hdl, smoking, sbp, diabetes, lvh: the window's defaults.
constexpr Row kDefaults{55, 1, 240, 45, 1, 130, 0, 0};

Row With(Row row, InputField field, double value) {
  row[static_cast<std::size_t>(field)] = value;
  return row;
}

InputRules Rules(bool windowRules, CholUnit unit = CholUnit::kMgPerDl, double male = 1,
                 double female = 2) {
  return {windowRules, unit, male, female};
}

using enum InputField;
const InputRules kStrict = Rules(false);

double CaseNumber(const std::string& text) {
  if (text == "NA") return kNaN;
  if (text == "Inf" || text == "-Inf") return text[0] == '-' ? -INFINITY : INFINITY;
  return std::stod(text);
}

// A case's eight inputs and reading rules, from the columns that every shared table has.
std::pair<Row, InputRules> CaseInputs(const test::CaseRow& c) {
  Row row{};
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    row[i] = CaseNumber(c.at(std::string(kInputNames[i])));
  }
  const InputRules rules =
      Rules(c.at("window_rules") == "TRUE", CholUnitNamed(c.at("chol_unit")).value(),
            CaseNumber(c.at("male_code")), CaseNumber(c.at("female_code")));
  return {row, rules};
}

TEST(ReportRow, EachCaseOfTheSharedTableHasItsStatus) {
  for (const test::CaseRow& c : test::ReadCaseTable("row_statuses.csv")) {
    const auto [row, rules] = CaseInputs(c);
    const RowReport report = ReportRow(row, rules);
    EXPECT_EQ(StatusName(report.status), c.at("status")) << c.at("case");
  }
}

InputField InputNamed(const std::string& name) {
  const auto at = std::find(kInputNames.begin(), kInputNames.end(), name);
  return static_cast<InputField>(at - kInputNames.begin());
}

// A text cell's number under the strict rules: missing texts, logicals and decimal commas.
TEST(CellTexts, EachCaseOfTheSharedTableReadsAsItSays) {
  for (const test::CaseRow& c : test::ReadCaseTable("cell_texts.csv")) {
    const CellTextRules rules{c.at("decimal_comma") == "TRUE", {}};
    const std::optional<double> number =
        CellTextNumber(c.at("text"), InputNamed(c.at("input")), rules);
    const std::string& reads = c.at("reads");
    // R and Python carry the reading in a double, to the row's status.
    const InputField field = InputNamed(c.at("input"));
    std::int16_t read = 0;
    const StatusCode status =
        ReadInput(field, CellTextValue(c.at("text"), field, rules), Rules(false), read);
    if (reads == "not_a_number" || reads == "missing") {
      EXPECT_EQ(StatusName(status), reads + ":" + c.at("input")) << c.at("case");
    }
    if (reads == "not_a_number") {
      EXPECT_FALSE(number.has_value()) << c.at("case");
    } else if (reads == "missing") {
      EXPECT_TRUE(number && std::isnan(*number)) << c.at("case");
    } else {
      EXPECT_EQ(number, std::stod(reads)) << c.at("case");
    }
  }
}

// A study's own missing codes are looked for before the number: -9 is missing, -9.0 is not.
TEST(CellTexts, MoreMissingTextsComeBeforeTheNumber) {
  const std::vector<std::string> more = {"-9", "chybí"};
  const CellTextRules rules{false, more};
  EXPECT_TRUE(std::isnan(CellTextNumber(" -9 ", kAge, rules).value_or(0)));
  EXPECT_TRUE(std::isnan(CellTextNumber("CHYBÍ", kHDL, rules).value_or(0)));
  EXPECT_EQ(CellTextNumber("-9.0", kAge, rules), -9.0);
  EXPECT_TRUE(IsMissingText("NULL", {}));
  EXPECT_FALSE(IsMissingText("-9", {}));
}

// The numbers are the window's: the same person by other codes or units gives the same bits.
TEST(ReportRow, WorkedExamplesGiveTheWindowsNumbersAndTexts) {
  for (const test::CaseRow& c : test::ReadCaseTable("worked_examples.csv")) {
    const auto [row, rules] = CaseInputs(c);
    const RowTexts report = ReportRowTexts(row, rules, ",");
    ASSERT_EQ(report.report.status, kStatusOk) << c.at("case");
    const RowValues values = ValuesInColumnOrder(report.report.values);
    for (std::size_t k = 0; k < kRowValueCount; ++k) {
      const auto expected = c.find(std::string(kValueNames[k]));
      if (expected == c.end() || expected->second.empty()) continue;
      EXPECT_EQ(values[k], std::stof(expected->second)) << c.at("case") << " " << kValueNames[k];
    }
    for (std::size_t k = 0; k < kReportTextCount; ++k) {
      const auto expected = c.find(std::string(kReportTextNames[k]));
      if (expected == c.end() || expected->second.empty()) continue;
      EXPECT_EQ(report.texts[k].text, expected->second)
          << c.at("case") << " " << kReportTextNames[k];
    }
  }
}

TEST(ReportRow, WarnsOfImplausibleValuesWithoutChangingTheStatus) {
  struct Case {
    Row row;
    InputRules rules;
    std::uint8_t warnings;
  };
  const std::vector<Case> cases = {
      {kDefaults, kStrict, 0},
      {With(kDefaults, kAge, 29), kStrict, kAgeOutsideFit},
      {With(kDefaults, kAge, 30), kStrict, 0},
      {With(kDefaults, kAge, 74), kStrict, 0},
      {With(kDefaults, kAge, 75), kStrict, kAgeOutsideFit},
      {With(With(kDefaults, kChol, 5), kHDL, 1), kStrict, kCholLooksMmol},
      {With(kDefaults, kHDL, 4), kStrict, kCholLooksMmol},
      {With(With(kDefaults, kChol, 6.2), kHDL, 1.16), Rules(false, CholUnit::kMmolPerL), 0},
      {With(With(kDefaults, kChol, 25), kHDL, 1.2), Rules(false, CholUnit::kMmolPerL),
       kCholLooksMgPerDl},
      {With(With(kDefaults, kChol, 6.2), kHDL, 5.2), Rules(false, CholUnit::kMmolPerL),
       kCholLooksMgPerDl},
      {With(With(kDefaults, kChol, 20), kHDL, 5), Rules(false, CholUnit::kMmolPerL), 0},
      {With(With(kDefaults, kAge, 120), kChol, 19), kStrict, kAgeOutsideFit | kCholLooksMmol},
  };
  for (const Case& c : cases) {
    const RowReport report = ReportRow(c.row, c.rules);
    EXPECT_EQ(report.status, kStatusOk) << c.row[0] << " " << c.row[2] << " " << c.row[3];
    EXPECT_EQ(report.warnings, c.warnings) << c.row[0] << " " << c.row[2] << " " << c.row[3];
  }
}

TEST(ReportRows, RecyclesSingleValuesAndWritesNaNWhereARowIsNotOk) {
  const std::vector<double> ages = {55, 40, kNaN};
  const std::vector<double> hdl = {45, 0, 45};
  std::array<std::vector<double>, kInputFieldCount> single;
  RowBlock block;
  block.rows = 3;
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    single[i] = {kDefaults[i]};
    block.inputs[i] = single[i];
  }
  block.inputs[0] = ages;
  block.inputs[3] = hdl;
  std::vector<StatusCode> status(3);
  std::array<std::vector<float>, kRowValueCount> values;
  for (std::size_t k = 0; k < kRowValueCount; ++k) {
    values[k].resize(3);
    block.values[k] = values[k];
  }
  block.status = status;
  ReportRows(block, kStrict);

  EXPECT_EQ(StatusName(status[0]), "ok");
  EXPECT_EQ(StatusName(status[1]), "below_one:hdl");
  EXPECT_EQ(StatusName(status[2]), "missing:age");
  EXPECT_EQ(values[3][0], 0.19199498f);
  for (std::size_t k = 0; k < kRowValueCount; ++k) {
    EXPECT_TRUE(std::isnan(values[k][1]) && std::isnan(values[k][2])) << kValueNames[k];
  }
}

// Researchers' horizons: whole years give the report's own bits, others lie between them, and
// mu and sigma give the probabilities back by the stated formula.
TEST(ReportRows, OtherHorizonsAndTheWeibullParameters) {
  const std::vector<Row> people = {kDefaults, With(kDefaults, kGender, 2), With(kDefaults, kHDL, 0),
                                   With(With(kDefaults, kAge, 70), kSBP, 180)};
  const std::vector<Horizon> horizons = {MakeHorizon(4), MakeHorizon(7.5), MakeHorizon(10),
                                         MakeHorizon(12), MakeHorizon(1e300)};
  const std::size_t rows = people.size();
  std::array<std::vector<double>, kInputFieldCount> columns;
  RowBlock block;
  block.rows = rows;
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    for (const Row& p : people) columns[i].push_back(p[i]);
    block.inputs[i] = columns[i];
  }
  std::vector<StatusCode> status(rows);
  std::array<std::vector<float>, kRowValueCount> values;
  for (std::size_t k = 0; k < kRowValueCount; ++k) {
    values[k].resize(rows);
    block.values[k] = values[k];
  }
  std::vector<std::vector<float>> atHorizon(horizons.size(), std::vector<float>(rows));
  std::vector<std::span<float>> atHorizonSpans(atHorizon.begin(), atHorizon.end());
  std::vector<double> mu(rows), sigma(rows);
  block.status = status;
  block.horizons = horizons;
  block.horizonValues = atHorizonSpans;
  block.mu = mu;
  block.sigma = sigma;
  ReportRows(block, kStrict);

  for (std::size_t r = 0; r < rows; ++r) {
    SCOPED_TRACE(r);
    if (status[r] != kStatusOk) {
      EXPECT_TRUE(std::isnan(atHorizon[1][r]) && std::isnan(mu[r]) && std::isnan(sigma[r]));
      continue;
    }
    EXPECT_EQ(atHorizon[0][r], values[0][r]);  // bit for bit
    EXPECT_EQ(atHorizon[2][r], values[3][r]);
    EXPECT_EQ(atHorizon[3][r], values[4][r]);
    EXPECT_GT(atHorizon[1][r], values[1][r]);
    EXPECT_LT(atHorizon[1][r], values[2][r]);
    // Certain, or no finite value there: the row stays ok all the same.
    EXPECT_TRUE(std::isnan(atHorizon[4][r]) || atHorizon[4][r] == 1.0f) << atHorizon[4][r];
    const double u = (std::log(10.0) - mu[r]) / sigma[r];
    const double p10 = 1.0 - std::exp(-std::pow(static_cast<double>(2.718282f), u));
    EXPECT_NEAR(p10, values[3][r], 1e-7);
  }
  EXPECT_EQ(StatusName(status[2]), "below_one:hdl");
  EXPECT_EQ(HorizonColumnName(7.5), "p7.5");
  EXPECT_EQ(HorizonColumnName(4), "p4");
  EXPECT_TRUE(HorizonOutsideFit(3.9) && !HorizonOutsideFit(12) && HorizonOutsideFit(12.5));
  EXPECT_FALSE(IsHorizon(0) || IsHorizon(-1) || IsHorizon(INFINITY) || IsHorizon(kNaN));
}

// The ideal person's probability is remembered between reports; whatever came before, it must
// be the equation's own at 10 years for the ideal inputs. Many varied people fill and replace
// the remembered ones, and the same people again meet them.
TEST(ReportRow, IdealPersonIsTheEquationsWhateverCameBefore) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> age(30, 74), tc(120, 320), hdl(25, 95), sbp(90, 200);
  std::vector<Row> people;
  for (int i = 0; i < 20000; ++i) {
    people.push_back({double(age(random)), double(1 + i % 2), double(tc(random)),
                      double(hdl(random)), double(i % 2), double(sbp(random)), 0, 0});
  }
  std::size_t wrong = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Row& p : people) {
      const RowReport report = ReportRow(p, kStrict);
      const auto sex = static_cast<std::int16_t>(p[1]);
      const RiskInputs ideal{static_cast<std::int16_t>(p[0]),
                             sex,
                             static_cast<std::int16_t>(std::min(p[2], 180.0)),
                             static_cast<std::int16_t>(std::max(p[3], sex == 1 ? 50.0 : 60.0)),
                             0,
                             static_cast<std::int16_t>(std::min(p[5], 110.0)),
                             0,
                             0};
      wrong += report.status != kStatusOk || report.values.probIdeal != CalcProbCHD(ideal, 10);
    }
  }
  EXPECT_EQ(wrong, 0u);
}

// Codes as the batch tool's --sex-codes and R's and Python's character codes give them.
TEST(SexCodes, AreTwoWholeNumbersOrTwoWordsAndDifferent) {
  struct Case {
    const char* male;
    const char* female;
    std::optional<SexCodesFault> fault;
    bool words;
  };
  const std::vector<Case> cases = {
      {"1", "2", {}, false},
      {" 1 ", "0", {}, false},
      {"M", "F", {}, true},
      {"muž", "ŽENA", {}, true},
      {"1", "1.0", SexCodesFault::kSame, false},
      {"m", "M", SexCodesFault::kSame, true},
      {"1.5", "2", SexCodesFault::kNotWhole, false},
      {"1", "1.0000001", SexCodesFault::kNotWhole, false},
      {"1", "40000", SexCodesFault::kOutOfRange, false},
      {"1", "F", SexCodesFault::kMixedKinds, false},
      {"", "2", SexCodesFault::kBlank, false},
  };
  for (const Case& c : cases) {
    const Expected<SexCodes, SexCodesFault> codes = ReadSexCodes(c.male, c.female);
    ASSERT_EQ(codes.has_value(), !c.fault) << c.male << "," << c.female;
    if (c.fault) {
      EXPECT_EQ(codes.error(), *c.fault) << c.male << "," << c.female;
    } else {
      EXPECT_EQ(codes->words, c.words) << c.male << "," << c.female;
    }
  }
  EXPECT_EQ(CheckSexCodeNumbers(1, 2), std::nullopt);
  EXPECT_EQ(CheckSexCodeNumbers(1.5, 2), SexCodesFault::kNotWhole);
  EXPECT_EQ(CheckSexCodeNumbers(1, kNaN), SexCodesFault::kOutOfRange);
}

TEST(SexCodes, LabelsMatchTrimmedAndFoldedAndNoCodeIsOutOfRange) {
  const SexCodes words = *ReadSexCodes("muž", "žena");
  const SexCodes numbers = NumberSexCodes(1, 2);  // labels "1" and "2", or numbers equal to them
  struct Case {
    const SexCodes& codes;
    const char* label;
    bool windowRules;
    std::string_view status;  // of the defaults with this sex
  };
  const std::vector<Case> cases = {
      {words, " MUŽ ", false, "ok"},
      {words, "Žena", false, "ok"},
      {words, "", false, "missing:sex"},
      {words, "x", false, "out_of_range:sex"},
      {words, " NA ", false, "missing:sex"},
      {numbers, "x", false, "not_a_number:sex"},
      {numbers, "#N/A", false, "missing:sex"},
      {words, "1", false, "out_of_range:sex"},
      {words, "3", true, "ok"},
      {numbers, "2", false, "ok"},
      {numbers, "2.0", false, "ok"},  // a float column's category label reads as the code
      {numbers, " 1.00 ", false, "ok"},
      {numbers, "1.5", false, "out_of_range:sex"},
      {numbers, "3.0", false, "out_of_range:sex"},
  };
  for (const Case& c : cases) {
    const RowReport report =
        ReportRow(With(kDefaults, kGender, SexLabelValue(c.label, c.codes, c.windowRules)),
                  Rules(c.windowRules));
    EXPECT_EQ(StatusName(report.status), c.status) << c.label;
  }
  EXPECT_EQ(SexLabelValue("žena", words, false), 2);
}

TEST(ReportColumns, AnIdMayNotTakeTheNameOfAColumnOfTheReport) {
  EXPECT_TRUE(NamesAReportColumn("status", false));
  EXPECT_TRUE(NamesAReportColumn("p10", false));
  EXPECT_TRUE(NamesAReportColumn("txtAge2", true));
  EXPECT_FALSE(NamesAReportColumn("txtAge2", false));
  EXPECT_FALSE(NamesAReportColumn("Status", true));
  EXPECT_FALSE(NamesAReportColumn("RANDID", true));
  EXPECT_EQ(ValueIndex("avg_pct"), 6u);
}

TEST(StatusNames, AreDistinctAndReadBack) {
  EXPECT_EQ(StatusName(kStatusOk), "ok");
  EXPECT_EQ(StatusName(kStatusMalformed), "malformed");
  EXPECT_EQ(StatusName(FieldStatus(StatusKind::kNotANumber, kLVH)), "not_a_number:lvh");
  EXPECT_EQ(StatusName(kStatusCount), "");
  for (std::size_t code = 0; code < kStatusCount; ++code) {
    const auto c = static_cast<StatusCode>(code);
    EXPECT_EQ(StatusNamed(StatusName(c)), c) << StatusName(c);
  }
}

}  // namespace
}  // namespace kvo

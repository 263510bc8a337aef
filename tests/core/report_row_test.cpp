// One row from eight numbers: the status that every front end writes, and the window's numbers.
#include "model/report_row.h"

#include <gtest/gtest.h>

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

struct StatusCase {
  const char* name;
  Row row;
  InputRules rules;
  std::string_view status;
};

InputRules Rules(bool windowRules, CholUnit unit = CholUnit::MgPerDl, double male = 1,
                 double female = 2) {
  return {windowRules, unit, male, female};
}

class RowStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(RowStatus, NamesTheFirstFailingInput) {
  const StatusCase& c = GetParam();
  const RowReport report = ReportRow(c.row, c.rules);
  EXPECT_EQ(StatusName(report.status), c.status);
}

using enum InputField;
const InputRules kStrict = Rules(false), kWindow = Rules(true);

INSTANTIATE_TEST_SUITE_P(
    Cases, RowStatus,
    ::testing::Values(
        StatusCase{"defaults", kDefaults, kStrict, "ok"},
        StatusCase{"missing_hdl", With(kDefaults, HDL, kNaN), kStrict, "missing:hdl"},
        StatusCase{"missing_before_a_later_bad_code", With(With(kDefaults, Chol, kNaN), Smoking, 5),
                   kStrict, "missing:tc"},
        StatusCase{"bad_code_before_a_later_missing", With(With(kDefaults, Gender, 3), HDL, kNaN),
                   kStrict, "out_of_range:sex"},
        StatusCase{"sex_0", With(kDefaults, Gender, 0), kStrict, "out_of_range:sex"},
        StatusCase{"sex_minus_1", With(kDefaults, Gender, -1), kStrict, "out_of_range:sex"},
        StatusCase{"sex_1_4_rounds_to_1", With(kDefaults, Gender, 1.4), kStrict, "ok"},
        StatusCase{"sex_2_5_rounds_to_2", With(kDefaults, Gender, 2.5), kStrict, "ok"},
        StatusCase{"smoking_20", With(kDefaults, Smoking, 20), kStrict, "out_of_range:smoking"},
        StatusCase{"diabetes_2", With(kDefaults, DM, 2), kStrict, "out_of_range:diabetes"},
        StatusCase{"lvh_minus_1", With(kDefaults, LVH, -1), kStrict, "out_of_range:lvh"},
        StatusCase{"lvh_0_5_rounds_to_0", With(kDefaults, LVH, 0.5), kStrict, "ok"},
        StatusCase{"sbp_32767_5", With(kDefaults, SBP, 32767.5), kStrict, "out_of_range:sbp"},
        StatusCase{"age_minus_32768_5", With(kDefaults, Age, -32768.5), kStrict, "below_one:age"},
        StatusCase{"age_infinite", With(kDefaults, Age, INFINITY), kStrict, "out_of_range:age"},
        StatusCase{"hdl_0", With(kDefaults, HDL, 0), kStrict, "below_one:hdl"},
        StatusCase{"tc_0_4", With(kDefaults, Chol, 0.4), kStrict, "below_one:tc"},
        StatusCase{"age_32767_female", With(With(kDefaults, Age, 32767), Gender, 2), kStrict,
                   "no_result"},
        StatusCase{"window_rules_keep_sex_3", With(kDefaults, Gender, 3), kWindow, "ok"},
        StatusCase{"window_rules_keep_smoking_20", With(kDefaults, Smoking, 20), kWindow, "ok"},
        StatusCase{"window_rules_missing_is_still_missing", With(kDefaults, Age, kNaN), kWindow,
                   "missing:age"},
        StatusCase{"sex_codes_1_0_refuse_2", With(kDefaults, Gender, 2),
                   Rules(false, CholUnit::MgPerDl, 1, 0), "out_of_range:sex"},
        StatusCase{"mmol_hdl_beyond_16_bits", With(kDefaults, HDL, 1000),
                   Rules(false, CholUnit::MmolPerL), "out_of_range:hdl"}),
    [](const auto& info) { return std::string(info.param.name); });

// The numbers are the window's: the same person by other codes or units gives the same bits.
TEST(ReportRow, CodesAndUnitsGiveTheWindowsNumbers) {
  const RowReport man = ReportRow(kDefaults, kStrict);
  ASSERT_EQ(man.status, kStatusOk);
  EXPECT_EQ(man.values.prob[3], 0.19199498f);
  EXPECT_EQ(man.values.infarctAge, 59.2179298f);

  const RowReport woman = ReportRow(With(kDefaults, Gender, 2), kStrict);
  const RowReport womanCoded0 =
      ReportRow(With(kDefaults, Gender, 0), Rules(false, CholUnit::MgPerDl, 1, 0));
  ASSERT_EQ(womanCoded0.status, kStatusOk);
  EXPECT_EQ(ValuesInColumnOrder(womanCoded0.values), ValuesInColumnOrder(woman.values));
  EXPECT_EQ(woman.values.prob[3], 0.13486895f);
  EXPECT_EQ(woman.values.infarctAge, 62.4433365f);

  // 6.2 and 1.16 mmol/l are 239.754 and 44.8572 mg/dl, which round to 240 and 45.
  const RowReport mmol =
      ReportRow(With(With(kDefaults, Chol, 6.2), HDL, 1.16), Rules(false, CholUnit::MmolPerL));
  ASSERT_EQ(mmol.status, kStatusOk);
  EXPECT_EQ(ValuesInColumnOrder(mmol.values), ValuesInColumnOrder(man.values));
}

TEST(ReportRow, WarnsOfImplausibleValuesWithoutChangingTheStatus) {
  struct Case {
    Row row;
    InputRules rules;
    std::uint8_t warnings;
  };
  const std::vector<Case> cases = {
      {kDefaults, kStrict, 0},
      {With(kDefaults, Age, 29), kStrict, kAgeOutsideFit},
      {With(kDefaults, Age, 30), kStrict, 0},
      {With(kDefaults, Age, 74), kStrict, 0},
      {With(kDefaults, Age, 75), kStrict, kAgeOutsideFit},
      {With(With(kDefaults, Chol, 5), HDL, 1), kStrict, kCholLooksMmol},
      {With(kDefaults, HDL, 4), kStrict, kCholLooksMmol},
      {With(With(kDefaults, Chol, 6.2), HDL, 1.16), Rules(false, CholUnit::MmolPerL), 0},
      {With(With(kDefaults, Age, 120), Chol, 19), kStrict, kAgeOutsideFit | kCholLooksMmol},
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

TEST(StatusNames, AreDistinctAndReadBack) {
  EXPECT_EQ(StatusName(kStatusOk), "ok");
  EXPECT_EQ(StatusName(kStatusMalformed), "malformed");
  EXPECT_EQ(StatusName(FieldStatus(StatusKind::NotANumber, LVH)), "not_a_number:lvh");
  EXPECT_EQ(StatusName(kStatusCount), "");
  for (std::size_t code = 0; code < kStatusCount; ++code) {
    const auto c = static_cast<StatusCode>(code);
    EXPECT_EQ(StatusNamed(StatusName(c)), c) << StatusName(c);
  }
}

}  // namespace
}  // namespace kvo

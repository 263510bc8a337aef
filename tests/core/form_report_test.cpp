#include "model/form_report.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace kvo {
namespace {

using Fields = std::array<std::string, kInputFieldCount>;

// A man of 60, non-smoker, 145 mm Hg, with cholesterol 247 and HDL 62 mg/dl.
const Fields kPerson = {"60", "1", "247", "62", "0", "145", "0", "0"};

Fields With(InputField field, std::string text, Fields fields = kPerson) {
  fields[static_cast<std::size_t>(field)] = std::move(text);
  return fields;
}

TEST(FormNumber, TakesADecimalCommaOrPointAndNothingElse) {
  const std::pair<std::string, std::optional<double>> cases[] = {
      {"6,4", 6.4},
      {" 6.4 ", 6.4},
      {"-1", -1.0},
      {"60", 60.0},
      {"0,5", 0.5},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"NA", std::nullopt},
      {".", std::nullopt},
      {"TRUE", std::nullopt},
      {"1e3", std::nullopt},
      {"6,4 mmol", std::nullopt},
      {"1,2.3", std::nullopt},
      {"1 000", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(FormNumber(text), expected) << text;
}

TEST(CalcFormReport, ReadsMmolByTheCoresFactorAndACommaAsAPoint) {
  const auto inMg = CalcFormReport(kPerson, CholUnit::kMgPerDl, ",");
  const auto inMmol = CalcFormReport(With(InputField::kHDL, "1,6", With(InputField::kChol, "6,4")),
                                     CholUnit::kMmolPerL, ",");
  const auto withPoints = CalcFormReport(
      With(InputField::kHDL, "1.6", With(InputField::kChol, "6.4")), CholUnit::kMmolPerL, ",");
  ASSERT_TRUE(inMg && inMmol && withPoints);
  EXPECT_EQ(inMg->texts[3].text, "13,0 %");
  EXPECT_EQ(inMmol->texts, inMg->texts);
  EXPECT_EQ(withPoints->texts, inMg->texts);
  EXPECT_EQ(inMmol->row.inputs.totalChol, 247);  // 6.4 * 38.67 = 247.488
  EXPECT_EQ(inMg->peopleOf100, 13);
}

TEST(CalcFormReport, EchoesTheAgeItUsed) {
  const auto report = CalcFormReport(With(InputField::kAge, "60,5"), CholUnit::kMgPerDl, ",");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->row.inputs.age, 60);  // halves to even, as every front end rounds
  EXPECT_EQ(report->texts[11].text.substr(0, 6), "60 let");
}

TEST(CalcFormReport, NamesTheFaultAndItsField) {
  struct Case {
    Fields fields;
    CholUnit unit;
    FormError expected;
  };
  const Case cases[] = {
      {With(InputField::kAge, ""), CholUnit::kMgPerDl, {FormFault::kEmpty, InputField::kAge}},
      {With(InputField::kHDL, "NA"),
       CholUnit::kMgPerDl,
       {FormFault::kNotANumber, InputField::kHDL}},
      {With(InputField::kSmoking, "20"),
       CholUnit::kMgPerDl,
       {FormFault::kNotACode, InputField::kSmoking}},
      {With(InputField::kGender, "0"),
       CholUnit::kMgPerDl,
       {FormFault::kNotACode, InputField::kGender}},
      {With(InputField::kLVH, "0,5"), CholUnit::kMgPerDl, {FormFault::kNotACode, InputField::kLVH}},
      {With(InputField::kDM, "TRUE"),
       CholUnit::kMgPerDl,
       {FormFault::kNotANumber, InputField::kDM}},
      {With(InputField::kSBP, "99999"),
       CholUnit::kMgPerDl,
       {FormFault::kOutOfRange, InputField::kSBP}},
      {With(InputField::kAge, "0"), CholUnit::kMgPerDl, {FormFault::kBelowOne, InputField::kAge}},
      // Values of the other unit, before any other fault that they would cause.
      {With(InputField::kHDL, "1,6", With(InputField::kChol, "6,4")),
       CholUnit::kMgPerDl,
       {FormFault::kCholLooksMmol, InputField::kChol}},
      {With(InputField::kHDL, "0,4", With(InputField::kChol, "5,2")),
       CholUnit::kMgPerDl,
       {FormFault::kCholLooksMmol, InputField::kChol}},
      {kPerson, CholUnit::kMmolPerL, {FormFault::kCholLooksMgPerDl, InputField::kChol}},
      {With(InputField::kChol, "999"),
       CholUnit::kMmolPerL,
       {FormFault::kCholLooksMgPerDl, InputField::kChol}},
  };
  for (const Case& c : cases) {
    const auto report = CalcFormReport(c.fields, c.unit, ",");
    ASSERT_FALSE(report) << c.fields[0] << " " << c.fields[2];
    EXPECT_EQ(report.error(), c.expected) << c.fields[2] << " " << c.fields[3];
  }
}

TEST(CalcFormReport, WhatIfRowsLowerAFactorAndEqualADirectReport) {
  const Fields smoker = With(InputField::kSmoking, "1");
  const auto report = CalcFormReport(smoker, CholUnit::kMgPerDl, ",");
  ASSERT_TRUE(report);
  ASSERT_EQ(report->whatIfs.size(), 3u);
  const std::pair<InputField, std::string> changes[] = {
      {InputField::kSmoking, "0"}, {InputField::kSBP, "120"}, {InputField::kChol, "193"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(report->whatIfs[i].change, static_cast<WhatIfChange>(i));
    const auto direct =
        CalcFormReport(With(changes[i].first, changes[i].second, smoker), CholUnit::kMgPerDl, ",");
    ASSERT_TRUE(direct);
    EXPECT_EQ(report->whatIfs[i].p10, direct->row.values.prob[3]);
  }
  EXPECT_EQ(WhatIfCholMgPerDl(), 193);  // 5 * 38.67 = 193.35
  const Fields nothingToLower = {"60", "1", "190", "62", "0", "120", "0", "0"};
  const auto none = CalcFormReport(nothingToLower, CholUnit::kMgPerDl, ",");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->whatIfs.empty());
}

TEST(PeopleOf100, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(PeopleOf100(0.125f), 13);  // 12.5 exactly
  EXPECT_EQ(PeopleOf100(0.004f), 0);
  EXPECT_EQ(PeopleOf100(0.19199498f), 19);
  EXPECT_EQ(PeopleOf100(1.0f), 100);
}

}  // namespace
}  // namespace kvo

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
  const auto inMg = CalcFormReport(kPerson, CholUnit::MgPerDl, ",");
  const auto inMmol = CalcFormReport(With(InputField::HDL, "1,6", With(InputField::Chol, "6,4")),
                                     CholUnit::MmolPerL, ",");
  const auto withPoints = CalcFormReport(
      With(InputField::HDL, "1.6", With(InputField::Chol, "6.4")), CholUnit::MmolPerL, ",");
  ASSERT_TRUE(inMg && inMmol && withPoints);
  EXPECT_EQ(inMg->texts[3].text, "13,0 %");
  EXPECT_EQ(inMmol->texts, inMg->texts);
  EXPECT_EQ(withPoints->texts, inMg->texts);
  EXPECT_EQ(inMmol->row.inputs.totalChol, 247);  // 6.4 * 38.67 = 247.488
  EXPECT_EQ(inMg->peopleOf100, 13);
}

TEST(CalcFormReport, EchoesTheAgeItUsed) {
  const auto report = CalcFormReport(With(InputField::Age, "60,5"), CholUnit::MgPerDl, ",");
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
      {With(InputField::Age, ""), CholUnit::MgPerDl, {FormFault::Empty, InputField::Age}},
      {With(InputField::HDL, "NA"), CholUnit::MgPerDl, {FormFault::NotANumber, InputField::HDL}},
      {With(InputField::Smoking, "20"),
       CholUnit::MgPerDl,
       {FormFault::NotACode, InputField::Smoking}},
      {With(InputField::Gender, "0"), CholUnit::MgPerDl, {FormFault::NotACode, InputField::Gender}},
      {With(InputField::LVH, "0,5"), CholUnit::MgPerDl, {FormFault::NotACode, InputField::LVH}},
      {With(InputField::DM, "TRUE"), CholUnit::MgPerDl, {FormFault::NotANumber, InputField::DM}},
      {With(InputField::SBP, "99999"), CholUnit::MgPerDl, {FormFault::OutOfRange, InputField::SBP}},
      {With(InputField::Age, "0"), CholUnit::MgPerDl, {FormFault::BelowOne, InputField::Age}},
      // Values of the other unit, before any other fault that they would cause.
      {With(InputField::HDL, "1,6", With(InputField::Chol, "6,4")),
       CholUnit::MgPerDl,
       {FormFault::CholLooksMmol, InputField::Chol}},
      {With(InputField::HDL, "0,4", With(InputField::Chol, "5,2")),
       CholUnit::MgPerDl,
       {FormFault::CholLooksMmol, InputField::Chol}},
      {kPerson, CholUnit::MmolPerL, {FormFault::CholLooksMgPerDl, InputField::Chol}},
      {With(InputField::Chol, "999"),
       CholUnit::MmolPerL,
       {FormFault::CholLooksMgPerDl, InputField::Chol}},
  };
  for (const Case& c : cases) {
    const auto report = CalcFormReport(c.fields, c.unit, ",");
    ASSERT_FALSE(report) << c.fields[0] << " " << c.fields[2];
    EXPECT_EQ(report.error(), c.expected) << c.fields[2] << " " << c.fields[3];
  }
}

TEST(CalcFormReport, WhatIfRowsLowerAFactorAndEqualADirectReport) {
  const Fields smoker = With(InputField::Smoking, "1");
  const auto report = CalcFormReport(smoker, CholUnit::MgPerDl, ",");
  ASSERT_TRUE(report);
  ASSERT_EQ(report->whatIfs.size(), 3u);
  const std::pair<InputField, std::string> changes[] = {
      {InputField::Smoking, "0"}, {InputField::SBP, "120"}, {InputField::Chol, "193"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(report->whatIfs[i].change, static_cast<WhatIfChange>(i));
    const auto direct =
        CalcFormReport(With(changes[i].first, changes[i].second, smoker), CholUnit::MgPerDl, ",");
    ASSERT_TRUE(direct);
    EXPECT_EQ(report->whatIfs[i].p10, direct->row.values.prob[3]);
  }
  EXPECT_EQ(WhatIfCholMgPerDl(), 193);  // 5 * 38.67 = 193.35
  const Fields nothingToLower = {"60", "1", "190", "62", "0", "120", "0", "0"};
  const auto none = CalcFormReport(nothingToLower, CholUnit::MgPerDl, ",");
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

#include "model/risk_report.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

namespace kvo {
namespace {

using Fields = std::array<std::string, kInputFieldCount>;

// Age, sex code, total cholesterol, HDL, smoking, SBP, diabetes, LVH.
const Fields kDefaults{"55", "1", "240", "45", "1", "130", "0", "0"};

Fields With(Fields fields, InputField field, std::string text) {
  fields[static_cast<std::size_t>(field)] = std::move(text);
  return fields;
}

TEST(CalcRiskReport, WritesTheDefaultsThirteenTextsInOrder) {
  const auto report = CalcRiskReport(kDefaults, ",");
  ASSERT_TRUE(report.has_value());
  EXPECT_FALSE(report->ageWarning);
  const std::array<BoxText, 13> expected{{
      {"txtProbCHD_0", "7,4 %"},
      {"txtProbCHD_1", "11,3 %"},
      {"txtProbCHD_2", "15,3 %"},
      {"txtProbCHD_3", "19,2 %"},
      {"txtProbCHD_4", "23,0 %"},
      {"txtProbCHD_5", "5,6 %"},
      {"txtProbCHD_6", "16,0 %"},
      {"txtProbCHD_7", "19,2 %"},
      {"txtProbCHD_8", "3,4 krát "},
      {"txtProbCHD_9", "1,2 krát "},
      {"txtVorlek", "59,2 let  "},
      {"txtAge2", "55 let      "},
      {"txtCHDRisk", "Pravděpodobnost infarktu behem prístích 10 let je 19,2%"},
  }};
  EXPECT_EQ(report->texts, expected);
}

struct ReportCase {
  const char* name;
  Fields fields;
  std::string separator;
  bool warning;
  std::map<std::string, std::string> texts;  // box -> text, for the boxes that the case checks
};

const ReportCase kReportCases[] = {
    {"defaults with a point",
     kDefaults,
     ".",
     false,
     {{"txtProbCHD_0", "7.4 %"},
      {"txtProbCHD_9", "1.2 krát "},
      {"txtVorlek", "59.2 let  "},
      {"txtCHDRisk", "Pravděpodobnost infarktu behem prístích 10 let je 19.2%"}}},
    {"a woman: female form, HDL floor 60 and female lines",
     With(kDefaults, InputField::kGender, "2"),
     ",",
     false,
     {{"txtProbCHD_0", "4,7 %"},
      {"txtProbCHD_1", "7,6 %"},
      {"txtProbCHD_2", "10,5 %"},
      {"txtProbCHD_3", "13,5 %"},
      {"txtProbCHD_4", "16,5 %"},
      {"txtProbCHD_5", "2,4 %"},
      {"txtProbCHD_6", "9,5 %"},
      {"txtProbCHD_7", "13,5 %"},
      {"txtProbCHD_8", "5,6 krát "},
      {"txtProbCHD_9", "1,4 krát "},
      {"txtVorlek", "62,4 let  "}}},
    {"sex code 3: female equation, male lines",
     With(kDefaults, InputField::kGender, "3"),
     ",",
     false,
     {{"txtProbCHD_0", "4,7 %"},
      {"txtProbCHD_3", "13,5 %"},
      {"txtProbCHD_5", "2,4 %"},
      {"txtProbCHD_6", "16,0 %"},
      {"txtProbCHD_7", "13,5 %"},
      {"txtProbCHD_8", "5,6 krát "},
      {"txtProbCHD_9", "0,8 krát "},
      {"txtVorlek", "51,7 let  "}}},
    {"age 24 warns and still reports",
     With(kDefaults, InputField::kAge, "24"),
     ",",
     true,
     {{"txtAge2", "24 let      "}}},
    {"age 25 does not warn", With(kDefaults, InputField::kAge, "25"), ",", false, {}},
    {"the age echo is the typed text",
     With(kDefaults, InputField::kAge, "55.4"),
     ",",
     false,
     {{"txtAge2", "55.4 let      "}, {"txtProbCHD_3", "19,2 %"}}},
    {"a person who meets every ideal condition",
     {"60", "2", "170", "65", "0", "105", "0", "0"},
     ",",
     false,
     {{"txtProbCHD_3", "2,1 %"},
      {"txtProbCHD_5", "2,1 %"},
      {"txtProbCHD_7", "2,1 %"},
      {"txtProbCHD_8", "1,0 krát "}}},
    {"a young man at the floor of the average",
     {"22", "1", "200", "55", "0", "120", "0", "0"},
     ",",
     true,
     {{"txtProbCHD_6", "0,1 %"}, {"txtProbCHD_9", "2,9 krát "}, {"txtVorlek", "22,5 let  "}}},
};

// A test's name from a case's name: letters and digits kept, everything else an underscore.
template <typename Case>
std::string RowName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class ReportCases : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportCases, ComposeTheCasesTexts) {
  const ReportCase& c = GetParam();
  const auto report = CalcRiskReport(c.fields, c.separator);
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->ageWarning, c.warning);
  EXPECT_EQ(AgeWarningDue(c.fields[0]), c.warning);
  for (const BoxText& written : report->texts) {
    const auto expected = c.texts.find(written.box);
    if (expected != c.texts.end()) {
      EXPECT_EQ(written.text, expected->second) << written.box;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CalcRiskReport, ReportCases, ::testing::ValuesIn(kReportCases),
                         RowName<ReportCase>);

struct ErrorCase {
  const char* name;
  Fields fields;
  ReportError expected;
};

const ErrorCase kErrorCases[] = {
    {"age beyond 16 bits",
     With(kDefaults, InputField::kAge, "99999"),
     {ReportErrorKind::kOutOfRange, InputField::kAge}},
    {"sex code beyond 16 bits",
     With(kDefaults, InputField::kGender, "-32769"),
     {ReportErrorKind::kOutOfRange, InputField::kGender}},
    {"LVH beyond 16 bits",
     With(kDefaults, InputField::kLVH, "32767.5"),
     {ReportErrorKind::kOutOfRange, InputField::kLVH}},
    {"the first field out of range is named",
     With(With(kDefaults, InputField::kSBP, "1e9999"), InputField::kSmoking, "40000"),
     {ReportErrorKind::kOutOfRange, InputField::kSmoking}},
    {"out of range comes before below one",
     With(With(kDefaults, InputField::kAge, ""), InputField::kDM, "70000"),
     {ReportErrorKind::kOutOfRange, InputField::kDM}},
    {"empty age reads as 0",
     With(kDefaults, InputField::kAge, ""),
     {ReportErrorKind::kBelowOne, InputField::kAge}},
    {"total cholesterol 0",
     With(kDefaults, InputField::kChol, "0"),
     {ReportErrorKind::kBelowOne, InputField::kChol}},
    {"HDL 0",
     With(kDefaults, InputField::kHDL, "0"),
     {ReportErrorKind::kBelowOne, InputField::kHDL}},
    {"HDL 0.4 rounds to 0",
     With(kDefaults, InputField::kHDL, "0.4"),
     {ReportErrorKind::kBelowOne, InputField::kHDL}},
    {"negative SBP",
     With(kDefaults, InputField::kSBP, "-120"),
     {ReportErrorKind::kBelowOne, InputField::kSBP}},
    {"smoking far from 0 and 1 overflows",
     With(kDefaults, InputField::kSmoking, "32767"),
     {ReportErrorKind::kNoFiniteResult, InputField::kAge}},
    {"ideal man of 1 has probability 0",
     With(kDefaults, InputField::kAge, "1"),
     {ReportErrorKind::kNoFiniteResult, InputField::kAge}},
    {"ideal woman of 15 has probability 0",
     With(With(kDefaults, InputField::kAge, "15"), InputField::kGender, "2"),
     {ReportErrorKind::kNoFiniteResult, InputField::kAge}},
};

class ErrorCases : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorCases, GiveNoReportOutsideTheLimits) {
  const ErrorCase& c = GetParam();
  const auto report = CalcRiskReport(c.fields, ",");
  ASSERT_FALSE(report.has_value());
  EXPECT_EQ(report.error(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(CalcRiskReport, ErrorCases, ::testing::ValuesIn(kErrorCases),
                         RowName<ErrorCase>);

TEST(CalcRiskReport, ReportsTheYoungestAgesThatStillHaveAnIdealRisk) {
  // The ideal person's probability first rises above 0 at 2 for men and 16 for women.
  EXPECT_TRUE(CalcRiskReport(With(kDefaults, InputField::kAge, "2"), ",").has_value());
  EXPECT_TRUE(
      CalcRiskReport(With(With(kDefaults, InputField::kAge, "16"), InputField::kGender, "2"), ",")
          .has_value());
}

TEST(AgeWarningDue, WarnsBelow25AndNotForAnUnreadableAge) {
  const std::pair<const char*, bool> cases[] = {{"24", true}, {"25", false}, {"24.5", true},
                                                {"", true},   {"-3", true},  {"99999", false}};
  for (const auto& [text, due] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(AgeWarningDue(text), due);
  }
}

}  // namespace
}  // namespace kvo

// Where each input comes from: one decision for the batch tool, R and Python alike.
#include "model/column_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvo {
namespace {

const std::vector<std::string_view> kStudy = {"RANDID", " Věk ", "SEX",   "TOTCHOL",
                                              "HDL",    "SYSBP", "KOUŘÍ", "diabetes"};

TEST(PlanColumns, FindsMappedAndOwnNamesAndTakesSetInputs) {
  const std::vector<ColumnMapping> mappings = {
      {"AGE", "VĚK"}, {"tc", "totchol"}, {"sbp", "SysBP"}, {"smoking", "kouří"}};
  const std::vector<std::string_view> sets = {"lvh"};
  const auto plan = PlanColumns(kStudy, mappings, sets);
  ASSERT_TRUE(plan.has_value());
  const std::array<std::optional<std::size_t>, kInputFieldCount> columns = {1, 2, 3, 4,
                                                                            6, 5, 7, std::nullopt};
  EXPECT_EQ(plan->column, columns);
  EXPECT_EQ(plan->set[static_cast<std::size_t>(InputField::kLVH)], 0u);
}

struct FaultCase {
  const char* name;
  std::vector<std::string_view> headers;
  std::vector<ColumnMapping> mappings;
  std::vector<std::string_view> sets;
  PlanFault fault;
  std::string faultName;
  bool bySet;
};

class PlanFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PlanFaults, AreNamedAsTheCallerWroteThem) {
  const FaultCase& c = GetParam();
  const auto plan = PlanColumns(c.headers, c.mappings, c.sets);
  ASSERT_FALSE(plan.has_value());
  EXPECT_EQ(plan.error().fault, c.fault);
  EXPECT_EQ(plan.error().name, c.faultName);
  EXPECT_EQ(plan.error().bySet, c.bySet);
}

const std::vector<std::string_view> kOwnNames = {"age",     "sex", "tc",       "hdl",
                                                 "smoking", "sbp", "diabetes", "lvh"};

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanFaults,
    ::testing::Values(FaultCase{"unknown_mapped_name",
                                kOwnNames,
                                {{"chol", "X"}},
                                {},
                                PlanFault::kUnknownInput,
                                "chol",
                                false},
                      FaultCase{"unknown_set_name",
                                kOwnNames,
                                {},
                                {"weight"},
                                PlanFault::kUnknownInput,
                                "weight",
                                true},
                      FaultCase{"mapped_twice",
                                kOwnNames,
                                {{"age", "A1"}, {"age", "A2"}},
                                {},
                                PlanFault::kGivenTwice,
                                "age",
                                false},
                      FaultCase{"mapped_and_set",
                                kStudy,
                                {{"tc", "TOTCHOL"}},
                                {"TC"},
                                PlanFault::kGivenTwice,
                                "TC",
                                true},
                      FaultCase{"set_beside_its_column",
                                kOwnNames,
                                {},
                                {"lvh"},
                                PlanFault::kSetBesideColumn,
                                "lvh",
                                true},
                      FaultCase{"no_column", kStudy, {}, {}, PlanFault::kNoColumn, "age", false},
                      FaultCase{"no_mapped_column",
                                kOwnNames,
                                {{"tc", "CHOL"}},
                                {},
                                PlanFault::kNoColumn,
                                "CHOL",
                                false},
                      FaultCase{"a_column_twice",
                                {"Age", "AGE ", "sex"},
                                {},
                                {},
                                PlanFault::kColumnTwice,
                                "age",
                                false},
                      FaultCase{"one_column_for_two_inputs",
                                kStudy,
                                {{"age", "Věk"}, {"tc", "TOTCHOL"}, {"hdl", "totchol"}},
                                {},
                                PlanFault::kColumnForTwo,
                                "TOTCHOL",
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

// The set name that a fault is about, so that a front end can quote the value given with it.
TEST(PlanColumns, NamesTheSetEntryThatAFaultIsAbout) {
  const std::vector<std::string_view> sets = {"sbp", "LVH"};
  const auto beside = PlanColumns(kOwnNames, {}, sets);
  ASSERT_FALSE(beside.has_value());
  EXPECT_EQ(PlanFaultName(beside.error().fault), "set_beside_column");
  EXPECT_EQ(beside.error().setEntry, 0u);
  const std::vector<std::string_view> twice = {"lvh", "weight"};
  EXPECT_EQ(PlanColumns(kStudy, {}, twice).error().setEntry, 1u);
  EXPECT_EQ(PlanFaultName(PlanFault::kColumnTwice), "column_twice");
}

TEST(HeadersShown, QuotesTwelveHeadersThenCountsTheRest) {
  std::vector<std::string> headers;
  for (int i = 1; i <= 14; ++i) headers.push_back("X" + std::to_string(i));
  const std::vector<std::string_view> views(headers.begin(), headers.end());
  EXPECT_EQ(HeadersShown(std::span(views).first(2)), "'X1', 'X2'");
  const std::string all = HeadersShown(views);
  EXPECT_TRUE(all.starts_with("'X1', ")) << all;
  EXPECT_TRUE(all.ends_with("'X12' and 2 more")) << all;
}

TEST(HeadersShown, EscapesTheLettersThatShowAsNothing) {
  const std::vector<std::string_view> headers = {
      "\xEF\xBB\xBF"
      "age",
      "hdl\xC2\xA0", "Věk"};
  EXPECT_EQ(HeadersShown(headers), "'\\uFEFFage', 'hdl\\u00A0', 'Věk'");
}

TEST(FindColumn, MatchesOneColumnWithoutRegardToCase) {
  EXPECT_EQ(*FindColumn(kStudy, "randid"), 0u);
  EXPECT_EQ(*FindColumn(kStudy, "ID"), std::nullopt);
  const std::vector<std::string_view> twice = {"id", "ID"};
  EXPECT_FALSE(FindColumn(twice, "Id").has_value());
  // The header written exactly as wanted wins over one that only folds to it.
  EXPECT_EQ(*FindColumn(twice, "ID"), 1u);
  EXPECT_EQ(*FindColumn(twice, "id"), 0u);
  const std::vector<std::string_view> exactTwice = {"ID", "id", "ID"};
  EXPECT_FALSE(FindColumn(exactTwice, "ID").has_value());
}

TEST(PlanColumns, NamesBothInputsOfOneColumn) {
  const std::vector<ColumnMapping> mappings = {
      {"age", "Věk"}, {"tc", "TOTCHOL"}, {"hdl", "TOTCHOL"}};
  const auto plan = PlanColumns(kStudy, mappings, {});
  ASSERT_FALSE(plan.has_value());
  EXPECT_EQ(plan.error().firstField, InputField::kChol);
  EXPECT_EQ(plan.error().field, InputField::kHDL);
  EXPECT_EQ(PlanFaultName(plan.error().fault), "column_for_two");
}

}  // namespace
}  // namespace kvo

// The one reader of UTF-8, and case folding on top of it: what is a valid sequence, and that a
// byte which starts none stays as it is.
#include "model/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/folded_text.h"

namespace kvo {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  Utf8Sequence kind;
  char32_t code;
  std::size_t length;
};

class DecodeUtf8Cases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8Cases, ReadsTheFirstSequence) {
  const DecodeCase& c = GetParam();
  const Utf8Decoded decoded = DecodeUtf8(c.bytes);
  EXPECT_EQ(decoded.kind, c.kind);
  EXPECT_EQ(decoded.code, c.code);
  EXPECT_EQ(decoded.length, c.length);
  // A text ending anywhere inside a valid sequence is cut, never invalid.
  EXPECT_EQ(IsValidUtf8(c.bytes), c.kind == Utf8Sequence::kValid);
  EXPECT_EQ(IsValidUtf8(c.bytes, true), c.kind != Utf8Sequence::kInvalid);
}

using enum Utf8Sequence;
const DecodeCase kDecodeCases[] = {
    {"Ascii", "A", kValid, U'A', 1},
    {"Nul", std::string(1, '\0'), kValid, 0, 1},
    {"TwoBytes", "\xC4\x9B", kValid, U'ě', 2},
    {"SmallestTwoBytes", "\xC2\x80", kValid, 0x80, 2},
    {"ThreeBytes", "\xE2\x82\xAC", kValid, U'€', 3},
    {"SmallestThreeBytes", "\xE0\xA0\x80", kValid, 0x800, 3},
    {"LastBeforeSurrogates", "\xED\x9F\xBF", kValid, 0xD7FF, 3},
    {"FirstAfterSurrogates", "\xEE\x80\x80", kValid, 0xE000, 3},
    {"FourBytes", "\xF0\x9F\x98\x80", kValid, 0x1F600, 4},
    {"LastCodePoint", "\xF4\x8F\xBF\xBF", kValid, 0x10FFFF, 4},
    {"LeadC0Overlong", "\xC0\x80", kInvalid, 0, 1},
    {"LeadC1Overlong", "\xC1\xBF", kInvalid, 0, 1},
    {"OverlongThreeBytes", "\xE0\x80\x80", kInvalid, 0, 1},
    {"OverlongThreeBytesHigh", "\xE0\x9F\xBF", kInvalid, 0, 1},
    {"OverlongFourBytes", "\xF0\x80\x80\x80", kInvalid, 0, 1},
    {"HighSurrogate", "\xED\xA0\x80", kInvalid, 0, 1},
    {"LowSurrogate", "\xED\xBF\xBF", kInvalid, 0, 1},
    {"BeyondLastCodePoint", "\xF4\x90\x80\x80", kInvalid, 0, 1},
    {"LeadF5", "\xF5\x80\x80", kInvalid, 0, 1},
    {"LeadF8", "\xF8\x88\x80\x80\x80", kInvalid, 0, 1},
    {"LeadFF", "\xFF", kInvalid, 0, 1},
    {"LoneContinuation", "\x80", kInvalid, 0, 1},
    {"ContinuationMissingMidText",
     "\xC4"
     "A",
     kInvalid, 0, 1},
    {"ThirdByteMissingMidText",
     "\xE2\x82"
     "A",
     kInvalid, 0, 1},
    {"CutAfterLead", "\xC4", kCut, 0, 1},
    {"CutThreeBytes", "\xE2\x82", kCut, 0, 2},
    {"CutFourBytes", "\xF0\x9F\x98", kCut, 0, 3},
    {"CutOverlongIsInvalid", "\xE0\x80", kInvalid, 0, 1},
    {"CutSurrogateIsInvalid", "\xED\xA0", kInvalid, 0, 1},
    {"CutBeyondLastIsInvalid", "\xF4\x90", kInvalid, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Utf8, DecodeUtf8Cases, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IsValidUtf8, ChecksEverySequenceNotJustTheFirst) {
  EXPECT_TRUE(IsValidUtf8("Věk;Pohlaví;Kouří"));
  EXPECT_FALSE(IsValidUtf8("V\xECk;Pohlav\xED"));  // windows-1250
  EXPECT_FALSE(IsValidUtf8("Věk\xF5\x80\x80", true));
  EXPECT_TRUE(IsValidUtf8("Věk\xC5", true));
  EXPECT_FALSE(IsValidUtf8("Věk\xC5", false));
}

TEST(AppendUtf8, WritesWhatDecodeUtf8Reads) {
  for (const char32_t code :
       {char32_t{0}, char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
        char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
    std::string bytes;
    AppendUtf8(bytes, code);
    const Utf8Decoded decoded = DecodeUtf8(bytes);
    EXPECT_EQ(decoded.kind, Utf8Sequence::kValid) << std::hex << static_cast<std::uint32_t>(code);
    EXPECT_EQ(decoded.code, code);
    EXPECT_EQ(decoded.length, bytes.size());
  }
}

struct FoldingCase {
  const char* name;
  std::string text;
  std::string folded;
};

class FoldCaseCases : public ::testing::TestWithParam<FoldingCase> {};

TEST_P(FoldCaseCases, FoldsByUnicodesSimpleFolding) {
  EXPECT_EQ(FoldCase(GetParam().text), GetParam().folded);
}

const FoldingCase kFoldCases[] = {
    {"Ascii", "TotChol 1", "totchol 1"},
    {"Czech", "VĚK ŽENA MUŽ KOUŘÍ ĎŤŇ Ů", "věk žena muž kouří ďťň ů"},
    {"LatinOneAndExtendedA", "ÀÖØÞ ĀĞĲŁŒŸŹ", "àöøþ āğĳłœÿź"},
    {"LongS", "ſ", "s"},
    {"MicroSign", "µ", "μ"},
    {"CapitalSharpS", "ẞ", "ß"},
    {"FullFoldingOnlyStays", "ß İ ŉ", "ß İ ŉ"},
    {"Greek", "ΣΑΣ ς", "σασ σ"},
    {"Cyrillic", "ЁЖЯ Ѡ", "ёжя ѡ"},
    {"CherokeeFoldsToCapitals", "ꭰ ᏸ", "Ꭰ Ᏸ"},
    {"Georgian", "Ⴀ Ა", "ⴀ ა"},
    {"BeyondBasicPlane", "𐐀 𞤀", "𐐨 𞤢"},
    {"KelvinAndOhm", "K Ω", "k ω"},
    {"NoCaseStays", "1,5 € 😀 中", "1,5 € 😀 中"},
    {"InvalidBytesKept",
     "A\xF5\x80\x80"
     "B",
     "a\xF5\x80\x80"
     "b"},
    {"LeadC0Kept", "\xC0\x80Z", "\xC0\x80z"},
    {"SurrogateKept", "\xED\xA0\x80Ď", "\xED\xA0\x80ď"},
    {"CutSequenceKept", "Ž\xC5", "ž\xC5"},
    {"Windows1250Kept",
     "V\xCC"
     "K",
     "v\xCC"
     "k"},
};

INSTANTIATE_TEST_SUITE_P(Utf8, FoldCaseCases, ::testing::ValuesIn(kFoldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FoldCase, MatchesAnInvalidCellOnlyByItsOwnBytes) {
  // F5 80 80 once became E5 80 80, a valid character, and so matched a header of that one.
  EXPECT_NE(HeaderKey("\xF5\x80\x80"), HeaderKey("\xE5\x80\x80"));
  EXPECT_EQ(HeaderKey(" Věk\t"), HeaderKey("VĚK"));
}

}  // namespace
}  // namespace kvo

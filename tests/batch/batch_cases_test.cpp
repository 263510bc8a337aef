// The batch tool in-process, from a CSV text and a command line to the output text: the CSV
// forms of real files, the reading rules of cells, and the options that map columns.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "batch/batch_run.h"
#include "batch/csv_records.h"
#include "batch/input_reader.h"
#include "batch/options.h"
#include "batch/summary.h"
#include "model/number_text.h"
#include "model/risk_report.h"

namespace {

namespace fs = std::filesystem;
using kvo::InputField;
using kvo::batch::kAllOk;
using kvo::batch::kFailed;
using kvo::batch::kSomeNotOk;

// The eight input columns in the order With builds its cells. Their order must match InputField.
const std::string kHeader = "age,sex,tc,hdl,smoking,sbp,diabetes,lvh";
const std::string kOutHeader =
    "row,status,p4,p6,p8,p10,p12,p10_ideal,avg_pct,rel_ideal,rel_avg,infarct_age";
// The report of the window's default person 55, 1, 240, 45, 1, 130, 0, 0.
const std::string kDefault =
    "0.07368667,0.11346615,0.15305644,0.19199498,0.23001406,0.056022458,15.977,3.4271073,"
    "1.201696,59.21793";
// The same person as a woman, sex code 2.
const std::string kWoman =
    "0.047365356,0.07571418,0.10505738,0.13486895,0.16481306,0.024099296,9.4995,5.5963855,"
    "1.4197478,62.443336";
// Ten commas, for the ten empty number cells after the status of a row with no report. For
// example, "2,missing:hdl" plus these commas makes the twelve cells of the output header.
const std::string kEmptyNumbers = ",,,,,,,,,,";

// `text`, written with commas and decimal points, as the tool writes it with `delimiter`.
std::string Delimited(std::string text, char delimiter) {
  // A single pass visits each character once, so commas turned into ';' are never turned back into
  // decimal commas. For example, "0.07,0.11" with ';' becomes "0,07;0,11". With a tab, only the
  // commas change.
  for (char& c : text) {
    if (c == ',')
      c = delimiter;
    else if (c == '.' && delimiter == ';')
      c = ',';
  }
  return text;
}

// The tool's exit code and the whole output file. The output is empty when parsing ended the run
// early or no file was written.
struct Result {
  int exitCode;
  std::string output;
};

// Each test gets a fresh folder, named with the process id so that test processes running at once
// do not share it.
class BatchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("batch_cases_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool on `input` with `args`, --quiet, and -o into the test's folder.
 public:
  // Writes the input byte for byte, so byte-order marks, CRs and UTF-16 reach the tool unchanged.
  // It then runs the same ParseCommandLine and RunBatch that a real command line would.
  Result Run(const std::string& input, std::vector<std::string> args) {
    const fs::path in = dir_ / "in.csv", out = dir_ / "out.csv";
    std::ofstream(in, std::ios::binary) << input;
    // Removes the previous case's output first. This way a run that writes nothing reads as empty
    // text and never as stale rows.
    fs::remove(out);
    // argv[0] is the program name, as on a real command line. The path itself comes last.
    args.insert(args.begin(), "riziko-infarktu-batch");
    for (const std::string extra : {"--quiet", "-o", out.c_str(), in.c_str()}) {
      args.push_back(extra);
    }
    std::vector<char*> argv;
    // argv points into the strings of `args`, which stay alive until RunBatch returns.
    for (std::string& arg : args) argv.push_back(arg.data());
    const auto parsed = kvo::batch::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    // Parsing gives either Options or an exit code, for example for a bad option. With a code
    // there is no run and no output.
    if (const int* code = std::get_if<int>(&parsed)) return {*code, ""};
    const int code = kvo::batch::RunBatch(std::get<kvo::batch::Options>(parsed));
    std::stringstream text;
    if (fs::exists(out)) text << std::ifstream(out, std::ios::binary).rdbuf();
    return {code, text.str()};
  }

  // Removed with all its contents in TearDown.
  fs::path dir_;
};

// One scenario for ExpectCases. The expected rows are always written with commas and decimal
// points, and ExpectCases converts them with `delimiter` before comparing.
struct Case {
  const char* name;
  std::string input;
  std::vector<std::string> args;
  int exitCode;
  // Rows with no report end in kEmptyNumbers, so every expected row has the full column count.
  std::string rows;  // the output after its header, with commas and decimal points
  // The delimiter the tool is expected to write, which for these cases is the one it read.
  // Semicolon output also turns decimal points into commas.
  char delimiter = ',';
};

// `text`, ASCII, in UTF-16 with its byte-order mark.
std::string Utf16(const std::string& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : text) {
    out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

// Every row ends in a line break, as every written line does, including the last.
std::string Rows(std::initializer_list<std::string> rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// The output after its header line.
std::string Body(const std::string& output) {
  // Everything after the first line break. With no line break the result is "", so an empty output
  // compares as no rows.
  const std::size_t end = output.find('\n');
  return end == std::string::npos ? "" : output.substr(end + 1);
}

// Declared ahead so that each TEST_F can sit beside its cases. The function uses only Run, which
// is public for this reason.
void ExpectCases(BatchRun& run, const std::vector<Case>& cases);

// The window's default person, whose report is kDefault.
const std::string kPerson = "55,1,240,45,1,130,0,0";

// Line ends, quoting, delimiters and encodings, each paired with its expected rows. The semicolon
// case reads the age "55,4" as a decimal comma and still gets kDefault. In the sep= cases, and
// where --delimiter is given explicitly, the argument decides the delimiter over the file's own
// hints. A malformed record gets an empty id even when its id cell could be read.
std::vector<Case> CsvFormCases() {
  return {
      {"quoted fields",
       kHeader + "\n\"55\",\"1\",\"240\",\" 45 \",1,130,0,0\n",
       {},
       kAllOk,
       Rows({"1,ok," + kDefault})},
      {"crlf, bom, empty lines, no final line break",
       "\xEF\xBB\xBF" + kHeader + "\r\n\r\n" + kPerson + "\r\n\n" + kPerson,
       {},
       kAllOk,
       Rows({"1,ok," + kDefault, "2,ok," + kDefault})},
      {"semicolons with decimal commas",
       Delimited(kHeader, ';') + "\n55,4;1;240;45;1;130;0;0\n",
       {},
       kAllOk,
       Rows({"1,ok," + kDefault}),
       ';'},
      {"tabs, around quoted fields too",
       Delimited(kHeader + "\n" + kPerson + "\n55,\"1\",240,,\"1\",130,0,0\n", '\t'),
       {},
       kSomeNotOk,
       Rows({"1,ok," + kDefault, "2,missing:hdl" + kEmptyNumbers}),
       '\t'},
      {"more commas than semicolons in the header",
       "a,b,c;" + Delimited(kHeader, ';') + "\n" + "x,y,z;" + Delimited(kPerson, ';') + "\n",
       {"--delimiter", ";"},
       kAllOk,
       Rows({"1,ok," + kDefault}),
       ';'},
      {"a quoted line break and a doubled quote in an ignored column",
       "note," + kHeader + "\n\"two\nlines \"\"x\"\"\"," + kPerson + "\n",
       {},
       kAllOk,
       Rows({"1,ok," + kDefault})},
      {"fewer and more fields, an unclosed quote",
       kHeader + "\n55,1,240\n" + kPerson + ",9\n\"55,1,240,45,1,130,0,0\n",
       {},
       kSomeNotOk,
       Rows({"1,malformed" + kEmptyNumbers, "2,malformed" + kEmptyNumbers,
             "3,malformed" + kEmptyNumbers})},
      {"a quote closed too late gives its first line only",
       kHeader + "\n\"55,1,240,45,1,130,0,0\n" + kPerson + "\n\"55,1,240,45,1,130,0,0\n",
       {},
       kSomeNotOk,
       Rows({"1,malformed" + kEmptyNumbers, "2,ok," + kDefault, "3,malformed" + kEmptyNumbers})},
      {"lone-CR line ends, and a CRLF among them",
       kHeader + "\r" + kPerson + "\r\r" + kPerson + "\r\n" + kPerson,
       {},
       kAllOk,
       Rows({"1,ok," + kDefault, "2,ok," + kDefault, "3,ok," + kDefault})},
      {"a lone CR amid LF and CRLF line ends ends a line too",
       kHeader + "\n" + kPerson + "\r" + kPerson + "\n" + kPerson + "\r\n" + kPerson + "\r" +
           kPerson,
       {},
       kAllOk,
       Rows({"1,ok," + kDefault, "2,ok," + kDefault, "3,ok," + kDefault, "4,ok," + kDefault,
             "5,ok," + kDefault})},
      {"text after a closing quote joins the field: harmless in a note, no number in a cell",
       "note," + kHeader + "\n\"urgent\" per Dr. X," + kPerson +
           "\nx,\"55\"x,1,240,45,1,130,0,0\n" + "x,\"55\" ,1,240,45,1,130,0,0\n",
       {},
       kSomeNotOk,
       Rows({"1,ok," + kDefault, "2,not_a_number:age" + kEmptyNumbers, "3,ok," + kDefault})},
      {"malformed records get no id, whichever column it would have been",
       "id," + kHeader + "\nP1," + kPerson + ",0\nP2,55,1,240\nP3," + kPerson + "\n",
       {"--id", "id"},
       kSomeNotOk,
       Rows({"1,,malformed" + kEmptyNumbers, "2,,malformed" + kEmptyNumbers,
             "3,P3,ok," + kDefault})},
      {"UTF-16LE with its byte-order mark, tab-separated",
       Utf16(Delimited(kHeader + "\r\n" + kPerson + "\r\n", '\t'), false),
       {},
       kAllOk,
       Rows({"1,ok," + kDefault}),
       '\t'},
      {"UTF-16BE with its byte-order mark",
       Utf16(kHeader + "\n" + kPerson + "\n", true),
       {},
       kAllOk,
       Rows({"1,ok," + kDefault})},
      {"a windows-1250 header, its ids read into UTF-8",
       "jm\xE9no," + kHeader +
           "\n\x8A"
           "ediv\xFD," +
           kPerson + "\n",
       {"--id", "jm\u00E9no"},
       kAllOk,
       Rows({"1,\u0160ediv\u00FD,ok," + kDefault})},
      {"a windows-1250 file with a plain ASCII header: the rows after it decide, so codes match",
       kHeader + "\n55,mu\x9E,240,45,1,130,0,0\n55,\x9E" + "ena,240,45,1,130,0,0\n",
       {"--sex-codes", "muž,žena"},
       kAllOk,
       Rows({"1,ok," + kDefault, "2,ok," + kWoman})},
      {"a UTF-8 letter cut by the end of the block that decides the encoding is no fault",
       "id," + kHeader + "\n" + std::string(kvo::batch::kEncodingBlockBytes - 1, 'x') + "č," +
           kPerson + "\n",
       {"--id", "id"},
       kAllOk,
       Rows({"1," + std::string(kvo::batch::kEncodingBlockBytes - 1, 'x') + "č,ok," + kDefault})},
      {"--encoding windows-1250 for a UTF-8 header",
       "id," + kHeader + "\n\xE8\xED\xF2," + kPerson + "\n",
       {"--id", "id", "--encoding", "windows-1250"},
       kAllOk,
       Rows({"1,\u010D\u00ED\u0148,ok," + kDefault})},
      {"a note's quote left open meets an inch mark three lines on: no record merges them",
       "id,note," + kHeader + "\n1,\"refuses statins," + kPerson + "\n2,," + kPerson + "\n3,," +
           kPerson + "\n4,height 6'2\",55,2,240,45,1,130,0,0\n",
       {"--id", "id"},
       kSomeNotOk,
       Rows({"1,,malformed" + kEmptyNumbers, "2,2,ok," + kDefault, "3,3,ok," + kDefault,
             "4,4,ok," + kWoman})},
      {"Excel's sep= line, after a byte-order mark, sets the delimiter and is no header",
       "\xEF\xBB\xBFsep=;\r\n" + Delimited(kHeader + "\r\n" + kPerson + "\r\n", ';'),
       {},
       kAllOk,
       Rows({"1,ok," + kDefault}),
       ';'},
      {"an explicit --delimiter wins over the sep= line",
       "sep=;\n" + kHeader + "\n" + kPerson + "\n",
       {"--delimiter", ","},
       kAllOk,
       Rows({"1,ok," + kDefault})},
      {"--encoding iso-8859-2: the names and the word sex codes read right",
       "jm\xE9no," + kHeader +
           "\n\xA9\xBB"
           "astn\xFD,55,mu\xBE,240,45,1,130,0,0\n",
       {"--id", "jm\u00E9no", "--encoding", "iso-8859-2", "--sex-codes", "mu\u017E,\u017Eena"},
       kAllOk,
       Rows({"1,\u0160\u0165astn\u00FD,ok," + kDefault})},
      {"--encoding latin1 and windows-1252",
       "name," + kHeader + "\nH\xE9l\xE8ne \x80," + kPerson + "\n",
       {"--id", "name", "--encoding", "windows-1252"},
       kAllOk,
       Rows({"1,H\u00E9l\u00E8ne \u20AC,ok," + kDefault})},
      {"--encoding latin1 maps each byte to its own code point",
       "name," + kHeader + "\nH\xE9l\xE8ne," + kPerson + "\n",
       {"--id", "name", "--encoding", "latin1"},
       kAllOk,
       Rows({"1,H\u00E9l\u00E8ne,ok," + kDefault})},
      {"an id column named exactly wins over one that differs in case",
       "ID,id," + kHeader + "\nA,b," + kPerson + "\n",
       {"--id", "ID"},
       kAllOk,
       Rows({"1,A,ok," + kDefault})},
      {"a sex cell 1.0 is the code 1",
       kHeader + "\n55,1.0,240,45,1,130,0,0\n55,2.0,240,45,1,130,0,0\n",
       {},
       kAllOk,
       Rows({"1,ok," + kDefault, "2,ok," + kWoman})},
      {"a stray quote inside a cell swallows no line",
       kHeader + "\n5\"5,1,240,45,1,130,0,0\n" + kPerson + "\n",
       {},
       kSomeNotOk,
       Rows({"1,not_a_number:age" + kEmptyNumbers, "2,ok," + kDefault})},
  };
}

// Every case runs even if an earlier one fails, and SCOPED_TRACE names the failing one.
TEST_F(BatchRun, CsvForms) {
  ExpectCases(*this, CsvFormCases());
}

// A study file of 2,000 patients, a note's quote left open in row 10 and an inch mark
// in row 1990. Every line keeps its row, and only row 10 is not ok.
TEST_F(BatchRun, AStrayQuoteInALongFileMergesNoPatients) {
  // The input and the expected body are built in one loop. Row 10's note opens a quote that never
  // closes, and row 1990 has a quote in mid-field. Only row 10 may be malformed, so its expected
  // id is empty. Every other row repeats its number as both the row and the id.
  std::string input = "id,note," + kHeader + "\n", expected;
  for (int row = 1; row <= 2000; ++row) {
    const std::string id = std::to_string(row);
    const std::string note = row == 10 ? "\"refuses statins" : row == 1990 ? "6'2\"" : "";
    input += id + "," + note + "," + kPerson + "\n";
    expected += row == 10 ? id + ",,malformed" + kEmptyNumbers + "\n"
                          : id + "," + id + ",ok," + kDefault + "\n";
  }
  // With --id the id column comes right after the row number, which is why the expected rows read
  // "id,id,ok".
  const Result result = Run(input, {"--id", "id"});
  EXPECT_EQ(result.exitCode, kSomeNotOk);
  EXPECT_EQ(Body(result.output), expected);
}

// A true quoted line break is read as one, and named: the summary says which records span
// which of the file's lines.
TEST(InputReader, NamesTheRecordsThatSpanLines) {
  // The input file is named with the process id, like the fixture's folder.
  const fs::path path = fs::temp_directory_path() / ("spanning_" + std::to_string(::getpid()));
  std::string input = "note,age\n\"a\nb\",1\n\n";
  for (int record = 2; record <= 12; ++record) input += "\"c\n\nd\",2\n";
  std::ofstream(path, std::ios::binary) << input;
  kvo::batch::InputReader reader(path.string());
  reader.ReadHeader();
  // The reader is drained to the end, so the counts cover every record and not just those read so
  // far.
  while (reader.Next()) {
  }
  fs::remove(path);
  EXPECT_EQ(reader.SpanningCount(), 12u);
  // The summary names the first ten spanning records and counts the rest, so it ends "and 2 more".
  EXPECT_EQ(kvo::batch::SpanningLine(reader.SpanningRecords(), reader.SpanningCount()),
            "notice: 12 records span lines, read as quoted line breaks: record 1 spans lines 2-3, "
            "record 2 lines 5-7, record 3 lines 8-10, record 4 lines 11-13, record 5 lines "
            "14-16, record 6 lines 17-19, record 7 lines 20-22, record 8 lines 23-25, record 9 "
            "lines 26-28, record 10 lines 29-31 and 2 more");
}

// A row of the default person with one cell replaced.
std::string With(InputField field, const std::string& cell) {
  // The default person's cells in InputField order, so the enum's value picks the cell. For
  // example, With(kHDL, "") empties hdl: "55,1,240,,1,130,0,0".
  std::vector<std::string> cells = {"55", "1", "240", "45", "1", "130", "0", "0"};
  cells[static_cast<std::size_t>(field)] = cell;
  std::string row;
  for (const std::string& c : cells) row += c + ",";
  // Drops the comma left after the last cell.
  row.pop_back();
  return row;
}

// The rules for reading one cell. A blank, ".", or a known missing text such as NA, NULL or NaN,
// in any case and trimmed, is missing. "NAN1" and "-" are not numbers. "-9" is only missing when
// --na names it, and "-9.0" still reads below one, so --na codes match as text.
std::vector<Case> CellRuleCases() {
  using enum InputField;
  const std::string none = kEmptyNumbers;
  // In the 16-bit case, 32767.4 rounds to 32767 and passes, while 32767.5 rounds to 32768 and is
  // out of range. -32768.5 rounds to the even -32768, which is in range but below one. -32768.6
  // gives -32769, which is out of range.
  return {
      {"empty and blank cells",
       kHeader + "\n" + With(kHDL, "") + "\n" + With(kLVH, " \t") + "\n",
       {},
       kSomeNotOk,
       Rows({"1,missing:hdl" + none, "2,missing:lvh" + none})},
      {"text, trailing text, exponents and commas are no numbers",
       kHeader + "\n" + With(kChol, "abc") + "\n" + With(kChol, "240 mg") + "\n" +
           With(kSBP, "1e3") + "\n" + With(kAge, "\"55,4\"") + "\n",
       {},
       kSomeNotOk,
       Rows({"1,not_a_number:tc" + none, "2,not_a_number:tc" + none, "3,not_a_number:sbp" + none,
             "4,not_a_number:age" + none})},
      {"signs, spaces and a lone point",
       kHeader + "\n" + With(kAge, " +55 ") + "\n" + With(kAge, ".") + "\n" + With(kAge, "-") +
           "\n",
       {},
       kSomeNotOk,
       Rows({"1,ok," + kDefault, "2,missing:age" + none, "3,not_a_number:age" + none})},
      {"the missing values of R, SPSS, SAS and Stata, trimmed and in any case",
       kHeader + "\n" + With(kAge, "NA") + "\n" + With(kGender, " n/a ") + "\n" +
           With(kChol, "NULL") + "\n" + With(kHDL, "nan") + "\n" + With(kSBP, "NaN") + "\n" +
           With(kLVH, "\"NA\"") + "\n" + With(kAge, "NAN1") + "\n" + With(kAge, "-9") + "\n",
       {},
       kSomeNotOk,
       Rows({"1,missing:age" + none, "2,missing:sex" + none, "3,missing:tc" + none,
             "4,missing:hdl" + none, "5,missing:sbp" + none, "6,missing:lvh" + none,
             "7,not_a_number:age" + none, "8,below_one:age" + none})},
      {"--na adds a study's own codes, numbers too",
       kHeader + "\n" + With(kAge, "-9") + "\n" + With(kSBP, "999") + "\n" + With(kHDL, "Chybí") +
           "\n" + With(kHDL, "-9.0") + "\n",
       {"--na", "-9,999,CHYBÍ"},
       kSomeNotOk,
       Rows({"1,missing:age" + none, "2,missing:sbp" + none, "3,missing:hdl" + none,
             "4,below_one:hdl" + none})},
      {"missing texts among word sex codes",
       kHeader + "\n" + With(kGender, "NA") + "\n" + With(kGender, "-9") + "\n" +
           With(kGender, "x") + "\n" + With(kGender, "m") + "\n",
       {"--na=-9", "--sex-codes", "M,F"},
       kSomeNotOk,
       Rows({"1,missing:sex" + none, "2,missing:sex" + none, "3,out_of_range:sex" + none,
             "4,ok," + kDefault})},
      {"R's logicals TRUE and FALSE in the yes/no columns, in any case; T, F and yes are not",
       kHeader + "\n55,1,240,45,TRUE,130,FALSE,false\n" + With(kAge, "TRUE") + "\n" +
           With(kSmoking, "T") + "\n" + With(kDM, "yes") + "\n",
       {},
       kSomeNotOk,
       Rows({"1,ok," + kDefault, "2,not_a_number:age" + none, "3,not_a_number:smoking" + none,
             "4,not_a_number:diabetes" + none})},
      {"decimal commas with a tab, as a Czech Excel's Unicode text; --decimal-point turns them off",
       Utf16(Delimited(kHeader, '\t') + "\r\n55,4\t1\t6,2\t1,16\t1\t130\t0\t0\r\n", false),
       {"--chol-unit", "mmol"},
       kAllOk,
       Rows({"1,ok," + kDefault}),
       '\t'},
      {"--decimal-point for a tab-separated file",
       Delimited(kHeader + "\n55.4,1,240,45,1,130,0,0\n", '\t') +
           "55,4\t1\t240\t45\t1\t130\t0\t0\n",
       {"--decimal-point"},
       kSomeNotOk,
       Rows({"1,ok," + kDefault, "2,not_a_number:age" + none}),
       '\t'},
      {"--decimal-comma for a comma-separated file, with the cell quoted",
       kHeader + "\n\"55,4\",1,240,45,1,130,0,0\n",
       {"--decimal-comma"},
       kAllOk,
       Rows({"1,ok," + kDefault})},
      {"the first failing cell in the window's order",
       kHeader + "\nx,1,240,45,1,130,0,\n55,1,240,x,1,130,0,\n",
       {},
       kSomeNotOk,
       Rows({"1,not_a_number:age" + none, "2,not_a_number:hdl" + none})},
      {"the 16-bit limits",
       kHeader + "\n" + With(kSBP, "32767.4") + "\n" + With(kSBP, "32767.5") + "\n" +
           With(kAge, "-32768.5") + "\n" + With(kAge, "-32768.6") + "\n",
       {},
       kSomeNotOk,
       Rows({"1,ok,0.88048375,0.90694,0.9234424,0.934918,0.943436,0.056022458,15.977,16.68827,"
             "5.8516493,156.45917",
             "2,out_of_range:sbp" + none, "3,below_one:age" + none, "4,out_of_range:age" + none})},
      {"below one, and no finite result",
       kHeader + "\n" + With(kHDL, "0") + "\n" + With(kChol, "0.4") + "\n" + With(kSBP, "-5") +
           "\n32767,2,240,45,1,130,0,0\n",
       {},
       kSomeNotOk,
       Rows({"1,below_one:hdl" + none, "2,below_one:tc" + none, "3,below_one:sbp" + none,
             "4,no_result" + none})},
      {"window rules: the leading number, and 0 for none",
       kHeader + "\n" + With(kAge, "55 let") + "\n" + With(kAge, "\"55,9\"") + "\n" +
           With(kLVH, "") + "\n" + With(kHDL, "abc") + "\n" + With(kSBP, "mm") + "\n",
       {"--window-rules"},
       kSomeNotOk,
       Rows({"1,ok," + kDefault, "2,ok," + kDefault, "3,ok," + kDefault, "4,below_one:hdl" + none,
             "5,below_one:sbp" + none})},
      {"a sex other than 1 or 2, and yes-no values other than 0 or 1; a code is a whole number",
       kHeader + "\n" + With(kGender, "0") + "\n" + With(kGender, "3") + "\n" +
           With(kGender, "-1") + "\n" + With(kSmoking, "20") + "\n" + With(kDM, "2") + "\n" +
           With(kLVH, "5") + "\n" + With(kSmoking, "-1") + "\n" + With(kGender, "1.4") + "\n" +
           With(kSmoking, "0.6") + "\n" + With(kGender, "1.0") + "\n",
       {},
       kSomeNotOk,
       Rows({"1,out_of_range:sex" + none, "2,out_of_range:sex" + none, "3,out_of_range:sex" + none,
             "4,out_of_range:smoking" + none, "5,out_of_range:diabetes" + none,
             "6,out_of_range:lvh" + none, "7,out_of_range:smoking" + none,
             "8,out_of_range:sex" + none, "9,out_of_range:smoking" + none, "10,ok," + kDefault})},
      {"a code check is a cell check: the first failing column wins",
       kHeader + "\n55,3,240,,1,130,0,0\n55,1,240,,5,130,0,0\n55,1,240,45,7,130,x,0\n",
       {},
       kSomeNotOk,
       Rows(
           {"1,out_of_range:sex" + none, "2,missing:hdl" + none, "3,out_of_range:smoking" + none})},
      {"window rules keep any code, as the window does",
       kHeader + "\n" + With(kGender, "0") + "\n" + With(kSmoking, "20") + "\n",
       {"--window-rules"},
       kAllOk,
       // Code 0 takes the female equation with the male lines; smoking 20 is a number to it.
       Rows({"1,ok,0.047365356,0.07571418,0.10505738,0.13486895,0.16481306,0.024099296,15.977,"
             "5.5963855,0.84414434,51.7407",
             "2,ok,0.883467,0.90812117,0.9235956,0.9344228,0.9425074,0.056022458,15.977,16.679432,"
             "5.8485494,156.39433"})},
  };
}

// Each cell rule is checked against the exact status and report text of its row.
TEST_F(BatchRun, CellRules) {
  ExpectCases(*this, CellRuleCases());
}

// Halves go to the even neighbour, as in the window: 54.5 reads 54 and 55.5 reads 56.
TEST_F(BatchRun, HalvesRoundToEven) {
  using enum InputField;
  // The whole outputs must match byte for byte. So 54.5 must read as 54, 55.5 as 56, and 44.5 as
  // 44.
  const Result halves = Run(kHeader + "\n" + With(kAge, "54.5") + "\n" + With(kAge, "55.5") + "\n" +
                                With(kHDL, "44.5") + "\n",
                            {});
  const Result whole = Run(
      kHeader + "\n" + With(kAge, "54") + "\n" + With(kAge, "56") + "\n" + With(kHDL, "44") + "\n",
      {});
  EXPECT_EQ(halves.exitCode, kAllOk);
  EXPECT_EQ(halves.output, whole.output);
}

// The window's rules know no missing texts and no logicals: NA and TRUE read as 0, as the
// window reads a field without a leading number.
TEST_F(BatchRun, WindowRulesReadMissingTextsAndLogicalsAsZero) {
  using enum InputField;
  // Under --window-rules, TRUE and NA must give the same rows as 0 does.
  const Result words = Run(kHeader + "\n" + With(kSmoking, "TRUE") + "\n" + With(kDM, "NA") + "\n",
                           {"--window-rules"});
  const Result zeros =
      Run(kHeader + "\n" + With(kSmoking, "0") + "\n" + With(kDM, "0") + "\n", {"--window-rules"});
  EXPECT_EQ(words.exitCode, kAllOk);
  EXPECT_EQ(words.output, zeros.output);
}

// Options for mapping columns, ids, units, sex codes and delimiters. `texts` holds the thirteen
// text-box cells that --texts appends after the ten numbers, starting with their own comma. A row
// with no report gets thirteen empty cells instead. Under ';', Delimited also turns the points in
// `texts` into commas.
std::vector<Case> OptionCases() {
  const std::string texts =
      ",7.4 %,11.3 %,15.3 %,19.2 %,23.0 %,5.6 %,16.0 %,19.2 %,3.4 krát ,1.2 krát ,59.2 let  ,"
      "55 let      ,Pravděpodobnost infarktu behem prístích 10 let je 19.2%";
  return {
      {"--column in any case and spacing, --set for a missing column",
       "Age, SEX ,TotChol,hdl,smoking,SysBP,diabetes\n55,1,240,45,1,130,0\n",
       {"--column", "tc=TOTCHOL", "--column", "sbp= sysbp", "--set", "lvh=0"},
       kAllOk,
       Rows({"1,ok," + kDefault})},
      {"--column in Czech, without regard to the case of its letters",
       "VĚK,Pohlaví,tc,hdl,smoking,sbp,diabetes,lvh\n" + kPerson + "\n",
       {"--column", "age=věk", "--column", "sex=POHLAVÍ"},
       kAllOk,
       Rows({"1,ok," + kDefault})},
      {"--id, quoted where it must be",
       "id," + kHeader + "\n\"Novák, Jan\"," + kPerson + "\n\"a\"\"b\"," + kPerson + "\n",
       {"--id", "ID"},
       kAllOk,
       Rows({"1,\"Novák, Jan\",ok," + kDefault, "2,\"a\"\"b\",ok," + kDefault})},
      {"--id in windows-1250 in a file whose header is plain ASCII comes out as UTF-8",
       "id," + kHeader +
           "\nNov\xE1k \x8A"
           "mid," +
           kPerson + "\n",
       {"--id", "id"},
       kAllOk,
       Rows({"1,Novák Šmid,ok," + kDefault})},
      {"--chol-unit mmol",
       kHeader + "\n55,1,6.2,1.16,1,130,0,0\n55,1,6.2,,1,130,0,0\n",
       {"--chol-unit", "mmol"},
       kSomeNotOk,
       Rows({"1,ok," + kDefault, "2,missing:hdl" + kEmptyNumbers})},
      {"--sex-codes 1,0: the women coded 0 get the female equation and the female average",
       kHeader + "\n" + kPerson + "\n55,0,240,45,1,130,0,0\n55,2,240,45,1,130,0,0\n",
       {"--sex-codes", "1,0"},
       kSomeNotOk,
       Rows({"1,ok," + kDefault, "2,ok," + kWoman, "3,out_of_range:sex" + kEmptyNumbers})},
      {"--sex-codes in words, trimmed and without regard to case",
       kHeader + "\n55, m ,240,45,1,130,0,0\n55,F,240,45,1,130,0,0\n55,x,240,45,1,130,0,0\n" +
           "55,,240,45,1,130,0,0\n",
       {"--sex-codes", "M,f"},
       kSomeNotOk,
       Rows({"1,ok," + kDefault, "2,ok," + kWoman, "3,out_of_range:sex" + kEmptyNumbers,
             "4,missing:sex" + kEmptyNumbers})},
      {"--sex-codes in Czech words",
       kHeader + "\n55,MUŽ,240,45,1,130,0,0\n55,Žena,240,45,1,130,0,0\n",
       {"--sex-codes", "muž,žena"},
       kAllOk,
       Rows({"1,ok," + kDefault, "2,ok," + kWoman})},
      {"--delimiter ' ' for R's write.table, quoted names and all",
       std::string("\"age\" \"sex\" \"tc\" \"hdl\" \"smoking\" \"sbp\" \"diabetes\" \"lvh\"\n") +
           "55 1 240 45 1 130 0 0\n55 1 240 45 1 130 0 0 \n",
       {"--delimiter", " "},
       kSomeNotOk,
       Rows({"1,ok," + kDefault, "2,malformed" + kEmptyNumbers}),
       ' '},
      {"--texts",
       kHeader + "\n" + kPerson + "\n55,1,240,0,1,130,0,0\n",
       {"--texts"},
       kSomeNotOk,
       Rows(
           {"1,ok," + kDefault + texts, "2,below_one:hdl" + kEmptyNumbers + std::string(13, ',')})},
      {"--texts with decimal commas",
       Delimited(kHeader + "\n" + kPerson + "\n", ';'),
       {"--texts"},
       kAllOk,
       Rows({"1,ok," + kDefault + texts}),
       ';'},
  };
}

// The option cases run through the same ExpectCases loop as the other tables.
TEST_F(BatchRun, Options) {
  ExpectCases(*this, OptionCases());
}

TEST_F(BatchRun, OutputHeaderNamesTheIdAndTheTextBoxes) {
  // A header with no records gives only the output header and still exits with kAllOk.
  const Result result = Run("RandID," + kHeader + "\n", {"--id", "randid", "--texts"});
  EXPECT_EQ(result.exitCode, kAllOk);
  // The id column keeps the file's spelling "RandID" even though --id named it "randid". The
  // thirteen text columns follow infarct_age.
  EXPECT_EQ(result.output,
            "row,RandID,status,p4,p6,p8,p10,p12,p10_ideal,avg_pct,rel_ideal,rel_avg,infarct_age,"
            "txtProbCHD_0,txtProbCHD_1,txtProbCHD_2,txtProbCHD_3,txtProbCHD_4,txtProbCHD_5,"
            "txtProbCHD_6,txtProbCHD_7,txtProbCHD_8,txtProbCHD_9,txtVorlek,txtAge2,txtCHDRisk\n");
}

// A header or an option that cannot serve ends the run before any output file exists.
TEST_F(BatchRun, UnusableHeaderOrOptionsWriteNoFile) {
  // Each pair is an input and arguments that must end in kFailed before any output file exists.
  // They include a missing hdl column, a column named twice, conflicting --column and --set
  // options, bad sex codes, and ids that clash with output columns. They also include an empty
  // file, an unclosed quote in the header, a first record over kMaxRecordBytes, and an unknown
  // encoding.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"age,sex,tc,smoking,sbp,diabetes,lvh\n", {}},
      {"Age," + kHeader.substr(4) + ",AGE\n", {}},
      {"age,sex,TOTCHOL,hdl,smoking,sbp,diabetes,lvh\n",
       {"--column", "tc=TOTCHOL", "--column", "hdl=TOTCHOL"}},
      {kHeader + "\n", {"--column", "weight=W"}},
      {kHeader + "\n", {"--column", "tc"}},
      {kHeader + "\n", {"--set", "lvh=ano"}},
      {kHeader + "\n", {"--set", "age=40000"}},
      {kHeader + "\n", {"--set", "lvh=0"}},
      {kHeader + "\n", {"--set", "sex=3"}},
      {"A1,A2,sex,tc,hdl,smoking,sbp,diabetes,lvh\n", {"--column", "age=A1", "--column", "age=A2"}},
      {"A1,sex,tc,hdl,smoking,sbp,diabetes\n",
       {"--set", "lvh=0", "--set", "lvh=1", "--column", "age=A1"}},
      {"A1,sex,tc,hdl,smoking,sbp,diabetes,lvh\n", {"--column", "age=A1", "--set", "age=70"}},
      {kHeader + "\n", {"--sex-codes", "M"}},
      {kHeader + "\n", {"--sex-codes", "m,M"}},
      {kHeader + "\n", {"--sex-codes", "1,1.0"}},
      {kHeader + "\n", {"--sex-codes", "1.5,2"}},
      {kHeader + "\n", {"--sex-codes", "1,F"}},
      {"p10," + kHeader + "\n", {"--id", "p10"}},
      {"row," + kHeader + "\n", {"--id", "row"}},
      {"txtAge2," + kHeader + "\n", {"--id", "txtAge2", "--texts"}},
      {kHeader + "\n", {"--id", "patient"}},
      {kHeader + "\n", {"--delimiter", "|"}},
      {kHeader + "\n", {"--chol-unit", "g"}},
      {"", {}},
      {"\"age,sex\n", {}},
      {std::string(kvo::batch::kMaxRecordBytes + 1, 'a') + "\n" + kHeader + "\n", {}},
      {kHeader + ",\"note\n" + kPerson + ",x\n" + kPerson + ",x\"\n", {}},
      {kHeader + "\n", {"--encoding", "koi8-r"}},
  };
  for (const auto& [input, args] : cases) {
    // Labels a failure with the input and the first argument, since one loop covers every case.
    SCOPED_TRACE(input + (args.empty() ? "" : " " + args[0]));
    const Result result = Run(input, args);
    EXPECT_EQ(result.exitCode, kFailed);
    // Run removes out.csv before each run, so this check sees only the current run's file.
    EXPECT_FALSE(fs::exists(dir_ / "out.csv"));
  }
}

// Under --window-rules a row's report is the window's for the same eight texts: the same
// numbers to the last bit, and the same thirteen texts.
TEST_F(BatchRun, RowsReportWhatTheWindowShowsForTheSameTexts) {
  // Texts that only --window-rules accepts, such as "70 let", "300 mg", "24.5", sex code 3 and "
  // 80 ". Each is checked against the window's own report for the same eight texts.
  const std::vector<std::array<std::string, kvo::kInputFieldCount>> people = {
      {"55", "1", "240", "45", "1", "130", "0", "0"},
      {"62", "2", "280", "38", "0", "165", "1", "1"},
      {"24.5", "2", "180", "60", "0", "110", "0", "0"},
      {"70 let", "1", "300 mg", "30", "1", "190", "1", "1"},
      {"40", "3", "200", "50", "1", "120", "0", "0"},
      {" 80 ", "1", "150", "90", "0", "95", "0", "0"}};
  std::string input = kHeader + "\n";
  for (const auto& person : people) {
    // Quoting every cell keeps its spaces and text unchanged, so the tool reads the same strings
    // as CalcRiskReport.
    for (const std::string& cell : person) input += "\"" + cell + "\",";
    // Turns the last cell's trailing comma into the end of the line.
    input.back() = '\n';
  }
  const Result result = Run(input, {"--window-rules", "--texts"});
  ASSERT_EQ(result.exitCode, kAllOk);
  std::istringstream lines(Body(result.output));
  for (const auto& person : people) {
    SCOPED_TRACE(person[0] + " " + person[1]);
    std::string line, scratch;
    std::getline(lines, line);
    std::vector<std::string_view> cells;
    // The window's report for the same texts, with "." as the decimal point.
    const auto report = kvo::CalcRiskReport(person, ".");
    const bool split = kvo::batch::SplitRecord(line, ',', cells, scratch);
    // Twenty-five cells: the row and the status, ten numbers, and thirteen texts.
    EXPECT_TRUE(split && cells.size() == 2u + 10u + 13u) << line;
    EXPECT_TRUE(report.has_value());
    // A line with the wrong shape is skipped, so the cell indexes below stay in range.
    if (!split || cells.size() != 2u + 10u + 13u || !report) continue;
    for (std::size_t i = 0; i < report->texts.size(); ++i) {
      // The texts start after row, status and the ten numbers, at cell 12.
      EXPECT_EQ(cells[12 + i], report->texts[i].text) << report->texts[i].box;
    }
    // p10 is the fraction whose percentage the window shows in txtProbCHD_3.
    float p10 = 0;
    // Cell 5 is p10, since row, status, p4, p6 and p8 come first. For example, 0.19199498 gives
    // 19.199498, which is shown as "19.2 %", the fourth text.
    std::from_chars(cells[5].data(), cells[5].data() + cells[5].size(), p10);
    EXPECT_EQ(kvo::FormatFixed(100.0f * p10, "#0.0", ".") + " %", report->texts[3].text);
  }
}

// A run sets its signal handling for its own time only: an embedding program (as this test
// is) finds its handlers and its blocked SIGPIPE as it left them, after a run that wrote its
// file and after one that failed to.
TEST_F(BatchRun, LeavesTheSignalHandlingAsItFoundIt) {
  // The three ending signals, plus SIGPIPE, which the test also blocks.
  constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
  struct sigaction own{}, saved[std::size(kSignals)];
  // A captureless lambda converts to a plain handler pointer. It differs from the default action,
  // so any reset made by the run would show up.
  own.sa_handler = [](int) {};
  sigemptyset(&own.sa_mask);
  // Installs the test's handler and keeps the previous ones in `saved`, so they can be put back at
  // the end.
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &own, &saved[i]);
  sigset_t pipe, savedMask;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  // Blocks SIGPIPE and keeps the earlier mask, so it can be restored at the end.
  pthread_sigmask(SIG_BLOCK, &pipe, &savedMask);

  EXPECT_EQ(Run(kHeader + "\n" + kPerson + "\n", {}).exitCode, kAllOk);
  // The output path is the test's folder itself, so this run is expected to fail, with kFailed.
  kvo::batch::Options intoAFolder;
  intoAFolder.input = (dir_ / "in.csv").string();
  intoAFolder.output = dir_.string();
  intoAFolder.quiet = true;
  EXPECT_EQ(kvo::batch::RunBatch(intoAFolder), kFailed);

  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction now{};
    // A single call puts the saved handler back and reads the current one into `now`, which is
    // then checked.
    sigaction(kSignals[i], &saved[i], &now);
    EXPECT_EQ(now.sa_handler, own.sa_handler) << strsignal(kSignals[i]);
  }
  sigset_t mask;
  // Restores the earlier mask and reads the current one, which must still block SIGPIPE.
  pthread_sigmask(SIG_SETMASK, &savedMask, &mask);
  EXPECT_TRUE(sigismember(&mask, SIGPIPE));
}

// Compares only the body after the header. The expected rows are converted to the case's delimiter
// before the comparison.
void ExpectCases(BatchRun& run, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = run.Run(c.input, c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(Body(result.output), Delimited(c.rows, c.delimiter));
  }
}

}  // namespace

/*
 * Compares the exact bytes the report writers print for small document trees in JSON, text and
 * no-output modes. Most tests build an Object, pass it to writeDocument inside a captured output
 * run and check the whole string; JSON output is often parsed as well, which checks structure
 * apart from layout. The writers and the output path are process-wide state, so the fixture puts
 * mode, page settings, collected text and failure flag back around each test. Printing can change
 * the tree: a trailing "&" is removed from the member name itself, which matters whenever one tree
 * is printed twice.
 */
#include <gtest/gtest.h>

#include "hwsim/Json.h"
#include <cstdio>
#include <string>
#include <vector>

#include "cli/services/ReportOutput.h"
#include "cli/services/ReportWriters.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

using json::Array;
using json::Object;
using json::TrivialType_T;
using json::UnknownElement;
using Text = TrivialType_T<std::string>;
using Integer = TrivialType_T<long>;
using Number = TrivialType_T<double>;

// Puts the output path into a known state for each test.
class WriterTest : public ::testing::Test {
protected:
    // The reset runs on both sides of a test, so a test neither inherits a mode or leftover text
    // nor leaves its own behind for other suites in the same process.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        // Declared before the calls below so that whatever ending a run prints lands in this
        // capture and not in the test log.
        StdoutCapture discard;
        endOutputRun();
        // getActiveWriter picks the writer from this mode, so a test that sets no mode gets the
        // text writer.
        setOutputMode(kOutputModeText);
        setOutputPageLines(0);
        setOutputLineCount(0);
        setOutputToFile(false);
        (void)closeOutputFile();  // a test's failed close is cleared with the flag next
        // The object form of writeDocument keeps text collected before it as part of the document,
        // so leftovers from one test would show up at the front of the next one's JSON.
        collectedJsonText().clear();
        setOutputWriteFailed(false);
        // The first call builds the static output module, and that constructor is what resets the
        // output buffer. Later calls find the module built and change nothing.
        initOutput();
    }

    // One run holding the given documents, as the command driver makes it.
    static std::string printRun(int mode, std::initializer_list<const Object*> documents) {
        // The mode is read again at each writeDocument, so it is set once, ahead of the whole run.
        // In JSON mode the run also puts the "Controllers" wrapper around the documents.
        setOutputMode(mode);
        StdoutCapture out;
        beginOutputRun();
        // The list holds pointers, so the caller's own trees are printed and a test can look for
        // renamed members in them afterwards.
        for (const Object* d : documents)
            writeDocument(*d);
        // Ending the run must come before finish(), because the closing part of the JSON wrapper
        // belongs to the expected output.
        endOutputRun();
        return out.finish();
    }

    // Taking the address also works for a temporary such as workedExample(): it lives until the
    // end of the caller's full expression, after the run has finished.
    static std::string printText(const Object& document) { return printRun(kOutputModeText, {&document}); }

    // The document alone, without the run's wrapper.
    static std::string printJsonDocument(const Object& document) {
        std::string run = printRun(kOutputModeJson, {&document});
        const std::string opening = "{\n\"Controllers\":[\n";
        const std::string closing = "\n]\n}\n";
        // These are EXPECT checks because the ASSERT forms return without a value and cannot be
        // used in a function that returns a string.
        EXPECT_EQ(run.substr(0, opening.size()), opening);
        EXPECT_EQ(run.substr(run.size() - closing.size()), closing);
        // The parser also rejects malformed UTF-8, so this checks the writer's escaping as well as
        // the brackets and commas of the whole run.
        EXPECT_TRUE(nlohmann::json::accept(run)) << run;
        // For an empty object the run is 25 characters: 18 of opening, "{}" and 5 of closing, so
        // 25 - 18 - 5 = 2 characters are returned.
        return run.substr(opening.size(), run.size() - opening.size() - closing.size());
    }
};

// Two scalars and an array of two objects with the same member names: the smallest tree that
// exercises plain lines and a table in text mode, and two levels of nesting in JSON. Members print
// in the order they are added here.
Object workedExample() {
    Object first;
    first["EID:Slt"] = Text("252:0");
    first["Size"] = Text("100 GB");
    Object second;
    second["EID:Slt"] = Text("252:1");
    second["Size"] = Text("2 TB");
    Array drives;
    drives.insert(first);
    drives.insert(second);
    Object root;
    root["Controller"] = Integer(0);
    root["Status"] = Text("Success");
    root["Drives"] = drives;
    return root;
}

TEST_F(WriterTest, WorkedExampleInJsonMode) {
    Object root = workedExample();
    std::string out = printRun(kOutputModeJson, {&root});
    // The comma stands at the end of a line because each member after the first starts with ",\n"
    // and its tabs, while the closing bracket starts with "\n" alone. That is why no comma follows
    // the last member.
    EXPECT_EQ(out,
              "{\n"
              "\"Controllers\":[\n"
              "{\n"
              "\t\"Controller\" : 0,\n"
              "\t\"Status\" : \"Success\",\n"
              "\t\"Drives\" : [\n"
              "\t\t{\n"
              "\t\t\t\"EID:Slt\" : \"252:0\",\n"
              "\t\t\t\"Size\" : \"100 GB\"\n"
              "\t\t},\n"
              "\t\t{\n"
              "\t\t\t\"EID:Slt\" : \"252:1\",\n"
              "\t\t\t\"Size\" : \"2 TB\"\n"
              "\t\t}\n"
              "\t]\n"
              "}\n"
              "]\n"
              "}\n");
    nlohmann::json parsed = nlohmann::json::parse(out);
    EXPECT_EQ(parsed["Controllers"][0]["Drives"][1]["Size"], "2 TB");
    EXPECT_EQ(parsed["Controllers"][0]["Controller"], 0);
}

TEST_F(WriterTest, WorkedExampleInTextMode) {
    // Column widths are the longest of header and cells: 7 for "EID:Slt" and 6 for "100 GB". With
    // a gap of 1 after each column the rule is 8 + 7 = 15 dashes. "Size" is right-aligned because
    // of its header name, although its cells are texts. The last blank line is the newline that
    // ends the "Drives" member.
    EXPECT_EQ(printText(workedExample()),
              "Controller = 0\n"
              "Status = Success\n"
              "\n"
              "Drives :\n"
              "======\n"
              "\n"
              "---------------\n"
              "EID:Slt   Size \n"
              "---------------\n"
              "252:0   100 GB \n"
              "252:1     2 TB \n"
              "---------------\n"
              "\n");
}

// Well-formed UTF-8 prints as it is and reads back as the same text; a byte
// of 0x80 and above that starts no well-formed sequence is escaped and reads
// back as the code point of its value.
TEST_F(WriterTest, JsonEscapesTextsAndNames) {
    struct Case {
        std::string raw;
        std::string escaped;
        std::string parsed;  // the text a JSON parser reads back
    };
    const Case cases[] = {
        {"a\"b\n", "\"a\\\"b\\n\"", "a\"b\n"},
        {"x\ty", "\"x\\ty\"", "x\ty"},
        {"\b\f\r\\", "\"\\b\\f\\r\\\\\"", "\b\f\r\\"},
        {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\"", std::string("\x01\x1f", 2)},
        {"plain ~\x7f", "\"plain ~\x7f\"", "plain ~\x7f"},
        // A virtual-drive name with an accent, the euro sign, a four-byte
        // character and the highest code point.
        {"caf\xc3\xa9", "\"caf\xc3\xa9\"", "caf\xc3\xa9"},
        {"\xe2\x82\xac 5", "\"\xe2\x82\xac 5\"", "\xe2\x82\xac 5"},
        {"\xf0\x9f\x92\xbe\xf4\x8f\xbf\xbf", "\"\xf0\x9f\x92\xbe\xf4\x8f\xbf\xbf\"",
         "\xf0\x9f\x92\xbe\xf4\x8f\xbf\xbf"},
        // Latin-1 bytes, a lone continuation byte, an overlong slash, a
        // surrogate, a code point above U+10FFFF, a sequence cut short at the
        // end and one broken by an ASCII byte.
        {"\xe9t\xff", "\"\\u00e9t\\u00ff\"", "\xc3\xa9t\xc3\xbf"},
        {"\x80", "\"\\u0080\"", "\xc2\x80"},
        {"\xc0\xaf", "\"\\u00c0\\u00af\"", "\xc3\x80\xc2\xaf"},
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\"", "\xc3\xad\xc2\xa0\xc2\x80"},
        {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\"", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
        {"ab\xc3", "\"ab\\u00c3\"", "ab\xc3\x83"},
        {"\xe2\x82z", "\"\\u00e2\\u0082z\"", "\xc3\xa2\xc2\x82z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        Object doc;
        // The raw text is used as a value and as a member name, since both go through writeQuoted
        // but a name is followed by " : ". A new case must not be "v", which would collide with
        // the first member, nor end in "&", which is dropped from names.
        doc["v"] = Text(c.raw);
        doc[c.raw] = Integer(1);
        std::string out = printJsonDocument(doc);
        EXPECT_EQ(out, "{\n\t\"v\" : " + c.escaped + ",\n\t" + c.escaped + " : 1\n}");
        nlohmann::json parsed = nlohmann::json::parse("{\"d\":" + out + "}")["d"];
        EXPECT_EQ(parsed["v"], c.parsed);
        EXPECT_TRUE(parsed.contains(c.parsed));
    }
}

TEST_F(WriterTest, ScalarsInBothWriters) {
    struct Case {
        UnknownElement value;
        std::string json;
        std::string text;
    };
    // The second constructor argument is the display flag. The text writer obeys it (31 with flag
    // 1 prints as 0x1F, 2.75 with flag 2 prints as 3), while the JSON writer ignores it and rounds
    // each finite double to a whole number.
    const Case cases[] = {
        {Integer(-1), "255", "255"},
        {Integer(31, 1), "31", "0x1F"},
        {Integer(0x7fffffff), "2147483647", "2147483647"},
        {Integer(0), "0", "0"},
        // Report integers are 32 bits wide: higher bits are dropped, and a
        // value that is then negative prints as 255.
        {Integer(0x100000005L), "5", "5"},
        {Integer(0x80000000L), "255", "255"},
        {Number(2.75), "3", "2.75"},
        {Number(2.75, 2), "3", "3"},
        {Number(1.0 / 0.0), "null", "inf"},
        {TrivialType_T<bool>(false), "false", "false"},
        {UnknownElement(), "null", "null"},
        {Text("t", 1), "\"t\"", "\nt"},
    };
    for (const Case& c : cases) {
        Object doc;
        doc["v"] = c.value;
        EXPECT_EQ(printJsonDocument(doc), "{\n\t\"v\" : " + c.json + "\n}");
        EXPECT_EQ(printText(doc), "v = " + c.text + "\n");
    }
}

TEST_F(WriterTest, EmptyAndLegacyOnlyObjects) {
    Object empty;
    // The text writer returns before writing anything for an empty object, not even a line break.
    EXPECT_EQ(printText(empty), "");
    EXPECT_EQ(printJsonDocument(empty), "{}");

    Object legacy;
    legacy[json::kLegacyMessage] = Text("line one");
    // Assigning under this name a second time adds another member instead of replacing the first,
    // as the two lines expected from the text writer show.
    legacy[json::kLegacyMessage] = Text("line two");
    // The object is not empty, so "{" and its newline are written before the members are looked
    // at. Both are skipped, and the closing brace then starts without a second line break.
    EXPECT_EQ(printJsonDocument(legacy), "{\n}");
    EXPECT_EQ(printText(legacy), "line one\nline two\n");
}

TEST_F(WriterTest, BlockTextBreaksEvery48Characters) {
    std::string text(100, 'x');
    // Cycling letters make a dropped or repeated character at a break visible, which a run of one
    // letter would hide.
    for (int i = 0; i < 100; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    Object doc;
    doc["Note"] = Text(text, 1);
    // The 100 characters split into 48 + 48 + 4. The writer breaks the line before the block and
    // after each full piece; the newline after the last 4 characters is the one that ends the
    // member. A text of exactly 96 characters would therefore end with two newlines.
    EXPECT_EQ(printText(doc), "Note = \n" + text.substr(0, 48) + "\n" + text.substr(48, 48) + "\n" +
                                  text.substr(96) + "\n");
}

TEST_F(WriterTest, ArrayOfTextsAndLaterTables) {
    Array texts;
    texts.insert(Text("a"));
    texts.insert(Text("b"));
    Object row;
    row["ID"] = Integer(7);
    Array rows;
    rows.insert(row);
    Object doc;
    doc["Texts"] = texts;
    doc["Rows"] = rows;
    // An array whose first element is not an object prints only one newline in text mode: its
    // values do not appear. The table after it checks that this early return clears inArray_,
    // without which no later array would print.
    EXPECT_EQ(printText(doc), "\nTexts :\n=====\n\n\n"
                              "\nRows :\n====\n\n---\nID \n---\n 7 \n---\n\n");
    EXPECT_EQ(printJsonDocument(doc),
              "{\n\t\"Texts\" : [\n\t\t\"a\",\n\t\t\"b\"\n\t],\n"
              "\t\"Rows\" : [\n\t\t{\n\t\t\t\"ID\" : 7\n\t\t}\n\t]\n}");
}

TEST_F(WriterTest, NestedArrayInTableCellPrintsAfterTheTable) {
    Object inner;
    inner["DID"] = Integer(3);
    Array innerRows;
    innerRows.insert(inner);
    Object row;
    row["Name"] = Text("dg0");
    row["Drives"] = innerRows;
    Array rows;
    rows.insert(row);
    Object doc;
    doc["Groups"] = rows;
    // "Drives" is as wide as its placeholder "<Drives 999>".
    const std::string line = std::string(5 + 13, '-') + "\n";
    // The placeholder is measured with the number 999, so "Drives" gets width 12 and, with its
    // gap, 13 dashes beside the 5 of "Name". The header then needs 12 - 6 + 1 = 7 blanks and the
    // cell "<Drives 0>" needs 12 - 10 + 1 = 3. The nested array prints after the closing rule,
    // once inArray_ is cleared; inside the table its writeArray would return at once.
    EXPECT_EQ(printText(doc),
              "\nGroups :\n======\n\n" + line + "Name Drives" + std::string(7, ' ') + "\n" + line +
                  "dg0  <Drives 0>" + std::string(3, ' ') + "\n" + line +
                  "\n<Drives 0>:\n==========\n"
                  "\n----\nDID \n----\n  3 \n----\n"
                  "\n");
}

TEST_F(WriterTest, ColumnRules) {
    Object row;
    row["Size"] = Text("1");
    // Only the exact names "SIZE", "Size" and "size" force right alignment, so this column stays
    // left-aligned like other texts. In a table the "&" stays in the member name: it tells the
    // header row to print blanks of the name's length.
    row["Size&"] = Text("22");
    row["N"] = Integer(5);
    // This member is passed over before the position is counted, so it neither makes a column nor
    // shifts the lookup of the members after it.
    row[json::kLegacyMessage] = Text("skipped");
    Object shortRow;
    shortRow["Size"] = Text("333");
    Array rows;
    rows.insert(row);
    rows.insert(shortRow);
    Object doc;
    doc["T"] = rows;
    // "Size" right-aligned although its cells are texts; "Size&" heads with
    // blanks; a row without a column leaves that cell blank.
    EXPECT_EQ(printText(doc),
              std::string("\nT :\n=\n\n") +
              "-------------\n"
              "Size" + std::string(1 + 5 + 1, ' ') + "N \n"
              "-------------\n"
              "   1 22    5 \n"
              " 333" + std::string(1 + 6 + 2, ' ') + "\n"
              "-------------\n"
              "\n");
}

// Rows of one table that hold different members: every member name of the
// rows heads a column (the first row's in its order, then those that only
// later rows have, as they first appear), and each value stands under its
// own name; a column a row has no member for is blank in that row.
TEST_F(WriterTest, RowsWithDifferentMembersFillTheColumnsByName) {
    struct Cell {
        const char* name;
        const char* text;  // nullptr: the integer `number`
        long number;
    };
    struct Case {
        const char* what;
        std::vector<std::vector<Cell>> rows;
        std::vector<const char*> table;
    };
    // In the first case "Type" sits at position 2 of the second row, where the column is "DevId".
    // No column has its name, so it is appended as the fifth. "DevId" at position 3 then misses
    // the position check too and is found by the search through all columns. In the last case
    // "Speed" first holds an integer, so the later text "low" is right-aligned with it.
    const Case cases[] = {
        {"a later row with a member in the middle (an adapter with its type)",
         {{{"Ctl", nullptr, 0}, {"Model", "M-0", 0}, {"DevId", "0xC4", 0}, {"PCI", "00:08", 0}},
          {{"Ctl", nullptr, 1}, {"Model", "M-1", 0}, {"Type", "Chip(C0)", 0}, {"DevId", "0x97", 0},
           {"PCI", "00:09", 0}}},
         {"-------------------------------",
          "Ctl Model DevId PCI   Type     ",
          "-------------------------------",
          "  0 M-0   0xC4  00:08          ",
          "  1 M-1   0x97  00:09 Chip(C0) ",
          "-------------------------------"}},
        {"a later row without a member in the middle",
         {{{"VD", nullptr, 1}, {"Size", "892 GB", 0}, {"State", "Offline", 0}},
          {{"VD", nullptr, 5}, {"State", "Missing", 0}}},
         {"------------------",
          "VD   Size State   ",
          "------------------",
          " 1 892 GB Offline ",
          " 5        Missing ",
          "------------------"}},
        {"members in another order",
         {{{"A", "a1", 0}, {"B", "b1", 0}}, {{"B", "b2", 0}, {"A", "a2", 0}}},
         {"------", "A  B  ", "------", "a1 b1 ", "a2 b2 ", "------"}},
        {"a first row with fewer members; the new column aligns as its first value",
         {{{"Fan", nullptr, 0}}, {{"Fan", nullptr, 1}, {"Speed", nullptr, 7}},
          {{"Fan", nullptr, 2}, {"Speed", "low", 0}, {json::kLegacyMessage, "not a column", 0}}},
         {"----------", "Fan Speed ", "----------", "  0       ", "  1     7 ", "  2   low ", "----------"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Array rows;
        for (const std::vector<Cell>& cells : c.rows) {
            Object row;
            for (const Cell& cell : cells) {
                // A null text selects the integer form and must be tested first, because a
                // std::string cannot be built from a null pointer.
                if (cell.text != nullptr)
                    row[cell.name] = Text(cell.text);
                else
                    row[cell.name] = Integer(cell.number);
            }
            rows.insert(row);
        }
        Object doc;
        doc["T"] = rows;
        // The heading is the same for each case because the array is always the member "T": a
        // blank line, the name, one "=" for its single character, and the newline that starts an
        // array.
        std::string expected = "\nT :\n=\n\n";
        for (const char* line : c.table)
            expected += std::string(line) + "\n";
        EXPECT_EQ(printText(doc), expected + "\n");
    }
}

// A nested value in a column only later rows have is numbered among the rows
// that filled that column.
TEST_F(WriterTest, NestedValueInALaterColumnCountsItsOwnRows) {
    Object inner;
    inner["DID"] = Integer(3);
    Array innerRows;
    innerRows.insert(inner);
    Object first;
    first["Name"] = Text("a");
    Object second;
    second["Name"] = Text("b");
    // A column's counter advances only when a row fills it, so this first value is numbered 0
    // although it stands in the second row.
    second["Drives"] = innerRows;
    Array rows;
    rows.insert(first);
    rows.insert(second);
    Object doc;
    doc["G"] = rows;
    const std::string line = std::string(5 + 13, '-') + "\n";
    // The row for "a" ends in 17 blanks: 3 of fill and 1 of gap after the name, then 12 + 1 for
    // the empty "Drives" cell.
    EXPECT_EQ(printText(doc),
              "\nG :\n=\n\n" + line + "Name Drives" + std::string(7, ' ') + "\n" + line + "a" +
                  std::string(4 + 13, ' ') + "\n" + "b    <Drives 0>" + std::string(3, ' ') + "\n" + line +
                  "\n<Drives 0>:\n==========\n"
                  "\n----\nDID \n----\n  3 \n----\n"
                  "\n");
}

TEST_F(WriterTest, SpecialMemberNames) {
    Object info;
    info["Key"] = Text("v");
    Object doc;
    // The text writer skips this member entirely; the JSON writer prints it like any other.
    doc["Object Information"] = info;
    doc["Status&"] = Text("Ok");
    doc[json::kLegacyMessage] = Text("free line");
    Object status;
    status["Status"] = Text("Success");
    doc["Command Status"] = status;

    // Either writer renames "Status&" in the tree it prints, so the JSON run gets an object of its
    // own and doc goes to the text writer.
    Object forJson = doc;
    std::string json = printJsonDocument(forJson);
    nlohmann::json parsed = nlohmann::json::parse(json);
    EXPECT_EQ(parsed["Object Information"]["Key"], "v");
    EXPECT_EQ(parsed["Status"], "Ok");
    EXPECT_FALSE(parsed.contains(json::kLegacyMessage));
    EXPECT_EQ(parsed["Command Status"]["Status"], "Success");
    // The rename outlasts the print: the tree now answers to "Status" and no longer to "Status&",
    // so code that looks the member up after printing must use the shorter name.
    EXPECT_NE(forJson.find("Status"), forJson.end());
    EXPECT_EQ(forJson.find("Status&"), forJson.end());

    // "Command Status" prints without a heading of its own. Its object writes the line "Status =
    // Success", and the extra newline ends the outer member.
    EXPECT_EQ(printText(doc), "Status = Ok\nfree line\nStatus = Success\n\n");
    EXPECT_NE(doc.find("Status"), doc.end());
}

TEST_F(WriterTest, OneRowTableInsideAnObject) {
    Object doc;
    // Only the names of the two marker members matter; their values are not read by either writer.
    // Members between them become the columns of a one-row table, which is printed when "End
    // Table" is reached.
    doc["Begin Table"] = Text("");
    doc["Ctrl"] = Integer(0);
    doc["Model&"] = Text("Velmaraz 9000");
    doc["End Table"] = Text("");
    doc["After"] = Text("x");
    // This table has a rule only between header and row. "Model&" prints as 6 blanks, then 7 of
    // fill up to the 13 characters of its value; with both gaps the rule is 5 + 14 = 19 dashes.
    EXPECT_EQ(printText(doc), "Ctrl" + std::string(1 + 6 + 7 + 1, ' ') + "\n" + std::string(19, '-') +
                                  "\n   0 Velmaraz 9000 \nAfter = x\n");
    nlohmann::json parsed = nlohmann::json::parse(printJsonDocument(doc));
    EXPECT_FALSE(parsed.contains("Begin Table"));
    EXPECT_EQ(parsed["Model"], "Velmaraz 9000");
}

TEST_F(WriterTest, NoOutputModePrintsNothingButDirectText) {
    Object doc = workedExample();
    // A mode that is neither JSON nor text selects the writer whose document operations are empty.
    // Its inherited format still writes to the output path, so direct text appears while the
    // document does not.
    setOutputMode(0);
    StdoutCapture out;
    writeDocument(doc);
    getActiveWriter()->format("%s", "direct\n");
    // The direct text is written after writeDocument has done its own flush, so it needs another
    // one before the capture is read.
    flushControllerOutput();
    EXPECT_EQ(out.finish(), "direct\n");
    EXPECT_EQ(doc.size(), 3);
}

// The JSON writer's document keeps its place among other output: text
// written before it in JSON mode, and the text output path when the writer
// is used outside JSON mode.
TEST_F(WriterTest, JsonWriterKeepsItsPlaceAmongOtherOutput) {
    const Object doc = workedExample();
    const std::string expected = printJsonDocument(doc);

    setOutputMode(kOutputModeJson);
    collectedJsonText().clear();
    // A writer outside the shared module behaves the same: in JSON mode the outermost writeObject
    // points it at the collected text and lets go of it on return.
    json::JWriter writer;
    writeOutputText("<before>");
    writer.writeObject(doc);
    // writeText takes the general output path and not the writer's direct one. In JSON mode both
    // end in the same collected text, so the order of calls is the order of output.
    writer.writeText("<after>");
    writer.writeObject(Object());
    EXPECT_EQ(collectedJsonText(), "<before>" + expected + "<after>{}");
    collectedJsonText().clear();

    setOutputMode(kOutputModeText);
    StdoutCapture out;
    writeOutputText("<before>");
    // The same writer is reused on purpose of the mode change: had it kept its link to the
    // collected text from the JSON part, this document would go there and the capture would lack
    // it.
    writer.writeObject(doc);
    writer.writeLong(Integer(7));
    flushOutputBuffer();
    EXPECT_EQ(out.finish(), "<before>" + expected + "7");
    EXPECT_EQ(collectedJsonText(), "");
}

TEST_F(WriterTest, OtherRootKinds) {
    Array rows;
    rows.insert(Integer(1));
    setOutputMode(kOutputModeJson);
    StdoutCapture out;
    beginOutputRun();
    writeDocument(rows);
    // A scalar root opens no direct link to the collected text, so its quoted form is built in the
    // writer's own buffer and sent through writeOutputText.
    writeDocument(Text("t"));
    writeDocument(UnknownElement());
    endOutputRun();
    std::string run = out.finish();
    nlohmann::json parsed = nlohmann::json::parse(run);
    // Three separate documents become three elements of one array, so the separators between
    // documents must be right for the run to parse.
    EXPECT_EQ(parsed["Controllers"], nlohmann::json::parse("[[1], \"t\", null]"));
}

TEST_F(WriterTest, SharedReportObjectsExist) {
    initOutput();
    const SharedReportObjects& shared = getSharedReportObjects();
    ASSERT_NE(shared.detailedStatus, nullptr);
    ASSERT_NE(shared.responseObject, nullptr);
    ASSERT_NE(shared.responseArray, nullptr);
    ASSERT_NE(shared.statusText, nullptr);
    ASSERT_NE(shared.operationName, nullptr);
    // The two arrays must be distinct objects, or filling one during a command would change the
    // other.
    EXPECT_NE(static_cast<void*>(shared.detailedStatus), static_cast<void*>(shared.responseArray));
    EXPECT_EQ(&getSharedReportObjects(), &shared);
}

TEST_F(WriterTest, LongTextsAreNotCut) {
    // The length exceeds the 4096-byte work buffer of Writer::format. Neither writer sends text
    // values through format, so the value has to arrive whole by the other routes.
    std::string big(10000, 'q');
    Object doc;
    doc["Big"] = Text(big);
    nlohmann::json parsed = nlohmann::json::parse(printJsonDocument(doc));
    EXPECT_EQ(parsed["Big"], big);
    EXPECT_EQ(printText(doc), "Big = " + big + "\n");
}

// Each level indents by one tab however deep the document goes, and the
// innermost text keeps the bytes around its escapes.
TEST_F(WriterTest, DeepDocumentsIndentOneTabALevel) {
    constexpr int kLevels = 40;
    Object root;
    // Indexing an element by name turns it into an object with that member, so each step adds one
    // level. The pointer refers into root's own tree, which therefore has to outlive the loop.
    UnknownElement* level = &root["L0"];
    for (int i = 1; i < kLevels; ++i)
        level = &(*level)['L' + std::to_string(i)];
    *level = Text("end \"q\" tail");
    const std::string out = printJsonDocument(root);
    // The deepest member is "L39" at 40 tabs. In its text the first 4 characters are copied as a
    // plain run, then the quotes are escaped one by one with "q" between them and " tail" copied
    // after them.
    const std::string innermost = std::string(kLevels, '\t') + "\"L" + std::to_string(kLevels - 1) +
                                  "\" : \"end \\\"q\\\" tail\"\n";
    EXPECT_NE(out.find(innermost), std::string::npos) << out;
    const std::string lastClose = "\n\t}\n}";
    EXPECT_EQ(out.substr(out.size() - lastClose.size()), lastClose);
    nlohmann::json parsed = nlohmann::json::parse(out);
    const nlohmann::json* walk = &parsed;
    for (int i = 0; i < kLevels; ++i)
        walk = &(*walk)['L' + std::to_string(i)];
    EXPECT_EQ(*walk, "end \"q\" tail");
}

// Every byte value, alone among plain letters at each place of a text long
// enough to be scanned in whole words and a tail, is escaped exactly as a
// byte-by-byte reading escapes it; so is the member name holding it.
TEST_F(WriterTest, EveryByteAtEveryPlaceOfALongTextIsEscapedAlike) {
    const auto escaped = [](unsigned char c) -> std::string {
        switch (c) {
        case '\b': return "\\b";
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\f': return "\\f";
        case '\r': return "\\r";
        case '"': return "\\\"";
        case '\\': return "\\\\";
        default: break;
        }
        if (c < 0x20 || c >= 0x80) {
            char work[8];
            std::snprintf(work, sizeof work, "\\u%04x", c);
            return work;
        }
        return std::string(1, static_cast<char>(c));
    };
    // 21 bytes make two words of eight and a tail of five, so the tested byte falls on each
    // position of a word and of the tail.
    constexpr std::size_t kLength = 21;
    for (std::size_t place = 0; place < kLength; ++place) {
        for (int value = 1; value < 256; ++value) {
            std::string text(kLength, 'a');
            for (std::size_t i = 0; i < kLength; ++i)
                text[i] = static_cast<char>('a' + i % 26);
            text[place] = static_cast<char>(value);
            const std::string quoted = '"' + text.substr(0, place) + escaped(static_cast<unsigned char>(value)) +
                                       text.substr(place + 1) + "\"";
            // A name's last "&" is not printed.
            const std::string quotedName = text.back() == '&' ? '"' + text.substr(0, kLength - 1) + "\"" : quoted;
            // Each case needs a new object: the text is also the member name, and printing may
            // shorten that name in the tree.
            Object document;
            document[text] = Text(text);
            EXPECT_EQ(printJsonDocument(document), "{\n\t" + quotedName + " : " + quoted + "\n}")
                << "byte " << value << " at " << place;
        }
    }
}

// Past the depths whose indentation goes out with its line break as one
// write, every line still carries one tab a level, in both output paths.
TEST_F(WriterTest, VeryDeepDocumentsIndentEveryLine) {
    constexpr int kLevels = 100;
    Object root;
    UnknownElement* level = &root["L0"];
    for (int i = 1; i < kLevels; ++i) {
        Object& holder = *level;
        // Added before the nested member so that each level has a line ending in a comma ahead of
        // the one that opens the next level.
        holder['A' + std::to_string(i)] = Integer(i);
        level = &holder['L' + std::to_string(i)];
    }
    Array last;
    last.insert(Text("x"));
    last.insert(Integer(2));
    *level = last;
    // The expected text is built by the same rule the writer follows: members of level i stand at
    // i + 1 tabs, so "L0" has 1 tab, "L99" has 100 and the array's elements 101.
    std::string expected = "{\n";
    for (int i = 0; i < kLevels; ++i) {
        const std::string tabs(static_cast<std::size_t>(i + 1), '\t');
        if (i > 0)
            expected += tabs + "\"A" + std::to_string(i) + "\" : " + std::to_string(i) + ",\n";
        expected += tabs + "\"L" + std::to_string(i) + "\" : " + (i + 1 < kLevels ? "{" : "[") + "\n";
    }
    const std::string inner(static_cast<std::size_t>(kLevels + 1), '\t');
    expected += inner + "\"x\",\n" + inner + "2\n";
    // Closing runs back from 100 tabs to 1. The first bracket closes the innermost array, the
    // others the nested objects; the root's own brace has no tab and is added last.
    for (int i = kLevels; i >= 1; --i)
        expected += std::string(static_cast<std::size_t>(i), '\t') + (i == kLevels ? "]" : "}") + "\n";
    expected += "}";
    EXPECT_EQ(printJsonDocument(root), expected);

    // Printing the same tree outside JSON mode sends each piece through writeOutputText instead of
    // the collected text, and the result must be identical.
    setOutputMode(kOutputModeText);
    StdoutCapture out;
    json::JWriter writer;
    writer.writeObject(root);
    flushOutputBuffer();
    EXPECT_EQ(out.finish(), expected);
}

}  // namespace

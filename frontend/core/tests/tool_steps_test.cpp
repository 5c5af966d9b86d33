// What a failed tool step quotes from the tool and which log it brings
// forward: the converters' banner and pooler report are left out, standard
// error comes first, a flood of lines is cut to what a box can show.
#include <string>

#include <gtest/gtest.h>

#include "tool_steps.h"

namespace quillory {
namespace {

// For the converters the banner, the blank lines and the pooler total are dropped. For qxencdec
// the first two output lines go, whatever they say. Lines from standard error come before those
// from standard output.
TEST(tool_failure, QuotesTheToolsOwnLines)
{
    struct Case {
        const char* name;
        Tool tool;
        LineList output;
        LineList errors;
        // Lines are joined by a carriage return, and two in a row leave a blank line between the
        // heading and the quoted lines. With nothing to quote, the heading stands alone with no
        // separator after it.
        std::string text;
        // A converter's failure brings its own log forward even when standard error has lines. For
        // qxencdec the error log is chosen if standard error said something, and its own log
        // otherwise.
        Pane pane;
    };
    LineList flood(100, "e");
    std::string twelve;
    // Twelve of the hundred lines survive the cut. Each one brings its own separator, so "what\r"
    // before them completes the blank line.
    for (int k = 0; k < 12; ++k)
        twelve += "\re";
    const Case cases[] = {
        {"qxasm's row error",
         AsmTool(),
         {"", "Qx asm 0.98 by Norvik.", "", "Decimal conversion unsuccesful.", "Reading row error:", "  row: 3",
          "  field: 0 / 10 (name: id)", "", "Total allocated by pooler: 4198400"},
         {},
         "what\r\rDecimal conversion unsuccesful.\rReading row error:\r  row: 3\r  field: 0 / 10 (name: id)",
         Pane::ConverterLog},
        {"a parser error on standard error first",
         DisasmTool(),
         {"", "Qx disasm 0.98 by Norvik.", "", "An error occured during parsing - please check ddf file 'x.ddf'", "",
          "Total allocated by pooler: 0"},
         {"Bison parser error: syntax error."},
         "what\r\rBison parser error: syntax error.\rAn error occured during parsing - please check ddf file 'x.ddf'",
         Pane::ConverterLog},
        {"qxencdec says it on standard error only",
         EncDecTool(),
         {"banner 1", "banner 2"},
         {"Not decoded 'x': damaged."},
         "what\r\rNot decoded 'x': damaged.",
         Pane::ErrorLog},
        {"qxencdec says it on standard output",
         EncDecTool(),
         {"banner 1", "banner 2", "Bad header."},
         {},
         "what\r\rBad header.",
         Pane::EncDecLog},
        {"a tool that could not start says nothing", EncDecTool(), {}, {}, "what", Pane::EncDecLog},
        {"a flood is cut", EncDecTool(), {}, flood, "what\r" + twelve, Pane::ErrorLog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exit status is 1 throughout, even for the tool that could not start. That case is
        // told by its empty outputs alone.
        ToolResult result{{ToolExit::How::Exited, 1}, c.output, c.errors};
        StepFailed failed = ToolFailure(c.tool, "what", result);
        EXPECT_EQ(failed.text, c.text);
        EXPECT_EQ(failed.pane, c.pane);
    }
}

// The checks have an order: a program that did not start is reported before its missing file, and
// a nonzero status counts whether or not the file exists. The file is looked at only after status
// 0, and an empty reason means success.
TEST(tool_failure, ReasonSaysHowTheStepEnded)
{
    EXPECT_EQ(FailureReason({ToolExit::How::NotStarted, 0}, false, "E/qxencdec", "W/dec-x.dat"),
              "the program E/qxencdec could not be started");
    EXPECT_EQ(FailureReason({ToolExit::How::Exited, 255}, false, "A/qxasm", "W/x.dat"), "exit status 255");
    EXPECT_EQ(FailureReason({ToolExit::How::Exited, 1}, true, "A/qxasm", "W/x.dat"), "exit status 1");
    // Status 0 is not enough: the file must be there.
    EXPECT_EQ(FailureReason({ToolExit::How::Exited, 0}, false, "A/qxasm", "W/x.dat"), "File W/x.dat was not created");
    EXPECT_EQ(FailureReason({ToolExit::How::Exited, 0}, true, "A/qxasm", "W/x.dat"), "");
}

// Which qxdisasm reports mean that the DAT file does not follow the
// definition, as opposed to a file or the definition itself being at fault.
TEST(tool_failure, DataMismatchIsToldFromOtherFailures)
{
    // Some lines are near twins on purpose. "Counting field" is a mismatch and "Counter for field"
    // is not, and of the lines that begin with "DAT file" only the one that is too short counts,
    // so matching on the opening words alone would misjudge them.
    struct Case {
        std::string line;
        bool mismatch;
    } cases[] = {
        {"File scan error:", true},
        {"Field 'name' runs past the end of the DAT file.", true},
        {"Read CNT in MESHTEX field 'mesh' too high.", true},
        {"Read CNT in MAT field 'pairs' too high.", true},
        {"Counting field 'count' referenced by 'values' is inappropriate (-3).", true},
        {"DAT file '../temp/dec-weapons.dat' is too short to hold its record count.", true},
        {"Cannot open DAT file '../temp/dec-weapons.dat'.", false},
        {"Cannot write output file '../temp/weapons.txt' (No space left on device).", false},
        {"An error occured during parsing - please check ddf file 'C6/weapons.ddf'", false},
        {"Counter for field 'x' too high or to zero (0).", false},
        {"DAT file 'x' changed while it was read; no table is written.", false},
    };
    // The line comes after the banner, as in real output, so the search must go past the first
    // lines.
    for (const Case& c : cases)
        EXPECT_EQ(ReportsDataMismatch({"", "Qx disasm 0.98 by Norvik.", "", c.line}), c.mismatch) << c.line;
    // A tool that printed nothing gives no evidence of a mismatch.
    EXPECT_FALSE(ReportsDataMismatch({}));
}

}  // namespace
}  // namespace quillory

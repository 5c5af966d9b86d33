// Text as the front end handles it: bytes cut into lines by CR, LF or CR LF
// (tool output, files loaded into the editor), and line lists written back
// with CR LF after each line (the editor's text, saved logs).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui.h"

namespace quillory {

// Splits bytes into lines: a line ends at CR, LF or CR LF; a last line without
// a break is still a line; no empty line follows a final break; a NUL byte
// ends the text.
LineList SplitLines(std::string_view bytes);

// SplitLines over a text given in pieces, cut anywhere (a CR LF too), the
// lines appended to `lines` as they end.
class LineSplitter {
public:
    explicit LineSplitter(LineList& lines);
    void Feed(std::string_view bytes);
    // The text ended: a last line without a break is added.
    void Finish();

private:
    LineList& lines_;
    std::string partial_;    // a line begun in an earlier piece
    bool after_cr_ = false;  // the last piece ended with a CR
    bool ended_ = false;     // a NUL or Finish() ended the text
};

// Drops the first `count` lines, or all when there are fewer.
void DropFirstLines(LineList& lines, std::size_t count);

// Reads a whole file as lines (SplitLines); FileError when it cannot be read.
LineList ReadTextLines(const std::string& path);

// Creates or replaces `path` with each line followed by CR LF; FileError on
// any failure, a short write or a failed close included.
void WriteTextLines(const std::string& path, const LineList& lines);

// As WriteTextLines, for a file the user chose: the lines go into a new file
// beside `path` that replaces it only when complete, so a failed write leaves
// an existing file as it was.
void ReplaceTextLines(const std::string& path, const LineList& lines);

}  // namespace quillory

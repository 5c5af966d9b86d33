// Text as the front end handles it: bytes cut into lines by CR, LF or CR LF
// (tool output, files loaded into the editor), and line lists written back
// with CR LF after each line (the editor's text, saved logs).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "text_block.h"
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

// A text held as blocks in order, standing for their join with "\n" between
// each two (the editor's blocks): its lines can be written without the text
// ever being made in one piece. Read from a step's thread, so an implementation
// keeps its blocks unchanged until it goes.
class TextBlocks {
public:
    virtual ~TextBlocks() = default;
    virtual std::size_t Count() const = 0;
    // `index` in [0, Count()).
    virtual std::string_view Block(std::size_t index) const = 0;
};

// A whole text as its one block.
class WholeText final : public TextBlocks {
public:
    explicit WholeText(std::string text) : text_(std::move(text)) {}
    std::size_t Count() const override { return 1; }
    std::string_view Block(std::size_t) const override { return text_; }

private:
    std::string text_;
};

// Drops the first `count` lines, or all when there are fewer.
void DropFirstLines(LineList& lines, std::size_t count);

// Reads a whole file as lines (SplitLines); FileError when it cannot be read.
LineList ReadTextLines(const std::string& path);

// ReadTextLines as blocks, the file read straight into their chunks of
// `chunk_bytes` (a line longer than a chunk gets a larger one).
BlockList ReadTextBlocks(const std::string& path, std::size_t chunk_bytes = std::size_t(1) << 20);

// Creates or replaces `path` with each line followed by CR LF; FileError on
// any failure, a short write or a failed close included.
void WriteTextLines(const std::string& path, const LineList& lines);

// WriteTextLines(path, SplitLines(the blocks' text)), byte for byte, written
// from the blocks in large pieces.
void WriteBlockLines(const std::string& path, const TextBlocks& blocks);

// As WriteTextLines, for a file the user chose: the lines go into a new file
// beside `path` that replaces it only when complete, so a failed write leaves
// an existing file as it was.
void ReplaceTextLines(const std::string& path, const LineList& lines);

// ReplaceTextLines(path, SplitLines(the blocks' text)), byte for byte.
void ReplaceBlockLines(const std::string& path, const TextBlocks& blocks);

}  // namespace quillory

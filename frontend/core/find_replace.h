// Finding and replacing text in the cells of the document, for both views:
// a match always lies inside one cell (tabs and line breaks divide cells),
// case-insensitive unless asked (Latin-1 letters fold as one another), the
// whole cell or part of it, in one column or all. Texts are the table's
// bytes; positions are byte offsets in a block.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table_document.h"

namespace quillory {

// What a find looks for instead of a plain text: a regular expression of
// the window's toolkit, say. It sees one cell at a time.
class CellPattern {
public:
    virtual ~CellPattern() = default;
    // Where it matches in `cell`, in order and not overlapping: byte offset
    // and length (0 for an empty match).
    virtual std::vector<std::pair<int, int>> Matches(std::string_view cell) const = 0;
    // The cell with every match replaced by what `replacement` makes of it
    // (captures put in); `count` grows by the number replaced.
    virtual std::string Replace(std::string_view cell, const std::string& replacement, int* count) const = 0;
};

struct FindQuery {
    std::string text;  // empty finds nothing (unless a pattern is given)
    bool case_sensitive = false;
    bool whole_cell = false;
    int column = -1;  // -1: every column
    // When set, what is looked for; text, case_sensitive and whole_cell are then the pattern's business.
    std::shared_ptr<const CellPattern> pattern = nullptr;
};

struct FindMatch {
    int block = 0;
    int cell = 0;
    int offset = 0;  // in the block
    int length = 0;

    bool operator==(const FindMatch&) const = default;
};

// The first match after (`block`, `offset`) (forward: starting at or after
// it; backward: starting before it), wrapping round within blocks
// [first_block, document.LineCount()). Nothing when the text occurs nowhere.
std::optional<FindMatch> FindInDocument(const TableDocument& document, const FindQuery& query, int first_block,
                                        int block, int offset, bool backward);

// As FindInDocument, over the blocks listed, in their order (the rows a
// sorted or filtered view shows), from the one at `position` in the list.
std::optional<FindMatch> FindInBlocks(const TableDocument& document, const FindQuery& query,
                                      const std::vector<int>& blocks, int position, int offset, bool backward);

// The block with every match of the query in it replaced by `replacement`;
// `count` grows by the number replaced. `only_cell` >= 0 limits it to that cell.
std::string ReplaceInBlock(std::string_view block, const FindQuery& query, const std::string& replacement, int* count,
                           int only_cell = -1);

// Every match in blocks [first_block, LineCount()) replaced, as one undo step
// made by `origin`; the number replaced.
int ReplaceAll(TableDocument& document, const FindQuery& query, const std::string& replacement, int first_block,
               TableDocument::Origin origin = TableDocument::Origin::Table);

// Every match in the blocks listed replaced, as one undo step; the number replaced.
int ReplaceAllInBlocks(TableDocument& document, const FindQuery& query, const std::string& replacement,
                       const std::vector<int>& blocks, TableDocument::Origin origin = TableDocument::Origin::Table);

}  // namespace quillory

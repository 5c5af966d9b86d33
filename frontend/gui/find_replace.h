// Finding and replacing text in the cells of the document, for both views:
// a match always lies inside one cell (tabs and line breaks divide cells),
// case-insensitive unless asked, optionally the whole cell, in one column
// or all. Positions are byte offsets in a block (one byte per character).
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "table_document.h"

struct FindQuery {
    QString text;
    bool caseSensitive = false;
    bool wholeCell = false;
    int column = -1;  // -1: every column
};

struct FindMatch {
    int block = 0;
    int cell = 0;
    int offset = 0;  // in the block
    int length = 0;
};

// The first match after (`block`, `offset`) (forward: starting at or after
// it; backward: starting before it), wrapping round within blocks
// [firstBlock, document.lineCount()). Nothing when the text occurs nowhere.
std::optional<FindMatch> FindInDocument(const TableDocument& document, const FindQuery& query, int firstBlock,
                                        int block, int offset, bool backward);

// The block with every match of the query in it replaced by `replacement`
// (Latin-1 bytes); `count` grows by the number replaced. `onlyCell` >= 0
// limits it to that cell.
std::string ReplaceInBlock(const std::string& block, const FindQuery& query, const std::string& replacement, int* count,
                           int onlyCell = -1);

// Every match in blocks [firstBlock, lineCount) replaced, as one undo step;
// the number replaced.
int ReplaceAll(TableDocument& document, const FindQuery& query, const std::string& replacement, int firstBlock);

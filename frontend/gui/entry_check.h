// The status-bar text for characters refused where they enter the table
// (typing, paste, drop), from the core's one rule of what the table holds.
#pragma once

#include <QString>

#include <optional>

// Why `text` cannot enter, or nothing when it can. `inCell`: the text goes
// into one cell, which holds no tab, CR or LF either.
std::optional<QString> EntryRefusal(const QString& text, bool inCell);

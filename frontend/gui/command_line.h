// The program's command line: `quillory [FILE]`, besides Qt's own options.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct CommandLine {
    QString file;  // absolute path of FILE (against the starting folder); empty: none named
    bool help = false;
};

// The command line in `arguments` (the program's name first); nothing, with
// the reason in `error`, for an unknown option or more than one file.
std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, QString* error);

// What --help prints.
QString CommandLineHelp();

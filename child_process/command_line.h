// A Windows command line built from an argument vector so that the receiving
// program's parser (CommandLineToArgvW, and the C runtime's, which reads the
// same rules) gives back every argument unchanged. Plain text on every
// platform, so its rules are tested everywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillory {

// One argument as it must appear on the command line: unchanged when it is
// not empty and holds no space, tab, line break or quote; otherwise in
// quotes, each quote written \", and a run of backslashes doubled where it
// stands before a quote (one of the argument's or the closing one).
// Backslashes elsewhere are literal and stay as they are.
std::string QuoteArgument(std::string_view arg);

// The program in plain quotes (its name is read up to the next quote, with no
// backslash rules, and a Windows file name holds no quote), then each
// argument quoted by QuoteArgument, separated by one space. Empty for an
// empty command.
std::string WindowsCommandLine(const std::vector<std::string>& command);

}  // namespace quillory

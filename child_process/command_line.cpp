// The quoting that CommandLineToArgvW undoes: backslashes mean something only
// in a run that ends at a quote, where 2n of them give n and 2n+1 give n and
// a literal quote.
#include "command_line.h"

namespace quillory {

std::string QuoteArgument(std::string_view arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos)
        return std::string(arg);
    std::string quoted;
    quoted.reserve(arg.size() + 2);
    quoted.push_back('"');
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // The run stands before a literal quote: double it, and escape the
        // quote with one more.
        if (c == '"')
            quoted.append(2 * backslashes + 1, '\\');
        else
            quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    // A run at the end stands before the closing quote.
    quoted.append(2 * backslashes, '\\');
    quoted.push_back('"');
    return quoted;
}

std::string WindowsCommandLine(const std::vector<std::string>& command)
{
    if (command.empty())
        return {};
    std::string line = "\"" + command[0] + "\"";
    for (std::size_t k = 1; k < command.size(); ++k) {
        line.push_back(' ');
        line += QuoteArgument(command[k]);
    }
    return line;
}

}  // namespace quillory

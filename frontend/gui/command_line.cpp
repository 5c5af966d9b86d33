// FILE is made absolute at once: the workflows move the current folder into
// the tool folders, and a running instance that is handed the name has a
// current folder of its own.
#include "command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

void Describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Opens FILE as \"Open & decrypt file\" does. "
                                                    "With Quillory already running, its window opens FILE."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("the game file to open"),
                                 QStringLiteral("[FILE]"));
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    Describe(parser);
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    CommandLine line;
    line.help = parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        *error = QStringLiteral("Only one FILE can be opened; %1 were named.").arg(files.size());
        return std::nullopt;
    }
    if (!files.isEmpty() && !files.front().isEmpty())
        line.file = QFileInfo(files.front()).absoluteFilePath();
    return line;
}

QString CommandLineHelp()
{
    QCommandLineParser parser;
    Describe(parser);
    return parser.helpText();
}

// INI lines: "[section]", "key=value", and anything else (comments, blank
// lines), which is kept untouched.
#include "ini_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// The brackets must be the first and last characters once trimmed: "[ Main ]" gives "Main", "[]"
// an empty name, and "[Main] ; note" is no section line.
std::optional<QString> SectionName(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return std::nullopt;
}

// A mark further along the line does not count, so "a=1 ;x" has the value "1 ;x".
bool IsComment(const QString& line)
{
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

}  // namespace

void IniFile::load(const QString& path)
{
    // Cleared before the file is opened, so a failed load does not keep the lines of an earlier
    // one.
    lines_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromLocal8Bit(file.readAll());
    lines_ = text.split(u'\n');
    for (QString& line : lines_) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // Text that ends in a line break splits into one empty piece too many: "a\nb\n" gives "a", "b"
    // and "". Kept, it would be saved as an extra blank line.
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
}

int IniFile::findSection(const QString& section) const
{
    for (int i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        // The first match wins; a later section of the same name is not read.
        if (name && name->compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int header) const
{
    int end = header + 1;
    while (end < lines_.size() && !SectionName(lines_[end]))
        ++end;
    return end;
}

int IniFile::findKey(int header, const QString& key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QString& line = lines_[i];
        const qsizetype equals = line.indexOf(u'=');
        // A position of 0 would mean an empty key name, so such a line is passed over.
        if (equals > 0 && !IsComment(line) && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const int header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const int line = findKey(header, key);
    if (line < 0)
        return std::nullopt;
    // Cut at the first equals sign, so "k=a=b" gives "a=b".
    return lines_[line].mid(lines_[line].indexOf(u'=') + 1).trimmed();
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString entry = key + u'=' + value;
    int header = findSection(section);
    if (header < 0) {
        lines_.append(u'[' + section + u']');
        lines_.append(entry);
        return;
    }
    const int line = findKey(header, key);
    if (line >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling and spaces around the
        // equals sign go.
        lines_[line] = entry;
        return;
    }
    // After the section's last non-blank line, so a blank line before the
    // next section stays where it was.
    int at = sectionEnd(header);
    // With the header at 0, "a=1" at 1, a blank at 2 and the next section at 3, the entry goes in
    // at 2.
    while (at > header + 1 && lines_[at - 1].trimmed().isEmpty())
        --at;
    lines_.insert(at, entry);
}

bool IniFile::save(const QString& path, QString* error) const
{
    QByteArray bytes;
    for (const QString& line : lines_)
        bytes += line.toLocal8Bit() + "\r\n";
    QSaveFile file(path);
    // Where a new file cannot be made beside it, an existing file is rewritten in place.
    file.setDirectWriteFallback(true);
    // QSaveFile puts the new contents in place at commit(), so its result has to be tested as well
    // as the write's.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write the settings file %1: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

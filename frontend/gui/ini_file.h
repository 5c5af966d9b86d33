// A small INI file kept as its lines, so that updating a few keys leaves every
// other section, key and comment of the file as it was. Sections and keys
// match without regard to case; the file is written with CR LF line breaks.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class IniFile {
public:
    // Reads `path`; a missing or unreadable file gives an empty INI file.
    void load(const QString& path);

    std::optional<QString> value(const QString& section, const QString& key) const;
    // Replaces the key's value where it is, or adds it at the end of its
    // section, adding the section at the end of the file when missing.
    void setValue(const QString& section, const QString& key, const QString& value);

    // Creates or replaces `path`; false with the system's message in `error`.
    bool save(const QString& path, QString* error) const;

    const QStringList& lines() const { return lines_; }

private:
    // Index of the "[section]" line, or -1.
    int findSection(const QString& section) const;
    // One past the last line that belongs to the section starting at `header`.
    int sectionEnd(int header) const;
    // Index of the key's line inside the section starting at `header`, or -1.
    int findKey(int header, const QString& key) const;

    QStringList lines_;
};

// The game files opened last, newest first, as the File menu lists them and
// quillory.ini keeps them (section [Recent files], keys File1 to File8).
#pragma once

#include <QString>
#include <QStringList>

namespace recent_files {

inline constexpr int kMaxFiles = 8;

// The list kept in `iniPath`; empty when the file or its section is missing.
QStringList Load(const QString& iniPath);
// Keeps `files` in `iniPath`, every other section and key as it was; false
// with the system's message in `error`.
bool Save(const QString& iniPath, const QStringList& files, QString* error);

// `path` first, its earlier place in `files` dropped, at most kMaxFiles.
QStringList Added(QStringList files, const QString& path);
QStringList Removed(QStringList files, const QString& path);

}  // namespace recent_files

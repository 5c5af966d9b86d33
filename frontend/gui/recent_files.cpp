// The recent files as INI keys. Paths are compared as the file system names
// them: without regard to case on Windows, exactly elsewhere.
#include "recent_files.h"

#include <QDir>

#include "ini_file.h"

namespace recent_files {

namespace {

const QString kSection = QStringLiteral("Recent files");

QString Key(int number)
{
    return QStringLiteral("File%1").arg(number);
}

bool SameFile(const QString& a, const QString& b)
{
#ifdef _WIN32
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
#else
    return QDir::cleanPath(a) == QDir::cleanPath(b);
#endif
}

}  // namespace

QStringList Load(const QString& iniPath)
{
    IniFile ini;
    ini.load(iniPath);
    QStringList files;
    for (int number = 1; number <= kMaxFiles; ++number) {
        const auto value = ini.value(kSection, Key(number));
        if (value && !value->isEmpty() && files.size() < kMaxFiles)
            files = Removed(files, *value) << *value;
    }
    return files;
}

bool Save(const QString& iniPath, const QStringList& files, QString* error)
{
    // The INI file is in the system's 8-bit encoding: a path it cannot
    // spell is left out rather than kept as another path.
    QStringList kept;
    for (const QString& file : files)
        if (QString::fromLocal8Bit(file.toLocal8Bit()) == file)
            kept << file;
    IniFile ini;
    ini.load(iniPath);
    // Every key is written, an empty one where the list ends, so that a
    // shorter list leaves no entry of a longer one behind.
    for (int number = 1; number <= kMaxFiles; ++number)
        ini.setValue(kSection, Key(number), number <= kept.size() ? kept[number - 1] : QString());
    return ini.save(iniPath, error);
}

QStringList Added(QStringList files, const QString& path)
{
    files = Removed(std::move(files), path);
    files.prepend(path);
    while (files.size() > kMaxFiles)
        files.removeLast();
    return files;
}

QStringList Removed(QStringList files, const QString& path)
{
    files.removeIf([&](const QString& file) { return SameFile(file, path); });
    return files;
}

}  // namespace recent_files

// The base of a test object whose tests run the real tools: the workflows
// move into the tool folders, so each test starts in the current directory
// that the first one started in.
#pragma once

#include <QDir>
#include <QObject>
#include <QString>

class ToolFolderTest : public QObject {
    Q_OBJECT
private slots:
    void init() { savedCwd_ = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(savedCwd_); }

private:
    QString savedCwd_;
};

// The main window's saved placement: a section of the INI file (settings_names.h)
// beside the program file. Restored when the window is first shown, saved when
// it closes.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

#include "settings_names.h"

class QWidget;

namespace placement {

// The program file's name with its extension replaced by ".ini", beside it.
QString PlacementFile(const QString& programFile);

// The window's client rectangle (without its frame) moved by as little as it
// takes and, where it must, shrunk so that the frame around it lies wholly in
// one of the screens' available areas: the one it overlaps most. One that
// overlaps none goes to the top-left corner of `primary`. A rectangle that
// already lies wholly in one comes back unchanged.
QRect FitOnScreens(const QRect& client, const QMargins& frame, const QList<QRect>& available, const QRect& primary);

// Makes the stored rectangle the window's normal rectangle (the window's
// current one where keys are missing), fits it on a screen (FitOnScreens),
// then maximizes the window when so stored. The rectangle is the window's
// client area, as QWidget::geometry() gives it.
void Restore(QWidget* window, const QString& iniFile);

// Writes "Maximized", "Left", "Top", "Right", "Bottom" (the normal client
// rectangle, Right = Left + width), then "Saved" = "1". False with the
// system's message in `error` when the file cannot be written.
bool Save(const QWidget* window, const QString& iniFile, QString* error);

}  // namespace placement

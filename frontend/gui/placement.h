// The main window's saved placement: section "Form1FormState" of an INI file
// beside the program file. Restored when the window is first shown, saved when
// it closes.
#pragma once

#include <QString>

class QWidget;

namespace placement {

inline constexpr char kSection[] = "Form1FormState";

// The program file's name with its extension replaced by ".ini", beside it.
QString PlacementFile(const QString& programFile);

// Makes the stored rectangle the window's normal rectangle (the window's
// current one where keys are missing), moves it to (0, 0) when its top-left
// corner lies on no screen, then maximizes the window when so stored. The
// rectangle's corner is the frame's corner; its size is the window's size
// without the frame.
void Restore(QWidget* window, const QString& iniFile);

// Writes "Maximized", "Left", "Top", "Right", "Bottom", then "Saved" = "1".
// False with the system's message in `error` when the file cannot be written.
bool Save(const QWidget* window, const QString& iniFile, QString* error);

} // namespace placement

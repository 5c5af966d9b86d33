// Qt's own widgets keep state through QSettings under the name "QtProject":
// the file dialogs, for one, write their folder history, view mode and
// column widths whenever one closes, on Windows into the user's registry.
// The program writes nothing outside its folder, so that state is not kept.
#pragma once

#include <QString>

// Points every QSettings made with the default format (which is how Qt's
// widgets make theirs) at a store that reads nothing and keeps nothing. The
// few scratch files a write attempt makes come and go in `scratchDirectory`
// (the work folder). Call once, before the first dialog.
void KeepQtSettingsOut(const QString& scratchDirectory);

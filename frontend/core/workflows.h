// The three file commands of the main window: "Open && decrypt file",
// "Save && encrypt file" and "Save TXT file". Each runs to its end on the
// caller's thread; a failed file step is shown through UI::ShowFileError and
// ends the command with its earlier log lines and work files left in place.
#pragma once

#include "paths.h"
#include "session.h"
#include "ui.h"

namespace quillory {

// Copies the chosen file into the work directory, decrypts it and loads it, or
// the table qxdisasm makes of it, into the editor.
void OpenFile1Click(UI& ui, const Paths& paths, Session& session);

// Turns the editor's text back into a game file: qxasm (DAT files), qxencdec
// with the version from the Header dialog, then a copy to the chosen target.
void SaveFile1Click(UI& ui, const Paths& paths, Session& session);

// Writes the editor's text unchanged to a file chosen in a "Save TXT File" dialog.
void SaveTXTfile1Click(UI& ui, const Session& session);

}  // namespace quillory

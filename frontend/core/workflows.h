// The three file commands of the main window: "Open && decrypt file",
// "Save && encrypt file" and "Save TXT file", and the question about unsaved
// edits that comes before the editor's text is replaced or dropped. Each runs
// to its end on the caller's thread, its long steps through UI::RunStep. A
// failed file step is shown through UI::ShowFileError and ends the command
// with its earlier log lines and work files left in place; a failed tool step
// or a cancel ends it with that run's work files removed; in all these cases
// the editor keeps its text.
#pragma once

#include "paths.h"
#include "session.h"
#include "ui.h"

namespace quillory {

// Copies the chosen file into the work directory, decrypts it and loads it, or
// the table qxdisasm makes of it, into the editor. Unsaved edits are asked
// about first (MaybeSaveChanges).
void OpenFile1Click(UI& ui, const Paths& paths, Session& session);

// Turns the editor's text back into a game file: qxasm (DAT files), qxencdec
// with the version from the Header dialog, then a copy to the chosen target.
// The table is checked first (UI::CheckBeforeSave), before any dialog. True
// when the target was written.
bool SaveFile1Click(UI& ui, const Paths& paths, Session& session);

// Writes the editor's text unchanged to a file chosen in a "Save TXT File"
// dialog, asking once more when that is the game file that was opened.
void SaveTXTfile1Click(UI& ui, const Session& session);

// "Save changes to NAME?" when the editor holds unsaved edits. Save runs the
// save that fits how the text was loaded ("Save && encrypt file", which also
// writes a plain load back as it was; "Save TXT file" when nothing was
// opened). True when the caller may drop the editor's text: nothing was
// unsaved, the user chose Discard, or the save was completed.
bool MaybeSaveChanges(UI& ui, const Paths& paths, Session& session);

// What both save commands say, instead of asking for a target, once a
// completed "Save && encrypt file" has emptied the editor.
inline constexpr std::string_view kOpenAgainText = "Open the file again to edit and save it";

}  // namespace quillory

// The window as the workflows see it: every dialog, pane and box that the open
// and save commands touch, as one abstract class. The Qt window implements it;
// the tests implement it with a scripted fake. Files, directories and tools are
// not here: the core reaches those itself (function_.h, paths.h).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text_block.h"

namespace quillory {

// The nine header versions of the encryption tool, in the order of the Header
// dialog's and the Options dialog's lists; the first is the default at start.
inline constexpr std::array<std::string_view, 9> kHeaderVersions = {"414", "413", "412", "411", "111",
                                                                    "120", "121", "211", "212"};

// The project's home page: shown when a definition is missing and in the About
// dialog's link.
inline constexpr std::string_view kHomePage = "https://quillory.example/";

// Ordered 8-bit text lines without their line breaks. Bytes are bytes: a window
// must show and return them one character per byte (Latin-1), or a table that
// holds bytes 128-255 would not survive the round trip.
using LineList = std::vector<std::string>;

// The five text panes of the main window.
enum class Pane {
    Editor,        // the editable table (RzMemo1)
    EncDecLog,     // tab "qxendec": console output of qxencdec (RzMemo2)
    ConverterLog,  // tab "qxasm-disasm": console output of the converters (RzMemo3)
    ErrorLog,      // tab "Error": standard error of the last tool run (RzMemo4)
    ProgramLog,    // tab "Program": one line per workflow step (RzMemo5)
};

// The two entries of the "Chronicle" menu; exactly one is checked (C6 at start).
enum class Chronicle {
    C5,  // "C5 (Cinderveil)"
    C6,  // "C6 (Duskmere)"
};

// What a save dialog is asked for. Every save dialog asks before replacing an
// existing file, hides the read-only option and can be resized.
struct SaveDialogRequest {
    std::string proposed_name;      // file name put into the name field
    std::string title;              // window title
    std::string filter;             // "Caption|*.a;*.b|Caption|*.c" pairs
    std::string default_extension;  // appended (with a dot) to a name typed without one; empty: none
    // The folder the dialog opens in; empty: the one a file dialog used last.
    std::string directory = {};
};

// A step of a workflow that may take long (a tool run, reading or writing a
// large file), as the window shows it while it runs.
struct Step {
    std::string status;        // status-bar line, e.g. "Decrypting weapons.dat..."
    std::string growing_file;  // the file the step writes, whose size so far may be shown; empty: none
    // False for a step that cannot be undone once begun (writing the user's
    // file): the window offers no Cancel, and the step always runs to its end.
    bool cancellable = true;
};

// The answer to "Save changes to NAME?".
enum class SaveChoice { Save, Discard, Cancel };

class Cancellation;
class TextBlocks;

class UI {
public:
    virtual ~UI() = default;

    // Open dialog with the given filter ("Caption|patterns|..." pairs). Returns
    // the full path, or nothing when cancelled. A typed path of a file that does
    // not exist is returned as well.
    virtual std::optional<std::string> ChooseOpenFile(const std::string& filter) = 0;

    // Save dialog as described by the request; full path, or nothing when cancelled.
    virtual std::optional<std::string> ChooseSaveFile(const SaveDialogRequest& request) = 0;

    // Empties one pane (the editor included).
    virtual void ClearPane(Pane pane) = 0;

    // Replaces the editor's whole content with these lines (shown one per line).
    virtual void SetEditorLines(const LineList& lines) = 0;
    // The same for lines the caller gives up, which a window may keep without
    // a copy: a large table is then never held twice.
    virtual void SetEditorLines(LineList&& lines) { SetEditorLines(static_cast<const LineList&>(lines)); }
    // The same for a table read into blocks (ReadTextBlocks), which a window
    // may keep as they are; one that does not gives their texts as lines.
    virtual void SetEditorBlocks(BlockList&& blocks) { SetEditorLines(BlockTexts(blocks)); }

    // The editor's whole text, lines separated by "\n" (CR, LF or CR LF are all
    // accepted); the core splits it, so a final line break adds no empty line
    // and an empty editor gives no line.
    virtual std::string EditorText() = 0;
    // The same text as blocks that a step's thread may read (EditorText() is
    // their join with "\n"), so that a large table is not joined on the
    // window's thread. The editor takes no change until the object goes,
    // which the caller lets happen on the window's thread.
    virtual std::unique_ptr<TextBlocks> EditorBlocks();

    // Replaces the lines of a log pane (EncDecLog, ConverterLog, ErrorLog,
    // ProgramLog).
    virtual void SetLogLines(Pane pane, const LineList& lines) = 0;
    // The lines a log pane holds now.
    virtual LineList LogLines(Pane pane) = 0;

    // Appends one line to the program log.
    virtual void AppendProgramLog(const std::string& line) = 0;

    // Which "Chronicle" menu entry is checked right now.
    virtual Chronicle CheckedChronicle() = 0;

    // The modal "Warning" dialog (a fresh one per question): text "Some file not
    // found!", "Maybe this file not crypt.", "", "Try to load this file?"; buttons
    // "OK" and "NO". True for "OK"; "NO" and any other way of closing give false.
    virtual bool AskLoadUndecrypted() = 0;

    // The modal "Header" dialog (a fresh one each time): label "Select Version",
    // a list that allows only its entries (kHeaderVersions, in that order) with
    // `preselected` chosen, buttons "OK" and "Cancel". Returns the chosen entry on
    // "OK", nothing on "Cancel" or any other way of closing.
    virtual std::optional<std::string> ChooseHeaderVersion(const std::string& preselected) = 0;

    // Message box owned by no window: caption "Error", information icon, one "OK"
    // button. Lines of `text` are separated by "\r".
    virtual void ShowMessageBox(const std::string& text) = 0;

    // The platform's report of a failed file or directory step (the text of a
    // FileError: what failed, the path and the system's message), in an error
    // box. The command has stopped when this is called.
    virtual void ShowFileError(const std::string& text) = 0;

    // Runs `work` away from the window's thread and returns once it has ended,
    // the window answering meanwhile: `step` in the status bar, a busy cursor,
    // and a Cancel button that calls cancel.Cancel(). `work` touches nothing of
    // the window and raises nothing.
    virtual void RunStep(const Step& step, Cancellation& cancel, const std::function<void()>& work) = 0;

    // Brings a log pane's tab to the front (not the editor).
    virtual void ShowLogPane(Pane pane) = 0;

    // A line in the status bar, e.g. "Saved weapons.dat (1234 bytes)".
    virtual void ShowStatus(const std::string& text) = 0;

    // Whether the editor holds edits made since it was last loaded or saved.
    virtual bool EditorModified() = 0;
    // After a load or a completed save: the editor holds nothing unsaved.
    virtual void SetEditorUnmodified() = 0;

    // "Save changes to NAME?" with the buttons Save, Discard and Cancel;
    // closing the box counts as Cancel.
    virtual SaveChoice AskSaveChanges(const std::string& name) = 0;

    // The check of the editor's table before "Save && encrypt file" asks
    // for a target. False when it found a row that qxasm cannot read, which
    // it has then shown and selected: the save does not go on. The default
    // checks nothing.
    virtual bool CheckBeforeSave() { return true; }

    // The chronicle of the file "Compare with..." compares the open table
    // with, `current` proposed; nothing when the user cancels. A window
    // without the question compares within the current chronicle.
    virtual std::optional<Chronicle> ChooseCompareChronicle(Chronicle current) { return current; }

    // Asked when "Save TXT file" was pointed at the game file that was
    // opened: true replaces it with the text; No (the default) and closing keep it.
    virtual bool AskReplaceGameFile(const std::string& path) = 0;

    // Asked before a save replaces a file the user may not write (read-only,
    // or without write permission): "NAME is read-only. Replace it anyway?".
    // True replaces it and it stays read-only; No (the default) and closing
    // change nothing.
    virtual bool AskReplaceReadOnly(const std::string& name) = 0;
};

}  // namespace quillory

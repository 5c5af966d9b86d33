// A scripted window for the workflow tests: answers its dialogs from fields
// the test sets, and records every pane, log line, box and error the
// workflow produces so the tests can compare them exactly. Steps run on a
// thread of their own, as in the window, and can be cancelled on cue.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cancellation.h"
#include "text_lines.h"
#include "ui.h"

namespace quillory::testing_ui {

class FakeUI : public UI {
public:
    // Answers.
    std::optional<std::string> open_answer;
    std::optional<std::string> save_answer;
    bool warning_answer = false;
    std::optional<std::string> header_answer;  // nothing: "Cancel"
    Chronicle chronicle = Chronicle::C6;
    SaveChoice save_changes_answer = SaveChoice::Cancel;
    bool replace_game_file_answer = false;
    bool replace_read_only_answer = false;
    // The step whose status starts with this text is cancelled as it starts,
    // as the window's Cancel button would, if the step offers one.
    std::optional<std::string> cancel_at;
    bool editor_modified = false;

    // Records.
    std::vector<std::string> open_filters;
    std::vector<SaveDialogRequest> save_requests;
    std::vector<std::string> header_preselected;
    int warnings_shown = 0;
    std::vector<Pane> cleared;
    std::vector<std::string> message_boxes;
    std::vector<std::string> file_errors;
    std::vector<Step> steps;
    std::vector<std::string> status_lines;
    std::vector<Pane> shown_panes;
    std::vector<std::string> save_changes_asked;
    std::vector<std::string> replace_asked;
    std::vector<std::string> read_only_asked;

    // Pane contents.
    LineList editor;
    LineList encdec_log;
    LineList converter_log;
    LineList error_log;
    LineList program_log;

    std::optional<std::string> ChooseOpenFile(const std::string& filter) override
    {
        open_filters.push_back(filter);
        return open_answer;
    }
    std::optional<std::string> ChooseSaveFile(const SaveDialogRequest& request) override
    {
        save_requests.push_back(request);
        return save_answer;
    }
    void ClearPane(Pane pane) override
    {
        cleared.push_back(pane);
        pane_lines(pane).clear();
    }
    using UI::SetEditorLines;  // the moving overload forwards to this one
    void SetEditorLines(const LineList& lines) override { editor = lines; }
    std::string EditorText() override
    {
        std::string text;
        for (const std::string& line : editor)
            text += line + "\n";
        return text;
    }
    void SetLogLines(Pane pane, const LineList& lines) override { pane_lines(pane) = lines; }
    LineList LogLines(Pane pane) override { return pane_lines(pane); }
    void AppendProgramLog(const std::string& line) override { program_log.push_back(line); }
    Chronicle CheckedChronicle() override { return chronicle; }
    bool AskLoadUndecrypted() override
    {
        ++warnings_shown;
        return warning_answer;
    }
    std::optional<std::string> ChooseHeaderVersion(const std::string& preselected) override
    {
        header_preselected.push_back(preselected);
        return header_answer;
    }
    void ShowMessageBox(const std::string& text) override { message_boxes.push_back(text); }
    void ShowFileError(const std::string& text) override { file_errors.push_back(text); }
    void RunStep(const Step& step, Cancellation& cancel, const std::function<void()>& work) override
    {
        steps.push_back(step);
        auto starts = [&step](const std::string& prefix) { return step.status.rfind(prefix, 0) == 0; };
        if (cancel_at && starts(*cancel_at) && step.cancellable)
            cancel.Cancel();
        std::thread worker(work);
        worker.join();
    }
    void ShowLogPane(Pane pane) override { shown_panes.push_back(pane); }
    void ShowStatus(const std::string& text) override { status_lines.push_back(text); }
    bool EditorModified() override { return editor_modified; }
    void SetEditorUnmodified() override { editor_modified = false; }
    SaveChoice AskSaveChanges(const std::string& name) override
    {
        save_changes_asked.push_back(name);
        return save_changes_answer;
    }
    bool AskReplaceGameFile(const std::string& path) override
    {
        replace_asked.push_back(path);
        return replace_game_file_answer;
    }
    bool AskReplaceReadOnly(const std::string& name) override
    {
        read_only_asked.push_back(name);
        return replace_read_only_answer;
    }

    LineList& pane_lines(Pane pane)
    {
        switch (pane) {
        case Pane::Editor:
            return editor;
        case Pane::EncDecLog:
            return encdec_log;
        case Pane::ConverterLog:
            return converter_log;
        case Pane::ErrorLog:
            return error_log;
        case Pane::ProgramLog:
            break;
        }
        return program_log;
    }
};

}  // namespace quillory::testing_ui

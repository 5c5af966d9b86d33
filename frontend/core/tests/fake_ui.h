// A scripted window for the workflow tests: answers its dialogs from fields
// the test sets, and records every pane, log line, box and error the
// workflow produces so the tests can compare them exactly.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

    // Records.
    std::vector<std::string> open_filters;
    std::vector<SaveDialogRequest> save_requests;
    std::vector<std::string> header_preselected;
    int warnings_shown = 0;
    std::vector<Pane> cleared;
    std::vector<std::string> message_boxes;
    std::vector<std::string> file_errors;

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

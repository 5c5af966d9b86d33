// The editor's document handed to a step's thread to read (the lines of a
// save or a check written straight from its blocks) while the window takes
// no input that could change it: every key, click, shortcut, context menu
// and drop is dropped, but for Escape (the step's own Cancel key), the
// step's Cancel button and the scroll bars, which only move a view.
#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstddef>
#include <string_view>

#include "text_lines.h"

class QWidget;

namespace quillory {
class TableDocument;
}

// Installed for as long as it lives, on the window's thread; Release() may be
// called from any thread once the reader is done.
class InputHold : public QObject {
public:
    explicit InputHold(QWidget* cancelButton);
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    void Release() { held_.store(false, std::memory_order_release); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> cancelButton_;
    std::atomic<bool> held_{true};
};

class DocumentBlocks final : public quillory::TextBlocks {
public:
    DocumentBlocks(const quillory::TableDocument& document, QWidget* cancelButton);

    std::size_t Count() const override;
    std::string_view Block(std::size_t index) const override;
    // The reader is done: the window takes input again (any thread).
    void Release() { hold_.Release(); }

private:
    const quillory::TableDocument& document_;
    InputHold hold_;
};

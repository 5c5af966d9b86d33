// The read-only compare view of "Compare with...": the union of the open
// table's and the other file's rows and columns, changed cells coloured with
// "old -> new" in their tooltip, added and removed rows and columns marked,
// F8 / Shift+F8 to the next / previous difference, the summary in its status
// bar and "Save differences as TXT". It holds copies: closing it leaves the
// main window's table as it was.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>
#include <optional>

#include "compare_table.h"
#include "compare_workflow.h"

class QLabel;
class QStatusBar;
class QTableView;

class CompareModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CompareModel(const quillory::CompareTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const quillory::CompareTable& table_;
};

class CompareView : public QDialog {
    Q_OBJECT
public:
    // Where "Save differences as TXT" writes: a path, or nothing when cancelled.
    using ChooseSavePath = std::function<std::optional<QString>(const QString& proposed)>;

    CompareView(quillory::CompareResult result, const QString& title, ChooseSavePath chooseSave,
                QWidget* parent = nullptr);
    ~CompareView() override;

    const quillory::CompareTable& table() const { return *table_; }
    QTableView* view() const { return view_; }
    QString summary() const;
    // The difference at the current cell, as an index into table().differences(); -1: none yet.
    int currentDifference() const { return current_; }

public slots:
    void nextDifference();
    void previousDifference();
    void saveDifferences();

private:
    void step(bool forward);

    quillory::CompareResult result_;
    std::unique_ptr<quillory::CompareTable> table_;
    ChooseSavePath chooseSave_;
    CompareModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    QStatusBar* status_ = nullptr;
    int current_ = -1;
};

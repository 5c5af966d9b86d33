// The table document's changes as Qt signals, for the models and views that
// connect to them: one DocumentSignals listens to one document for as long
// as both live.
#pragma once

#include <QObject>

#include "table_document.h"

class DocumentSignals : public QObject, public quillory::TableDocument::Listener {
    Q_OBJECT
public:
    DocumentSignals(quillory::TableDocument* document, QObject* parent = nullptr);
    ~DocumentSignals() override;

    quillory::TableDocument* document() const { return document_; }

signals:
    void blocksReplaced(int first, int removed, int inserted, quillory::TableDocument::Origin origin);
    void reset();
    void modifiedChanged(bool modified);

private:
    void BlocksReplaced(int first, int removed, int inserted, quillory::TableDocument::Origin origin) override;
    void Reset() override;
    void ModifiedChanged(bool modified) override;

    quillory::TableDocument* document_;
};

// Signals are emitted at once, inside the document's edit, so a view is
// up to date when the edit returns.
#include "document_signals.h"

DocumentSignals::DocumentSignals(quillory::TableDocument* document, QObject* parent)
    : QObject(parent), document_(document)
{
    document_->AddListener(this);
}

DocumentSignals::~DocumentSignals()
{
    document_->RemoveListener(this);
}

void DocumentSignals::BlocksReplaced(int first, int removed, int inserted, quillory::TableDocument::Origin origin)
{
    emit blocksReplaced(first, removed, inserted, origin);
}

void DocumentSignals::Reset()
{
    emit reset();
}

void DocumentSignals::ModifiedChanged(bool modified)
{
    emit modifiedChanged(modified);
}

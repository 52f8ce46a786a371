#ifndef APP_STKTCEDITBATCH_H
#define APP_STKTCEDITBATCH_H

#include "STKTCBatchScope.h"

class STKTCProject;

// One user command that changes several records: its edits go into one batch of
// the command log, so that one undo takes them all back. Each change is recorded
// with record(), which marks the project modified. Inside a batch already open
// (the table page's around the dialog) the edits belong to that one.
class STKTCEditBatch
{
public:
    explicit STKTCEditBatch(STKTCProject* project);

    void record();

private:
    STKTCEditBatch(const STKTCEditBatch&) = delete;
    STKTCEditBatch& operator=(const STKTCEditBatch&) = delete;

    STKTCProject* m_project;
    STKTCBatchScope m_batch;
};

#endif

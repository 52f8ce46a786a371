#ifndef APP_STKTCEDITBATCH_H
#define APP_STKTCEDITBATCH_H

#include "TBLModel.h"

class STKTCProject;
class STKTCCommandLog;

// One user command that changes several records: its edits go into one batch of
// the command log, so that one undo takes them all back. Each change is recorded
// with record(), which marks the project modified.
class STKTCEditBatch
{
public:
    explicit STKTCEditBatch(STKTCProject* project);
    ~STKTCEditBatch();

    void record();

private:
    STKTCEditBatch(const STKTCEditBatch&) = delete;
    STKTCEditBatch& operator=(const STKTCEditBatch&) = delete;

    STKTCProject* m_project;
    STKTCCommandLog* m_log;
};

#endif

#ifndef APP_STKTCCOMMANDLOG_H
#define APP_STKTCCOMMANDLOG_H

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

#include "STKTCDetailDataSource.h"
#include "TBLCommand.h"
#include "TBLCommandLog.h"
#include "TBLFileCommandLog.h"
#include "TBLModel.h"
#include "TBLRecord.h"

// The open project's undo history, one per process.
//
// Commands go to a file log below Documents/STKT/log/. A multi-row edit runs
// between beginBatch and endBatch (a second begin inside a batch is ignored); the
// batch is then one step: one undo takes it all back and one redo brings it all
// again. Changes a batch finds not yet logged are a step of their own before its
// first command; a batch that logs nothing (a dialog closed unchanged) logs none of
// them either, and they ride on the next command, as they would have without it. Batches are remembered by their start and end positions in the file log
// until a command replaces the redo tail they lie in, clearLog or a re-bind; a
// batch that logs nothing adds no step.
//
// A command the file cannot take (a full disk) never throws at the caller: the
// change has been made and stays, whole; the history before it could no longer be
// undone without it and is emptied, the rest of a batch it fell in is not logged,
// and the user is told once, after the command that met it; failures of the same
// full disk after that are not told again until space was freed.
class STKTCCommandLog : public QObject, public TBLCustomCommandLog
{
public:
    // attach binds the model, drops the file log and makes a fresh detail data
    // source loaded from the program folder's Detail.tbf.
    static STKTCCommandLog* instance(const TBLModel& model, bool attach);
    // The detail data sources made from now on (null: grid data sources).
    static void setDetailDataSourceFactory(STKTCDetailDataSourceFactory factory);

    void setModel(const TBLModel& model);
    TBLModel model() const { return m_model; }
    // Lets go of the closed project: its model, history and the data source's
    // records. A command held on would keep the whole model alive until the next
    // edit, which then pays for freeing it.
    void release();
    // Hands the records to the detail data source and starts an empty file log.
    void startLog(const QList<TBLRecord>& records);
    // The same over views: empty views of the tables meet the grid setting with
    // them without building a row.
    void startLogOnViews(const QVector<TBLView>& views);
    // The project path with its extension replaced by ".log"; also the log name.
    QString logFileName(const QString& projectPath);
    // The file the log name stands for below Documents/STKT/log/.
    QString logFilePath() const;
    // The log name as a file name: ':' -> "__", '/' -> '_', and a name over 255
    // bytes keeps its end behind a hash of the whole name.
    static QString encodedLogName(const QString& logName);

    void recordCommand(const TBLCommand& command, bool useGiven);
    // False when a batch is open already: the caller's edits belong to that one,
    // and only its opener ends it.
    bool beginBatch();
    void endBatch();
    void setBatchUndo(bool on);
    bool isInBatch() const { return m_inBatch; }
    // Whether the next undo takes a whole batch back.
    bool batchUndo() const;
    // Forgets the changes not yet logged: what the window wrote in answer to an
    // undo or redo follows from it and is no step of its own.
    void dropUnlogged();

    // -1 when there is nothing to undo or redo; 0 for a whole batch.
    int undo() override;
    int redo() override;
    bool canUndo() const override;
    bool canRedo() const override;
    // Empties the history (a save); the batch is forgotten.
    void clearLog();
    // Called when the user is told that a failed write dropped the history, so
    // that the undo controls follow.
    void setHistoryDroppedHandler(std::function<void()> handler) { m_historyDropped = std::move(handler); }

    TBLFileCommandLog* fileCommandLog() const;
    STKTCDetailDataSource* getDetailDataSource() const { return m_detailSource.get(); }
    std::shared_ptr<STKTCDetailDataSource> detailDataSource() const { return m_detailSource; }
    TBLCommand lastCommand() const { return m_lastCommand; }
    // What the user is told when the last re-bind could not load the detail grid
    // setting; empty when it could. startLog raises the same kind of text when the
    // setting does not fit the project's tables.
    QString gridSettingError() const { return m_gridSettingError; }

    ~STKTCCommandLog() override;

private:
    class File;
    explicit STKTCCommandLog(const TBLModel& model);
    void forgetBatch();
    // The empty file log the detail data source writes to from now on.
    void activateSource();
    void startFileLog();
    void addToLog(const TBLCommand& command);
    // Logs the held changes; true when the log took them all.
    bool logHeld();
    void syncBatches();
    void dropBatchesAfter(unsigned position);
    void logWriteFailed(const QString& reason, bool emptying, bool tell);
    void tellUnwritable(const QString& reason, bool emptying);

    TBLModel m_model;
    std::unique_ptr<File> m_fileLog;
    bool m_inBatch = false;
    unsigned m_openStart = 0;
    // Changes taken from the model by a batch's start and not logged yet.
    QList<TBLCommand> m_held;
    // Failed writes so far: a step spanning one is not remembered.
    unsigned m_failures = 0;
    // The open batch met a write the log could not take: nothing more of it is logged.
    bool m_batchLost = false;
    // The user's message of a failed write is on its way.
    bool m_failureTold = false;
    std::function<void()> m_historyDropped;
    // Start and end positions of the batches, oldest first.
    QList<QPair<unsigned, unsigned>> m_batches;
    // Where the file log stood after this object last touched it.
    unsigned m_seenPosition = 0;
    TBLCommand m_lastCommand;
    QString m_logName;
    std::shared_ptr<STKTCDetailDataSource> m_detailSource;
    QString m_gridSettingError;
    QString m_gridSettingFile;  // the file the last re-bind loaded
};

#endif

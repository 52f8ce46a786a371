#include "STKTCCommandLog.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

#include "STKTCAppFolders.h"
#include "STKTCFileErrors.h"
#include "STKTCGridDetailDataSource.h"
#include "STKTCPrompt.h"
#include "TBLGridDataSource.h"
#include "TBLTable.h"
#include "TBLView.h"
#include "TBXException.h"
#include "TBXFileUtils.h"

namespace {

STKTCDetailDataSourceFactory& sourceFactory()
{
    static STKTCDetailDataSourceFactory factory;
    return factory;
}

std::shared_ptr<STKTCDetailDataSource> newDetailSource()
{
    if (sourceFactory())
        if (std::shared_ptr<STKTCDetailDataSource> source = sourceFactory()())
            return source;
    return std::make_shared<STKTCGridDetailDataSource>();
}

constexpr int maxFileNameBytes = 255;
// Less free room than this where the log lives is a full disk.
constexpr qint64 minimumRoom = 1024 * 1024;
// More room than the log had when a failure emptied it: space was freed since.
constexpr qint64 freedRoom = 64 * 1024;

// What the user is told of the program's grid setting that cannot be used: the file and
// what to do. The reader's own words are for the developer, in the log.
QString unusableGridSettingText(const QString& path, const QString& reason)
{
    qWarning().noquote() << "the grid setting" << path << "cannot be used:" << reason;
    const char* text = QFileInfo::exists(path)
        ? "程序的表格设置文件 %1 已损坏，明细表无法显示。\n请重新安装本软件。"
        : "程序的表格设置文件 %1 不存在，明细表无法显示。\n请重新安装本软件。";
    return QString::fromUtf8(text).arg(QDir::toNativeSeparators(path));
}

// A setting whose values do not fit the project's tables shows it only once rows of
// them come, in the middle of some later edit: it is tried at once on an empty view of
// each table. The reader's reason, empty when it fits.
QString gridSettingMisfit(const QString& path, const TBLModel& model)
{
    QVector<TBLView> views;
    for (const char* name : {"Element", "Detail"}) {
        const TBLTable table = model ? model.findTable(QLatin1String(name), QStringLiteral("DB")) : TBLTable();
        if (table.isNull())
            return QString();
        // A key equality is looked up, not tested on every record.
        views.append(table.createView(table.tableSchema().keyFieldName() + QStringLiteral(" = -1")));
    }
    auto* probe = new TBLGridDataSource();
    probe->retain();
    QString reason;
    try {
        probe->loadGridSetting(path);
        probe->assignViews(views);
        probe->setActive(true);
        probe->setActive(false);
    } catch (const TBXException& e) {
        reason = e.message().isEmpty() ? QStringLiteral("unusable") : e.message();
    }
    probe->releaseRef();
    return reason;
}

}

// The project's file log. A write the file cannot take is handed to the history's
// keeper instead of thrown: the change is made already, and the code that made it
// (a cell's commit, a batch closing in a destructor) cannot take it back.
class STKTCCommandLog::File : public TBLFileCommandLog
{
public:
    // tell is false for a failure of the same full disk as the one before.
    using Failed = std::function<void(const QString& reason, bool emptying, bool tell)>;

    File(const QString& fileName, const TBLModel& model, Failed failed)
        : TBLFileCommandLog(fileName, model), m_failed(std::move(failed))
    {
    }

    // Nothing is logged while set: the rest of a batch whose start is gone.
    void setSuspended(bool on) { m_suspended = on; }

    void addCommand(const TBLCommand& command) override
    {
        if (m_suspended || command.isNull())
            return;
        // A log whose emptying failed holds no history: it is tried again, silently.
        if (m_unwritable && !tryClear())
            return;
        try {
            TBLFileCommandLog::addCommand(command);
            // A write that goes through ends a failure that was no full disk.
            if (m_roomWhenEmptied >= 0 && (m_episodeReason != fileErrorReason(ENOSPC) || newEpisode()))
                m_roomWhenEmptied = -1;
        } catch (const TBXException& e) {
            const QString reason = failureReason(e);
            const bool fresh = newEpisode() || reason != m_episodeReason;
            m_episodeReason = reason;
            // What the file holds can no longer be undone without the change just made.
            tryClear();
            m_roomWhenEmptied = room(0);
            m_failed(reason, false, fresh);
        }
    }

    void clear() override
    {
        const bool wasWritable = !m_unwritable;
        if (!tryClear() && wasWritable) {
            const bool fresh = m_roomWhenEmptied < 0 || m_lastReason != m_episodeReason;
            m_episodeReason = m_lastReason;
            m_roomWhenEmptied = room(0);
            m_failed(m_lastReason, true, fresh);
        }
    }

    bool tryClear()
    {
        try {
            TBLFileCommandLog::clear();
            m_unwritable = false;
        } catch (const TBXException& e) {
            m_lastReason = failureReason(e);
            m_unwritable = true;
        }
        return !m_unwritable;
    }

private:
    // What the log could still take: what it holds and what is free beside it.
    qint64 room(qint64 held) const
    {
        const QStorageInfo storage(QFileInfo(fileName()).path());
        return held + (storage.isValid() ? qMax<qint64>(0, storage.bytesAvailable()) : 0);
    }

    // Emptying the log on a full disk makes room that the next edits take up
    // again: a failure then is the same full disk, told already. Only room the
    // log never had (space freed by the user), seen at a failure or at a write
    // that went through, makes the next failure a new one.
    bool newEpisode() const
    {
        if (m_roomWhenEmptied < 0)
            return true;
        return room(QFileInfo(fileName()).size()) > m_roomWhenEmptied + freedRoom;
    }

    // The system's reason in the user's words; empty when it is not known. Read first
    // thing after the failure: the log's retries leave the last write's error behind.
    QString failureReason(const TBXException& e) const
    {
        const int code = errno;
        QString reason = fileErrorReason(code);
        if (reason.isEmpty()) {
            // Too little room for the record is a full disk too.
            const QStorageInfo storage(QFileInfo(fileName()).path());
            if (storage.isValid() && storage.bytesAvailable() < minimumRoom)
                reason = fileErrorReason(ENOSPC);
        }
        qWarning().noquote() << "the command log" << fileName() << "cannot be written:" << e.message()
                             << std::strerror(code);
        return reason;
    }

    Failed m_failed;
    // The room left when a failure emptied the log; -1 while nothing failed.
    qint64 m_roomWhenEmptied = -1;
    QString m_episodeReason;
    QString m_lastReason;
    bool m_suspended = false;
    bool m_unwritable = false;
};

STKTCCommandLog::STKTCCommandLog(const TBLModel& model)
    : m_model(model)
{
}

TBLFileCommandLog* STKTCCommandLog::fileCommandLog() const
{
    return m_fileLog.get();
}

STKTCCommandLog::~STKTCCommandLog() = default;

STKTCCommandLog* STKTCCommandLog::instance(const TBLModel& model, bool attach)
{
    // Lives until the program ends, like the project it serves.
    static STKTCCommandLog* log = new STKTCCommandLog(model);
    if (attach) {
        log->setModel(model);
        log->m_detailSource = newDetailSource();
        log->m_gridSettingError.clear();
        log->m_gridSettingFile = STKTCAppFolders::programFolder() + QStringLiteral("Detail.tbf");
        // Without its grid setting the table stays empty; the project itself still opens.
        try {
            log->m_detailSource->loadGridSetting(log->m_gridSettingFile);
        } catch (const TBXException& e) {
            log->m_gridSettingError = unusableGridSettingText(log->m_gridSettingFile, e.message());
        }
    }
    return log;
}

void STKTCCommandLog::setDetailDataSourceFactory(STKTCDetailDataSourceFactory factory)
{
    sourceFactory() = std::move(factory);
}

void STKTCCommandLog::setModel(const TBLModel& model)
{
    m_model = model;
    m_lastCommand = TBLCommand();
    forgetBatch();
    m_held.clear();
    m_inBatch = false;
    m_batchLost = false;
    if (m_fileLog) {
        if (m_detailSource)
            m_detailSource->setCommandLog(nullptr);
        // The next load deletes the file anyway: nothing to tell.
        m_fileLog->tryClear();
        m_fileLog.reset();
    }
}

void STKTCCommandLog::release()
{
    setModel(TBLModel());
    if (m_detailSource) {
        m_detailSource->setActive(false);
        m_detailSource->assignRecords({});
    }
    // Its grid setting holds the closed project's tables: they go with the project,
    // not at the next open.
    m_detailSource.reset();
}

void STKTCCommandLog::startLog(const QList<TBLRecord>& records)
{
    if (!m_detailSource)
        m_detailSource = newDetailSource();
    m_detailSource->assignRecords(records);
    activateSource();
}

void STKTCCommandLog::startLogOnViews(const QVector<TBLView>& views)
{
    if (!m_detailSource)
        m_detailSource = newDetailSource();
    m_detailSource->assignViews(views);
    activateSource();
}

void STKTCCommandLog::activateSource()
{
    // The setting's values meet the tables here: one that does not fit them is damaged,
    // and the table goes on without it, as without a setting that could not be read.
    QString misfit;
    if (!m_gridSettingFile.isEmpty() && m_gridSettingError.isEmpty())
        misfit = gridSettingMisfit(m_gridSettingFile, m_model);
    if (misfit.isEmpty()) {
        try {
            m_detailSource->setActive(true);
        } catch (const TBXException& e) {
            if (m_gridSettingFile.isEmpty())
                throw;
            misfit = e.message();
        }
    }
    if (!misfit.isEmpty()) {
        m_gridSettingError = unusableGridSettingText(m_gridSettingFile, misfit);
        m_detailSource->setActive(false);
        m_detailSource->dropGridSetting();
        m_detailSource->setActive(true);
        startFileLog();
        throw TBXException(m_gridSettingError, -1);
    }
    startFileLog();
}

void STKTCCommandLog::startFileLog()
{
    m_detailSource->setCommandLog(nullptr);
    m_fileLog.reset();
    // The history starts from what the table now holds: changes made before it
    // must not ride on the first command and be undone with it.
    if (m_model)
        m_model.takeCommand();
    forgetBatch();
    m_held.clear();
    m_inBatch = false;
    m_batchLost = false;
    try {
        m_fileLog.reset(new File(logFilePath(), m_model, [this](const QString& reason, bool emptying, bool tell) {
            logWriteFailed(reason, emptying, tell);
        }));
    } catch (const TBXException& e) {
        // Without a file the project still opens and edits; only undo is gone.
        qWarning().noquote() << "the command log" << logFilePath() << "cannot be opened:" << e.message();
        tellUnwritable(QString(), true);
        return;
    }
    m_fileLog->clear();
    forgetBatch();
    m_detailSource->setCommandLog(m_fileLog.get());
}

QString STKTCCommandLog::logFileName(const QString& projectPath)
{
    const int dot = projectPath.lastIndexOf(u'.');
    m_logName = (dot < 0 ? projectPath : projectPath.left(dot)) + QStringLiteral(".log");
    return m_logName;
}

QString STKTCCommandLog::encodedLogName(const QString& logName)
{
    QString name = logName;
    name.replace(u':', QStringLiteral("__"));
    name.replace(u'/', u'_');
    if (name.toUtf8().size() <= maxFileNameBytes)
        return name;
    // The hash keeps long paths with a common end apart.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(logName.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    QString tail;
    const int room = maxFileNameBytes - hash.size() - 1;
    for (int i = name.size(); i > 0; --i) {
        const QString candidate = name.mid(i - 1);
        // Never cut a surrogate pair.
        if (candidate.at(0).isLowSurrogate())
            continue;
        if (candidate.toUtf8().size() > room)
            break;
        tail = candidate;
    }
    return hash + u'_' + tail;
}

QString STKTCCommandLog::logFilePath() const
{
    return STKTCAppFolders::documentsFolder() + QStringLiteral("/STKT/log/") + encodedLogName(m_logName);
}

void STKTCCommandLog::recordCommand(const TBLCommand& command, bool useGiven)
{
    // The model's command is moved in: the one it replaces is freed once, after the take.
    if (useGiven)
        m_lastCommand = command;
    else
        m_lastCommand = m_model ? TBLCommand(m_model.commandLog()) : TBLCommand();
    addToLog(m_lastCommand);
}

void STKTCCommandLog::addToLog(const TBLCommand& command)
{
    if (!m_fileLog || command.isNull())
        return;
    syncBatches();
    // The command replaces whatever could have been redone from here.
    dropBatchesAfter(m_fileLog->position());
    const unsigned start = m_fileLog->position();
    const int riding = m_held.size();
    const bool whole = logHeld();
    // Inside a batch they are a step before it; outside one they and the command are one.
    if (riding > 0 && m_inBatch) {
        if (whole && riding > 1)
            m_batches.append({start, m_fileLog->position()});
        m_openStart = m_fileLog->position();
    }
    const unsigned failures = m_failures;
    m_fileLog->addCommand(command);
    m_seenPosition = m_fileLog->position();
    if (riding > 0 && !m_inBatch && whole && failures == m_failures)
        m_batches.append({start, m_seenPosition});
}

bool STKTCCommandLog::logHeld()
{
    const unsigned failures = m_failures;
    const QList<TBLCommand> held = std::exchange(m_held, {});
    for (const TBLCommand& command : held)
        m_fileLog->addCommand(command);
    m_seenPosition = m_fileLog->position();
    return failures == m_failures;
}

void STKTCCommandLog::syncBatches()
{
    if (!m_fileLog)
        return;
    // Logged behind this object's back (the grid logs some writes itself): the
    // redo tail that was there is gone.
    if (m_fileLog->position() != m_seenPosition) {
        dropBatchesAfter(m_seenPosition);
        // Older than what was logged meanwhile, they cannot be undone in their place.
        m_held.clear();
    }
    m_seenPosition = m_fileLog->position();
}

void STKTCCommandLog::dropBatchesAfter(unsigned position)
{
    for (int i = m_batches.size() - 1; i >= 0; --i)
        if (m_batches.at(i).second > position)
            m_batches.removeAt(i);
}

bool STKTCCommandLog::beginBatch()
{
    if (m_inBatch)
        return false;
    // Changes not yet logged are a step of their own, not part of the batch: held
    // until the batch logs a command, so that a batch without one changes no history.
    syncBatches();
    if (m_model) {
        const TBLCommand pending = m_model.takeCommand();
        if (!pending.isNull() && m_fileLog)
            m_held.append(pending);
    }
    m_openStart = m_fileLog ? m_fileLog->position() : 0;
    m_inBatch = true;
    return true;
}

void STKTCCommandLog::endBatch()
{
    if (!m_inBatch)
        return;
    // Changes not yet logged (sums written last) belong to the batch, not to the next step.
    // The batch closes even when they cannot be logged.
    std::exception_ptr failure;
    try {
        if (m_model)
            addToLog(m_model.takeCommand());
    } catch (...) {
        failure = std::current_exception();
    }
    syncBatches();
    m_inBatch = false;
    const bool lost = std::exchange(m_batchLost, false);
    if (m_fileLog)
        m_fileLog->setSuspended(false);
    const unsigned end = m_fileLog ? m_fileLog->position() : m_openStart;
    // A command that changed nothing adds no step.
    if (!lost && end > m_openStart)
        m_batches.append({m_openStart, end});
    if (failure)
        std::rethrow_exception(failure);
}

void STKTCCommandLog::logWriteFailed(const QString& reason, bool emptying, bool tell)
{
    ++m_failures;
    // The file log is empty now: no batch of it is left to undo.
    forgetBatch();
    m_openStart = m_seenPosition;
    if (m_inBatch && m_fileLog) {
        m_batchLost = true;
        m_fileLog->setSuspended(true);
    }
    if (tell) {
        tellUnwritable(reason, emptying);
        return;
    }
    // The undo controls follow all the same, after the command, as with a box.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_historyDropped)
                m_historyDropped();
        },
        Qt::QueuedConnection);
}

void STKTCCommandLog::tellUnwritable(const QString& reason, bool emptying)
{
    if (std::exchange(m_failureTold, true))
        return;
    const QString folder = QDir::toNativeSeparators(QFileInfo(logFilePath()).path());
    QString message = reason == fileErrorReason(ENOSPC)
        ? QStringLiteral("磁盘已满，撤销记录无法写入 %1。").arg(folder)
        : QStringLiteral("撤销记录无法写入 %1%2。")
              .arg(folder, reason.isEmpty() ? QString() : QStringLiteral("：") + reason);
    message += u'\n';
    message += emptying ? QStringLiteral("此后的修改暂时不能撤销。")
                        : QStringLiteral("刚才的修改已经完成，但它和此前的修改都不能再撤销。");
    message += u'\n';
    message += QStringLiteral("编辑照常可用，工程仍可保存（工程所在的磁盘需有空间）；腾出空间后，新的修改又可以撤销。");
    // Told after the command that met it: a box inside a cell's commit or a batch's end
    // would run the event loop in the middle of the change.
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            m_failureTold = false;
            if (m_historyDropped)
                m_historyDropped();
            STKTCPrompt::instance()->warning(QApplication::activeWindow(), QStringLiteral("提示"), message);
        },
        Qt::QueuedConnection);
}

void STKTCCommandLog::setBatchUndo(bool on)
{
    if (!on && !m_inBatch)
        forgetBatch();
}

void STKTCCommandLog::dropUnlogged()
{
    m_held.clear();
    if (m_model)
        m_model.takeCommand();
}

bool STKTCCommandLog::batchUndo() const
{
    if (!m_fileLog || m_inBatch)
        return false;
    const unsigned position = m_fileLog->position();
    for (const auto& batch : m_batches)
        if (batch.second == position)
            return true;
    return false;
}

int STKTCCommandLog::undo()
{
    if (!canUndo())
        return -1;
    const STKTCCellReportsHold hold(m_detailSource.get());
    syncBatches();
    const unsigned position = m_fileLog->position();
    for (const auto& batch : qAsConst(m_batches))
        if (batch.second == position) {
            m_fileLog->undoTo(batch.first);
            m_seenPosition = m_fileLog->position();
            return 0;
        }
    const int result = m_fileLog->undo();
    m_seenPosition = m_fileLog->position();
    return result;
}

int STKTCCommandLog::redo()
{
    if (!canRedo())
        return -1;
    const STKTCCellReportsHold hold(m_detailSource.get());
    syncBatches();
    const unsigned position = m_fileLog->position();
    for (const auto& batch : qAsConst(m_batches))
        if (batch.first == position) {
            while (m_fileLog->position() < batch.second && m_fileLog->redo() != -1) {
            }
            m_seenPosition = m_fileLog->position();
            return 0;
        }
    const int result = m_fileLog->redo();
    m_seenPosition = m_fileLog->position();
    return result;
}

bool STKTCCommandLog::canUndo() const
{
    return m_fileLog && m_fileLog->canUndo();
}

bool STKTCCommandLog::canRedo() const
{
    return m_fileLog && m_fileLog->canRedo();
}

void STKTCCommandLog::clearLog()
{
    if (m_fileLog)
        m_fileLog->clear();
    forgetBatch();
}

void STKTCCommandLog::forgetBatch()
{
    m_batches.clear();
    m_seenPosition = m_fileLog ? m_fileLog->position() : 0;
}

// What a run that did not end normally leaves to the next: its record, its newest
// automatic save and the working copy of the new project it never saved.
#include "STKTCProject.h"
#include "STKTCProject_p.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>

#include <algorithm>

#include "STKTCEventTurns.h"
#include "STKTCPrompt.h"
#include "STKTCRecoveryDialog.h"
#include "STKTCSession.h"
#include "TBXException.h"

namespace {

QString when(const QString& path)
{
    // One piece: the box never breaks a line inside the date.
    return QFileInfo(path).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm")).replace(u' ', QChar::Nbsp);
}

bool isPlainFile(const QFileInfo& info)
{
    return info.isFile() && !info.isSymLink();
}

}

void STKTCProjectPrivate::startSession()
{
    session.reset(new STKTCSession(stktFolder()));
    collectOffers();
    recordSession();
}

void STKTCProjectPrivate::recordSession()
{
    if (!session)
        return;
    STKTCSession::Record record;
    record.project = loaded && !newProject ? filePath : QString();
    record.workingCopy = loaded && newProject ? workingCopy : QString();
    record.autoSave = lastAutoSave;
    record.readOnly = loaded && !newProject && readOnly;
    session->write(record);
}

void STKTCProjectPrivate::endSession()
{
    session.reset();
}

void STKTCProjectPrivate::dropWorkingCopy()
{
    if (!workingCopy.isEmpty() && workingCopy != filePath)
        QFile::remove(workingCopy);
    if (!newProject)
        workingCopy.clear();
    recordSession();
}

bool STKTCProjectPrivate::isOwnWorkingCopy(const QString& path) const
{
    const QFileInfo info(path);
    static const QRegularExpression temporary(QStringLiteral("^STKT\\.[A-Za-z0-9]{6}\\.tbl$"));
    static const QRegularExpression fallback(QStringLiteral("^ProjWork-[A-Za-z0-9]{6}$"));
    const QString folder = info.absolutePath();
    const QString name = info.fileName();
    return (folder == QDir::cleanPath(QDir::tempPath()) && temporary.match(name).hasMatch())
           || (folder == QDir::cleanPath(stktFolder()) && fallback.match(name).hasMatch());
}

bool STKTCProjectPrivate::isOwnAutoSave(const QString& path) const
{
    const QFileInfo info(path);
    static const QRegularExpression dated(QStringLiteral("^.+-\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}(-\\d+)?\\.stkt$"));
    return info.absolutePath() == QDir::cleanPath(stktFolder() + QStringLiteral("prj"))
           && dated.match(info.fileName()).hasMatch();
}

void STKTCProjectPrivate::collectOffers()
{
    QSet<QString> offered;
    for (const STKTCSession::Record& record : session->leftBehind()) {
        const auto clean = [](const QString& path) { return path.isEmpty() ? path : QDir::cleanPath(path); };
        Offer offer{record.id, clean(record.autoSave), clean(record.project), clean(record.workingCopy),
                    record.readOnly};
        // Only what this program made, where it makes it, is offered or deleted.
        if (!offer.workingCopy.isEmpty() && !isOwnWorkingCopy(offer.workingCopy)) {
            qWarning().noquote() << "session record" << offer.id << "names" << offer.workingCopy
                                 << "as a working copy; it is none of this program's and stays as it is";
            offer.workingCopy.clear();
        }
        const bool ownSave = isOwnAutoSave(offer.autoSave)
                             || (!offer.workingCopy.isEmpty() && offer.autoSave == offer.workingCopy);
        if (!offer.autoSave.isEmpty() && !ownSave) {
            qWarning().noquote() << "session record" << offer.id << "names" << offer.autoSave
                                 << "as an automatic save; it is none of this program's and is not offered";
            offer.autoSave.clear();
        }
        if (!offer.project.isEmpty() && !QFileInfo(offer.project).isAbsolute()) {
            qWarning().noquote() << "session record" << offer.id << "names the project" << offer.project
                                 << "; ignored";
            offer.project.clear();
        }
        bool worth = !offer.autoSave.isEmpty() && isPlainFile(QFileInfo(offer.autoSave))
                     && !offered.contains(offer.autoSave);
        // Saved since: the file holds the newer work. Not so for work the user left for
        // later: saving the project meanwhile wrote the file's rows, not the copy's.
        if (worth && !record.deferred && !offer.project.isEmpty() && QFileInfo::exists(offer.project))
            worth = QFileInfo(offer.autoSave).lastModified() > QFileInfo(offer.project).lastModified();
        if (!worth) {
            if (!offer.workingCopy.isEmpty() && isPlainFile(QFileInfo(offer.workingCopy)))
                QFile::remove(offer.workingCopy);
            session->forget(offer.id);
            continue;
        }
        offered << offer.autoSave;
        offers << offer;
    }
    std::sort(offers.begin(), offers.end(), [](const Offer& a, const Offer& b) {
        return QFileInfo(a.autoSave).lastModified() > QFileInfo(b.autoSave).lastModified();
    });
}

QStringList STKTCProject::unsavedWorkOfLastRun() const
{
    QStringList saves;
    for (const STKTCProjectPrivate::Offer& offer : d->offers)
        saves << offer.autoSave;
    return saves;
}

namespace {

bool isOlderThanItsProject(const STKTCProjectPrivate::Offer& offer)
{
    return !offer.project.isEmpty() && QFileInfo::exists(offer.project)
           && QFileInfo(offer.autoSave).lastModified() < QFileInfo(offer.project).lastModified();
}

QString offerText(const STKTCProjectPrivate::Offer& offer)
{
    if (offer.project.isEmpty())
        return QStringLiteral("程序上次没有正常退出，留下了一个从未保存的新工程，自动保存于 %1：\n%2")
            .arg(when(offer.autoSave), offer.autoSave);
    QString saved = QFileInfo::exists(offer.project)
                        ? QStringLiteral("工程文件保存于 %1：%2").arg(when(offer.project), offer.project)
                        : QStringLiteral("工程文件已不存在：%1").arg(offer.project);
    if (isOlderThanItsProject(offer))
        saved += u'\n' + QStringLiteral("工程文件在这次自动保存之后又保存过：这份自动保存比工程文件旧。");
    const QString whose = offer.readOnly ? QStringLiteral("一个以只读方式打开工程“%1”的窗口留下了没有保存的工作。")
                                         : QStringLiteral("工程“%1”留下了没有保存的工作。");
    return QStringLiteral("程序上次没有正常退出，%1\n自动保存于 %2：%3\n%4")
        .arg(whose.arg(STKTCProjectPrivate::fileNameOf(offer.project)), when(offer.autoSave), offer.autoSave, saved);
}

// A read-only window's work was never the file's: it comes back as a new project
// named after the one it was read from.
QString readOnlyCopyName(const QString& project)
{
    QString name = STKTCProjectPrivate::fileNameOf(project);
    if (name.toUpper().endsWith(QStringLiteral(".STKT")))
        name.chop(5);
    return name + QStringLiteral("（只读窗口的副本）");
}

}

bool STKTCProjectPrivate::settleOffer(const Offer& offer, int answer)
{
    bool opened = false;
    if (answer == 0) {
        const Recovery how = offer.readOnly ? recover(offer.autoSave, QString(), readOnlyCopyName(offer.project))
                                            : recover(offer.autoSave, offer.project);
        if (how == Kept) {
            session->giveBack(offer.id, true);
            return false;
        }
        opened = how == Recovered;
    } else if (answer != 1) {
        session->giveBack(offer.id, true);
        return false;
    }
    // Automatic saves are never deleted; a working copy nobody wants is.
    if (!offer.workingCopy.isEmpty() && offer.workingCopy != workingCopy)
        QFile::remove(offer.workingCopy);
    session->forget(offer.id);
    return opened;
}

bool STKTCProject::offerUnsavedWork(const QString& wanted)
{
    if (d->offers.isEmpty())
        return false;
    // Asked inside work that lets events in, or inside an open, a save or their
    // questions: asked once that is done, since an answer opens a project.
    if (STKTCEventTurns::isLettingEventsIn() || d->isBusy()) {
        QTimer::singleShot(100, this, [this, wanted] { offerUnsavedWork(wanted); });
        return false;
    }
    // Taken first: a start that asks again meanwhile finds nothing to offer twice.
    const QList<STKTCProjectPrivate::Offer> offers = d->offers;
    d->offers.clear();
    d->offering = true;
    const auto settled = qScopeGuard([this] { d->offering = false; });
    const QString asked = wanted.isEmpty() ? wanted : QDir::cleanPath(wanted);
    if (offers.size() == 1) {
        const STKTCProjectPrivate::Offer& offer = offers.first();
        QString how = QStringLiteral("打开它（作为这个工程，保存时写入工程文件），还是丢弃？");
        if (offer.project.isEmpty())
            how = QStringLiteral("打开它（作为新工程，第一次保存时起名），还是丢弃？");
        else if (offer.readOnly)
            how = QStringLiteral("打开它（作为新工程，保存时须另存为其他文件，不写入原工程文件），还是丢弃？");
        QString text = offerText(offer) + QStringLiteral("\n\n") + how;
        QStringList buttons{QStringLiteral("打开"), QStringLiteral("丢弃")};
        int byDefault = 0;
        // Return leaves it when taking it would save older rows over the file, or
        // would open another project than the one the start was asked to open.
        const bool another = !asked.isEmpty() && offer.project != asked;
        if (isOlderThanItsProject(offer) || another || (!asked.isEmpty() && offer.readOnly)) {
            buttons << QStringLiteral("以后再说");
            byDefault = 2;
            if (another)
                text += u'\n' + STKTCRecoveryDialog::noWorkOf(asked);
        }
        // Escape and the close button leave it for the next start.
        const int answer = STKTCPrompt::instance()->choice(d->mainWindow, QStringLiteral("恢复未保存的工作"), text,
                                                           buttons, byDefault, STKTCPrompt::EscapeCloses);
        return d->settleOffer(offer, answer);
    }
    if (offers.isEmpty())
        return false;
    // Several runs' work in one list, rather than one question after another.
    QList<STKTCRecoveryDialog::Item> items;
    for (const STKTCProjectPrivate::Offer& offer : offers) {
        const QString name = offer.project.isEmpty() ? STKTCProjectPrivate::fileNameOf(offer.autoSave)
                                                     : STKTCProjectPrivate::fileNameOf(offer.project);
        STKTCRecoveryDialog::Item item;
        item.project = offer.project;
        item.name = name;
        item.made = QFileInfo(offer.autoSave).lastModified();
        item.save = STKTCProjectPrivate::fileNameOf(offer.autoSave);
        if (!offer.project.isEmpty())
            item.saved = QFileInfo::exists(offer.project) ? when(offer.project) : QStringLiteral("已不存在");
        item.older = isOlderThanItsProject(offer);
        item.readOnly = offer.readOnly;
        item.details = offerText(offer);
        items << item;
    }
    STKTCRecoveryDialog dialog(items, asked, d->mainWindow);
    STKTCPrompt::instance()->execDialog(&dialog);
    const STKTCRecoveryDialog::Choice choice = dialog.choice();
    const int chosen = dialog.chosen();
    const QList<int> discarded = dialog.discarded();
    bool opened = false;
    for (int i = 0; i < offers.size(); ++i) {
        int answer = -1;
        if (choice == STKTCRecoveryDialog::DiscardAll || discarded.contains(i))
            answer = 1;
        else if (choice == STKTCRecoveryDialog::Open && i == chosen)
            answer = 0;
        opened = d->settleOffer(offers.at(i), answer) || opened;
    }
    return opened;
}

void STKTCProject::saveUserModel()
{
    try {
        STKTCProjectPrivate::writeModel(d->userModel, d->userDbPath);
    } catch (const TBXException& e) {
        // The previous file stays whole; the exit writes it again.
        qWarning().noquote() << "user settings not written:" << e.message();
    } catch (const std::exception& e) {
        qWarning("user settings not written: %s", e.what());
    }
}

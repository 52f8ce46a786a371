// The forum account as the main window carries it.
#include "STKTCMainForm.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolBar>
#include <QWidgetAction>
#include <QXmlStreamReader>

#include "CLoginDlg.h"
#include "KWSSSOUtils.h"
#include "STKTCAppFolders.h"
#include "STKTCMainForm_p.h"
#include "STKTCOwnFiles.h"
#include "STKTCPrompt.h"
#include "STKTCUsageLog.h"
#include "STKTConsts.h"
#include "STKTDBConsts.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"
#include "TBXFileUtils.h"
#include "win/WinDataProtection.h"
#include "win/WinShell.h"

namespace {

// Signs the user in to the forum, either silently through a sign-on object with the remembered
// name and password or through the login dialog, and shows the account on the tool bar. Both ways
// end in showAccount, which parses the user-info reply into member values and builds the widgets
// from them; the picture arrives later through slot_netwManagerFinished. Which session later calls
// go to depends on automaticLogin and on whether signOn or loginDialog is set. Signing out
// reverses this: the session is dropped, then the widgets and values go.
const QString bbsTable = QStringLiteral("BBSInfo");
const char messageStyle[] = "QLabel{border:none;color:#64B4FF;} QLabel:hover{color:#64CFFF;}";

// The account picture comes from the sign-on host and is shown 25 x 25: a picture past these
// bounds is refused before it is decoded, since its decoding alone could take gigabytes.
const qint64 maxPictureBytes = 4 << 20;
// The product is what counts: 1024 x 1024 just passes, 2000 x 600 makes 1,200,000 and is refused.
const qint64 maxPicturePixels = 1024 * 1024;

// Returns a null image for every refusal, be it a network error, too many bytes, an unknown size
// or too many pixels, so the caller needs a single check to fall back on the built-in icon.
QImage readAccountPicture(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return QImage();
    // Asking for one byte more than the limit tells a picture of exactly 4,194,304 bytes, which is
    // accepted, from a longer one without reading the rest.
    QByteArray bytes = reply->read(maxPictureBytes + 1);
    if (bytes.size() > maxPictureBytes)
        return QImage();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is taken from the image header before any pixels are decoded. A format that cannot
    // report it yields an invalid size and is refused too.
    const QSize size = reader.size();
    // The cast makes the multiplication 64-bit; in 32 bits, 65536 x 65536 would overflow and could
    // slip under the limit.
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPicturePixels)
        return QImage();
    return reader.read();
}

}

STKTCMainFormPrivate::STKTCMainFormPrivate(STKTCMainForm* q) : q(q) {}

STKTCMainFormPrivate::~STKTCMainFormPrivate() = default;

QString STKTCMainFormPrivate::forumLoginName() const
{
    return ::forumLoginName();
}

// Loads the account model that the other forum methods work on and sets forumModelPath, which
// saveForumModel later writes to. The folder must be created first, or there would be nowhere to
// put the working copy.
void STKTCMainFormPrivate::openForumModel()
{
    // The program folder may not be writable: the account lives in a per-user copy.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    forumModelPath = folder + QStringLiteral("/UserInfo.tbl");
    QStringList setAside;
    forumModel = STKTCOwnFiles::loadWorkingCopy(
        forumModelPath, STKTCAppFolders::programFolder() + QStringLiteral("UserInfo.tbl"), setAside);
    if (!setAside.isEmpty())
        STKTCPrompt::instance()->warning(q, QStringLiteral("提示"),
                                         STKTCOwnFiles::setAsideText(setAside));
}

// A negative return and an exception both end up in the same error text. Failure is only logged,
// so signing in goes on even when the account cannot be written.
void STKTCMainFormPrivate::saveForumModel()
{
    QString error;
    try {
        if (TBLModelStorage(forumModel).saveToFile(forumModelPath, 1, 1) < 0)
            error = QStringLiteral("write failed");
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (!error.isEmpty())
        qWarning().noquote() << "The forum account could not be saved to" << forumModelPath << ':' << error;
}

// Only the first record counts. With no table or no record, the flags and the remembered name and
// password stay as they were.
void STKTCMainFormPrivate::readBBSSettings()
{
    const TBLTable table = forumModel.findTable(bbsTable, dbName);
    if (table.isNull())
        return;
    const TBLView view = table.createView(QString());
    if (view.recordCount() == 0)
        return;
    const TBLRecord r = view.record(0);
    rememberFlag = r.asBoolean(QStringLiteral("RembemPass"));
    autoLoginFlag = r.asBoolean(QStringLiteral("AutoLogin"));
    // The name and password are taken over only when remembering is on. The password is stored in
    // protected form and has to be unprotected before it can be used to sign on.
    if (rememberFlag) {
        ::forumLoginName() = r.asString(QStringLiteral("username"));
        ::forumPassword() = win::unprotectText(r.asString(QStringLiteral("password")));
    }
}

// Opens the address through whichever session is signed on. False means neither was and nothing
// has been opened, which leaves the choice of another way to the caller.
bool STKTCMainFormPrivate::openSignedOn(const QString& address)
{
    if (automaticLogin && !loginDialog && signOn && signOn->isLoggedIn()) {
        signOn->openUrl(address);
        return true;
    }
    if (loginDialog && loginDialog->isLoggedIn()) {
        loginDialog->openUrl(address);
        return true;
    }
    return false;
}

void STKTCMainFormPrivate::releaseForum()
{
    removeAccountWidgets();
    signOn.reset();
    loginDialog.reset();
}

void STKTCMainFormPrivate::clearAccountValues()
{
    userName.clear();
    credit.clear();
    pictureAddress.clear();
    messages.clear();
    globalId.clear();
}

// Fills the account members from the reply's XML. A repeated name, credit or imgurl overwrites the
// earlier value, whereas each Message is appended, so two Message elements give a list of two.
void STKTCMainFormPrivate::parseUserInfo(const QString& reply)
{
    // Nothing of an earlier account may show through a reply that lacks a value.
    const QString id = globalId;
    // loginBBS sets globalId before the reply is parsed, and clearing would lose it, hence the
    // copy put back afterwards.
    clearAccountValues();
    globalId = id;
    QString text = reply;
    // Only the wrapper tags are cut out; the text and elements between them remain for the parser.
    for (const char* tag : {"<UserPms>", "</UserPms>", "<ShotPms>", "</ShotPms>"})
        text.remove(QLatin1String(tag));
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        // Other elements are skipped by their start tag alone, so wanted elements nested inside
        // them are still reached.
        if (name != QLatin1String("name") && name != QLatin1String("credit") && name != QLatin1String("imgurl")
            && name != QLatin1String("Message"))
            continue;
        // Reading the text also moves the parser past the end tag. A child element inside the
        // value raises an error, which ends the loop and keeps the values read up to then.
        const QString value = xml.readElementText();
        if (xml.hasError())
            break;
        if (name == QLatin1String("name"))
            userName = value;
        else if (name == QLatin1String("credit"))
            credit = value;
        else if (name == QLatin1String("imgurl"))
            pictureAddress = value;
        else
            messages << value;
    }
}

// Expects the account widget pointers to be null, as removeAccountWidgets leaves them. The widgets
// are added from left to right: picture, name, credit, horn.
void STKTCMainFormPrivate::showAccount(const QString& reply)
{
    parseUserInfo(reply);
    loginAction->setVisible(false);

    pictureLabel = new QLabel;
    const QUrl picture(pictureAddress);
    const QString scheme = picture.scheme().toLower();
    // Only web addresses are fetched; an empty address or another scheme, such as file, gets the
    // built-in icon at once.
    if (!pictureAddress.isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        // The manager is created and connected once and then reused. Connecting it for each
        // account would run the slot several times for one reply.
        if (!pictureManager) {
            pictureManager = new QNetworkAccessManager(q);
            QObject::connect(pictureManager, &QNetworkAccessManager::finished, q, &STKTCMainForm::slot_netwManagerFinished);
        }
        pictureManager->get(QNetworkRequest(picture));
    } else {
        pictureLabel->setFixedSize(25, 25);
        pictureLabel->setScaledContents(true);
        pictureLabel->setPixmap(QPixmap(image(QStringLiteral("images/login.png"))));
    }
    // For a download, the label goes on the bar still empty; slot_netwManagerFinished gives it its
    // size and picture.
    accountToolBar->addWidget(pictureLabel);

    nameButton = new QPushButton;
    nameButton->setText(userName);
    nameButton->setAutoFillBackground(true);
    nameButton->setStyleSheet(QStringLiteral("QPushButton{border:none;font-family:\"微软雅黑,宋体\";font-size:10pt;color:#64B4FF;}"
                                             "QPushButton:hover{color:#64CFFF;}"));
    // The menu is a child of the button, so it is destroyed along with it.
    auto* nameMenu = new QMenu(nameButton);
    QAction* exit = nameMenu->addAction(QStringLiteral("退出"));
    QObject::connect(exit, &QAction::triggered, q, &STKTCMainForm::exitBBS);
    nameButton->setMenu(nameMenu);
    accountToolBar->addWidget(nameButton);

    creditsLabel = new QLabel;
    // The credit is text from the server, so it is shown literally and not interpreted as markup.
    creditsLabel->setTextFormat(Qt::PlainText);
    creditsLabel->setText(QStringLiteral("铜贝：") + credit);
    accountToolBar->addWidget(creditsLabel);

    hornButton = new QPushButton;
    hornButton->setStyleSheet(QStringLiteral("QPushButton{border-style:hidden;} QPushButton::menu-indicator{image:None;}"));
    hornButton->setAutoFillBackground(true);
    hornButton->setIcon(QIcon(image(QStringLiteral("images/UIIcons/icons/Horn.png"))));
    // Without messages the bare horn goes on the bar, and hornContainer, countLabel and
    // messageMenu stay null.
    if (messages.isEmpty()) {
        accountToolBar->addWidget(hornButton);
        return;
    }
    hornContainer = new QWidget;
    auto* row = new QHBoxLayout(hornContainer);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(hornButton);
    countLabel = new QLabel(QString::number(messages.size()));
    countLabel->setAttribute(Qt::WA_TranslucentBackground);
    row->addWidget(countLabel);

    messageMenu = new QMenu(hornButton);
    for (const QString& message : qAsConst(messages)) {
        auto* label = new QLabel;
        label->setFixedSize(250, 20);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QLatin1String(messageStyle));
        // The width used here is the 250 pixels fixed above, so the size has to be set before the
        // text is shortened. A longer message ends in an ellipsis.
        label->setText(label->fontMetrics().elidedText(message, Qt::ElideRight, label->width()));
        auto* action = new QWidgetAction(messageMenu);
        // The action takes ownership of the label and the menu owns the action, so deleting the
        // menu frees every row.
        action->setDefaultWidget(label);
        QObject::connect(action, &QAction::triggered, q, &STKTCMainForm::clickMsgOpenBBS);
        messageMenu->addAction(action);
    }
    // The label serves only as a 250 x 25 row for the button, matching the width of the message
    // rows.
    auto* holder = new QLabel;
    holder->setFixedSize(250, 25);
    auto* ignore = new QPushButton(QStringLiteral("忽略全部"), holder);
    QObject::connect(ignore, &QPushButton::clicked, q, &STKTCMainForm::ignoreAll);
    auto* last = new QWidgetAction(messageMenu);
    last->setDefaultWidget(holder);
    messageMenu->addAction(last);
    hornButton->setMenu(messageMenu);
    QObject::connect(messageMenu, &QMenu::aboutToShow, q, &STKTCMainForm::LogReadMessageTracewell);
    accountToolBar->addWidget(hornContainer);
}

void STKTCMainFormPrivate::removeAccountWidgets()
{
    // The tool bar's widget actions own the account widgets (and their menus).
    if (accountToolBar)
        qDeleteAll(accountToolBar->actions());
    // These pointers now dangle and must be cleared: the picture slot and ignoreAll test them to
    // learn whether an account is still shown.
    pictureLabel = nullptr;
    nameButton = nullptr;
    creditsLabel = nullptr;
    hornButton = nullptr;
    messageMenu = nullptr;
    countLabel = nullptr;
    hornContainer = nullptr;
}

// Settings are read afresh at each login, since they decide between the silent way and the dialog.
void STKTCMainForm::loginBBS()
{
    d->logCount(actLoginBBS);
    d->readBBSSettings();
    // A stored automatic login is honoured only if the password was remembered as well; otherwise
    // the dialog is shown.
    if (d->autoLoginFlag && d->rememberFlag) {
        d->automaticLogin = true;
        d->signOn.reset(new KWSSSOUtils(forumLoginName(), forumPassword()));
        if (d->signOn->isLoggedIn()) {
            d->globalId = d->signOn->globalId();
            d->showAccount(d->signOn->userInfoReply());
            launchUpdater();
        } else {
            CLoginDlg::warnOver(this, CLoginDlg::refusalText(*d->signOn));
        }
        return;
    }
    d->automaticLogin = false;
    // The dialog has no parent, which leaves the unique_ptr as its only owner. It is kept after
    // exec() because it carries the session that openBBS, openSignedOn and exitBBS use.
    d->loginDialog.reset(new CLoginDlg(d->forumModel, nullptr));
    d->loginDialog->exec();
    if (d->loginDialog->isLoggedIn()) {
        d->globalId = d->loginDialog->globalId();
        d->showAccount(d->loginDialog->userInfoReply());
        launchUpdater();
        if (d->usageLog && d->usageLog->isValid())
            usageLogAction(actUserLoginName, d->loginDialog->loginName());
    }
    // Saved whether or not the login succeeded, since the dialog was handed the model to work
    // with.
    d->saveForumModel();
}

// Without a usable session the forum's public address is opened in the shell; the use is counted
// in each case.
void STKTCMainForm::openBBS()
{
    if (d->automaticLogin && !d->loginDialog && d->signOn)
        d->signOn->openForum();
    else if (d->loginDialog && d->loginDialog->isLoggedIn())
        d->loginDialog->openForum();
    else
        win::shellOpenUrl(forumSiteUrl());
    d->logCount(actOpenBBS);
}

void STKTCMainForm::exitBBS()
{
    // Turns automatic login off in the first record, the one readBBSSettings looks at, or in a new
    // record if the table is empty. Otherwise the next loginBBS could sign the user straight back
    // in.
    const TBLTable table = d->forumModel.findTable(bbsTable, dbName);
    if (!table.isNull()) {
        if (table.recordCount() > 0)
            table.record(0).setAsBoolean(QStringLiteral("AutoLogin"), false);
        else
            table.append(table.newRecordWithValue(QStringLiteral("AutoLogin"), false));
    }
    d->loginAction->setVisible(true);
    if (d->automaticLogin) {
        // The session is logged out before its object is destroyed, as the logout goes through
        // that object.
        if (d->signOn)
            d->signOn->logout();
        d->signOn.reset();
    } else if (d->loginDialog) {
        d->loginDialog->logout();
        d->loginDialog.reset();
    }
    d->removeAccountWidgets();
    d->clearAccountValues();
}

void STKTCMainForm::slot_netwManagerFinished(QNetworkReply* reply)
{
    if (!reply)
        return;
    // A reply must not be deleted directly inside a slot connected to finished(), so its deletion
    // is left to the event loop.
    reply->deleteLater();
    const QImage picture = readAccountPicture(reply);
    // The user may have signed out while the picture was loading, in which case there is no label
    // to fill.
    if (!d->pictureLabel)
        return;
    d->pictureLabel->setFixedSize(25, 25);
    d->pictureLabel->setScaledContents(true);
    d->pictureLabel->setPixmap(picture.isNull() ? QPixmap(d->image(QStringLiteral("images/login.png")))
                                                : QPixmap::fromImage(picture));
}

void STKTCMainForm::clickMsgOpenBBS()
{
    if (d->automaticLogin && !d->loginDialog && d->signOn)
        d->signOn->openMessageBox();
    else if (d->loginDialog)
        d->loginDialog->openMessageBox();
}

void STKTCMainForm::ignoreAll()
{
    // The menu is detached from the horn before it is deleted, leaving a plain button. The
    // messages list keeps its texts; only the menu and the count disappear.
    if (d->hornButton)
        d->hornButton->setMenu(nullptr);
    delete d->messageMenu;
    d->messageMenu = nullptr;
    delete d->countLabel;
    d->countLabel = nullptr;
    if (d->signOn)
        d->signOn->markMessagesRead();
    else if (d->loginDialog)
        d->loginDialog->markMessagesRead();
}

void STKTCMainForm::LogReadMessageTracewell()
{
    // Runs each time the message menu is about to open, so it counts openings of the menu, not
    // single messages.
    d->logCount(actReadMessage);
}

CLoginDlg* STKTCMainForm::loginDialog() const { return d->loginDialog.get(); }
KWSSSOUtils* STKTCMainForm::signOnObject() const { return d->signOn.get(); }
QAction* STKTCMainForm::loginAction() const { return d->loginAction; }
QString STKTCMainForm::forumUserName() const { return d->userName; }
QString STKTCMainForm::forumCredit() const { return d->credit; }
QStringList STKTCMainForm::forumMessages() const { return d->messages; }
QString STKTCMainForm::forumGlobalId() const { return d->globalId; }
// The widget accessors from here on return null while no account is shown. The menu and count are
// also null when there are no messages or after ignoreAll.
QLabel* STKTCMainForm::accountPicture() const { return d->pictureLabel; }
QMenu* STKTCMainForm::messageMenu() const { return d->messageMenu; }
QLabel* STKTCMainForm::messageCountLabel() const { return d->countLabel; }
QPushButton* STKTCMainForm::hornButton() const { return d->hornButton; }
TBLModel STKTCMainForm::forumModel() const { return d->forumModel; }

// The forum account with the real sign-on component against the HTTP fixture.
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QHostAddress>
#include <QTcpServer>

#include "CLoginDlg.h"
#include "KWSSSOUtils.h"
#include "MainFormFixture.h"
#include "STKTCAppFolders.h"
#include "STKTCMainForm.h"
#include "STKTCUsageLog.h"
#include "STKTDBConsts.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "win/WinDataProtection.h"
#include "TestWait.h"

// Adds an account service, user information and a picture to the HTTP fixture, and a stored
// account for the window to find. The window reads that account and may log in while it is being
// constructed, so a test calls writeAccount and fills in userInfo before its first mainForm().
// Both the window's state and the requests that reached the server are then checked.
class ForumTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it starts the server whose address is stored below and moves the
        // settings into the temporary home.
        MainFormTest::SetUp();
        QSettings s;
        s.setValue(QStringLiteral("accountService"), http.url(QString()));
        s.setValue(QStringLiteral("ssoCredential1"), QStringLiteral("c1c1"));
        s.setValue(QStringLiteral("ssoCredential2"), QStringLiteral("c2c2"));
        // These two return references to strings that outlive the fixture, so they are emptied
        // before and after each test; otherwise one test's account would show up in the next.
        forumLoginName().clear();
        forumPassword().clear();
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        picture.save(&png, "PNG");
        pictureBytes = png.data();
        // The handler reads password, userInfo and pictureBytes through this at the time of the
        // request, so a test can still change them after SetUp.
        http.setHandler([this](const HttpFixture::Request& r, HttpFixture::Reply* reply) {
            if (r.target == "/api/login") {
                const QJsonObject o = QJsonDocument::fromJson(r.body).object();
                // Account, password and both credentials must all match for a token. One wrong or
                // missing value gives the same 401, as a wrong password does.
                const bool ok = o.value("account").toString() == "zhang" && o.value("password").toString() == password
                                && o.value("credential1").toString() == "c1c1" && o.value("credential2").toString() == "c2c2";
                *reply = ok ? HttpFixture::Reply{200, "application/json", "{\"token\":\"tok-1\"}"}
                            : HttpFixture::Reply{401, "application/json", "{}"};
                return true;
            }
            // The token given out by /api/login is the proof of a login for the two requests that
            // follow, the account and the user information.
            const bool signedOn = r.headers.value("authorization") == "Bearer tok-1";
            if (r.target == "/api/account") {
                *reply = signedOn ? HttpFixture::Reply{200, "application/json", R"({"name":"x","id":123,"globalId":"g-77"})"}
                                  : HttpFixture::Reply{401, "text/plain", ""};
                return true;
            }
            // Compared by its beginning, because the account id follows in the query, as in
            // GetUserInfo?vynid=123.
            if (r.target.startsWith("/aspx/2/vynservice.asmx/GetUserInfo")) {
                *reply = signedOn ? HttpFixture::Reply{200, "text/xml", userInfo.toUtf8()} : HttpFixture::Reply{401, "text/plain", ""};
                return true;
            }
            if (r.target == "/pic.png") {
                *reply = {200, "image/png", pictureBytes};
                return true;
            }
            // False leaves the request to the fixed routes, such as the logout below or the
            // /huge.pgm that one test adds.
            return false;
        });
        http.route("POST", "/api/logout", {200, "application/json", "{}"});
        http.route("GET", "/aspx/2/vynservice.asmx/UpdateUserPMs", {200, "text/xml", "<ok/>"});
    }
    void TearDown() override
    {
        // The base destroys the window before the strings are emptied, so nothing the window does
        // on its way out can fill them again.
        MainFormTest::TearDown();
        forumLoginName().clear();
        forumPassword().clear();
    }

    // BBSInfo of the per-user forum model before the window reads it.
    void writeAccount(bool remember, bool autoLogin, const QString& storedPassword)
    {
        // Starts from the UserInfo.tbl of the program folder, changes its one account record and
        // saves the result at the per-user path. storedPassword goes in as given, so the caller
        // decides whether it is protected or plain.
        const TBLModel model = tbl::getEngine().createModel(0);
        TBLModelStorage(model).loadFromFile(programFolder() + QStringLiteral("UserInfo.tbl"), 0, 0);
        const TBLRecord r = model.findTable(QStringLiteral("BBSInfo"), dbName).record(0);
        r.setAsString(QStringLiteral("username"), QStringLiteral("zhang"));
        r.setAsString(QStringLiteral("password"), storedPassword);
        r.setAsBoolean(QStringLiteral("RembemPass"), remember);
        r.setAsBoolean(QStringLiteral("AutoLogin"), autoLogin);
        // The per-user folder does not exist yet in the fresh home and has to be made before the
        // save.
        QDir().mkpath(home.path() + QStringLiteral("/data/STKTTest/app_mainform"));
        TBLModelStorage(model).saveToFile(forumModelFile(), 1, 1);
    }
    QString forumModelFile() const { return home.path() + QStringLiteral("/data/STKTTest/app_mainform/UserInfo.tbl"); }
    // Loads the file into a new model, so the test sees what was really saved and not what the
    // window holds in memory.
    TBLRecord storedAccount()
    {
        storedModel = tbl::getEngine().createModel(0);
        TBLModelStorage(storedModel).loadFromFile(forumModelFile(), 0, 0);
        return storedModel.findTable(QStringLiteral("BBSInfo"), dbName).record(0);
    }

    TBLModel storedModel;  // keeps the records of storedAccount alive
    // The blank inside is deliberate input: the password must reach the server unchanged, while
    // blanks around the account name are dropped.
    QString password = QStringLiteral("p w");
    // %1 takes the picture's address, which a test puts in with arg() before the window is made.
    // The first message is long enough to be cut, and the third carries escaped markup.
    QString userInfo = QStringLiteral(
        "<reply><UserPms><user><name>张三</name><credit>50</credit><imgurl>%1</imgurl></user></UserPms>"
        "<ShotPms><Message>第一条消息，很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长</Message>"
        "<Message>two</Message><Message>&lt;b&gt;three&lt;/b&gt;</Message></ShotPms></reply>");
    QByteArray pictureBytes;
};

// Only whole numbers at the top level count as an id, and only strings as a globalId. In the
// second case the nested 9 is passed over for the outer 45. The string "12&x=1", which would add a
// parameter to an address, and the fraction 1.5 both give an empty id, as does text that is no
// JSON.
TEST(SignOnIdentifiers, AccountInfoParsedAsJson)
{
    struct Case {
        const char* json;
        const char* id;
        const char* globalId;
    };
    const Case cases[] = {
        {R"({"id":123,"name":"a","globalId":"g-1"})", "123", "g-1"},
        {R"({"globalId":"g-2","x":{"id":9},"id":45})", "45", "g-2"},
        {R"({"name":"a","id":7})", "7", ""},
        {R"({"id":"12&x=1","globalId":5})", "", ""},
        {R"({"id":1.5})", "", ""},
        {"not json", "", ""},
    };
    for (const Case& c : cases) {
        QString id, global;
        KWSSSOUtils::parseAccountInfo(QString::fromUtf8(c.json), &id, &global);
        EXPECT_EQ(id, QString::fromUtf8(c.id)) << c.json;
        EXPECT_EQ(global, QString::fromUtf8(c.globalId)) << c.json;
    }
}

// Follows one session from start to logout: the login in the constructor, the account and messages
// on show, the updater's arguments, a page opened, the messages dismissed, and the logout that
// clears it all.
TEST_F(ForumTest, AutomaticLoginShowsTheAccountWithThreeMessages)
{
    userInfo = userInfo.arg(http.url(QStringLiteral("/pic.png")));
    writeAccount(true, true, win::protectText(password));
    STKTCMainForm& w = mainForm();
    ASSERT_TRUE(w.signOnObject());
    ASSERT_TRUE(w.signOnObject()->isLoggedIn());
    EXPECT_EQ(w.signOnObject()->accountId(), QStringLiteral("123"));
    // The 123 in the query is the id from /api/account, so this one request shows that login,
    // account and user information ran in that order.
    const QList<HttpFixture::Request> info = http.requestsTo("/aspx/2/vynservice.asmx/GetUserInfo");
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0].target, QByteArray("/aspx/2/vynservice.asmx/GetUserInfo?vynid=123"));
    EXPECT_EQ(info[0].headers.value("authorization"), QByteArray("Bearer tok-1"));
    EXPECT_FALSE(w.loginAction()->isVisible());
    EXPECT_EQ(w.forumUserName(), QStringLiteral("张三"));
    EXPECT_EQ(w.forumCredit(), QStringLiteral("50"));
    EXPECT_EQ(w.forumMessages().size(), 3);
    EXPECT_EQ(w.forumMessages().value(2), QStringLiteral("<b>three</b>"));
    ASSERT_TRUE(w.messageCountLabel());
    EXPECT_EQ(w.messageCountLabel()->text(), QStringLiteral("3"));
    ASSERT_TRUE(w.messageMenu());
    // Three messages give four entries, so one entry is not a message; the button found below is
    // in the same menu.
    ASSERT_EQ(w.messageMenu()->actions().size(), 4);
    auto* first = qobject_cast<QLabel*>(w.messageMenu()->findChildren<QLabel*>().value(0));
    ASSERT_TRUE(first);
    // Plain text format makes a message such as <b>three</b> appear as typed instead of being
    // rendered.
    EXPECT_EQ(first->textFormat(), Qt::PlainText);
    // U+2026 is the single ellipsis character, the sign that the long first message was shortened.
    EXPECT_TRUE(first->text().endsWith(QChar(0x2026))) << first->text().toStdString();
    EXPECT_TRUE(w.messageMenu()->findChild<QPushButton*>());
    EXPECT_EQ(w.messageMenu()->findChild<QPushButton*>()->text(), QStringLiteral("忽略全部"));

    // The updater starts with the account: twelve arguments, "-global_id=" eighth.
    ASSERT_EQ(starts.size(), 1);
    // Element 0 is the program, so twelve arguments make 13 elements and the argument numbered n
    // stands at index n.
    ASSERT_EQ(starts[0].size(), 13);
    EXPECT_EQ(starts[0][3], QStringLiteral("-login_name=zhang"));
    EXPECT_EQ(starts[0][7], QStringLiteral("-user_name=张三"));
    EXPECT_EQ(starts[0][8], QStringLiteral("-global_id=g-77"));

    // The picture is downloaded and shown.
    ASSERT_TRUE(http.waitForRequest("/pic.png"));
    // QtTest's own checks would return silently under gtest.
    EXPECT_TRUE(testwait::waitFor("the account picture shown", [&] {
        return w.accountPicture() && w.accountPicture()->pixmap() && !w.accountPicture()->pixmap()->isNull();
    }));
    // The served picture is 8 by 8, so the label's size does not come from the picture.
    EXPECT_EQ(w.accountPicture()->size(), QSize(25, 25));

    // Opening a page goes through the component: the browser gets the address only.
    w.openUrl(http.url(QStringLiteral("/bbstopic.aspx?Tid=511")));
    ASSERT_EQ(urls.urls.size(), 1);
    EXPECT_EQ(urls.urls[0].toString(), http.url(QStringLiteral("/bbstopic.aspx?Tid=511")));

    // Dismissing the messages removes the menu and the count but leaves the horn, and tells the
    // server once, with the same token as before.
    w.ignoreAll();
    EXPECT_EQ(w.messageMenu(), nullptr);
    EXPECT_EQ(w.messageCountLabel(), nullptr);
    EXPECT_TRUE(w.hornButton());
    const QList<HttpFixture::Request> read = http.requestsTo("/aspx/2/vynservice.asmx/UpdateUserPMs?vynid=123");
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].headers.value("authorization"), QByteArray("Bearer tok-1"));

    w.exitBBS();
    EXPECT_EQ(http.requestsTo("/api/logout").size(), 1);
    // The double negation passes when the login action is visible again.
    EXPECT_FALSE(!w.loginAction()->isVisible());
    EXPECT_TRUE(w.forumUserName().isEmpty());
    EXPECT_TRUE(w.forumCredit().isEmpty());
    EXPECT_TRUE(w.forumMessages().isEmpty());
    EXPECT_TRUE(w.forumGlobalId().isEmpty());
    EXPECT_EQ(w.hornButton(), nullptr);
    EXPECT_EQ(w.signOnObject(), nullptr);
    // Logging out also switches the automatic login off in the model, where writeAccount had set
    // it to true.
    EXPECT_FALSE(w.forumModel().findTable(QStringLiteral("BBSInfo"), dbName).record(0).asBoolean(QStringLiteral("AutoLogin")));
}

TEST_F(ForumTest, NoMessagesShowsTheHornAloneAndAnEmptyPictureTheDefault)
{
    // This reply has neither an imgurl nor any Message, so both the picture and the message menu
    // have to do without data.
    userInfo = QStringLiteral("<user><name>n</name><credit>1</credit></user>");
    writeAccount(true, true, win::protectText(password));
    STKTCMainForm& w = mainForm();
    ASSERT_TRUE(w.hornButton());
    EXPECT_EQ(w.hornButton()->menu(), nullptr);
    EXPECT_EQ(w.messageCountLabel(), nullptr);
    // pixmap() gives a null pointer for a label without a picture, so the pointer is checked
    // before the pixmap itself.
    ASSERT_TRUE(w.accountPicture()->pixmap());
    EXPECT_FALSE(w.accountPicture()->pixmap()->isNull());
}

TEST_F(ForumTest, APictureTooLargeToDecodeShowsTheDefault)
{
    // A few bytes that announce 40,000 x 40,000 pixels: refused before anything is decoded.
    http.route("GET", "/huge.pgm", {200, "image/x-portable-graymap", "P5\n40000 40000\n255\n" + QByteArray(64, 'g')});
    userInfo = userInfo.arg(http.url(QStringLiteral("/huge.pgm")));
    writeAccount(true, true, win::protectText(password));
    STKTCMainForm& w = mainForm();
    ASSERT_TRUE(http.waitForRequest("/huge.pgm"));
    // The request alone proves little, as the reply is handled later through the event loop; the
    // wait covers that time.
    ASSERT_TRUE(testwait::waitFor("the account picture shown", [&] {
        return w.accountPicture() && w.accountPicture()->pixmap() && !w.accountPicture()->pixmap()->isNull();
    }));
    // A width of at most 1024 shows that the picture on view is not the announced one of 40,000
    // pixels.
    EXPECT_LE(w.accountPicture()->pixmap()->width(), 1024);
}

TEST_F(ForumTest, RefusedAutomaticLoginWarnsAndKeepsItsSignOnObject)
{
    writeAccount(true, true, win::protectText(QStringLiteral("wrong")));
    QStringList texts;
    // Installed before the window is made, because the refusal comes up as a modal box inside the
    // constructor and mainForm() would not return until somebody closed it.
    ModalHandler handler([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts << box->text();
            box->buttons().value(0)->click();
        }
    });
    STKTCMainForm& w = mainForm();
    // Comparing the whole list also shows that the box came up exactly once.
    EXPECT_EQ(texts, QStringList{"账号或密码错误，请重新输入"});
    ASSERT_TRUE(w.signOnObject());
    EXPECT_FALSE(w.signOnObject()->isLoggedIn());
    EXPECT_FALSE(!w.loginAction()->isVisible());
    EXPECT_TRUE(starts.isEmpty());  // no updater after a failed login
}

TEST_F(ForumTest, OldPlainPasswordIsReadAndOpenBbsLoggedOutUsesTheBrowser)
{
    writeAccount(true, false, password);  // stored in clear by an earlier version
    STKTCMainForm& w = mainForm();
    // Making the window has already filled both strings from the stored record, with the plain
    // text taken over unchanged.
    EXPECT_EQ(forumLoginName(), QStringLiteral("zhang"));
    EXPECT_EQ(forumPassword(), password);
    w.openBBS();
    ASSERT_EQ(urls.urls.size(), 1);
    // With nobody logged in, the address is that of the forumHost setting, which the fixture
    // points at its own server.
    EXPECT_EQ(urls.urls[0].toString(), QStringLiteral("http://") + http.hostAndPort());
}

TEST_F(ForumTest, DialogLoginAfterThreeFailuresRemembersOnlyTheProtectedPassword)
{
    writeAccount(false, true, QString());  // automatic login without remember: the dialog
    int attempts = 0;
    // Closing a warning box makes the dialog the active modal window again, and the ModalHandler
    // then reports it once more. This flag keeps the script from starting a second time in the
    // middle of the first.
    bool scripted = false;
    QStringList warnings;
    ModalHandler handler([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            warnings << box->text();
            box->buttons().value(0)->click();
            return;
        }
        auto* dialog = qobject_cast<CLoginDlg*>(modal);
        if (!dialog || scripted)
            return;
        scripted = true;
        EXPECT_TRUE(dialog->accountField()->text().isEmpty());
        // The server accepts exactly "zhang", so a successful login proves that the blanks around
        // the name were dropped.
        dialog->accountField()->setText(QStringLiteral("  zhang "));
        dialog->rememberBox()->setChecked(true);
        for (attempts = 0; attempts < 3; ++attempts) {
            dialog->passwordField()->setText(QStringLiteral("bad%1").arg(attempts));
            // Queued, so that accept() runs from the event loop of the wait below. The box it
            // opens is closed by a second call of this handler while the first is still waiting.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            // Each refused password says so before the next is typed.
            EXPECT_TRUE(testwait::waitFor("the warning of attempt " + std::to_string(attempts + 1),
                                          [&] { return warnings.size() > attempts; }));
        }
        dialog->passwordField()->setText(password);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    // Returns only after the dialog's modal loop has ended, so all four attempts are over when the
    // checks begin.
    STKTCMainForm& w = mainForm();
    EXPECT_EQ(warnings.size(), 3);
    ASSERT_TRUE(w.loginDialog());
    EXPECT_TRUE(w.loginDialog()->isLoggedIn());
    // Four attempts, three refused and one accepted, leave a single sign-on object.
    EXPECT_EQ(w.loginDialog()->signOnObjects(), 1);
    EXPECT_EQ(w.forumUserName(), QStringLiteral("张三"));
    EXPECT_EQ(forumLoginName(), QStringLiteral("zhang"));

    const TBLRecord stored = storedAccount();
    EXPECT_EQ(stored.asString(QStringLiteral("username")), QStringLiteral("zhang"));
    // The stored text must carry the protection's mark, must not contain the password, and must
    // give it back when unprotected.
    const QString sealed = stored.asString(QStringLiteral("password"));
    EXPECT_TRUE(win::isProtectedText(sealed));
    EXPECT_FALSE(sealed.contains(password));
    EXPECT_EQ(win::unprotectText(sealed), password);
    EXPECT_TRUE(stored.asBoolean(QStringLiteral("RembemPass")));
    // The file was written with AutoLogin set, so the false found here was saved by this login.
    EXPECT_FALSE(stored.asBoolean(QStringLiteral("AutoLogin")));
}

TEST_F(ForumTest, AFailedSaveOfTheAccountWarns)
{
    // The per-user folder cannot be made: a file stands in its place.
    QDir().mkpath(home.path() + QStringLiteral("/data/STKTTest"));
    // A plain file with the folder's name makes the creation of that folder fail, whatever rights
    // the test runs with.
    QFile blocker(home.path() + QStringLiteral("/data/STKTTest/app_mainform"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    STKTCMainForm& w = mainForm();
    // Made after the window: no account was written, so the dialog is expected from loginBBS
    // alone.
    ModalHandler handler([](QWidget* modal) {
        if (auto* dialog = qobject_cast<CLoginDlg*>(modal))
            dialog->closeLoginDlg();
    });
    // Static, because a Qt message handler is a plain function pointer: the lambda may not capture
    // anything, but it can use a static variable. It is cleared at once, since it would keep its
    // texts if the test ran again in the same process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            warnings << text;
    });
    w.loginBBS();
    // Put back before the checks, so that warnings from later code go to the usual handler again.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(w.loginDialog()->isLoggedIn());
    EXPECT_EQ(warnings.filter(QRegularExpression(QStringLiteral("^The forum account could not be saved to .*UserInfo.tbl"))).size(), 1);
}

// Remember decides whether the password is kept, and the automatic login is stored independently
// of it. The third case therefore keeps AutoLogin without a password, the state in which the next
// start has to show the dialog.
TEST_F(ForumTest, BbsInfoCombinationsOfRememberAndAutoLogin)
{
    struct Case {
        bool remember, autoLogin;
        const char* password;  // stored afterwards, unprotected; null: empty field
        bool rememberAfter, autoAfter;
    };
    const Case cases[] = {
        {true, true, "p w", true, true},
        {true, false, "p w", true, false},
        {false, true, nullptr, false, true},
        {false, false, nullptr, false, false},
    };
    for (const Case& c : cases) {
        // Every case starts from a remembered "old" password without automatic login, so the
        // window comes up without a dialog and an unchanged record would be noticed.
        writeAccount(true, false, win::protectText(QStringLiteral("old")));
        // A window that already exists would keep the model of the previous case; the new one
        // reads the file just written.
        resetMainForm();
        STKTCMainForm& w = mainForm();
        CLoginDlg dialog(w.forumModel(), nullptr);
        dialog.accountField()->setText(QStringLiteral("zhang"));
        dialog.passwordField()->setText(password);
        dialog.rememberBox()->setChecked(c.remember);
        dialog.autoLoginBox()->setChecked(c.autoLogin);
        dialog.accept();
        EXPECT_TRUE(dialog.isLoggedIn());
        const TBLRecord r = w.forumModel().findTable(QStringLiteral("BBSInfo"), dbName).record(0);
        EXPECT_EQ(r.asBoolean(QStringLiteral("RembemPass")), c.rememberAfter);
        EXPECT_EQ(r.asBoolean(QStringLiteral("AutoLogin")), c.autoAfter);
        // A null password in the table stands for an emptied field, which unprotects to an empty
        // string.
        EXPECT_EQ(win::unprotectText(r.asString(QStringLiteral("password"))), QString::fromUtf8(c.password ? c.password : ""));
        EXPECT_FALSE(r.asString(QStringLiteral("password")).contains(password));
    }
}

TEST_F(ForumTest, MissingComponentOrCredentialsNeverSignOn)
{
    // One credential missing is enough: the component is found, but no request is sent to the
    // server.
    QSettings().remove(QStringLiteral("ssoCredential1"));
    KWSSSOUtils noCredential(QStringLiteral("zhang"), password);
    EXPECT_TRUE(noCredential.hasComponent());
    EXPECT_FALSE(noCredential.isLoggedIn());
    EXPECT_TRUE(http.requestsTo("/api/login").isEmpty());
    // Nothing was checked: the login says that it is not set up, not that the password is wrong.
    EXPECT_TRUE(noCredential.notSetUp());
    EXPECT_EQ(CLoginDlg::refusalText(noCredential), QStringLiteral("本机尚未设置账号登录，无法验证账号，请联系管理员"));

    QTemporaryDir empty;
    // An empty program folder holds no component. The base's TearDown sets the folder back.
    STKTCAppFolders::setProgramFolder(empty.path());
    KWSSSOUtils missing(QStringLiteral("zhang"), password);
    EXPECT_FALSE(missing.hasComponent());
    EXPECT_FALSE(missing.isLoggedIn());
    // Without the component the text is the general refusal, unlike the message for credentials
    // that are not set up.
    EXPECT_EQ(CLoginDlg::refusalText(missing), QStringLiteral("账号或密码错误，请重新输入"));
    // Both calls have to be harmless without a component, and no address may reach the browser.
    missing.openForum();
    missing.logout();
    EXPECT_TRUE(urls.urls.isEmpty());
}

TEST_F(ForumTest, ScreenshotsOfTheAccountAndTheLoginDialog)
{
    userInfo = userInfo.arg(http.url(QStringLiteral("/pic.png")));
    writeAccount(true, true, win::protectText(password));
    // Applied before the window is made, so that the screenshots show it as the program's style
    // sheet draws it.
    ASSERT_TRUE(applyProgramStyleSheet());
    STKTCMainForm& w = mainForm();
    w.resize(1280, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, testwait::deadlineMs()));
    ASSERT_TRUE(http.waitForRequest("/pic.png"));
    EXPECT_TRUE(testwait::waitFor("the account picture shown", [&] {
        return w.accountPicture() && w.accountPicture()->pixmap() && !w.accountPicture()->pixmap()->isNull();
    }));
    EXPECT_TRUE(saveScreenshot(&w, "mainform_account"));
    CLoginDlg dialog(w.forumModel(), nullptr);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, testwait::deadlineMs()));
    EXPECT_TRUE(saveScreenshot(&dialog, "login_dialog"));
    resetMainForm();
}

// An empty field is said in a box over the dialog (a tool tip alone went with the
// key release of Return), and nothing is tried or written.
TEST_F(ForumTest, EmptyAccountOrPasswordIsSaidOverTheDialogAndTriesNothing)
{
    writeAccount(false, false, QString());
    STKTCMainForm& w = mainForm();
    struct Case {
        const char* account;
        const char* password;
        bool accountField;  // where the hint goes
        const char* tip;
    };
    // An account of blanks counts as empty, and when both fields are empty the account is asked
    // for first.
    const Case cases[] = {
        {"", "p w", true, "请您输入账号后再登录"},
        {"   ", "p w", true, "请您输入账号后再登录"},
        {"", "", true, "请您输入账号后再登录"},
        {"li", "", false, "请您输入密码后再登录"},
    };
    for (const Case& c : cases) {
        CLoginDlg dialog(w.forumModel(), nullptr);
        dialog.move(300, 200);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testwait::deadlineMs()));
        dialog.accountField()->setText(QString::fromUtf8(c.account));
        dialog.passwordField()->setText(QString::fromUtf8(c.password));
        dialog.rememberBox()->setChecked(true);
        dialog.autoLoginBox()->setChecked(true);
        QStringList texts;
        QPoint boxCentre;
        ModalHandler handler([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                texts << box->text();
                // Taken before the click, because the box is gone once its button has closed it.
                boxCentre = box->frameGeometry().center();
                box->buttons().value(0)->click();
            }
        });
        // keyClick comes back only when the box has been closed, so the handler has to be in place
        // before it and the texts are complete after it.
        QTest::keyClick(dialog.passwordField(), Qt::Key_Return);
        EXPECT_EQ(texts, QStringList{QString::fromUtf8(c.tip)}) << c.account;
        // The box has to lie over the middle of the dialog; 4 pixels, added up over both
        // directions, allow for rounding.
        EXPECT_LE((boxCentre - dialog.frameGeometry().center()).manhattanLength(), 4) << c.account;
        QLineEdit* hinted = c.accountField ? dialog.accountField() : dialog.passwordField();
        QLineEdit* other = c.accountField ? dialog.passwordField() : dialog.accountField();
        EXPECT_EQ(hinted->toolTip(), QString::fromUtf8(c.tip)) << c.account;
        EXPECT_TRUE(other->toolTip().isEmpty()) << c.account;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.isLoggedIn());
        // No sign-on object was made, so the login was stopped before anything was tried.
        EXPECT_EQ(dialog.signOnObjects(), 0);
    }
    // Nothing was written or tried.
    EXPECT_TRUE(http.requestsTo("/api/login").isEmpty());
    EXPECT_TRUE(forumLoginName().isEmpty());
    const TBLRecord r = w.forumModel().findTable(QStringLiteral("BBSInfo"), dbName).record(0);
    // The name written at the start is still there, although "li" was typed in the last case, and
    // both boxes were ticked without being saved.
    EXPECT_EQ(r.asString(QStringLiteral("username")), QStringLiteral("zhang"));
    EXPECT_FALSE(r.asBoolean(QStringLiteral("RembemPass")));
    EXPECT_FALSE(r.asBoolean(QStringLiteral("AutoLogin")));
}

// With no account server to answer, the login says so, not that the password was
// wrong: from the dialog (over it) and at the automatic login of the start.
TEST_F(ForumTest, NoAccountServerIsSaidAsSuch)
{
    // Listening briefly lets the system choose a free port; once closed, nobody answers there and
    // a connection is refused at once instead of running into a timeout.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QSettings().setValue(QStringLiteral("accountService"), QStringLiteral("http://127.0.0.1:%1").arg(port));
    writeAccount(true, true, win::protectText(password));
    QStringList texts;
    // Serves both the box in the window's constructor and those of the dialog further down, which
    // is why texts is cleared in between.
    ModalHandler handler([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts << box->text();
            box->buttons().value(0)->click();
        }
    });
    STKTCMainForm& w = mainForm();
    EXPECT_EQ(texts, QStringList{"无法连接账号服务器，请检查网络后重试"});
    ASSERT_TRUE(w.signOnObject());
    EXPECT_FALSE(w.signOnObject()->isLoggedIn());

    texts.clear();
    CLoginDlg dialog(w.forumModel(), nullptr);
    dialog.move(250, 150);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testwait::deadlineMs()));
    dialog.accountField()->setText(QStringLiteral("zhang"));
    dialog.passwordField()->setText(password);
    QTest::keyClick(dialog.passwordField(), Qt::Key_Return);
    EXPECT_EQ(texts, QStringList{"无法连接账号服务器，请检查网络后重试"});
    EXPECT_FALSE(dialog.isLoggedIn());
    EXPECT_TRUE(dialog.isVisible());

    // The server back: a wrong password is a wrong password again.
    QSettings().setValue(QStringLiteral("accountService"), http.url(QString()));
    texts.clear();
    // The same dialog is used on, with the account still filled in. That the message changes shows
    // that the service address is read anew for every attempt.
    dialog.passwordField()->setText(QStringLiteral("wrong"));
    QTest::keyClick(dialog.passwordField(), Qt::Key_Return);
    EXPECT_EQ(texts, QStringList{"账号或密码错误，请重新输入"});
}

TEST_F(ForumTest, UsageLogOfAutomaticLoginMessagesAndTheForum)
{
    // Has to come before the window, since only a window made afterwards logs to this server.
    startUsageServer();
    // An empty picture address, as this test is about the log alone.
    userInfo = userInfo.arg(QString());
    writeAccount(true, true, win::protectText(password));
    STKTCMainForm& w = mainForm();
    ASSERT_TRUE(w.getUsageLog()->isValid());
    ASSERT_FALSE(FakeUsageServer::records().isEmpty());
    EXPECT_EQ(FakeUsageServer::records()[0].kind, 0);  // the announcement first
    EXPECT_EQ(FakeUsageServer::actions(), QStringList{"TWLoginBBS 1"});  // no name after an automatic login

    // Each opening of the message menu counts once.
    ASSERT_TRUE(w.messageMenu());
    for (int i = 0; i < 2; ++i) {
        // popup() returns without waiting, unlike a modal dialog, so the menu can be opened and
        // hidden in a plain loop.
        w.messageMenu()->popup(w.mapToGlobal(QPoint(10, 10)));
        w.messageMenu()->hide();
    }
    EXPECT_EQ(FakeUsageServer::actions(), (QStringList{"TWLoginBBS 1", "TWReadMessage 1", "TWReadMessage 1"}));

    // The forum, signed on and logged out, counts each time.
    w.openBBS();
    w.exitBBS();
    w.openBBS();
    EXPECT_EQ(urls.urls.size(), 2);
    // mid(3) skips the login and the two menu entries checked above, leaving one entry for each
    // opening of the forum.
    EXPECT_EQ(FakeUsageServer::actions().mid(3), (QStringList{"TWOpenBBS 1", "TWOpenBBS 1"}));
}

TEST_F(ForumTest, UsageLogOfDialogLoginNamesTheAccountWithoutBlanks)
{
    startUsageServer();
    STKTCMainForm& w = mainForm();
    EXPECT_TRUE(FakeUsageServer::actions().isEmpty());  // no login at start
    bool login = false;
    // One handler serves both dialogs below: while login is false it closes the dialog, afterwards
    // it fills in the account and accepts.
    ModalHandler handler([&](QWidget* modal) {
        auto* dialog = qobject_cast<CLoginDlg*>(modal);
        if (!dialog)
            return;
        if (!login) {
            dialog->closeLoginDlg();
            return;
        }
        dialog->accountField()->setText(QStringLiteral("  zhang "));
        dialog->passwordField()->setText(password);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    w.loginBBS();  // closed without login: counted, no name
    EXPECT_EQ(FakeUsageServer::actions(), QStringList{"TWLoginBBS 1"});
    login = true;
    w.loginBBS();
    ASSERT_TRUE(w.loginDialog()->isLoggedIn());
    // The second dialog adds its own count and then the name, sent as "zhang" although it was
    // typed with blanks around it.
    EXPECT_EQ(FakeUsageServer::actions(), (QStringList{"TWLoginBBS 1", "TWLoginBBS 1", "TWUserLoginName zhang"}));
    const FakeUsageServer::Record last = FakeUsageServer::records().last();
    // The name is a record of kind 1 with the account as its data, while the announcement at the
    // start is of kind 0.
    EXPECT_EQ(last.kind, 1);
    EXPECT_EQ(last.data, QStringLiteral("zhang"));
    w.openBBS();
    EXPECT_EQ(FakeUsageServer::actions().last(), QStringLiteral("TWOpenBBS 1"));
}

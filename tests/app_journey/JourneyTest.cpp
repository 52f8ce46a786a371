/*
 * Drives the real main window with clicks, key presses and scripted dialog answers, and gives the
 * journey tests their setup, their steps and their ways of reading results. SetUp redirects the
 * environment, settings, folders, URL openings and detached starts before any window exists.
 * window() then builds the main form on first use, and the widget lookups go through it. A step
 * that meets scripted dialogs queues their answers in a DialogScript before the click or key that
 * opens them, then waits for the script to finish. Results are read back from the shown models, or
 * from written files through external tools.
 */
#include "JourneyTest.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QToolBar>
#include <QTreeView>

#include "Converter.h"
#include "STKTCAppFolders.h"
#include "STKTCElementListWidget.h"
#include "STKTCHelpDialog.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCTranslations.h"
#include "TBLTableView.h"
#include "TestWait.h"
#include "TBXAbstractButtonEdit.h"
#include "win/WinProcess.h"

namespace {

// Ends in a slash, so relative names are appended to it directly.
const QString programFolder = QStringLiteral(STKT_BUILD_DIR "/bin/");

// Takes the addresses the desktop would open.
class UrlSink : public QObject
{
    Q_OBJECT

public:
    // SetUp points this at the current test's list before it registers the handlers, because
    // open() uses it without a check.
    QList<QUrl>* urls = nullptr;

public slots:
    // Invoked by name through the meta-object, so it has to stay a slot called open that takes one
    // QUrl.
    void open(const QUrl& url) { urls->append(url); }
};

// One receiver for the whole process, built on first use. It outlives each test, so a registered
// URL handler never refers to a destroyed object; only the list behind it changes.
UrlSink& urlSink()
{
    static UrlSink sink;
    return sink;
}

}

// The order matters: the fixture server is started before its address is stored, and the
// environment, settings path and application names are in place before the first QSettings is
// made. No window is built here, so a test can still choose between window() and startWith().
void JourneyTest::SetUp()
{
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(http.start());
    http.route("GET", "/vrsk.aspx", {200, "text/html; charset=utf-8", "<html><body></body></html>"});
    const QByteArray root = home.path().toLocal8Bit();
    qputenv("HOME", root);
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("TBLEngine", STKT_BUILD_DIR "/bin/libTBLEngine.so");
    QDir().mkpath(home.path() + QStringLiteral("/Documents"));
    // Affects only QSettings objects made afterwards, so it has to come before the first one
    // below.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/config"));
    // As the program's main names itself.
    QCoreApplication::setOrganizationName(QStringLiteral("Tabirui"));
    // A default-constructed QSettings finds its file by the organisation and application names, so
    // both are set before the values are written.
    QCoreApplication::setApplicationName(QStringLiteral("STKT"));
    QSettings().setValue(QStringLiteral("forumHost"), http.hostAndPort());
    QSettings().setValue(QStringLiteral("updateService"), http.url(QString()));
    STKTCAppFolders::setProgramFolder(programFolder);
    STKTCAppFolders::setDocumentsFolder(home.path() + QStringLiteral("/Documents"));
    QDir::setCurrent(programFolder);
    // A static initialiser runs once per process, so later tests reuse the installed translations
    // instead of stacking another set on the same application object.
    static const bool translated = installProgramTranslations(qApp, programFolder) != nullptr;
    Q_UNUSED(translated);
    QFile style(programFolder + QStringLiteral("StyleSheet/mainform.qss"));
    ASSERT_TRUE(style.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromLatin1(style.readAll()));

    urlSink().urls = &openedUrls;
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &urlSink(), "open");
    // Returning true tells the program that the start succeeded, though nothing is run. Each
    // record is the program followed by its arguments: "tool" with {"a", "b"} is kept as {"tool",
    // "a", "b"}. The lambda holds this fixture, which is why TearDown replaces it.
    win::setDetachedStarter([this](const QString& program, const QStringList& args) {
        starts << (QStringList{program} + args);
        return true;
    });
    unexpectedWindows.reset(new journey::DialogScript);
}

// Unexpected windows are reported while their script still exists, and the script is dropped only
// after the main window has gone and events have settled. The process-wide hooks are then removed,
// since they would otherwise reach into the next test.
void JourneyTest::TearDown()
{
    EXPECT_TRUE(unexpectedWindows->unexpected.isEmpty()) << unexpectedWindows->unexpected.join(u'\n').toStdString();
    closeWindow();
    unexpectedWindows.reset();
    qApp->setStyleSheet(QString());
    STKTCHelpDialog::release();
    // The recorder set in SetUp captures this fixture, so it must not stay installed once the
    // fixture is destroyed.
    win::setDetachedStarter({});
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    STKTCAppFolders::reset();
    QSettings().clear();
    http.stop();
}

// Builds the form on the first call and returns the same one until closeWindow() drops it. The
// lookups below call this, so merely asking for the grid or the floor box opens a window if there
// is none.
STKTCMainForm& JourneyTest::window()
{
    if (!m_window) {
        m_window.reset(new STKTCMainForm);
        // The offscreen screen is small; a maximised window would hide most columns.
        m_window->resize(1600, 900);
        m_window->show();
        // A user's window has the keyboard: offscreen, it is made the active one.
        journey::activate(m_window.get());
        journey::settle();
    }
    return *m_window;
}

// Replaces any window already open, so that two main forms never live side by side. The outcome of
// opening the file is not checked here; a caller that needs it asks project()->isLoaded().
STKTCMainForm& JourneyTest::startWith(const QString& file)
{
    closeWindow();
    m_window.reset(new STKTCMainForm);
    m_window->resize(1600, 900);
    m_window->show();
    m_window->openProjectFile(file);
    journey::activate(m_window.get());
    journey::settle();
    return *m_window;
}

// Harmless when no window is open. Afterwards, pointers obtained earlier from grid(), floorBox(),
// typeTree() and the like are dangling and must be fetched again.
void JourneyTest::closeWindow()
{
    m_window.reset();
    journey::settle();
}

STKTCProject* JourneyTest::project()
{
    return window().getProject();
}

// Looked up by object name on each call, so renaming the widget in the form makes this return
// null.
QComboBox* JourneyTest::floorBox()
{
    return window().findChild<QComboBox*>(QStringLiteral("STKTCTableFrameFloorComboBox"));
}

STKTCElementListWidget* JourneyTest::elementList()
{
    return window().findChild<STKTCElementListWidget*>();
}

// Searches inside the element list rather than the whole window, and passes a missing list on as
// null.
QTreeView* JourneyTest::typeTree()
{
    STKTCElementListWidget* list = elementList();
    return list ? list->findChild<QTreeView*>(QStringLiteral("elementGroupView")) : nullptr;
}

QTreeView* JourneyTest::elementTree()
{
    STKTCElementListWidget* list = elementList();
    return list ? list->findChild<QTreeView*>(QStringLiteral("STKTCElementListElementView")) : nullptr;
}

STKTCInputTableWidget* JourneyTest::inputTable()
{
    return window().findChild<STKTCInputTableWidget*>();
}

TBLTableView* JourneyTest::grid()
{
    STKTCInputTableWidget* input = inputTable();
    return input ? input->grid() : nullptr;
}

QStringList JourneyTest::floorNames()
{
    QStringList names;
    QComboBox* box = floorBox();
    // The box is tested in the loop condition, so a missing box gives an empty list. Blank entries
    // and the entry that adds a floor are left out, as neither can be chosen as a floor.
    for (int i = 0; box && i < box->count(); ++i)
        if (!box->itemText(i).isEmpty() && box->itemText(i) != QStringLiteral("添加楼层"))
            names << box->itemText(i);
    return names;
}

namespace {

// The texts of the second level of a tree: the types under their groups, the
// elements under their type.
QStringList secondLevelNames(const QTreeView* tree)
{
    QStringList names;
    const QAbstractItemModel* m = tree ? tree->model() : nullptr;
    // Top-level rows are only walked through, not listed: groups A with a1 and a2, and B with b1,
    // give {a1, a2, b1}. A null tree or model gives an empty list.
    for (int r = 0; m && r < m->rowCount(); ++r)
        for (int c = 0; c < m->rowCount(m->index(r, 0)); ++c)
            names << m->index(c, 0, m->index(r, 0)).data().toString();
    return names;
}

}

QStringList JourneyTest::typeNames()
{
    return secondLevelNames(typeTree());
}

QStringList JourneyTest::elementNames()
{
    return secondLevelNames(elementTree());
}

QString JourneyTest::documents(const QString& name) const
{
    return home.path() + QStringLiteral("/Documents/") + name;
}

// Starts this same executable on one case and reads its standard output until the marker and the
// lines after it have come. On success the process is left running, with its window still open,
// for the caller to work against.
void JourneyTest::startOtherWindow(OtherWindow& other, const char* variable, const QString& caseName,
                                   const QByteArray& marker)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), home.path() + QStringLiteral("/Documents"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    other.process.setProcessEnvironment(env);
    // Errors of the child go straight to this test's error output, which keeps them apart from the
    // standard output that is parsed below.
    other.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The case is a disabled one, so the filter alone would not run it; the first flag lets it
    // through.
    other.process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + caseName});
    ASSERT_TRUE(other.process.waitForStarted(testwait::deadlineMs()));
    QByteArray said;
    ASSERT_TRUE(journey::waitFor(QStringLiteral("the other window to say ") + QString::fromLatin1(marker), [&] {
        other.process.waitForReadyRead(200);
        said += other.process.readAllStandardOutput();
        // The marker and its three values are four lines, hence at least four line ends. A child
        // that has ended also stops the wait, so a crash is reported by the next check with its
        // output instead of using up the deadline.
        return (said.split('\n').contains(marker) && said.count('\n') >= 4) || other.process.state() != QProcess::Running;
    }));
    ASSERT_EQ(other.process.state(), QProcess::Running) << said.toStdString();
    const QList<QByteArray> lines = said.split('\n');
    const int at = lines.indexOf(marker);
    other.floor = QString::fromUtf8(lines.value(at + 1));
    other.type = QString::fromUtf8(lines.value(at + 2));
    other.element = QString::fromUtf8(lines.value(at + 3));
    ASSERT_FALSE(other.element.isEmpty()) << said.toStdString();
}

// Runs in the child process. The names come back through a parameter because the fatal assertions
// used here need a function returning void.
void JourneyTest::saveNewProjectWithElement(const char* variable, const QString& fileName, QStringList& made)
{
    using namespace journey;
    const QString shared = QString::fromLocal8Bit(qgetenv(variable));
    ASSERT_FALSE(shared.isEmpty());
    // Replaces the folder SetUp chose inside this process's own home, so that both processes work
    // in the same Documents folder.
    STKTCAppFolders::setDocumentsFolder(shared);
    ASSERT_EQ(newProject().size(), 1);
    DialogScript save;
    save.then(typeFileName(shared + QStringLiteral("/STKT/prj/") + fileName));
    pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(save.waitDone());
    const QString floor = floorBox()->currentText();
    const QString type = typeNames().value(0);
    // Made after the save, so at this point the element is in the open project but this step has
    // not written it to the file.
    const QString name = newElement(floor, type);
    ASSERT_FALSE(name.isEmpty());
    made = QStringList{floor, type, name};
}

void JourneyTest::tellAndWait(const QByteArray& marker, const QStringList& made)
{
    QTextStream out(stdout);
    out << marker << '\n';
    for (const QString& line : made)
        out << line << '\n';
    // Without the flush the lines could stay in a buffer for good, because the loop below never
    // ends, and the parent would wait for its marker in vain.
    out << Qt::flush;
    // Keeps the process, and with it the open project, alive until the parent kills it. No events
    // are handled meanwhile, so the window stays but does not react.
    for (;;)
        QThread::sleep(1);
}

// Returns only the names that were found and clicked, so a caller can compare the result with what
// it asked for.
QStringList JourneyTest::newProject(const QStringList& structureTypes)
{
    using namespace journey;
    QStringList chosen;
    DialogScript script;
    script.then([&](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        const QModelIndex first = list->model()->index(0, 0);
        const QStringList wanted = structureTypes.isEmpty() ? QStringList{first.data().toString()} : structureTypes;
        for (const QString& name : wanted) {
            const QModelIndex index = findText(list->model(), name);
            // A structure type the list does not offer is skipped without a failure here; it is
            // simply missing from the returned names.
            if (index.isValid()) {
                clickIndex(list, index);
                chosen << name;
            }
        }
        clickButton(dialog, QStringLiteral("确定"));
    });
    // Answers the second window, the notice that follows the dialog. Both answers have to be
    // queued before the click below.
    script.then(pressButton(QStringLiteral("知道了")));
    EXPECT_TRUE(clickButton(&window(), QStringLiteral("新建")));
    EXPECT_TRUE(script.waitDone());
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(u'\n').toStdString();
    return chosen;
}

void JourneyTest::insertFloors(int count)
{
    using namespace journey;
    // An already open floor dialog counts as success even when the choice in the box reports
    // failure. The dialog is then worked directly, without a script, which relies on it not
    // blocking this call.
    ASSERT_TRUE(chooseInCombo(floorBox(), QStringLiteral("添加楼层")) || floorSetting());
    QDialog* setting = floorSetting();
    ASSERT_NE(setting, nullptr);
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(clickButton(setting, QStringLiteral("插入楼层")));
    ASSERT_TRUE(clickButton(setting, QStringLiteral("关闭")));
}

// Finds the new name by comparing the element tree before and after the click, so it need not know
// how the program names elements.
QString JourneyTest::newElement(const QString& floor, const QString& type)
{
    using namespace journey;
    if (floorBox()->currentText() != floor) {
        EXPECT_TRUE(chooseInCombo(floorBox(), floor)) << floor.toStdString();
    }
    EXPECT_TRUE(clickTreeText(typeTree(), type)) << type.toStdString();
    // Taken after the floor and type are chosen, since those choices can change which elements the
    // tree lists.
    const QStringList before = elementNames();
    EXPECT_TRUE(clickAction(elementList()->findChild<QToolBar*>(QStringLiteral("ElementToolBar")),
                            QStringLiteral("新建")));
    settle();
    QStringList made = elementNames();
    // Removes one occurrence for each earlier name, so equal names are handled: {A, B} becoming
    // {A, B, C} leaves C, and {A} becoming {A, A} leaves A.
    for (const QString& name : before)
        made.removeOne(name);
    // If nothing was added, or more than one name is new, the result is an empty string, which
    // callers treat as failure.
    return made.size() == 1 ? made.first() : QString();
}

// The keys come back sorted by the map, not in the order walked. Two types of the same name on one
// floor would share a key, and the later one would win.
QMap<QString, QStringList> JourneyTest::walkFloorsAndTypes()
{
    using namespace journey;
    QMap<QString, QStringList> seen;
    for (const QString& floor : floorNames()) {
        if (!chooseInCombo(floorBox(), floor)) {
            ADD_FAILURE() << "floor " << floor.toStdString();
            continue;
        }
        // Fetched again for each floor, so nothing depends on the tree or its model surviving the
        // change of floor.
        QTreeView* tree = typeTree();
        const QAbstractItemModel* m = tree->model();
        for (int g = 0; g < m->rowCount(); ++g) {
            const QModelIndex group = m->index(g, 0);
            if (m->rowCount(group) == 0)
                continue;
            // A closed group is clicked to bring its types into view; an open one is left alone,
            // as another click might fold it again.
            if (!tree->isExpanded(group))
                clickIndex(tree, group);
            for (int t = 0; t < m->rowCount(group); ++t) {
                const QModelIndex type = m->index(t, 0, group);
                // Read before the click, while the index is certainly still valid.
                const QString name = type.data().toString();
                clickIndex(tree, type);
                seen.insert(floor + u'/' + name, elementNames());
            }
        }
    }
    return seen;
}

// Row and column numbers here are those of the grid's model, so a row found by elementRow() or
// detailRow() can be used to build a model index.
QList<QStringList> JourneyTest::shownRows()
{
    QList<QStringList> rows;
    const QAbstractItemModel* m = grid()->model();
    for (int r = 0; m && r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        rows << cells;
    }
    return rows;
}

// Relies on the grid's layout: an element's row has its name in column 1, and its detail rows
// follow with that column empty and the part type in column 2.
int JourneyTest::detailRow(const QString& element, const QString& part)
{
    const QList<QStringList> rows = shownRows();
    // An unknown element gives -1, so r starts at 0 and the test r > 0 ends the loop at once with
    // -1. An element in row 3 starts the search at row 4.
    for (int r = elementRow(element) + 1; r > 0 && r < rows.size(); ++r) {
        // A filled name column means the next element has begun, so a part of that one is not
        // mistaken for a part of this one.
        if (!rows.at(r).value(1).isEmpty())
            break;
        if (rows.at(r).value(2) == part)
            return r;
    }
    return -1;
}

// Compares the whole text of column 1 and takes the first match, so for equal names only the upper
// row is found.
int JourneyTest::elementRow(const QString& name)
{
    const QList<QStringList> rows = shownRows();
    for (int r = 0; r < rows.size(); ++r)
        if (rows.at(r).value(1) == name)
            return r;
    return -1;
}

void JourneyTest::openSectionLibrary(const QModelIndex& sizeCell, const journey::DialogScript::Answer& answer)
{
    using namespace journey;
    clickIndex(grid(), sizeCell);
    clickIndex(grid(), sizeCell, true);
    QWidget* editor = nullptr;
    // Item views place their cell editors under the viewport. Hidden ones are passed over, because
    // an editor from an earlier edit may still be waiting to be deleted.
    for (TBXAbstractButtonEdit* e : grid()->viewport()->findChildren<TBXAbstractButtonEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    DialogScript library;
    // The answer is queued before the button is pressed, so that it is ready when the library
    // opens.
    library.then(answer);
    auto* button = editor->findChild<QAbstractButton*>();
    ASSERT_NE(button, nullptr);
    click(button);
    EXPECT_TRUE(library.waitDone());
    EXPECT_TRUE(library.unexpected.isEmpty()) << library.unexpected.join(u'\n').toStdString();
}

// Matches the tool tip and not the cell text. The search does not stop at the first hit, so each
// cell with this tip is clicked; with no match nothing happens and nothing is reported.
void JourneyTest::clickSectionType(QWidget* library, const QString& name)
{
    for (QTableWidget* table : library->findChildren<QTableWidget*>())
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                if (QTableWidgetItem* item = table->item(r, c); item && item->toolTip() == name)
                    journey::clickIndex(table, table->model()->index(r, c));
}

bool JourneyTest::saveUserSection(QWidget* library, const QString& name, const QString& weight, const QString& area)
{
    using namespace journey;
    clickSectionType(library, QStringLiteral("自定义热轧"));
    QTableWidget* sections = nullptr;
    // The library holds several tables, so the right one is told by being visible and by the
    // heading of its first column.
    for (QTableWidget* table : library->findChildren<QTableWidget*>())
        if (table->isVisible() && table->horizontalHeaderItem(0)
            && table->horizontalHeaderItem(0)->text() == QStringLiteral("规格"))
            sections = table;
    if (!sections)
        return false;
    // New sections are entered in the last row: with five rows that is row 4.
    const int row = sections->rowCount() - 1;
    clickIndex(sections, sections->model()->index(row, 0));
    clickIndex(sections, sections->model()->index(row, 0), true);
    // The name cell has no permanent widget; its editor is reached through the keyboard focus that
    // the clicks above should have given it. Return commits the text.
    if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        QTest::keyClicks(line, name);
        QTest::keyClick(line, Qt::Key_Return);
    }
    // Weight goes in column 1 and area in column 2. Unlike the name, these cells hold permanent
    // spin boxes, whose inner line edit takes the typing.
    for (const auto& [column, text] : {std::pair{1, weight}, std::pair{2, area}}) {
        auto* box = qobject_cast<QAbstractSpinBox*>(sections->cellWidget(row, column));
        QLineEdit* line = box ? box->findChild<QLineEdit*>() : nullptr;
        if (!line)
            return false;
        click(line);
        // Selecting everything first makes the typed text replace the old value instead of being
        // inserted into it.
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, text);
    }
    if (auto* save = qobject_cast<QAbstractButton*>(sections->cellWidget(row, 3)))
        click(save);
    // Uses the row number taken before saving, so it still means the edited row even if the table
    // has gained another below it.
    clickIndex(sections, sections->model()->index(row, 0));
    return true;
}

// Two windows are expected in turn: the information dialog, then the box that appears after it is
// confirmed. Both answers are queued before the tool button is clicked.
QString JourneyTest::setDensity(const QString& density)
{
    using namespace journey;
    DialogScript info;
    info.then([&](QWidget* dialog) {
        auto* tabs = dialog->findChild<QTabWidget*>();
        for (int i = 0; tabs && i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("工程设置"))
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                                  tabs->tabBar()->tabRect(i).center());
        // The visibility test sits in the loop condition, so tables on other tabs are skipped
        // whole. That is why the settings tab is clicked first.
        for (QTableWidget* table : dialog->findChildren<QTableWidget*>())
            for (int r = 0; table->isVisible() && r < table->rowCount(); ++r)
                if (table->item(r, 0) && table->item(r, 0)->text().startsWith(QStringLiteral("钢材密度")))
                    if (QWidget* w = table->cellWidget(r, 1)) {
                        // The cell widget may be the line edit itself or a wrapper, such as a spin
                        // box, that contains one.
                        QLineEdit* line = qobject_cast<QLineEdit*>(w);
                        if (!line)
                            line = w->findChild<QLineEdit*>();
                        if (line) {
                            click(line);
                            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
                            QTest::keyClicks(line, density);
                        }
                    }
        clickButton(dialog, QStringLiteral("确定"));
    });
    info.then([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_TRUE(clickButton(&window(), QStringLiteral("工程信息")));
    EXPECT_TRUE(info.waitDone());
    EXPECT_TRUE(info.unexpected.isEmpty()) << info.unexpected.join(u'\n').toStdString();
    // Entry 0 is the information dialog and entry 1 the box after it. value() gives an empty
    // string if the second window never came.
    return info.seen.value(1);
}

QString JourneyTest::calculateReports()
{
    using namespace journey;
    DialogScript script;
    script.then([](QWidget* dialog) { clickButton(dialog, QStringLiteral("汇总生成报表")); });
    script.then([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    // The wait is only begun if the button could be clicked, so a missing button fails at once
    // instead of waiting for dialogs.
    if (!clickButton(&window(), QStringLiteral("汇总报表")) || !script.waitDone())
        return QString();
    return script.seen.value(1);
}

// Suits a project whose save asks for a file name, since the script waits for exactly that dialog.
// The assertions end only this function, so the calling test goes on after a failure here.
void JourneyTest::saveAndReopen(const QString& file)
{
    using namespace journey;
    DialogScript save;
    save.then(typeFileName(file));
    pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(save.waitDone());
    ASSERT_TRUE(QFileInfo::exists(file));
    ASSERT_TRUE(clickButton(&window(), QStringLiteral("关闭工程")));
    // Shows that the project really went away; otherwise the check at the end could pass on the
    // old one still in memory.
    ASSERT_FALSE(project()->isLoaded());
    DialogScript open;
    open.then(typeFileName(file));
    ASSERT_TRUE(clickButton(&window(), QStringLiteral("打开")));
    ASSERT_TRUE(open.waitDone());
    ASSERT_TRUE(project()->isLoaded());
}

void JourneyTest::reopen(const QString&, journey::DialogScript& script)
{
    // Closes an open project first so that the opening starts from none. Whether a project is
    // loaded afterwards is left to the caller to check, unlike in saveAndReopen().
    if (project()->isLoaded()) {
        ASSERT_TRUE(journey::clickButton(&window(), QStringLiteral("关闭工程")));
        ASSERT_FALSE(project()->isLoaded());
    }
    ASSERT_TRUE(journey::clickButton(&window(), QStringLiteral("打开")));
    ASSERT_TRUE(script.waitDone());
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(u'\n').toStdString();
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray JourneyTest::bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QDialog* JourneyTest::floorSetting()
{
    // The class is matched by its meta-object name, so its header is not needed here; the cast
    // below relies on that class being a QDialog. A hidden dialog does not count as open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("STKTCFloorSetting") && w->isVisible())
            return static_cast<QDialog*>(w);
    return nullptr;
}

QList<QStringList> JourneyTest::xlsRows(const QString& file, const QString& sheet)
{
    const QString script = QStringLiteral(
        "import sys, xlrd\n"
        "book = xlrd.open_workbook(sys.argv[1])\n"
        "sheet = book.sheet_by_name(sys.argv[2]) if len(sys.argv) > 2 else book.sheet_by_index(0)\n"
        "for r in range(sheet.nrows):\n"
        "    print('\\t'.join(str(c.value) for c in sheet.row(r)))\n");
    int code = -1;
    const QString out = converter::runXlrd(script, sheet.isEmpty() ? QStringList{file} : QStringList{file, sheet}, &code);
    // The failure comes back as a single row with one cell, so a test comparing rows shows the
    // reader's message in its output.
    if (code != 0)
        return {{QStringLiteral("error: ") + out}};
    QList<QStringList> rows;
    // Empty cells keep their place, as the tabs are still printed: an empty cell, x and 2.0 give
    // {"", "x", "2.0"}. A line with no characters is dropped, so row positions can differ from
    // those in the sheet.
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        rows << line.split(u'\t');
    return rows;
}

// For the label "sum", the row {"", "sum", "", "12.5", "t", "3"} gives {12.5, 3}: the label is at
// index 1, reading starts at index 2, and cells that do not parse as numbers are skipped. An
// absent label and a row without numbers both give an empty list.
QList<double> JourneyTest::numbersOfRow(const QList<QStringList>& rows, const QString& label)
{
    for (const QStringList& row : rows) {
        QString first;
        for (const QString& cell : row)
            if (first.isEmpty())
                first = cell;
        if (first != label)
            continue;
        QList<double> numbers;
        for (const QString& cell : row.mid(row.indexOf(first) + 1)) {
            bool ok = false;
            const double v = cell.toDouble(&ok);
            if (ok)
                numbers << v;
        }
        return numbers;
    }
    return {};
}

QString JourneyTest::pdfText(const QString& file)
{
    QProcess p;
    // The final dash sends the text to standard output, and -layout keeps the columns of a table
    // side by side.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // The wait also fails when the tool cannot be started, so a missing tool, a run over 30
    // seconds and an unreadable file all give an empty string.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Opens a window if there is none. The result tells whether the picture was written; a picture of
// the same name is replaced.
bool JourneyTest::screenshot(const char* name)
{
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
    return window().grab().save(QStringLiteral(STKT_BUILD_DIR "/screenshots/") + QLatin1String(name)
                                + QStringLiteral(".png"));
}

#include "JourneyTest.moc"

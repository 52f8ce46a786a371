/*
 * Drives the program's main window by synthetic clicks and keys and checks what it shows against
 * the project's tables. Building a Page first prepares a private home, settings and program
 * folder, then installs the prompt that answers dialogs, and only then creates the window. The
 * open, choose and click methods act on real widgets and let events run before they return, so a
 * following check sees the finished state. The timed methods return milliseconds. A missing widget
 * or a failed check throws Failure, whose text tells what was expected.
 */
#include "PageWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GridEditor.h"
#include "STKTCAppFolders.h"
#include "STKTCElementListWidget.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "TBLFieldSchema.h"
#include "TBLTableSchema.h"
#include "TBLTableView.h"
#include "TBLView.h"
#include "win/WinProcess.h"

namespace pagerun {

// Stdout is fully buffered when it goes to a pipe, so without the flush the parent would see the
// lines late and its own clocks, started by them, would be wrong.
void line(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

double ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// The text is built by the caller even when the condition holds, so calls belong outside timed
// stretches.
void require(bool condition, const QString& what)
{
    if (!condition)
        throw Failure{what};
}

// Members are built in the order home, prompt, window and destroyed in reverse, so the window goes
// before the prompt object and the temporary folder it uses.
Page::Page(const QString& file, const QString& homeRoot)
    : home(homeRoot.isEmpty() ? QString() : homeRoot + QStringLiteral("/home-XXXXXX"))
{
    const QByteArray root = home.path().toLocal8Bit();
    // The variables are set before the window exists, so that whatever it looks up through them
    // lands in the temporary home.
    qputenv("HOME", root);
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    QDir().mkpath(home.path() + QStringLiteral("/Documents"));
    // This has to come before the first QSettings object, since setPath does not affect objects
    // that already exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/config"));
    // A default-constructed QSettings takes its file from these two names, so they precede the
    // values written below.
    QCoreApplication::setOrganizationName(QStringLiteral("Tabirui"));
    QCoreApplication::setApplicationName(QStringLiteral("STKT"));
    // Nothing listens there: the forum and update requests fail at once.
    QSettings().setValue(QStringLiteral("forumHost"), QStringLiteral("127.0.0.1:9"));
    QSettings().setValue(QStringLiteral("updateService"), QStringLiteral("http://127.0.0.1:9"));
    const QString program = QStringLiteral(STKT_CONTENT_DIR "/");
    STKTCAppFolders::setProgramFolder(program);
    STKTCAppFolders::setDocumentsFolder(home.path() + QStringLiteral("/Documents"));
    QDir::setCurrent(program);
    // Starting a detached program is replaced by a function that launches nothing and reports
    // success.
    win::setDetachedStarter([](const QString&, const QStringList&) { return true; });
    QFile style(program + QStringLiteral("StyleSheet/mainform.qss"));
    if (style.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromLatin1(style.readAll()));
    // The prompt is installed before the window is constructed, so a question raised during
    // construction is answered too instead of waiting for a user.
    prompt.file = file;
    STKTCPrompt::setInstance(&prompt);
    window = std::make_unique<STKTCMainForm>();
    window->resize(1600, 900);
    window->show();
    activate();
    // An inactive window is only reported, not treated as a failure; activate() is called again
    // before the clicks and keys.
    if (!QTest::qWaitForWindowActive(window.get()))
        line(QStringLiteral("info the window did not become active"));
    settle();
}

// The second pass picks up work that handlers of the first pass left queued.
void Page::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TBLTable Page::table(const char* name) const
{
    return model().findTable(QString::fromLatin1(name), QStringLiteral("DB"));
}

QComboBox* Page::floorBox() const
{
    return window->findChild<QComboBox*>(QStringLiteral("STKTCTableFrameFloorComboBox"));
}

QTreeView* Page::elementTree() const
{
    return list()->findChild<QTreeView*>(QStringLiteral("STKTCElementListElementView"));
}

void Page::open()
{
    activate();
    window->mainToolButton(1)->click();
    settle();
}

void Page::close()
{
    activate();
    // Only the first visible and enabled button is clicked. With none, the call does nothing and
    // raises no failure.
    for (QToolButton* b : window->closeProjectToolBar()->findChildren<QToolButton*>())
        if (b->isVisible() && b->isEnabled()) {
            b->click();
            break;
        }
    settle();
}

// Gives -1 unless exactly one floor has this order, so a missing and a duplicated floor look the
// same to callers.
int Page::floorId(int order) const
{
    const TBLView v = table("Floor").createView(QStringLiteral("Order == %1").arg(order));
    return v.recordCount() == 1 ? v.record(0).id() : -1;
}

void Page::chooseFloor(int order)
{
    const int i = floorBox()->findText(TakeoffProject::floorName(order));
    require(i >= 0, QStringLiteral("the floor box offers no %1").arg(TakeoffProject::floorName(order)));
    // Choosing the floor that is already current emits no change signal, so it does not make the
    // window switch.
    floorBox()->setCurrentIndex(i);
    settle();
}

// The tree is read as two levels, groups and their types, and types are matched by their shown
// name. The first match is clicked, and no match is a Failure.
void Page::chooseType(int typeId)
{
    QTreeView* tree = typeTree();
    const QAbstractItemModel* m = tree->model();
    const QString name = TakeoffProject::typeName(typeId);
    for (int g = 0; g < m->rowCount(); ++g) {
        const QModelIndex group = m->index(g, 0);
        for (int t = 0; t < m->rowCount(group); ++t) {
            const QModelIndex type = m->index(t, 0, group);
            if (type.data().toString() != name)
                continue;
            // A row in a collapsed group has no rectangle to click.
            if (!tree->isExpanded(group))
                tree->expand(group);
            click(tree, type);
            return;
        }
    }
    throw Failure{QStringLiteral("the type tree shows no %1").arg(name)};
}

void Page::choose(const TakeoffChoice& c)
{
    chooseFloor(c.floorOrder);
    chooseType(c.typeId);
}

void Page::clickElement(const QString& name)
{
    QTreeView* tree = elementTree();
    const QAbstractItemModel* m = tree->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->rowCount(m->index(r, 0)); ++c) {
            const QModelIndex e = m->index(c, 0, m->index(r, 0));
            if (e.data().toString() == name)
                return click(tree, e);
        }
    throw Failure{QStringLiteral("the element tree shows no %1").arg(name)};
}

// The rectangle is asked for after scrolling because visualRect is in viewport coordinates and
// changes with the scroll position. The click goes to the viewport, where item views receive their
// mouse events.
void Page::click(QTreeView* tree, const QModelIndex& index)
{
    activate();
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(index).center());
    settle();
}

QList<TBLRecord> Page::elementsOf(const TakeoffChoice& c) const
{
    const TBLView v = table("Element").createView(
        QStringLiteral("(FloorID == %1) and (ElementType == %2)").arg(floorId(c.floorOrder)).arg(c.typeId));
    QList<TBLRecord> list;
    for (int i = 0; i < v.recordCount(); ++i)
        list << v.record(i);
    return list;
}

QList<TBLRecord> Page::rowsOf(int elementId) const
{
    const TBLView v = table("Detail").createView(QStringLiteral("ElementID = %1").arg(elementId));
    QList<TBLRecord> list;
    for (int i = 0; i < v.recordCount(); ++i)
        list << v.record(i);
    return list;
}

// Starts from the number of elements and adds one for each detail row whose ElementID is among
// them. Two elements with 5 and 3 detail rows give 2 + 8 = 10, the count the grid must show.
int Page::databaseRows(const TakeoffChoice& c) const
{
    QSet<int> ids;
    for (const TBLRecord& e : elementsOf(c))
        ids.insert(e.id());
    const TBLTable details = table("Detail");
    const int field = details.tableSchema().fieldSchemas().indexOf(QStringLiteral("ElementID"));
    int rows = ids.size();
    // contains() yields a bool, which adds 1 or 0.
    for (int i = 0, n = details.recordCount(); i < n; ++i)
        rows += ids.contains(details.record(i).asIntegerAt(field));
    return rows;
}

void Page::checkShown(const TakeoffChoice& c, const QString& when)
{
    // Messages are tested first, so the window's own text is reported rather than a row mismatch
    // that may follow from it. They are not cleared here, so one message fails later checks as
    // well until the list is emptied.
    require(prompt.messages.isEmpty(), when + QStringLiteral(": the window said ") + prompt.messages.join(" / "));
    const int shown = grid()->model()->rowCount(), stored = databaseRows(c);
    require(shown == stored,
            QStringLiteral("%1: the table shows %2 rows, the database holds %3").arg(when).arg(shown).arg(stored));
    const GElementInfo info = list()->elementInfo();
    require(info.floorId == floorId(c.floorOrder) && info.typeId == c.typeId,
            QStringLiteral("%1: the element list is on floor %2 type %3").arg(when).arg(info.floorId).arg(info.typeId));
}

// Recomputes the element's sums from its detail rows: with a Count of 3 and rows of 10.5 and 4.5,
// SumWeight must be 45.
void Page::checkElement(const TBLRecord& element, const QString& when) const
{
    double weight = 0, area = 0;
    for (const TBLRecord& r : rowsOf(element.id())) {
        weight += r.asFloat("SumWeight");
        area += r.asFloat("SumArea");
    }
    const int n = element.asInteger("Count");
    // The tolerance is relative above 1 and absolute below it: 0.25 is allowed at 250,000, and
    // 0.000001 at 0.5.
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)); };
    require(near(element.asFloat("SumWeight"), n * weight) && near(element.asFloat("SumArea"), n * area),
            QStringLiteral("%1: element %2 sums %3/%4, its rows give %5/%6")
                .arg(when, element.asString("Name")).arg(element.asFloat("SumWeight"))
                .arg(element.asFloat("SumArea")).arg(n * weight).arg(n * area));
}

QLineEdit* Page::openEditor(const TBLRecord& row, int column)
{
    activate();
    QLineEdit* editor = openCellEditor(grid(), row, column);
    require(editor, QStringLiteral("the cell of row %1 opened no editor").arg(row.id()));
    settle();
    return editor;
}

// The editor is opened and its events are handled before the clock starts, so only the keys, the
// commit and the resulting work are timed.
double Page::type(const TBLRecord& row, int column, const QString& text)
{
    QLineEdit* editor = openEditor(row, column);
    QElapsedTimer t;
    t.start();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    return ms(t);
}

// Control is added to whatever key is given, so Qt::Key_Z sends Ctrl+Z.
double Page::key(Qt::Key k)
{
    activate();
    // The grid is found before the clock starts, as the baseline holds its view.
    QWidget* port = grid()->viewport();
    QElapsedTimer t;
    t.start();
    QTest::keyClick(port, k, Qt::ControlModifier);
    settle();
    return ms(t);
}

// Searches only below the input table and needs the exact text, so a renamed action ends in a
// Failure rather than a null pointer.
QAction* Page::inputAction(const QString& text) const
{
    for (QAction* a : input()->findChildren<QAction*>())
        if (a->text() == text)
            return a;
    throw Failure{QStringLiteral("the input table has no %1").arg(text)};
}

// Buttons are told apart by tool tip across the whole window, and a hidden one with the same tip
// is passed over.
QAbstractButton* Page::toolButton(const QString& tip) const
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->toolTip() == tip && b->isVisible())
            return b;
    throw Failure{QStringLiteral("no button %1").arg(tip)};
}

}

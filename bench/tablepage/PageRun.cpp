#include "PageRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <time.h>
#include <vector>

#include "BenchProject.h"
#include "GridEditor.h"
#include "QtBaseline.h"
#include "SqliteBaseline.h"
#include "STKTCAppFolders.h"
#include "STKTCElementListWidget.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTInputColumns.h"
#include "TBLDataSource.h"
#include "TBLDatabase.h"
#include "TBLDataSourceModel.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLRowNode.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLTableView.h"
#include "TBLView.h"
#include "TakeoffProject.h"
#include "win/WinProcess.h"

namespace {

constexpr int sizeColumn = InputColumn::Size, lengthColumn = InputColumn::Length;

void line(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

double ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// A figure's check that did not hold.
struct Failure
{
    QString text;
};

void require(bool condition, const QString& what)
{
    if (!condition)
        throw Failure{what};
}

// Nobody sits at the window: the file dialog names the project, a question about
// unsaved changes is answered no, and any message is kept for the figure to fail on.
class PagePrompt : public STKTCPrompt
{
public:
    QString file;
    QStringList messages;

    Answer question(QWidget*, const QString&, const QString& text, const QStringList&) override
    {
        line(QStringLiteral("info asked: ") + QString(text).simplified() + QStringLiteral(" (answered no)"));
        return No;
    }
    void warning(QWidget*, const QString&, const QString& text) override { messages << text; }
    void information(QWidget*, const QString&, const QString& text) override { messages << text; }
    int choice(QWidget*, const QString&, const QString& text, const QStringList&, int) override
    {
        messages << text;
        return 1;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return file; }
};

// The program's window over the build's program folder, in a home of its own.
class Page
{
public:
    Page(const QString& file, const QString& homeRoot)
        : home(homeRoot.isEmpty() ? QString() : homeRoot + QStringLiteral("/home-XXXXXX"))
    {
        const QByteArray root = home.path().toLocal8Bit();
        qputenv("HOME", root);
        qputenv("XDG_DATA_HOME", root + "/data");
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_CACHE_HOME", root + "/cache");
        QDir().mkpath(home.path() + QStringLiteral("/Documents"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/config"));
        QCoreApplication::setOrganizationName(QStringLiteral("Tabirui"));
        QCoreApplication::setApplicationName(QStringLiteral("STKT"));
        // Nothing listens there: the forum and update requests fail at once.
        QSettings().setValue(QStringLiteral("forumHost"), QStringLiteral("127.0.0.1:9"));
        QSettings().setValue(QStringLiteral("updateService"), QStringLiteral("http://127.0.0.1:9"));
        const QString program = QStringLiteral(STKT_CONTENT_DIR "/");
        STKTCAppFolders::setProgramFolder(program);
        STKTCAppFolders::setDocumentsFolder(home.path() + QStringLiteral("/Documents"));
        QDir::setCurrent(program);
        win::setDetachedStarter([](const QString&, const QStringList&) { return true; });
        QFile style(program + QStringLiteral("StyleSheet/mainform.qss"));
        if (style.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromLatin1(style.readAll()));
        prompt.file = file;
        STKTCPrompt::setInstance(&prompt);
        window = std::make_unique<STKTCMainForm>();
        window->resize(1600, 900);
        window->show();
        activate();
        if (!QTest::qWaitForWindowActive(window.get()))
            line(QStringLiteral("info the window did not become active"));
        settle();
    }

    ~Page() { STKTCPrompt::setInstance(nullptr); }

    void activate() { QApplication::setActiveWindow(window.get()); }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    STKTCProject* project() const { return window->getProject(); }
    TBLModel model() const { return project()->getProjectModel(); }
    TBLTable table(const char* name) const
    {
        return model().findTable(QString::fromLatin1(name), QStringLiteral("DB"));
    }
    QComboBox* floorBox() const
    {
        return window->findChild<QComboBox*>(QStringLiteral("STKTCTableFrameFloorComboBox"));
    }
    STKTCElementListWidget* list() const { return window->findChild<STKTCElementListWidget*>(); }
    QTreeView* typeTree() const { return list()->findChild<QTreeView*>(QStringLiteral("elementGroupView")); }
    QTreeView* elementTree() const
    {
        return list()->findChild<QTreeView*>(QStringLiteral("STKTCElementListElementView"));
    }
    STKTCInputTableWidget* input() const { return window->findChild<STKTCInputTableWidget*>(); }
    TBLTableView* grid() const { return input()->grid(); }

    // The open button of the main tool bar; the prompt names the file.
    void open()
    {
        activate();
        window->mainToolButton(1)->click();
        settle();
    }
    void close()
    {
        activate();
        for (QToolButton* b : window->closeProjectToolBar()->findChildren<QToolButton*>())
            if (b->isVisible() && b->isEnabled()) {
                b->click();
                break;
            }
        settle();
    }

    int floorId(int order) const
    {
        const TBLView v = table("Floor").createView(QStringLiteral("Order == %1").arg(order));
        return v.recordCount() == 1 ? v.record(0).id() : -1;
    }

    // The floor chosen in the floor box.
    void chooseFloor(int order)
    {
        const int i = floorBox()->findText(TakeoffProject::floorName(order));
        require(i >= 0, QStringLiteral("the floor box offers no %1").arg(TakeoffProject::floorName(order)));
        floorBox()->setCurrentIndex(i);
        settle();
    }
    // A click on the type in the tree, its group opened first.
    void chooseType(int typeId)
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
                if (!tree->isExpanded(group))
                    tree->expand(group);
                click(tree, type);
                return;
            }
        }
        throw Failure{QStringLiteral("the type tree shows no %1").arg(name)};
    }
    void choose(const TakeoffChoice& c)
    {
        chooseFloor(c.floorOrder);
        chooseType(c.typeId);
    }
    void clickElement(const QString& name)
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
    void click(QTreeView* tree, const QModelIndex& index)
    {
        activate();
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(index).center());
        settle();
    }

    // The choice's elements in table order.
    QList<TBLRecord> elementsOf(const TakeoffChoice& c) const
    {
        const TBLView v = table("Element").createView(
            QStringLiteral("(FloorID == %1) and (ElementType == %2)").arg(floorId(c.floorOrder)).arg(c.typeId));
        QList<TBLRecord> list;
        for (int i = 0; i < v.recordCount(); ++i)
            list << v.record(i);
        return list;
    }
    QList<TBLRecord> rowsOf(int elementId) const
    {
        const TBLView v = table("Detail").createView(QStringLiteral("ElementID = %1").arg(elementId));
        QList<TBLRecord> list;
        for (int i = 0; i < v.recordCount(); ++i)
            list << v.record(i);
        return list;
    }
    // Element rows and detail rows of the choice, counted in one pass over the Detail table.
    int databaseRows(const TakeoffChoice& c) const
    {
        QSet<int> ids;
        for (const TBLRecord& e : elementsOf(c))
            ids.insert(e.id());
        const TBLTable details = table("Detail");
        const int field = details.tableSchema().fieldSchemas().indexOf(QStringLiteral("ElementID"));
        int rows = ids.size();
        for (int i = 0, n = details.recordCount(); i < n; ++i)
            rows += ids.contains(details.record(i).asIntegerAt(field));
        return rows;
    }
    // The grid shows the choice's rows, no message came up and the element list is on it.
    void checkShown(const TakeoffChoice& c, const QString& when)
    {
        require(prompt.messages.isEmpty(), when + QStringLiteral(": the window said ") + prompt.messages.join(" / "));
        const int shown = grid()->model()->rowCount(), stored = databaseRows(c);
        require(shown == stored,
                QStringLiteral("%1: the table shows %2 rows, the database holds %3").arg(when).arg(shown).arg(stored));
        const GElementInfo info = list()->elementInfo();
        require(info.floorId == floorId(c.floorOrder) && info.typeId == c.typeId,
                QStringLiteral("%1: the element list is on floor %2 type %3").arg(when).arg(info.floorId).arg(info.typeId));
    }
    // Its count times its rows' sums.
    void checkElement(const TBLRecord& element, const QString& when) const
    {
        double weight = 0, area = 0;
        for (const TBLRecord& r : rowsOf(element.id())) {
            weight += r.asFloat("SumWeight");
            area += r.asFloat("SumArea");
        }
        const int n = element.asInteger("Count");
        const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)); };
        require(near(element.asFloat("SumWeight"), n * weight) && near(element.asFloat("SumArea"), n * area),
                QStringLiteral("%1: element %2 sums %3/%4, its rows give %5/%6")
                    .arg(when, element.asString("Name")).arg(element.asFloat("SumWeight"))
                    .arg(element.asFloat("SumArea")).arg(n * weight).arg(n * area));
    }

    // Clicks the cell and opens its editor, as a user does before typing.
    QLineEdit* openEditor(const TBLRecord& row, int column)
    {
        activate();
        QLineEdit* editor = openCellEditor(grid(), row, column);
        require(editor, QStringLiteral("the cell of row %1 opened no editor").arg(row.id()));
        settle();
        return editor;
    }
    // Keys into the open editor and Return, to the repainted window.
    double type(const TBLRecord& row, int column, const QString& text)
    {
        QLineEdit* editor = openEditor(row, column);
        QElapsedTimer t;
        t.start();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        return ms(t);
    }
    double key(Qt::Key k)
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
    QAction* inputAction(const QString& text) const
    {
        for (QAction* a : input()->findChildren<QAction*>())
            if (a->text() == text)
                return a;
        throw Failure{QStringLiteral("the input table has no %1").arg(text)};
    }
    QAbstractButton* toolButton(const QString& tip) const
    {
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->toolTip() == tip && b->isVisible())
                return b;
        throw Failure{QStringLiteral("no button %1").arg(tip)};
    }

    QTemporaryDir home;
    PagePrompt prompt;
    std::unique_ptr<STKTCMainForm> window;
};

// The longest time the GUI thread's event loop leaves an event posted to it
// unanswered over a command: a helper thread posts one every few milliseconds
// and each is timed from its post to its delivery; one still waiting at the end
// counts to the end. Paints of a progress box are counted beside.
class Unanswered : public QObject
{
public:
    ~Unanswered() override { stopPosting(); }

    void begin()
    {
        m_clock.start();
        m_longest = 0;
        m_paints = 0;
        m_posted = m_answered = 0;
        qApp->installEventFilter(this);
        m_stop = false;
        m_poster = std::thread([this] {
            while (!m_stop) {
                const qint64 at = m_clock.nsecsElapsed();
                m_lastPost = at;
                ++m_posted;
                QCoreApplication::postEvent(this, new Ping(at));
                std::this_thread::sleep_for(std::chrono::milliseconds(postMs));
            }
        });
    }
    // The longest delay, in milliseconds.
    double end()
    {
        const double now = m_clock.nsecsElapsed() / 1e6;
        stopPosting();
        qApp->removeEventFilter(this);
        if (m_answered < m_posted)
            m_longest = std::max(m_longest, now - m_oldestWaiting / 1e6);
        QCoreApplication::removePostedEvents(this, Ping::kind());
        return m_longest;
    }
    int paints() const { return m_paints; }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != Ping::kind())
            return QObject::event(e);
        const qint64 at = static_cast<Ping*>(e)->at;
        m_longest = std::max(m_longest, (m_clock.nsecsElapsed() - at) / 1e6);
        ++m_answered;
        m_oldestWaiting = m_clock.nsecsElapsed();
        return true;
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && qobject_cast<QProgressDialog*>(static_cast<QWidget*>(watched)->window()))
            ++m_paints;
        return false;
    }

private:
    struct Ping : QEvent {
        explicit Ping(qint64 at) : QEvent(kind()), at(at) {}
        static Type kind()
        {
            static const Type t = Type(registerEventType());
            return t;
        }
        qint64 at;
    };
    static constexpr int postMs = 5;

    void stopPosting()
    {
        m_stop = true;
        if (m_poster.joinable())
            m_poster.join();
    }

    QElapsedTimer m_clock;
    std::thread m_poster;
    std::atomic<bool> m_stop{true};
    std::atomic<qint64> m_lastPost{0};
    std::atomic<int> m_posted{0};
    int m_answered = 0;
    // After an answer, the next post waits from no earlier than then.
    qint64 m_oldestWaiting = 0;
    double m_longest = 0;
    int m_paints = 0;
};

// The records of every top-level table of a model.
qint64 recordsOf(const TBLModel& m)
{
    qint64 n = 0;
    for (int d = 0; d < m.databaseCount(); ++d) {
        const TBLTables tables = m.database(d).tables();
        for (int t = 0; t < tables.count(); ++t)
            n += tables.table(t).recordCount();
    }
    return n;
}

// Process CPU time in milliseconds, every thread's.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

bool isDetail(const TBLRecord& r)
{
    return r.fieldCount() > 0 && r.field(0).fieldName() == QLatin1String("DetailID");
}

// The grid's rows a user may copy or delete alone: detail rows with a size, no
// split plate and no welded section that has them.
QList<int> plainRows(TBLTableView* grid)
{
    QSet<int> parents;
    QList<QPair<int, TBLRecord>> rows;
    for (int r = 0, n = grid->model()->rowCount(); r < n; ++r) {
        const TBLCustomRowNode* node = grid->recordAt(r);
        const TBLRecord rec = node ? node->record() : TBLRecord();
        if (rec.isNull() || !isDetail(rec))
            continue;
        if (rec.asInteger("pID") > 0)
            parents.insert(rec.asInteger("pID"));
        else if (!rec.asString("Size").isEmpty())
            rows.append({r, rec});
    }
    QList<int> plain;
    for (const auto& r : qAsConst(rows))
        if (!parents.contains(r.second.id()))
            plain << r.first;
    return plain;
}

void selectRows(TBLTableView* grid, const QList<int>& rows)
{
    QItemSelection selection;
    const QAbstractItemModel* m = grid->model();
    for (int i = 0; i < rows.size();) {
        int j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        selection.select(m->index(rows.at(i), 1), m->index(rows.at(j), 1));
        i = j + 1;
    }
    grid->setCurrentIndex(m->index(rows.first(), 1));
    grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

class Run
{
public:
    Run(const QString& file, int rounds, const QString& homeRoot)
        : file(file), rounds(rounds), page(file, homeRoot)
    {
    }
    // The home holds the open's backup of the project: gone before the run ends without unwinding.
    void removeHome() { page.home.remove(); }

    void figure(const QString& name)
    {
        line(QStringLiteral("begin ") + name);
        current = name;
        try {
            page.prompt.messages.clear();
            if (name == QLatin1String("firstedit"))
                firstEdit();
            else if (name == QLatin1String("switch"))
                switchTables();
            else if (name == QLatin1String("edit"))
                edits();
            else if (name == QLatin1String("paste1k"))
                paste(TakeoffProject::largeChoice(), 1000, false);
            else if (name == QLatin1String("delete1k"))
                deleteRows(1000);
            else if (name == QLatin1String("paste10k"))
                paste(TakeoffProject::wideChoice(), 10000, true);
            else if (name == QLatin1String("paste1kshown"))
                paste(TakeoffProject::oneTableChoice(), 1000, false);
            else if (name == QLatin1String("element10k"))
                bigElement();
            else if (name == QLatin1String("open"))
                openRounds();
            else if (name == QLatin1String("memory"))
                memory();
            else if (name == QLatin1String("save"))
                saves();
            else
                throw Failure{QStringLiteral("no such figure")};
            line(QStringLiteral("end ") + name);
        } catch (const Failure& f) {
            line(QStringLiteral("fail %1 %2").arg(name, f.text));
        }
    }

    void openFirst()
    {
        page.open();
        if (!page.project()->isLoaded())
            line(QStringLiteral("fail open the project did not open: ") + page.prompt.messages.join(" / "));
        const GElementInfo info = page.list()->elementInfo();
        const int floor = page.floorBox()->currentData().toInt();
        const int stored = page.databaseRows({floor, info.typeId, 0}), shown = page.grid()->model()->rowCount();
        if (info.floorId != page.floorId(floor) || shown != stored)
            line(QStringLiteral("info note: after the open the element list is on floor %1 type %2, the floor box on "
                                "%3 (floor %4): the table shows %5 rows, that floor and type hold %6")
                     .arg(info.floorId).arg(info.typeId).arg(page.floorBox()->currentText()).arg(page.floorId(floor))
                     .arg(shown).arg(stored));
        page.prompt.messages.clear();
    }

private:
    void value(const char* key, double v)
    {
        line(QStringLiteral("value %1 %2 %3").arg(current, QLatin1String(key)).arg(v, 0, 'f', 4));
    }
    void start() { line(QStringLiteral("start ") + current); }
    // What a user would see amiss without a figure being wrong: said once a figure.
    void note(const QString& text)
    {
        if (notes.contains(text))
            return;
        notes << text;
        line(QStringLiteral("info note: ") + text);
    }
    QStringList notes;

    // The element in the middle of the choice's table, and its first rolled section row.
    TBLRecord middleElement(const TakeoffChoice& c) const
    {
        const QList<TBLRecord> elements = page.elementsOf(c);
        require(!elements.isEmpty(), QStringLiteral("the choice holds no element"));
        return elements.at(elements.size() / 2);
    }
    TBLRecord rolledRow(const TBLRecord& element) const
    {
        for (const TBLRecord& r : page.rowsOf(element.id()))
            if (r.asString("Size").startsWith(QLatin1String("HW")) && r.asInteger("pID") == 0)
                return r;
        throw Failure{QStringLiteral("the element has no rolled section row")};
    }
    // A rolled section's weight is its metre weight times its length.
    void checkRolled(const TBLRecord& row, double length, const QString& when) const
    {
        const double want = row.asFloat("WeightPerM") * length / 1000;
        require(row.asFloat("Length") == length && std::abs(row.asFloat("Weight") - want) <= 1e-3 * want + 1e-3,
                QStringLiteral("%1: row holds length %2 weight %3, wanted %4 and %5")
                    .arg(when).arg(row.asFloat("Length")).arg(row.asFloat("Weight")).arg(length).arg(want));
    }

    // The element of the middle of the large table, clicked in the list; its rolled row.
    TBLRecord editedRow(TBLRecord& element)
    {
        const TakeoffChoice c = TakeoffProject::largeChoice();
        page.choose(c);
        page.checkShown(c, QStringLiteral("the large table"));
        element = middleElement(c);
        page.clickElement(element.asString("Name"));
        return rolledRow(element);
    }

    void firstEdit()
    {
        TBLRecord element;
        const TBLRecord row = editedRow(element);
        for (int i = 0; i <= 10; ++i) {
            const int length = 4000 + 13 * i;
            start();
            const double t = page.type(row, lengthColumn, QString::number(length));
            checkRolled(row, length, QStringLiteral("typed edit"));
            page.checkElement(element, QStringLiteral("typed edit"));
            value(i == 0 ? "first" : "next", t);
        }
    }

    void switchTables()
    {
        const TakeoffChoice large = TakeoffProject::largeChoice(), small = TakeoffProject::smallChoice();
        QVector<QtBaseline::Row> cells;
        for (int round = 0; round < rounds; ++round) {
            page.choose(small);
            page.checkShown(small, QStringLiteral("the small table"));
            start();
            QElapsedTimer t;
            t.start();
            page.chooseFloor(large.floorOrder);
            page.chooseType(large.typeId);
            value("page", ms(t));
            page.checkShown(large, QStringLiteral("the large table"));
            if (cells.isEmpty())
                cells = shownCells();
        }
        QtBaseline baseline(gridGeometry());
        for (int round = 0; round < rounds; ++round)
            value("qtableview", baseline.fillAndShow(cells));
    }

    // The cells the grid shows, with what the baseline's slot computes from.
    QVector<QtBaseline::Row> shownCells() const
    {
        const QAbstractItemModel* m = page.grid()->model();
        QVector<QtBaseline::Row> rows;
        int elementRow = 0;
        for (int r = 0; r < m->rowCount(); ++r) {
            QtBaseline::Row row;
            for (int c = 0; c < m->columnCount(); ++c)
                row.cells << m->index(r, c).data().toString();
            const TBLCustomRowNode* node = page.grid()->recordAt(r);
            const TBLRecord rec = node ? node->record() : TBLRecord();
            if (!rec.isNull() && isDetail(rec)) {
                row.weightPerM = rec.asFloat("WeightPerM");
                row.areaPerM = rec.asFloat("AreaOfPerMeter");
                row.count = rec.asInteger("Count");
            } else {
                elementRow = r;
            }
            row.elementRow = elementRow;
            rows << row;
        }
        return rows;
    }

    void edits()
    {
        TBLRecord element;
        const TBLRecord row = editedRow(element);
        const QModelIndex at = page.grid()->indexOfRecord(row, lengthColumn);
        require(page.grid()->model()->headerData(lengthColumn, Qt::Horizontal).toString().startsWith(QStringLiteral("长度")),
                QStringLiteral("column %1 is not the length").arg(lengthColumn));
        const QVector<QtBaseline::Row> cells = shownCells();
        // Return moves the current cell down in the typed column, after a size as after a length.
        const auto wentOn = [&](int column, const QString& what) {
            const QModelIndex current = page.grid()->currentIndex();
            if (current.column() != column || current.row() != page.grid()->indexOfRecord(row, column).row() + 1)
                note(QStringLiteral("after a typed %1 the current cell is not the one below").arg(what));
        };
        for (int round = 0; round < rounds; ++round) {
            const double before = row.asFloat("Length");
            const int length = 5000 + 17 * round;
            start();
            value("page", page.type(row, lengthColumn, QString::number(length)));
            checkRolled(row, length, QStringLiteral("typed edit"));
            page.checkElement(element, QStringLiteral("typed edit"));
            wentOn(lengthColumn, QStringLiteral("length"));
            start();
            value("undo", page.key(Qt::Key_Z));
            checkRolled(row, before, QStringLiteral("undo"));
            page.checkElement(element, QStringLiteral("undo"));
            const TBLCustomRowNode* current = page.grid()->recordAt(page.grid()->currentIndex().row());
            if (!current || current->record().id() != row.id())
                note(QStringLiteral("after undo the view left the row"));
        }
        // A size from the dictionary, to and fro.
        const QString sizes[2] = {QStringLiteral("HW250*250"), QStringLiteral("HW200*200")};
        for (int round = 0; round < rounds; ++round) {
            const QString size = sizes[round % 2];
            const double perM = row.asFloat("WeightPerM");
            start();
            value("size", page.type(row, sizeColumn, size));
            require(row.asString("Size").startsWith(size) && row.asFloat("WeightPerM") != perM,
                    QStringLiteral("the typed size gave %1").arg(row.asString("Size")));
            checkRolled(row, row.asFloat("Length"), QStringLiteral("typed size"));
            page.checkElement(element, QStringLiteral("typed size"));
            wentOn(sizeColumn, QStringLiteral("size"));
        }
        if (row.asString("Size").startsWith(sizes[0]))
            page.type(row, sizeColumn, sizes[1]);

        // The stock view, and one that repaints only its current cell on a focus change.
        for (const bool tuned : {false, true}) {
            QtBaseline baseline(gridGeometry(), tuned);
            baseline.fillAndShow(cells);
            const int shownRow = at.row();
            for (int round = 0; round < rounds; ++round) {
                const QStringList before = baseline.resultTexts(shownRow);
                const int length = 5000 + 17 * round;
                value(tuned ? "qtableview_tuned" : "qtableview", baseline.typeLength(shownRow, length));
                const QStringList after = baseline.resultTexts(shownRow);
                require(after.at(0) == QString::number(length) && after.at(1) != before.at(1) && after.at(2) != before.at(2),
                        QStringLiteral("the baseline's edit wrote %1").arg(after.join(' ')));
                require(baseline.currentIndex().row() == shownRow + 1
                            && baseline.currentIndex().column() == QtBaseline::lengthColumn,
                        QStringLiteral("after the baseline's edit the current cell is not the one below"));
                value(tuned ? "qtableview_tuned_undo" : "qtableview_undo", baseline.undo());
                require(baseline.resultTexts(shownRow) == before, QStringLiteral("the baseline's undo left %1")
                                                                      .arg(baseline.resultTexts(shownRow).join(' ')));
            }
        }
    }

    // The grid's size, visible columns at their widths, row pitch, font and first shown row.
    QtBaseline::Geometry gridGeometry() const
    {
        TBLTableView* grid = page.grid();
        QtBaseline::Geometry g;
        g.width = grid->width();
        g.height = grid->height();
        // A QTableView's section holds its grid line; the grid's lies beside it.
        const int line = grid->gridLineWidth();
        for (int c = 0, n = grid->model()->columnCount(); c < n; ++c)
            g.columnWidths << (grid->isColumnHidden(c) ? -1 : grid->columnWidth(c) + line);
        g.rowHeight = (grid->model()->rowCount() > 1 ? grid->rowHeight(1) : grid->rowHeight(0)) + line;
        g.font = grid->font();
        g.topRow = grid->rowAt(0);
        require(g.rowHeight > 0 && std::count_if(g.columnWidths.cbegin(), g.columnWidths.cend(), [](int w) { return w > 0; }) > 0,
                QStringLiteral("the grid shows no cells to copy the geometry of"));
        return g;
    }

    void paste(const TakeoffChoice& c, int count, bool engineBaseline)
    {
        page.choose(c);
        page.checkShown(c, QStringLiteral("the table"));
        const QList<TBLRecord> elements = page.elementsOf(c);
        const TBLTable details = page.table("Detail");
        const TBLRecord target = rolledRow(elements.at(elements.size() * 3 / 4));
        const TBLRecord element = page.table("Element").recordByID(target.asInteger("ElementID"));
        for (int round = 0; round < rounds; ++round) {
            const QList<int> plain = plainRows(page.grid());
            require(plain.size() >= count + 1, QStringLiteral("the table has %1 rows to copy").arg(plain.size()));
            const QList<int> copied = plain.mid(0, count);
            QList<TBLRecord> copiedRecords;
            double copiedWeight = 0;
            for (int r : copied) {
                copiedRecords << page.grid()->recordAt(r)->record();
                copiedWeight += copiedRecords.last().asFloat("SumWeight");
            }
            page.activate();
            selectRows(page.grid(), copied);
            page.inputAction(QStringLiteral("复制"))->trigger();
            const QModelIndex at = page.grid()->indexOfRecord(target, InputColumn::ElementName);
            selectRows(page.grid(), {at.row()});
            const int before = details.recordCount();
            const double elementWeight = element.asFloat("SumWeight");
            start();
            QElapsedTimer t;
            t.start();
            page.inputAction(QStringLiteral("粘贴"))->trigger();
            Page::settle();
            value("page", ms(t));
            require(page.prompt.messages.isEmpty(), QStringLiteral("the paste said ") + page.prompt.messages.join(" / "));
            require(details.recordCount() == before + count,
                    QStringLiteral("the paste left %1 rows, wanted %2").arg(details.recordCount()).arg(before + count));
            page.checkShown(c, QStringLiteral("after the paste"));
            page.checkElement(element, QStringLiteral("paste"));
            require(std::abs(element.asFloat("SumWeight") - elementWeight - element.asInteger("Count") * copiedWeight)
                        <= 1e-6 * elementWeight,
                    QStringLiteral("the pasted rows' weight is not in their element's sum"));
            start();
            value("undo", page.key(Qt::Key_Z));
            require(details.recordCount() == before, QStringLiteral("the undone paste left %1 rows").arg(details.recordCount()));
            page.checkShown(c, QStringLiteral("after the undone paste"));
            page.checkElement(element, QStringLiteral("undone paste"));
            if (engineBaseline)
                value("engine", engineWrites(copiedRecords, target, element));
        }
    }

    // The same rows written by the engine with the grid switched off: each field
    // copied as the paste copies it, inserted below the target, and the element's
    // sums grown by theirs.
    double engineWrites(const QList<TBLRecord>& copied, const TBLRecord& target, const TBLRecord& element)
    {
        TBLDataSource* source = page.grid()->dataSourceModel()->dataSource();
        const TBLTable details = page.table("Detail");
        const TBLModel model = page.model();
        const auto at = [&](const char* name) { return details.tableSchema().fieldSchemas().indexOf(name); };
        const int sumWeight = at("SumWeight"), sumArea = at("SumArea");
        source->setActive(false);
        QElapsedTimer t;
        t.start();
        int position = target.index() + 1;
        double weight = 0, area = 0;
        for (const TBLRecord& from : copied) {
            const TBLRecord copy = details.newRecord();
            for (int i = 1; i < from.fieldCount(); ++i)
                copy.field(i).setAsVariant(QVariant(from.field(i).asVariant().toString()));
            copy.setAsInteger("ElementID", element.id());
            details.insertRecord(position++, copy);
            weight += copy.asFloatAt(sumWeight);
            area += copy.asFloatAt(sumArea);
        }
        const int n = element.asInteger("Count");
        element.setAsFloat("SumWeight", element.asFloat("SumWeight") + n * weight);
        element.setAsFloat("SumArea", element.asFloat("SumArea") + n * area);
        const TBLCommand command = model.takeCommand();
        const double elapsed = ms(t);
        command.undo();
        source->setActive(true);
        Page::settle();
        return elapsed;
    }

    void deleteRows(int count)
    {
        const TakeoffChoice c = TakeoffProject::largeChoice();
        page.choose(c);
        page.checkShown(c, QStringLiteral("the large table"));
        const TBLTable details = page.table("Detail");
        for (int round = 0; round < rounds; ++round) {
            const QList<int> plain = plainRows(page.grid());
            require(plain.size() >= count, QStringLiteral("the table has %1 rows to delete").arg(plain.size()));
            // From the middle of the table, across many elements.
            const QList<int> doomed = plain.mid((plain.size() - count) / 2, count);
            QSet<int> touched;
            for (int r : doomed)
                touched.insert(page.grid()->recordAt(r)->record().asInteger("ElementID"));
            const int before = details.recordCount();
            page.activate();
            selectRows(page.grid(), doomed);
            QAbstractButton* button = page.toolButton(QStringLiteral("删除行"));
            start();
            QElapsedTimer t;
            t.start();
            QTest::mouseClick(button, Qt::LeftButton);
            Page::settle();
            value("page", ms(t));
            require(page.prompt.messages.isEmpty(), QStringLiteral("the delete said ") + page.prompt.messages.join(" / "));
            require(details.recordCount() == before - count,
                    QStringLiteral("the delete left %1 rows, wanted %2").arg(details.recordCount()).arg(before - count));
            page.checkShown(c, QStringLiteral("after the delete"));
            const TBLTable elements = page.table("Element");
            for (int id : qAsConst(touched))
                page.checkElement(elements.recordByID(id), QStringLiteral("delete"));
            // The undo and redo of the delete, each one step.
            value("undo", page.key(Qt::Key_Z));
            require(details.recordCount() == before, QStringLiteral("the undone delete left %1 rows").arg(details.recordCount()));
            page.checkShown(c, QStringLiteral("after the undone delete"));
            value("redo", page.key(Qt::Key_Y));
            require(details.recordCount() == before - count,
                    QStringLiteral("the redone delete left %1 rows, wanted %2").arg(details.recordCount()).arg(before - count));
            page.checkShown(c, QStringLiteral("after the redone delete"));
            page.key(Qt::Key_Z);
            require(details.recordCount() == before, QStringLiteral("the delete undone again left %1 rows").arg(details.recordCount()));
        }
    }

    // The grid rows of the element's details; its split plates too unless topOnly.
    QList<int> detailRowsOf(const TBLRecord& element, bool topOnly = false) const
    {
        QList<int> rows;
        for (int r = 0, n = page.grid()->model()->rowCount(); r < n; ++r) {
            const TBLCustomRowNode* node = page.grid()->recordAt(r);
            const TBLRecord rec = node ? node->record() : TBLRecord();
            if (!rec.isNull() && isDetail(rec) && rec.asInteger("ElementID") == element.id()
                && !(topOnly && rec.asInteger("pID") > 0))
                rows << r;
        }
        return rows;
    }
    void checkRowsOf(const TBLRecord& element, const QList<TBLRecord>& want, const QString& when) const
    {
        const QList<TBLRecord> rows = page.rowsOf(element.id());
        bool same = rows.size() == want.size();
        for (int i = 0; same && i < rows.size(); ++i)
            same = rows.at(i).id() == want.at(i).id();
        require(same, QStringLiteral("%1: the element holds %2 rows, not the %3 it held").arg(when).arg(rows.size()).arg(want.size()));
    }

    // Every row of the one large element copied and pasted below its last row,
    // the paste undone; then every row deleted and the delete undone.
    void bigElement()
    {
        const TakeoffChoice c = TakeoffProject::bigElementChoice();
        page.choose(c);
        page.checkShown(c, QStringLiteral("the large element's table"));
        const QList<TBLRecord> elements = page.elementsOf(c);
        require(elements.size() == 1, QStringLiteral("the table holds %1 elements").arg(elements.size()));
        const TBLRecord element = elements.first();
        const QList<TBLRecord> original = page.rowsOf(element.id());
        require(original.size() >= TakeoffProject::bigElementRows,
                QStringLiteral("the element holds %1 rows").arg(original.size()));
        const TBLTable details = page.table("Detail");
        const double weight = element.asFloat("SumWeight");
        const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)); };
        for (int round = 0; round < rounds; ++round) {
            const QList<int> all = detailRowsOf(element);
            require(all.size() == original.size(), QStringLiteral("the grid shows %1 of its rows").arg(all.size()));
            page.activate();
            // The copy takes the split plates with their rows.
            selectRows(page.grid(), detailRowsOf(element, true));
            page.inputAction(QStringLiteral("复制"))->trigger();
            selectRows(page.grid(), {all.last()});
            const int before = details.recordCount();
            start();
            QElapsedTimer t;
            t.start();
            page.inputAction(QStringLiteral("粘贴"))->trigger();
            Page::settle();
            value("paste", ms(t));
            require(page.prompt.messages.isEmpty(), QStringLiteral("the paste said ") + page.prompt.messages.join(" / "));
            require(details.recordCount() == before + original.size(),
                    QStringLiteral("the paste left %1 rows, wanted %2").arg(details.recordCount()).arg(before + original.size()));
            page.checkShown(c, QStringLiteral("after the paste"));
            page.checkElement(element, QStringLiteral("paste"));
            require(near(element.asFloat("SumWeight"), 2 * weight), QStringLiteral("the pasted element weighs %1, wanted %2")
                                                                          .arg(element.asFloat("SumWeight")).arg(2 * weight));
            start();
            value("undo_paste", page.key(Qt::Key_Z));
            require(details.recordCount() == before, QStringLiteral("the undone paste left %1 rows").arg(details.recordCount()));
            checkRowsOf(element, original, QStringLiteral("the undone paste"));
            page.checkShown(c, QStringLiteral("after the undone paste"));
            page.checkElement(element, QStringLiteral("undone paste"));

            page.activate();
            selectRows(page.grid(), detailRowsOf(element));
            QAbstractButton* button = page.toolButton(QStringLiteral("删除行"));
            start();
            t.start();
            QTest::mouseClick(button, Qt::LeftButton);
            Page::settle();
            value("delete", ms(t));
            require(page.prompt.messages.isEmpty(), QStringLiteral("the delete said ") + page.prompt.messages.join(" / "));
            require(details.recordCount() == before - original.size(),
                    QStringLiteral("the delete left %1 rows, wanted %2").arg(details.recordCount()).arg(before - original.size()));
            page.checkShown(c, QStringLiteral("after the delete"));
            page.checkElement(element, QStringLiteral("delete"));
            require(near(element.asFloat("SumWeight"), 0), QStringLiteral("the emptied element weighs %1").arg(element.asFloat("SumWeight")));
            start();
            value("undo_delete", page.key(Qt::Key_Z));
            checkRowsOf(element, original, QStringLiteral("the undone delete"));
            page.checkShown(c, QStringLiteral("after the undone delete"));
            page.checkElement(element, QStringLiteral("undone delete"));
            require(near(element.asFloat("SumWeight"), weight), QStringLiteral("the restored element weighs %1, wanted %2")
                                                                      .arg(element.asFloat("SumWeight")).arg(weight));
        }
    }

    // Close and open again through the window, to the first table shown, with its
    // CPU time and the longest its event loop leaves a posted event unanswered; the
    // engine's plain load of the same file; SQLite's scan of every table of it
    // into Qt values; and the first edit after the open
    // against the next ten.
    void openRounds()
    {
        for (int round = 0; round < rounds; ++round) {
            qint64 engineRows = 0;
            {
                const TBLModel m = tbl::getEngine().createModel(1);
                QElapsedTimer t;
                t.start();
                TBLModelStorage(m).loadFromFile(file, 0, 0);
                value("engine", ms(t));
                engineRows = recordsOf(m);
            }
            {
                const double cpu = cpuMs();
                QElapsedTimer t;
                t.start();
                const QVector<SqliteBaseline::Table> scanned = SqliteBaseline::scan(file);
                value("sqlite", ms(t));
                value("sqlite_cpu", cpuMs() - cpu);
                require(SqliteBaseline::rowCount(scanned) >= engineRows, QStringLiteral("the scan read too few rows"));
            }
            page.close();
            require(!page.project()->isLoaded(), QStringLiteral("the project did not close"));
            start();
            Unanswered gaps;
            gaps.begin();
            const double cpu = cpuMs();
            QElapsedTimer t;
            t.start();
            page.open();
            value("page", ms(t));
            value("page_cpu", cpuMs() - cpu);
            value("gap", gaps.end());
            require(page.project()->isLoaded(), QStringLiteral("the project did not open"));
            require(gaps.paints() > 0, QStringLiteral("the open painted no progress box"));
            const GElementInfo info = page.list()->elementInfo();
            int order = -1;
            for (int o = 0; o < TakeoffProject::floorCount; ++o)
                if (page.floorId(o) == info.floorId)
                    order = o;
            require(order >= 0, QStringLiteral("after the open the element list is on floor %1 type %2, the floor box on %3 "
                                               "(floor %4): the table shows %5 rows, that floor and type hold %6")
                                    .arg(info.floorId).arg(info.typeId).arg(page.floorBox()->currentText())
                                    .arg(page.floorId(page.floorBox()->currentData().toInt()))
                                    .arg(page.grid()->model()->rowCount())
                                    .arg(page.databaseRows({page.floorBox()->currentData().toInt(), info.typeId, 0})));
            page.checkShown({order, info.typeId, 0}, QStringLiteral("the opened project"));
            TBLRecord element;
            const TBLRecord row = editedRow(element);
            start();
            value("first", page.type(row, lengthColumn, QString::number(4000 + round)));
            checkRolled(row, 4000 + round, QStringLiteral("first edit"));
            page.checkElement(element, QStringLiteral("first edit"));
        }
    }

    // Ctrl+S on the table page: the whole command, the longest its event loop
    // leaves a posted event unanswered, the engine's own save of the model, and
    // SQLite's write of the same rows into a new file.
    void saves()
    {
        const TakeoffChoice c = TakeoffProject::largeChoice();
        page.choose(c);
        page.checkShown(c, QStringLiteral("the large table"));
        const QString path = page.project()->filePath();
        QTemporaryDir plain;
        for (int round = 0; round < rounds; ++round) {
            page.project()->setModified();
            const QDateTime startedAt = QDateTime::currentDateTime();
            page.activate();
            start();
            Unanswered gaps;
            gaps.begin();
            QElapsedTimer t;
            t.start();
            QTest::keyClick(page.grid()->viewport(), Qt::Key_S, Qt::ControlModifier);
            Page::settle();
            value("page", ms(t));
            value("gap", gaps.end());
            require(page.prompt.messages.isEmpty(), QStringLiteral("the save said ") + page.prompt.messages.join(" / "));
            require(!page.project()->isModified(), QStringLiteral("the project is still modified after Ctrl+S"));
            require(QFileInfo(path).lastModified() >= startedAt.addSecs(-1) && QFileInfo(path).size() > 0,
                    QStringLiteral("the file was not written"));
            require(gaps.paints() > 0, QStringLiteral("the save painted no progress box"));
            QElapsedTimer e;
            e.start();
            TBLModelStorage(page.model()).saveToFile(plain.filePath(QStringLiteral("plain.stkt")), 1, 1);
            value("engine", ms(e));
            // The same rows and columns the save wrote, through SQLite into a new file.
            const QVector<SqliteBaseline::Table> scanned = SqliteBaseline::scan(path);
            require(SqliteBaseline::rowCount(scanned) >= recordsOf(page.model()),
                    QStringLiteral("the save's file holds too few rows"));
            QElapsedTimer w;
            w.start();
            require(SqliteBaseline::write(scanned, plain.filePath(QStringLiteral("sqlite.db"))),
                    QStringLiteral("SQLite could not write the rows"));
            value("sqlite", ms(w));
            page.checkShown(c, QStringLiteral("after the save"));
        }
    }

    void memory()
    {
        const TakeoffChoice c = TakeoffProject::largeChoice();
        page.choose(c);
        page.checkShown(c, QStringLiteral("the large table"));
        value("rss_kb", peakRssKb());
        value("file_bytes", QFileInfo(file).size());
    }

    QString file;
    int rounds;
    Page page;
    QString current;
};

}

int runPage(const QString& file, const QStringList& figures, int rounds, const QString& homeRoot)
{
    Run run(file, rounds, homeRoot);
    run.openFirst();
    for (const QString& f : figures)
        run.figure(f);
    std::fflush(stdout);
    run.removeHome();
    // The project's pages and engine objects need not unwind: the parent reads the lines.
    std::_Exit(0);
}

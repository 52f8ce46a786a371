#ifndef TESTS_APP_JOURNEY_JOURNEYTEST_H
#define TESTS_APP_JOURNEY_JOURNEYTEST_H

#include <gtest/gtest.h>

#include <QList>
#include <QProcess>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include "HttpFixture.h"
#include "JourneyDriver.h"

class QComboBox;
class QDialog;
class QTreeView;
class STKTCElementListWidget;
class STKTCInputTableWidget;
class STKTCMainForm;
class STKTCProject;
class TBLTableView;

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// The program's main window built as the program's main builds it, over the
// build's program folder, in a home of its own (Documents, settings, data): the
// user's files are never touched. The forum and update addresses lead to a local
// fixture, and the desktop's URL openings and detached starts are only recorded.
class JourneyTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    STKTCMainForm& window();
    // The window as the program's main starts it with a project file named on its
    // command line: shown, and the file opened at once, before any event is let in.
    STKTCMainForm& startWith(const QString& file);
    // Destroys the window, as leaving the program does.
    void closeWindow();
    STKTCProject* project();
    QComboBox* floorBox();
    QTreeView* typeTree();
    QTreeView* elementTree();
    STKTCElementListWidget* elementList();
    STKTCInputTableWidget* inputTable();
    TBLTableView* grid();
    // The floors the floor box offers, in its order, without the add entry.
    QStringList floorNames();
    // The element types the tree offers, in its order.
    QStringList typeNames();
    // The element names the element tree shows.
    QStringList elementNames();
    QString documents(const QString& name) const;

    // Steps of the day that several stages take, each through the window.
    // 新建 on the main tool bar, the structure types clicked (the first when none
    // is named) and 确定; the names of those chosen.
    QStringList newProject(const QStringList& structureTypes = QStringList());
    // 添加楼层 in the floor box, 插入楼层 count times, 关闭.
    void insertFloors(int count);
    // The floor chosen in the floor box, the type clicked in the tree, 新建 on
    // the element tool bar: the new element's name.
    QString newElement(const QString& floor, const QString& type);
    // Every floor chosen in turn, and on each every element type clicked, its
    // group first; the element names the tree shows per "floor/type".
    QMap<QString, QStringList> walkFloorsAndTypes();
    // The Size cell's editor opened and its library button pressed; answer
    // works the section library that opens.
    void openSectionLibrary(const QModelIndex& sizeCell, const journey::DialogScript::Answer& answer);
    // Clicks the library's section-type icon whose tool tip is name.
    static void clickSectionType(QWidget* library, const QString& name);
    // The library's user-defined page (自定义热轧): a new section named, weighed
    // and saved in its last row, that row then clicked; false when the page
    // has no such row.
    static bool saveUserSection(QWidget* library, const QString& name, const QString& weight, const QString& area);
    // 工程信息 on the table page, 钢材密度 typed on its 工程设置 tab, 确定, and the
    // box that follows closed with Return: the box's text ("title: text").
    QString setDensity(const QString& density);
    // 汇总报表 on the main tool bar, 汇总生成报表 in its dialog, and the box that
    // follows closed with Return: the box's text ("title: text"), empty when a
    // step could not be taken.
    QString calculateReports();
    // Ctrl+S saving under the path, 关闭工程, and 打开 of the file again.
    void saveAndReopen(const QString& file);
    // 关闭工程 when a project is open, then 打开, the file typed into the dialog by
    // the script's first answer; then its other answers.
    void reopen(const QString& file, journey::DialogScript& script);
    static QByteArray bytesOf(const QString& file);
    // Another window of the program: this test program run again on one of its
    // disabled cases, with this home's Documents told by the environment
    // variable. The case makes an element and says marker, then the element's
    // floor, type and name (see tellAndWait); started once it has said so.
    struct OtherWindow {
        QProcess process;
        QString floor, type, element;
    };
    void startOtherWindow(OtherWindow& other, const char* variable, const QString& caseName, const QByteArray& marker);
    // In the other window: the Documents it is told, a new project saved as
    // STKT/prj/fileName there and a new element in it, its floor, type and name.
    void saveNewProjectWithElement(const char* variable, const QString& fileName, QStringList& made);
    // The other window's word to the test that started it; then it waits to be killed.
    [[noreturn]] static void tellAndWait(const QByteArray& marker, const QStringList& made);
    // The floor dialog, when it is open.
    QDialog* floorSetting();
    // The grid's rows as shown, a list of the cells' texts per row.
    QList<QStringList> shownRows();
    // The grid row of the element row named name, -1 when it is not shown.
    int elementRow(const QString& name);
    // The first of the element's rows whose part type (零件类型) is part, -1 if none.
    int detailRow(const QString& element, const QString& part);

    // The cells of a sheet of a spreadsheet file (the first when none is named),
    // read by xlrd, row by row (numbers as Python prints them); an "error: ..."
    // row when it cannot be read.
    static QList<QStringList> xlsRows(const QString& file, const QString& sheet = QString());
    // The numbers of the first row whose first text is label, after it.
    static QList<double> numbersOfRow(const QList<QStringList>& rows, const QString& label);
    // The text poppler reads from the file, or an empty string.
    static QString pdfText(const QString& file);

    // build/screenshots/<name>.png of the window.
    bool screenshot(const char* name);

    QTemporaryDir home;
    HttpFixture http;
    // Closes any window that opens where no step expects one (a step would
    // otherwise wait in it for ever); each is a failure of the test.
    std::unique_ptr<journey::DialogScript> unexpectedWindows;
    QList<QUrl> openedUrls;
    QList<QStringList> starts;

private:
    std::unique_ptr<STKTCMainForm> m_window;
};

#endif

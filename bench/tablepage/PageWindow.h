#ifndef BENCH_TABLEPAGE_PAGEWINDOW_H
#define BENCH_TABLEPAGE_PAGEWINDOW_H

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeView>

#include <memory>

#include "STKTCElementListWidget.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableView.h"
#include "TakeoffProject.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QLineEdit;

// The child run's window driver and the line protocol every figure reports in.
namespace pagerun {

// One line of the protocol, flushed at once for the parent.
void line(const QString& text);
double ms(const QElapsedTimer& t);

// A figure's check that did not hold.
struct Failure
{
    QString text;
};

void require(bool condition, const QString& what);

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
    Page(const QString& file, const QString& homeRoot);

    ~Page() { STKTCPrompt::setInstance(nullptr); }

    void activate() { QApplication::setActiveWindow(window.get()); }
    static void settle();

    STKTCProject* project() const { return window->getProject(); }
    TBLModel model() const { return project()->getProjectModel(); }
    TBLTable table(const char* name) const;
    QComboBox* floorBox() const;
    STKTCElementListWidget* list() const { return window->findChild<STKTCElementListWidget*>(); }
    QTreeView* typeTree() const { return list()->findChild<QTreeView*>(QStringLiteral("elementGroupView")); }
    QTreeView* elementTree() const;
    STKTCInputTableWidget* input() const { return window->findChild<STKTCInputTableWidget*>(); }
    TBLTableView* grid() const { return input()->grid(); }

    // The open button of the main tool bar; the prompt names the file.
    void open();
    void close();

    int floorId(int order) const;

    // The floor chosen in the floor box.
    void chooseFloor(int order);
    // A click on the type in the tree, its group opened first.
    void chooseType(int typeId);
    void choose(const TakeoffChoice& c);
    void clickElement(const QString& name);
    void click(QTreeView* tree, const QModelIndex& index);

    // The choice's elements in table order.
    QList<TBLRecord> elementsOf(const TakeoffChoice& c) const;
    QList<TBLRecord> rowsOf(int elementId) const;
    // Element rows and detail rows of the choice, counted in one pass over the Detail table.
    int databaseRows(const TakeoffChoice& c) const;
    // The grid shows the choice's rows, no message came up and the element list is on it.
    void checkShown(const TakeoffChoice& c, const QString& when);
    // Its count times its rows' sums.
    void checkElement(const TBLRecord& element, const QString& when) const;

    // Clicks the cell and opens its editor, as a user does before typing.
    QLineEdit* openEditor(const TBLRecord& row, int column);
    // Keys into the open editor and Return, to the repainted window.
    double type(const TBLRecord& row, int column, const QString& text);
    double key(Qt::Key k);
    QAction* inputAction(const QString& text) const;
    QAbstractButton* toolButton(const QString& tip) const;

    QTemporaryDir home;
    PagePrompt prompt;
    std::unique_ptr<STKTCMainForm> window;
};

}

#endif

/*
 * Puts a real input table widget on screen over the project that InputTest builds, so that tests
 * can type into the grid and compare the records afterwards. SetUp installs the data source
 * factory before it creates the widget, then notifies the state listeners once the window is
 * exposed. TearDown undoes this in reverse: the widget goes first, then the shared data source
 * lets go of its records, and only then does the base class clean up. The helpers write to records
 * directly or through grid editors, and tableContents turns whole tables into text for before and
 * after comparisons.
 */
#ifndef TESTS_APP_INPUT_WIDGETFIXTURE_H
#define TESTS_APP_INPUT_WIDGETFIXTURE_H

#include "InputFixture.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "STKTCCommandLog.h"
#include "STKTCGridDetailDataSource.h"
#include "STKTCInputTableWidget.h"
#include "GridTyping.h"
#include "STKTInputColumns.h"
#include "TBLGridDataSource.h"
#include "TBLField.h"
#include "TBLGridSetting.h"
#include "TBLTableView.h"
#include "TBLView.h"
#include "TestWait.h"

// The shipped grid setting without its footer total row, which the tree view
// cannot show yet.
class NoFooterSource : public STKTCGridDetailDataSource
{
public:
    void loadGridSetting(const QString& fileName) override
    {
        // The load runs first, so that the footer value it reads cannot replace the one set here.
        STKTCGridDetailDataSource::loadGridSetting(fileName);
        gridDataSource()->gridSetting()->setTotalRowAtFooter(false);
    }
};

// Every field of every record of the tables, as text, in table order.
inline QStringList tableContents(const QList<TBLTable>& tables)
{
    QStringList out;
    for (const TBLTable& t : tables)
        for (int i = 0; i < t.recordCount(); ++i) {
            // A record of Detail with Size 10*200 and Count 2 gives one string that starts with
            // "Detail:" and contains "Size=10*200" and "Count=2". A change in record order
            // therefore counts as a difference too.
            const TBLRecord r = t.record(i);
            QStringList fields;
            for (int f = 0; f < r.fieldCount(); ++f)
                fields << r.field(f).fieldName() + u'=' + r.asString(r.field(f).fieldName());
            out << t.name() + u':' + fields.join(u' ');
        }
    return out;
}

class WidgetTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // Must precede the widget's construction, so that a data source created from here on is
        // the one without a footer.
        STKTCCommandLog::setDetailDataSourceFactory([] { return std::make_shared<NoFooterSource>(); });
        first = addDetail();
        element.setAsString("ElementTypeName", "?");
        widget.reset(new STKTCInputTableWidget(mainForm.get()));
        widget->resize(1500, 420);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get(), testwait::deadlineMs()));
        mainForm->notifyStateListeners(5, 1, 1);
    }
    void TearDown() override
    {
        // Destroyed while the main form it was built with still exists.
        widget.reset();
        // The shared data source lets go of this project's records while they live.
        if (STKTCDetailDataSource* source =
                STKTCCommandLog::instance(project->getProjectModel(), false)->getDetailDataSource()) {
            source->setActive(false);
            source->assignRecords({});
        }
        // The factory is static and would otherwise carry over into the next test.
        STKTCCommandLog::setDetailDataSourceFactory(nullptr);
        InputTest::TearDown();
    }

    TBLTableView* grid() const { return widget->grid(); }

    // Selects the grid rows of the records, and only them.
    void selectRows(const QList<TBLRecord>& records)
    {
        QItemSelection selection;
        for (const TBLRecord& rec : records)
            selection.select(grid()->indexOfRecord(rec, InputColumn::ElementName),
                             grid()->indexOfRecord(rec, InputColumn::ElementName));
        grid()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    bool typeInGrid(const TBLRecord& rec, int column, const QString& text)
    {
        // The leading :: reaches the free function, which the member of the same name hides.
        return ::typeInGrid(grid(), rec, column, text);
    }

    // The element's rows, first among them, as plates of 1000 shown in the grid.
    QList<TBLRecord> plateRows(int count)
    {
        QList<TBLRecord> rows{first};
        while (rows.size() < count)
            rows << addDetail();
        for (const TBLRecord& rec : qAsConst(rows)) {
            rec.setAsString("Size", "10*200");
            rec.setAsFloat("Length", 1000);
            rec.setAsInteger("Count", 1);
        }
        // The values above bypass the grid's editors, so the listeners are notified after the last
        // write.
        mainForm->notifyStateListeners(5, 1, 1);
        return rows;
    }

    TBLRecord lastDetail() const
    {
        // Needs at least one detail row of the element, which SetUp provides; with none, the index
        // would be -1.
        const TBLView all = table("Detail").createView(QStringLiteral("ElementID = %1").arg(element.id()));
        return all.record(all.recordCount() - 1);
    }

    std::unique_ptr<STKTCInputTableWidget> widget;
    TBLRecord first;
};

#endif

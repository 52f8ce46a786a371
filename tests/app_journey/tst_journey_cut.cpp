// A project the size of a million detail rows (100,000 columns of two HW400*400
// pieces 12 m long, 412,800,000 kg) calculated through the window: its weight
// is shown whole on 构件汇总表 and on 楼层构件汇总表, in the window and printed.
#include "JourneyTest.h"

#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include "JourneyDriver.h"
#include "LVTPaintedTexts.h"
#include "LVTReportWidget.h"
#include "STKTCMainForm.h"
#include "STKTCReportFrame.h"
#include "STKTInputColumns.h"
#include "TBLTableView.h"

using namespace journey;

namespace {

using namespace InputColumn;

// 172 kg/m (HW400*400) x 12 m x 2 pieces x 100,000 columns.
const QString kWeight = QStringLiteral("412800000.00");

}

// Drives one very heavy element from typed cells to report pages and a PDF, checking that its
// weight is never shortened. The cells must be typed before calculate() builds the reports, and
// showPage() then reads back what a page really paints, so a figure cut to fit its column is
// caught.
class WholeFigures : public JourneyTest
{
protected:
    QModelIndex cell(int row, int column) { return grid()->model()->index(row, column); }

    // Both answers are queued before the click that raises the dialogs, and are used in order: the
    // first starts the calculation, the second closes the message whose text is seen.value(1).
    void calculate()
    {
        DialogScript script;
        script.then([](QWidget* dialog) { clickButton(dialog, QStringLiteral("汇总生成报表")); });
        script.then([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
        EXPECT_TRUE(clickButton(&window(), QStringLiteral("汇总报表")));
        EXPECT_TRUE(script.waitDone());
        EXPECT_EQ(script.seen.value(1), QStringLiteral("提示: 生成新报表成功!"));
    }
    // The report page of the title shown; the texts its report widget paints.
    QStringList showPage(const QString& title)
    {
        // ASSERT_ macros need a void function, so a missing tool bar is only recorded here; the
        // null check keeps clickAction from being reached.
        auto* pages = window().findChild<QToolBar*>(QStringLiteral("pageToolBar"));
        EXPECT_TRUE(pages && clickAction(pages, title));
        settle();
        for (STKTCReportFrame* f : window().findChildren<STKTCReportFrame*>())
            if (f->isVisible() && f->reportWidget()) {
                QWidget* shown = f->reportWidget();
                // Rendering into a device of the widget's own size collects the texts as laid out
                // on screen, shortened ones included.
                LVTPaintedTexts device(shown->size());
                shown->render(&device);
                return device.texts();
            }
        ADD_FAILURE() << "no report shown: " << title.toStdString();
        return {};
    }
};

TEST_F(WholeFigures, AMillionRowWeightIsShownAndPrintedWhole)
{
    ASSERT_EQ(newProject({QStringLiteral("钢框架")}).size(), 1);
    const QString column = newElement(QStringLiteral("第 1 层"), QStringLiteral("钢柱"));
    ASSERT_FALSE(column.isEmpty());
    const int row = elementRow(column);
    // The count goes on the element row, the part's figures on the detail row below: 172 × 12 × 2
    // = 4128 kg a column, × 100,000 = 412,800,000 kg.
    ASSERT_TRUE(typeInCell(grid(), cell(row, Count), QStringLiteral("100000")));
    ASSERT_TRUE(typeInCell(grid(), cell(row + 1, Size), QStringLiteral("HW400*400")));
    ASSERT_TRUE(typeInCell(grid(), cell(row + 1, Length), QStringLiteral("12000")));
    ASSERT_TRUE(typeInCell(grid(), cell(row + 1, Count), QStringLiteral("2")));
    calculate();

    const std::pair<QString, const char*> pages[] = {{QStringLiteral("构件汇总表"), "journey_million_row_summary"},
                                                     {QStringLiteral("楼层构件汇总表"), "journey_million_row_elements"}};
    for (const auto& [title, picture] : pages) {
        SCOPED_TRACE(title.toStdString());
        const QStringList painted = showPage(title);
        EXPECT_TRUE(screenshot(picture));
        // count() matches whole texts only, so a weight painted with anything added or missing
        // doesn't count.
        EXPECT_GE(painted.count(kWeight), 2) << painted.join(u'|').toStdString();
        // U+2026 is the ellipsis Qt puts where it elides a text.
        for (const QString& text : painted)
            EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    }

    // The loop leaves 楼层构件汇总表 open, so that is the page printed.
    const QString pdf = home.path() + QStringLiteral("/elements.pdf");
    DialogScript print;
    print.then(printToFile(pdf));
    ASSERT_TRUE(clickButton(&window(), QStringLiteral("打印")));
    EXPECT_TRUE(print.waitDone());
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(kWeight)) << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
}

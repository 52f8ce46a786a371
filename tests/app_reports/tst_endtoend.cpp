/*
 * Drives the main window through a whole report session and checks what reaches the screen, the
 * PDF and the xls files. fillProject writes known floors, elements and plates straight into the
 * open project's tables, so marks such as GZ1-100 can be looked for later. Modal windows hold up
 * the call that opened them, so one ModalHandler answers them by type and notes message texts in
 * boxes, which the steps clear and compare. The steps build on each other: the report widget is
 * null until the calculation has run, and the printed page count is compared with the pages built
 * on screen.
 */
#include "MainFormFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include "Converter.h"
#include "ReportFiles.h"
#include "LVTReportWidget.h"
#include "STKCustomToolButton.h"
#include "STKTCFloorDialog.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCReportExport.h"
#include "STKTCReportFrame.h"
#include "STKTCReportToolButtons.h"
#include "STKTCTableFrame.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TestWait.h"
#include "lvtengine/LVTPageContainerIntf.h"

namespace {

using ReportsEndToEnd = MainFormTest;

// The returned TBLTable is a handle onto the project's own table, not a copy of its rows:
// fillProject changes the project through it, even when it is const.
TBLTable tableOf(STKTCProject* project, const char* name)
{
    return project->getProjectModel().findTable(QString::fromLatin1(name), QStringLiteral("DB"));
}

// Three floors; 100 columns with a plate each on the first two, one on the third.
void fillProject(STKTCProject* project)
{
    const TBLTable floors = tableOf(project, "Floor"), elements = tableOf(project, "Element"),
                   details = tableOf(project, "Detail");
    // Only the floors are emptied. Elements and details are appended to what the project already
    // holds, so the totals below assume a project without any.
    floors.clear();
    QList<int> ids;
    for (int f = 0; f < 3; ++f) {
        const TBLRecord r = floors.newRecord();
        r.setAsString("Name", QStringLiteral("第 %1 层").arg(f + 1));
        r.setAsInteger("Order", f);
        floors.append(r);
        // The ids are kept in floor order, because elements refer to their floor by record id and
        // not by its Order value.
        ids << r.id();
    }
    for (int f = 0; f < 3; ++f) {
        for (int i = 1; i <= (f < 2 ? 100 : 1); ++i) {
            const TBLRecord e = elements.newRecord();
            e.setAsInteger("FloorID", ids.at(f));
            e.setAsInteger("ElementType", 1);
            e.setAsString("ElementTypeName", QStringLiteral("钢柱"));
            e.setAsString("Name", QStringLiteral("GZ%1-%2").arg(f + 1).arg(i));
            e.setAsInteger("Count", 2);
            // The sums agree with the single plate row below: the element counts 2, so for i = 100
            // the weight 1000 is twice the detail's 500, and the area 150 is twice its 75.
            e.setAsFloat("SumWeight", 10.0 * i);
            e.setAsFloat("SumArea", 1.5 * i);
            elements.append(e);
            const TBLRecord d = details.newRecord();
            // The detail hangs on its element through the record id, so the element is created
            // first.
            d.setAsInteger("ElementID", e.id());
            d.setAsInteger("pID", 0);
            d.setAsString("Name", QStringLiteral("钢板"));
            d.setAsString("DetailTypeName", QStringLiteral("钢板"));
            d.setAsString("Size", QStringLiteral("10*200"));
            d.setAsFloat("Length", 1000);
            d.setAsInteger("Count", 2);
            d.setAsFloat("Weight", 5.0 * i);
            d.setAsFloat("Area", 0.75 * i);
            details.append(d);
        }
    }
}

bool renderFirstPage(const QString& pdf, const QString& png, int dpi = 60)
{
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
    // The old picture goes first, so that the exists() check at the end can only be met by a file
    // this run has written.
    QFile::remove(png);
    QString base = png;
    // pdftoppm adds the extension itself, so ".png" is cut off the base name; with -singlefile it
    // adds no page number either, and the result lands exactly at png.
    base.chop(4);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-png", "-r", QString::number(dpi), "-f", "1", "-l", "1", "-singlefile", pdf, base});
    return p.waitForFinished(60000) && p.exitCode() == 0 && QFile::exists(png);
}

} // namespace

// The estimator's road: the report calculation for two floors through the floor
// dialog, report page 1 shown and paged, printed and exported, and the bill
// exported from the input page.
TEST_F(ReportsEndToEnd, CalculateShowPrintAndExport)
{
    const QString file = makeProjectFile(QStringLiteral("reports.stkt"));
    ASSERT_TRUE(applyProgramStyleSheet());
    STKTCMainForm& w = mainForm();
    w.resize(1280, 860);
    w.show();
    w.openProjectFile(file);
    STKTCProject* project = w.getProject();
    ASSERT_TRUE(project->isLoaded());
    fillProject(project);

    QString pdf = home.path() + QStringLiteral("/page.pdf");
    const QString chosen = home.path() + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(chosen));
    QStringList boxes;
    // The lambda holds pdf, chosen and boxes by reference, so they must outlive the handler, and a
    // change to them affects later dialogs.
    ModalHandler modal([&](QWidget* window) {
        if (auto* floors = qobject_cast<STKTCFloorDialog*>(window)) {
            auto* model = qobject_cast<QStandardItemModel*>(floors->findChild<QTreeView*>()->model());
            // The floors are the children of the tree's first top item. Unchecking the third
            // leaves two floors for the calculation, which is why GZ3-1 must be missing from the
            // exported floor list.
            QStandardItem* top = model->item(0);
            for (int i = 0; i < top->rowCount(); ++i)
                if (top->child(i)->text() == QStringLiteral("第 3 层"))
                    top->child(i)->setCheckState(Qt::Unchecked);
            floors->setSelectFloor();
        } else if (auto* print = qobject_cast<QPrintDialog*>(window)) {
            // The printer is redirected before the dialog is accepted, so the job goes to the PDF
            // file and needs no real printer.
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            print->done(QDialog::Accepted);
        } else if (auto* exporting = qobject_cast<STKTCReportExport*>(window); exporting && exporting->isVisible()) {
            QPushButton* confirm = exporting->confirmButton();
            // The click is queued so that this handler returns before the export starts, as the
            // export opens modal windows of its own. With the button as context object, the click
            // is dropped if the button is gone by then.
            QTimer::singleShot(0, confirm, [confirm] { confirm->click(); });
        } else if (auto* folder = qobject_cast<QFileDialog*>(window)) {
            folder->setDirectory(chosen);
            // QFileDialog declares accept() protected, so the call goes through QDialog, where it
            // is public. Being virtual, it still runs the file dialog's own version.
            static_cast<QDialog*>(folder)->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(window)) {
            // The text is read before the click, since the click closes the box.
            boxes << box->text();
            box->buttons().value(0)->click();
        }
    });

    // Before the calculation the page says how to make it, and its print button too.
    w.getPageAction(1)->trigger();
    QApplication::processEvents();
    for (STKTCReportFrame* f : w.findChildren<STKTCReportFrame*>()) {
        if (f->getFrameName() != "stkSheetFrame1")
            continue;
        ASSERT_NE(f->notCalculatedLabel(), nullptr);
        EXPECT_TRUE(f->notCalculatedLabel()->isVisible());
        EXPECT_EQ(f->reportWidget(), nullptr);
        EXPECT_TRUE(saveScreenshot(&w, "report_before_calc"));
        // Emptied so that the comparison below demands exactly one box, with the frame's own text
        // and nothing before it.
        boxes.clear();
        STKTCReportToolButtons::instance()->printButton()->click();
        EXPECT_EQ(boxes, QStringList{STKTCReportFrame::notCalculatedText()});
    }
    w.getPageAction(0)->trigger();
    QApplication::processEvents();

    auto* table = w.findChild<STKTCTableFrame*>();
    ASSERT_NE(table, nullptr);
    table->calculate();
    ASSERT_FALSE(boxes.isEmpty());
    // Other boxes may come first; only the closing message is fixed. It is read straight after
    // calculate(), which therefore has to finish its work before it returns.
    EXPECT_EQ(boxes.last(), "生成新报表成功!");

    w.getPageAction(1)->trigger();
    QApplication::processEvents();
    STKTCReportFrame* page = nullptr;
    for (STKTCReportFrame* f : w.findChildren<STKTCReportFrame*>())
        if (f->getFrameName() == "stkSheetFrame1")
            page = f;
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->reportWidget(), nullptr) << boxes.join('\n').toStdString() << prompt.warnings.join('\n').toStdString();
    // The pages are made in steps under the event loop; a slow machine is still at it.
    QPointer<STKTCReportWidget> report = page->reportWidget();
    // The wait runs the event loop, in which the widget could be deleted. The QPointer then turns
    // null and the condition stays false instead of reaching into a dead object.
    ASSERT_TRUE(testwait::waitFor("the report built", [&] { return report && !report->isBuilding(); }));
    const int pages = report->pageContainer()->pageCount();
    // Three steps of Next from page 1 end on page 4, so fewer pages would make the check of the
    // page edit meaningless.
    ASSERT_GE(pages, 4);
    QApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(&w, "report_page1"));
    auto* pageEdit = page->reportToolBar()->findChild<QLineEdit*>("reportPageEdit");
    QAction* next = page->reportToolBar()->findChild<QAction*>("Next");
    for (int i = 0; i < 3; ++i)
        next->trigger();
    EXPECT_EQ(pageEdit->text(), "4");
    QApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(&w, "report_page4"));

    STKTCReportToolButtons::instance()->printButton()->click();
    // The PDF is read as soon as click() returns, so printing has to be complete by then. Its
    // pages must match those on screen one for one.
    EXPECT_EQ(pdfPageCount(pdf), pages);
    // The print is text: the first page's element marks read back.
    QProcess text;
    // The final "-" sends the text to standard output, and -f 1 -l 1 limits it to the first page.
    text.start(QStringLiteral("pdftotext"), {"-f", "1", "-l", "1", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("GZ1-1")));
    EXPECT_TRUE(renderFirstPage(pdf, QStringLiteral(STKT_BUILD_DIR "/printed_page.png"), 150));

    boxes.clear();
    STKTCReportToolButtons::instance()->exportButton()->click();
    ASSERT_EQ(boxes, QStringList{"导出成功！"});
    // The folder name comes from the exporter's own function, given the same login name, so the
    // test follows any change in how it is formed.
    const QString folder = chosen + u'/' + STKTCReportExport::targetFolderName(w.getLoginName());
    EXPECT_EQ(QDir(folder).entryList({"*.xls"}).size(), 10) << folder.toStdString();
    EXPECT_TRUE(urls.urls.contains(QUrl::fromLocalFile(folder)));
    // Each file reads back; the floor list holds the chosen floors' elements only.
    for (const QString& name : QDir(folder).entryList({"*.xls"})) {
        SCOPED_TRACE(name.toStdString());
        const QStringList texts = xlsTexts(folder + u'/' + name);
        // xlsTexts reports a failed read as a first text starting with "error:"; value(0) gives an
        // empty string if the list is empty, so the access itself cannot fail.
        ASSERT_FALSE(texts.value(0).startsWith("error:")) << texts.join('\n').toStdString();
        if (name == QStringLiteral("楼层构件汇总表.xls")) {
            // contains() on a string list compares whole entries, so GZ1-100 has to be the full
            // text of a cell. The three marks stand for the last column of floor 1, the first of
            // floor 2 and the floor left out.
            EXPECT_TRUE(texts.contains("GZ1-100"));
            EXPECT_TRUE(texts.contains("GZ2-1"));
            EXPECT_FALSE(texts.contains("GZ3-1"));
        }
    }

    // The bill of the whole project, from the input page.
    w.getPageAction(0)->trigger();
    auto* input = w.findChild<STKTCInputTableWidget*>();
    ASSERT_NE(input, nullptr);
    const QString bill = home.path() + QStringLiteral("/bill.xls");
    // The answer to the save question is queued before the export asks for it.
    prompt.saveNames << bill;
    input->exportToExcel();
    ASSERT_TRUE(QFile::exists(bill));
    // The bill's existence is checked before this point, so that much is tested on every machine;
    // only reading it back depends on the converter.
    if (!converter::available())
        GTEST_SKIP() << "no spreadsheet program";
    const QString converted = home.path() + QStringLiteral("/converted");
    ASSERT_TRUE(converter::convert({bill}, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", converted));
    // The csv carries a sheet's name after the bill's own, here the name fillProject gave the
    // first floor.
    QFile csv(converted + QStringLiteral("/bill-第 1 层.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << QDir(converted).entryList().join(' ').toStdString();
    EXPECT_TRUE(QString::fromUtf8(csv.readAll()).contains("GZ1-100"));
    ASSERT_TRUE(converter::convert({bill}, "pdf", converted));
    EXPECT_TRUE(renderFirstPage(converted + QStringLiteral("/bill.pdf"), QStringLiteral(STKT_BUILD_DIR "/screenshots/bill_page1.png")));
    prompt.questions.clear();
}

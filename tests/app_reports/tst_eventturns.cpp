// Every place of the GUI thread's work that lets events in says so through the
// one query, asked by what must not start inside such work.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "BillFixture.h"
#include "ReportDataBuilder.h"
#include "ReportPace.h"
#include "ReportUiFixture.h"
#include "STKTCBillExport.h"
#include "STKTCEventTurns.h"
#include "STKTCInputTableCommands.h"
#include "STKTCOpenProgress.h"
#include "STKTCProgressWork.h"
#include "STKTCReportExport.h"
#include "STKTCReportFrame.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TestWait.h"

namespace {

// Posts itself again each time it runs: every turn of the event loop records
// the work that was letting events in then.
class TurnRecorder
{
public:
    TurnRecorder() { post(); }
    ~TurnRecorder() { *m_alive = false; }
    TurnRecorder(const TurnRecorder&) = delete;
    TurnRecorder& operator=(const TurnRecorder&) = delete;

    QSet<QString> places;
    // Called on the first turn inside work that lets events in.
    std::function<void()> onFirstTurnInside;
    // Read by work on a thread of its own.
    std::atomic<int> runs{0};

    // Until the recorder has run twice more, for work on a thread of its own.
    void pollTwoTurns()
    {
        const int from = runs;
        EXPECT_TRUE(testwait::pollFor("two turns of the event loop", [&] { return runs >= from + 2; }));
    }

private:
    void post()
    {
        QMetaObject::invokeMethod(qApp, [this, alive = m_alive] {
            if (!*alive)
                return;
            if (const char* place = STKTCEventTurns::place()) {
                places.insert(QString::fromLatin1(place));
                if (onFirstTurnInside)
                    std::exchange(onFirstTurnInside, nullptr)();
            }
            ++runs;
            post();
        }, Qt::QueuedConnection);
    }

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class EventTurnsTest : public ReportUiTest
{
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        mainForm->resize(400, 300);
        openButton = new QPushButton(QStringLiteral("打开"), mainForm.get());
        openButton->setGeometry(10, 10, 80, 30);
        QObject::connect(openButton, &QPushButton::clicked, [this] { ++input.clicks; });
        auto* open = new QAction(mainForm.get());
        open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
        QObject::connect(open, &QAction::triggered, [this] { ++input.shortcuts; });
        mainForm->addAction(open);
        mainForm->show();
        QApplication::setActiveWindow(mainForm.get());
        mainForm->setLoginInfo(QStringLiteral("alpha"), QString(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings().clear();
        // Only the first report, into the output folder; one script for every
        // dialog, a nested one too.
        ui.onDialog = [](QDialog* d) {
            auto* dialog = qobject_cast<STKTCReportExport*>(d);
            ASSERT_NE(dialog, nullptr);
            QTreeWidgetItem* root = dialog->tree()->topLevelItem(0);
            root->setCheckState(0, Qt::Unchecked);
            dialog->onClicked(root, 0);
            root->child(0)->setCheckState(0, Qt::Checked);
            dialog->onClicked(root->child(0), 0);
            dialog->confirmButton()->click();
        };
    }

    // The batch export of the first report; false when it asked for no folder.
    bool exportOneReport()
    {
        const int asked = ui.folderStarts.size();
        ui.folders << out.path();
        STKTCReportExport run(mainForm.get());
        if (ui.folderStarts.size() > asked)
            return true;
        ui.folders.removeLast();
        return false;
    }

    // The project's tables hold an element on each of two floors.
    void addElementsOnTwoFloors()
    {
        const TBLTable elements = project().getProjectModel().findTable("Element", "DB");
        for (int floor : {1, 2}) {
            TBLRecord e = elements.newRecord();
            e.setAsInteger("FloorID", floor);
            e.setAsString("Name", QStringLiteral("GZ%1").arg(floor));
            elements.append(e);
        }
    }

    // A click on the main window's 打开 and its Ctrl+O, handed to the main
    // window's own window as the window system does: a modal box stops them there.
    void sendInputToMainWindow()
    {
        QWindow* handle = mainForm->windowHandle();
        ASSERT_NE(handle, nullptr);
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, openButton->geometry().center());
        QTest::keyClick(handle, Qt::Key_O, Qt::ControlModifier);
        ++input.sent;
    }

    struct Input {
        int sent = 0, clicks = 0, shortcuts = 0;
    } input;
    QPushButton* openButton = nullptr;
    QTemporaryDir settings;
    QTemporaryDir out;
};

} // namespace

// Each place, driven as the program drives it; a call posted meanwhile finds
// the place letting events in, and nothing does once it returns. A click on
// the main window and its shortcut, given at the first turn inside, reach
// nothing there: the work's refusal or its box's modality stops them.
TEST_F(EventTurnsTest, EveryPlaceThatLetsEventsInSaysSoWhileItTurns)
{
    // Outside every place the hands reach the window.
    sendInputToMainWindow();
    ASSERT_EQ(input.clicks, 1);
    ASSERT_EQ(input.shortcuts, 1);
    // Refused: the click and the shortcut reach nothing, stopped by the work's
    // refusal of input or by its box's modality. Held: the turns exclude the
    // user's input, which stays queued for a later turn (one that refuses it,
    // a modal question's, or the window's own once the work is over); the
    // direct delivery a test can make passes that queue, so neither is asked
    // for there.
    enum Hands { Refused, Held };
    struct Place {
        const char* what;
        const char* place;
        Hands hands;
        std::function<void(TurnRecorder&)> drive;
    };
    const Place places[] = {
        {"a load under its bar", "progress work", Refused, [this](TurnRecorder& r) {
             QProgressDialog box(mainForm.get());
             box.setMinimumDuration(0);
             box.setRange(0, 100);
             box.show();
             STKTCProgressWork::run(&box, 100, [&r] { r.pollTwoTurns(); }, [] { return 0.5; });
         }},
        {"a read without a bar", "progress work", Refused, [](TurnRecorder& r) {
             STKTCProgressWork::runAnswering([&r] { r.pollTwoTurns(); });
         }},
        {"a turn between two steps", "progress work", Refused, [](TurnRecorder&) { STKTCProgressWork::answerEvents(); }},
        {"an open's box drawn", "open", Held, [this](TurnRecorder&) {
             STKTCOpenProgress progress(mainForm.get(), docs("a.stkt"));
             progress.step(0);
         }},
        {"a save's box drawn", "save", Held, [this](TurnRecorder&) {
             STKTCOpenProgress progress(mainForm.get(), docs("a.stkt"), STKTCOpenProgress::Save);
             progress.step(1);
         }},
        {"page construction ticking inside an open", "progress work", Held, [this](TurnRecorder& r) {
             STKTCOpenProgress progress(mainForm.get(), docs("a.stkt"));
             progress.step(0);
             // tick answers once a tenth of a second has passed since the draw.
             EXPECT_TRUE(testwait::pollFor("a tick's turn", [&] {
                 STKTCOpenProgress::tick();
                 return r.places.contains("progress work");
             }));
         }},
        {"a report's pages built under their box", "report build", Refused, [this](TurnRecorder&) {
             const ShortestReportSteps pace;
             writeReportDatabase(600);
             STKTCReportWidget widget(mainForm.get());
             widget.show();
             widget.startLoad(fixtureTemplate(), project().getReportFilePath());
             EXPECT_TRUE(testwait::waitFor("the pages built", [&] { return !widget.isBuilding(); }));
         }},
        {"the batch export", "batch export", Refused, [this](TurnRecorder&) { EXPECT_TRUE(exportOneReport()); }},
        {"the report calculation", "calculation", Refused, [this](TurnRecorder&) {
             // The calculation's own tables, not the page fixture's.
             QFile::remove(project().getReportFilePath());
             QFile::remove(programFile("report/Report.tbl"));
             ASSERT_TRUE(QFile::copy(QStringLiteral(STKT_BUILD_DIR "/bin/report/Report.tbl"),
                                     programFile("report/Report.tbl")));
             resetProject();
             project().newProj();
             addElementsOnTwoFloors();
             ReportDataBuilder(mainForm.get(), {1, 2});
             EXPECT_EQ(ui.informations.value(0), "生成新报表成功!") << ui.warnings.join(u'\n').toStdString();
         }},
        {"the bill export", "bill export", Refused, [this](TurnRecorder&) {
             buildTbl(projectJson(threeFloors()), out.filePath("project.tbl"));
             TBLModel model = tbl::getEngine().createModel(0);
             TBLModelStorage(model).loadFromFile(out.filePath("project.tbl"), 0, 0);
             TBLTable f = model.findTable("Floor", "DB"), e = model.findTable("Element", "DB"),
                      d = model.findTable("Detail", "DB"), c = model.findTable("CellColor", "DB");
             setBillProgressDelay(0);
             exportBillToXls(mainForm.get(), f, e, d, c, STKTCInputTableCommands::billColumns(), out.filePath("bill.xls"));
             setBillProgressDelay(1000);
             EXPECT_TRUE(ui.warnings.isEmpty()) << ui.warnings.join(u'\n').toStdString();
         }},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        ui.informations.clear();
        input = Input();
        {
            TurnRecorder recorder;
            recorder.onFirstTurnInside = [this] { sendInputToMainWindow(); };
            p.drive(recorder);
            EXPECT_FALSE(STKTCEventTurns::isLettingEventsIn());
            EXPECT_TRUE(recorder.places.contains(QString::fromLatin1(p.place)))
                << QStringList(recorder.places.values()).join(", ").toStdString();
        }
        EXPECT_EQ(input.sent, 1);
        if (p.hands == Refused) {
            EXPECT_EQ(input.clicks, 0);
            EXPECT_EQ(input.shortcuts, 0);
        }
    }
}

// The crash offer relies on it: an open is work that lets events in from its
// box made to its box gone, its questions (the box hidden) included.
TEST_F(EventTurnsTest, AnOpenLetsEventsInFromItsBoxMadeToItsBoxGone)
{
    {
        STKTCOpenProgress open(mainForm.get(), docs("a.stkt"));
        EXPECT_STREQ(STKTCEventTurns::place(), "open");
        open.step(0);
        open.hide();
        EXPECT_STREQ(STKTCEventTurns::place(), "open");
        {
            // A save asked for inside the open, then gone first.
            STKTCOpenProgress save(mainForm.get(), docs("b.stkt"), STKTCOpenProgress::Save);
            EXPECT_STREQ(STKTCEventTurns::place(), "save");
        }
        EXPECT_STREQ(STKTCEventTurns::place(), "open");
        open.step(1);
    }
    EXPECT_FALSE(STKTCEventTurns::isLettingEventsIn());
    EXPECT_EQ(STKTCEventTurns::place(), nullptr);

    // Scopes held by objects may end out of order: the others stay.
    auto outer = std::make_unique<STKTCEventTurns::Scope>("outer");
    auto inner = std::make_unique<STKTCEventTurns::Scope>("inner");
    outer.reset();
    EXPECT_STREQ(STKTCEventTurns::place(), "inner");
    inner.reset();
    EXPECT_FALSE(STKTCEventTurns::isLettingEventsIn());
}

// A batch export asked for from a call let in by other work (another batch
// export, an open's draw) asks for no folder and writes nothing.
TEST_F(EventTurnsTest, ABatchExportInsideWorkThatLetsEventsInIsRefused)
{
    const struct {
        const char* what;
        std::function<void()> work;
    } works[] = {
        {"a batch export", [this] { EXPECT_TRUE(exportOneReport()); }},
        {"an open", [this] {
             STKTCOpenProgress progress(mainForm.get(), docs("a.stkt"));
             progress.step(0);
         }},
    };
    for (const auto& w : works) {
        SCOPED_TRACE(w.what);
        bool ran = false, nestedAsked = true;
        QMetaObject::invokeMethod(qApp, [&] {
            ran = true;
            nestedAsked = exportOneReport();
        }, Qt::QueuedConnection);
        w.work();
        ASSERT_TRUE(ran);
        EXPECT_FALSE(nestedAsked);
    }
    // Outside them it runs.
    EXPECT_TRUE(exportOneReport());
}

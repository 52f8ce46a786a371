#include "WidgetFixture.h"

#include <QAction>
#include <QColorDialog>
#include <QMetaMethod>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>

#include <functional>

#include "GElementInfo.h"
#include "STKTCDetailLookup.h"
#include "STKTInputColumns.h"

using namespace InputColumn;

// The take-off typed through the grid's editors and Return, row by row.
TEST_F(WidgetTest, TypedThroughTheGridGivesTheEstimatorsNumbers)
{
    const char* typed[][4] = {
        {"hw200*200", "6000", "2", "598.8"}, {"[20a", "3000", "4", "271.644"}, {"L100*10", "2000", "3", "90.72"},
        {"10*200", "1000", "2", "31.4"},      {"WS200*10", nullptr, "5", "44.555"},
        {"H400*200*8*12", "6000", "2", ""},
    };
    TBLRecord rec = first;
    QList<TBLRecord> shown;
    for (const auto& r : typed) {
        SCOPED_TRACE(r[0]);
        ASSERT_TRUE(typeInGrid(rec, Size, QString::fromUtf8(r[0])));
        if (r[1])
            ASSERT_TRUE(typeInGrid(rec, Length, QString::fromLatin1(r[1])));
        ASSERT_TRUE(typeInGrid(rec, Count, QString::fromLatin1(r[2])));
        EXPECT_EQ(display(rec, "SumWeight"), r[3]);
        shown << rec;
        rec = lastDetail();
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
    EXPECT_EQ(shown.at(0).asString("Size"), "HW200*200*8*12");
    EXPECT_EQ(shown.at(5).asString("Size"), "H400*200*8*12*12");
    EXPECT_EQ(table("Detail").createView(QStringLiteral("pID = %1").arg(shown.at(5).id())).recordCount(), 3);

    ASSERT_TRUE(typeInGrid(element, Count, "2"));
    EXPECT_EQ(element.asInteger("Count"), 2);
    EXPECT_EQ(QString::number(element.asFloat("SumWeight"), 'f', 3), "3545.270");
    EXPECT_EQ(QString::number(element.asFloat("SumArea"), 'f', 3), "88.345");

    ASSERT_TRUE(typeInGrid(shown.at(2), Weight, "30"));
    EXPECT_EQ(display(shown.at(2), "Weight"), "30");
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
    grid()->viewport()->update();
    EXPECT_TRUE(widget->grab().save(QStringLiteral(STKT_BUILD_DIR "/screenshots/inputTableWidget.png")));
}

// A formula typed into a count cell stores its value and keeps its text.
TEST_F(WidgetTest, FormulaCellsStoreTheirValue)
{
    ASSERT_TRUE(typeInGrid(first, Size, "10*200"));
    ASSERT_TRUE(typeInGrid(first, Length, "1000+500"));
    EXPECT_EQ(display(first, "Length"), "1500");
    EXPECT_EQ(first.asString("LengthFormula"), "1000+500");
}

// Copy refused on a split plate keeps a cut row pasteable; paste brings it back.
TEST_F(WidgetTest, ARefusedCopyKeepsTheCutRow)
{
    first.setAsString("Size", "10*200");
    const TBLRecord second = addDetail();
    second.setAsString("Size", "L100*10");
    mainForm->notifyStateListeners(5, 1, 1);
    grid()->selectRow(grid()->indexOfRecord(second, ElementName).row());
    widget->clickCut();
    EXPECT_EQ(table("Detail").createView(QStringLiteral("Size = 'L100*10'")).recordCount(), 0);
    EXPECT_TRUE(widget->canPaste());

    grid()->clearSelection();
    widget->clickCopy();
    EXPECT_EQ(prompt.messages.value(0), QString::fromUtf8("请选择需要复制的单行"));
    EXPECT_EQ(widget->clipboardMode(), 2);
    EXPECT_TRUE(widget->canPaste());

    grid()->selectRow(grid()->indexOfRecord(first, ElementName).row());
    widget->clickPaste();
    EXPECT_EQ(table("Detail").createView(QStringLiteral("Size = 'L100*10'")).recordCount(), 1);
    EXPECT_FALSE(widget->canPaste());
}

// A cut row stays pasteable through any change of floor and lands, with its
// figures and cell colours, in an element of the same type on another floor;
// copied rows are still offered on their floor only.
TEST_F(WidgetTest, ACutRowMovesToAnElementOfAnotherFloor)
{
    const TBLRecord moved = addDetail();
    ASSERT_TRUE(typeInGrid(moved, Size, "L100*10"));
    ASSERT_TRUE(typeInGrid(moved, Length, "2000"));
    ASSERT_TRUE(typeInGrid(moved, Count, "3"));
    const QString weight = display(moved, "SumWeight");
    ASSERT_EQ(weight, "90.72");
    widget->rows()->colorStore()->storeColor(Qt::yellow, {qMakePair(moved, Size)});
    const TBLRecord other = newElement(2, "GZ-1", 1);
    const TBLRecord landing = table("Detail").newRecord();
    landing.setAsInteger("ElementID", other.id());
    landing.setAsInteger("pID", 0);
    landing.setAsString("DetailTypeName", QString::fromUtf8("柱身"));
    table("Detail").append(landing);

    selectRows({moved});
    widget->clickCut();
    ASSERT_EQ(table("Detail").createView(QStringLiteral("Size = 'L100*10'")).recordCount(), 0);
    for (int floor : {2, 1, 2}) {
        mainForm->notifyStateListeners(0, 0, floor);
        mainForm->notifyStateListeners(5, floor, 1);
        EXPECT_TRUE(widget->canPaste()) << floor;
    }
    ASSERT_TRUE(grid()->indexOfRecord(landing, ElementName).isValid());
    selectRows({landing});
    widget->clickPaste();
    const TBLView pasted = table("Detail").createView(QStringLiteral("Size = 'L100*10'"));
    ASSERT_EQ(pasted.recordCount(), 1);
    const TBLRecord row = pasted.record(0);
    EXPECT_EQ(row.asInteger("ElementID"), other.id());
    EXPECT_EQ(row.index(), landing.index() + 1);
    EXPECT_EQ(display(row, "SumWeight"), weight);
    EXPECT_EQ(widget->rows()->colorStore()->cellColor(row.id(), 0, Size), QColor(Qt::yellow));
    EXPECT_FALSE(widget->canPaste()) << "a cut row is pasted once";

    selectRows({row});
    widget->clickCopy();
    EXPECT_TRUE(widget->canPaste());
    mainForm->notifyStateListeners(0, 0, 1);
    EXPECT_FALSE(widget->canPaste()) << "copied rows stay on their floor";
}

// An editor opened by keyboard on a detail row after an element row was clicked gets detail editors.
TEST_F(WidgetTest, EditorsFollowTheEditedRow)
{
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid()->visualRect(grid()->indexOfRecord(element, ElementName)).center());
    EXPECT_TRUE(STKTCInputTableWidget::currentRowIsElement());
    const QModelIndex size = grid()->indexOfRecord(first, Size);
    grid()->setCurrentIndex(size);
    grid()->edit(size);
    bool buttonEdit = false;
    for (QObject* o = QApplication::focusWidget(); o; o = o->parent())
        buttonEdit = buttonEdit || o->inherits("TBXAbstractButtonEdit");
    EXPECT_TRUE(buttonEdit);
}

// Leaving the widget takes its handlers off the shared data source.
TEST_F(WidgetTest, DestroyingLeavesNoHandlerBehind)
{
    STKTCProject* p = project.get();
    auto* source = dynamic_cast<STKTCGridDetailDataSource*>(
        STKTCCommandLog::instance(p->getProjectModel(), false)->getDetailDataSource());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->gridDataSource()->logCommandEvents.size(), 1u);
    widget.reset();
    EXPECT_TRUE(source->gridDataSource()->logCommandEvents.empty());
    EXPECT_TRUE(source->gridDataSource()->setCellDataEvents.empty());
    EXPECT_TRUE(source->gridDataSource()->queryCellAttributeEvents.empty());
}

// The slots and signals stand in the order string-based connections and indexes rely on.
TEST_F(WidgetTest, TheMetaObjectKeepsItsOrder)
{
    const QMetaObject* meta = widget->metaObject();
    QStringList names;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        names << QString::fromLatin1(meta->method(i).name());
    const QStringList expected = QStringLiteral(
        "reloadTreeNames setTreeNamesIndex reSetMoveButtonState clickCopy clickPaste clickCut addRow addRow "
        "addComponent fillColor deleteRows autoNumber exportToExcel refreshTableView addRowWhenLastRecordEdited "
        "moveUp moveDown getSelectionType setMoveButtonState onCommitPlan onDoubleClickedTable onClickedTable "
        "showMenu setSteelPlate setPatternPlate setHotRolledSteelSection setCustiomHotRolledSteelSection setBall "
        "addWeldSteelPlate addWeldSteelPlate addWeldSteelPlate keyPressEvent closeEditor isEdoRow "
        "setDefaultGroupSectionType removeSplitSteelPlate answerElementClicked treeCollapsed treeexpanded "
        "setCurrentElementIndex setTableEnterMoveDown").split(u' ');
    EXPECT_EQ(names, expected);
}

// The type names follow the dictionary; Enter moves down; floor changes refilter and drop the paste; undo reloads through state 5; the
// paint columns start hidden; shortcuts need exactly Control.
TEST_F(WidgetTest, StatesColumnsAndShortcuts)
{
    EXPECT_EQ(element.asString("ElementTypeName"), QString::fromUtf8("钢柱"));
    for (int column : {17, 18, 19, 20})
        EXPECT_TRUE(grid()->isColumnHidden(column)) << column;
    TabrixAbstractItemView::CursorAction direction = TabrixAbstractItemView::MoveNext;
    widget->setTableEnterMoveDown(direction);
    EXPECT_EQ(direction, TabrixAbstractItemView::MoveDown);
    grid()->selectRow(grid()->indexOfRecord(first, ElementName).row());
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    widget->keyPressEvent(&shifted);
    EXPECT_EQ(widget->clipboardMode(), -1);
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    widget->keyPressEvent(&copy);
    EXPECT_EQ(widget->clipboardMode(), 1);
    EXPECT_TRUE(widget->canPaste());

    mainForm->notifyStateListeners(0, 0, 3);
    EXPECT_FALSE(widget->canPaste());
    EXPECT_FALSE(grid()->indexOfRecord(first, ElementName).isValid());

    // An undo that brought or took no row leaves the rows shown as they are.
    mainForm->notices.clear();
    widget->onStateChanged(11, 0, 0);
    ASSERT_EQ(mainForm->notices.size(), 1);
    EXPECT_EQ(mainForm->notices.first().code, 7);
    EXPECT_FALSE(grid()->indexOfRecord(first, ElementName).isValid());
    mainForm->notifyStateListeners(5, 1, 1);
    EXPECT_TRUE(grid()->indexOfRecord(first, ElementName).isValid());
}

// The splitter state goes to "UIState", whose record is made when the user file has none.
TEST_F(WidgetTest, UIStateIsCreatedWhenMissing)
{
    const TBLTable state = project->getUserInfoModel().findTable("UIState", "DB");
    while (state.recordCount() > 0)
        state.deleteRecord(state.record(0));
    widget->saveUIState();
    ASSERT_EQ(state.recordCount(), 1);
    EXPECT_FALSE(state.record(0).asVariant("InputTableState").toByteArray().isEmpty());
    widget->restoreUIState();
}

// A paste or a cut is one undo step: it takes out exactly the pasted rows, rows made
// before it stay, and one redo brings the pasted rows back.
TEST_F(WidgetTest, OneUndoTakesBackExactlyThePaste)
{
    first.setAsString("Size", "10*200");
    const TBLRecord second = addDetail();
    second.setAsString("Size", "L100*10");
    mainForm->notifyStateListeners(5, 1, 1);
    const auto count = [&] {
        return table("Detail").createView(QStringLiteral("ElementID = %1").arg(element.id())).recordCount();
    };
    const auto sizes = [&](const QString& size) {
        return table("Detail").createView(QStringLiteral("Size = '%1'").arg(size)).recordCount();
    };
    selectRows({first, second});
    widget->clickCopy();
    ASSERT_EQ(widget->clipboardMode(), 1);
    selectRows({second});
    widget->clickPaste();
    ASSERT_EQ(count(), 4);

    project->undo();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(sizes("10*200"), 1);
    EXPECT_EQ(sizes("L100*10"), 1);
    project->redo();
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(sizes("10*200"), 2);
    EXPECT_EQ(sizes("L100*10"), 2);

    // A cut is one step too.
    selectRows({first});
    widget->clickCut();
    EXPECT_EQ(count(), 3);
    project->undo();
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(sizes("10*200"), 2);
}

// An element row pasted onto another element row is left to the element list:
// the table tells it the copied element, then the floor it was copied from, and
// adds no row itself. Onto a detail row the element is refused, untold.
TEST_F(WidgetTest, APastedElementRowTellsTheElementThenItsFloor)
{
    // Ids apart from the floor's, so values sent the wrong way round show.
    newElement(2, "GL-1", 1);
    const TBLRecord copied = newElement(1, "GZ-2", 1);
    ASSERT_NE(copied.id(), 1);
    mainForm->notifyStateListeners(5, 1, 1);
    ASSERT_TRUE(grid()->indexOfRecord(copied, ElementName).isValid());
    const QStringList before = tableContents({table("Element"), table("Detail")});
    const auto pasted = [&] {
        QList<STKTCRecordingMainForm::Notice> out;
        for (const STKTCRecordingMainForm::Notice& n : qAsConst(mainForm->notices))
            if (n.code == StateElementPasted)
                out << n;
        return out;
    };

    selectRows({copied});
    widget->clickCopy();
    ASSERT_EQ(widget->clipboardMode(), 1);
    selectRows({element});
    mainForm->notices.clear();
    widget->clickPaste();
    const QList<STKTCRecordingMainForm::Notice> told = pasted();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().value1.toInt(), copied.id());
    EXPECT_EQ(told.first().value2.toInt(), 1);
    EXPECT_EQ(tableContents({table("Element"), table("Detail")}), before);

    selectRows({first});
    mainForm->notices.clear();
    widget->clickPaste();
    EXPECT_TRUE(pasted().isEmpty());
    EXPECT_EQ(prompt.messages.value(0), QString::fromUtf8("构件(零件)不可在零件(构件)位置粘贴"));
    EXPECT_EQ(tableContents({table("Element"), table("Detail")}), before);
}

// The fill asks the prompt, colours each selected cell, keeps the dialog's
// custom colours and is one undo step, recolouring included; a cancelled
// dialog changes nothing.
TEST_F(WidgetTest, FillColourIsOneUndoStep)
{
    const TBLTable colours = table("CellColor");
    const TBLTable custom = table("CustomColors");
    const TBLRecord mine = custom.newRecord();
    mine.setAsInteger("Index", 3);
    mine.setAsInteger("R", 1);
    mine.setAsInteger("G", 2);
    mine.setAsInteger("B", 3);
    custom.append(mine);
    const int customBefore = custom.recordCount();
    grid()->selectionModel()->select(grid()->indexOfRecord(first, Size), QItemSelectionModel::ClearAndSelect);
    grid()->selectionModel()->select(grid()->indexOfRecord(first, Length), QItemSelectionModel::Select);

    widget->fillColor();
    EXPECT_EQ(prompt.colourAsked, 1);
    EXPECT_EQ(QColorDialog::customColor(3), QColor(1, 2, 3));
    EXPECT_EQ(colours.recordCount(), 0);
    EXPECT_EQ(custom.recordCount(), customBefore);

    const auto shown = [&] {
        QStringList cells;
        for (int i = 0; i < colours.recordCount(); ++i) {
            const TBLRecord c = colours.record(i);
            EXPECT_EQ(c.asInteger("RecordID"), first.id());
            EXPECT_EQ(c.asInteger("RecordType"), 0);
            cells << QStringLiteral("%1:%2,%3,%4")
                         .arg(c.asInteger("Coloum"))
                         .arg(c.asInteger("red"))
                         .arg(c.asInteger("green"))
                         .arg(c.asInteger("blue"));
        }
        cells.sort();
        return cells.join(u' ');
    };
    prompt.colour = QColor(10, 20, 30);
    widget->fillColor();
    EXPECT_EQ(shown(), "6:10,20,30 7:10,20,30");
    EXPECT_EQ(custom.recordCount(), QColorDialog::customCount());
    EXPECT_TRUE(project->isModified());
    project->undo();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(custom.recordCount(), customBefore);
    project->redo();
    EXPECT_EQ(shown(), "6:10,20,30 7:10,20,30");

    // Undo and redo keep the place: the cells selected before are still selected.
    prompt.colour = QColor(40, 50, 60);
    widget->fillColor();
    EXPECT_EQ(shown(), "6:40,50,60 7:40,50,60");
    project->undo();
    EXPECT_EQ(shown(), "6:10,20,30 7:10,20,30");
}

// A click in the element list arms the add-component action by the node's
// kind; a row of the list becomes the grid's current row, in the centre.
TEST_F(WidgetTest, TheElementListDrivesTheTable)
{
    QAction* addComponent = nullptr;
    for (QAction* a : widget->findChildren<QAction*>())
        if (a->text() == QString::fromUtf8("添加零件"))
            addComponent = a;
    ASSERT_TRUE(addComponent);
    for (int kind : {2, 4, 1, 3, -1}) {
        GElementInfo info;
        info.groupId = kind;
        widget->answerElementClicked(info);
        EXPECT_EQ(addComponent->isEnabled(), kind != 2 && kind != 4) << kind;
    }

    const TBLTable elements = table("Element");
    QList<TBLRecord> shown{element};
    for (int i = 0; i < 40; ++i) {
        const TBLRecord rec = elements.newRecord();
        rec.setAsInteger("FloorID", 1);
        rec.setAsInteger("ElementType", i == 5 ? 2 : 1); // another type is not in the list
        rec.setAsString("Name", QStringLiteral("GZ-%1").arg(i + 2));
        rec.setAsInteger("Count", 1);
        elements.append(rec);
        if (i != 5)
            shown << rec;
    }
    mainForm->notifyStateListeners(5, 1, 1);
    widget->setCurrentElementIndex(30);
    const QModelIndex current = grid()->currentIndex();
    EXPECT_EQ(current, grid()->indexOfRecord(shown.at(30), ElementName));
    const QRect cell = grid()->visualRect(current);
    // Scrolled to the middle part of the view, not to an edge.
    EXPECT_GT(grid()->verticalScrollBar()->value(), 0);
    EXPECT_GT(cell.top(), 2 * cell.height());
    EXPECT_LT(cell.bottom(), grid()->viewport()->height() - 2 * cell.height());
    for (int row : {-1, int(shown.size())}) {
        widget->setCurrentElementIndex(row);
        EXPECT_EQ(grid()->currentIndex(), current) << row;
    }
}

// Return after a size goes on as after any other cell, to the size of the row
// below (added for the last row): the grid keeps the keyboard, and what is
// typed next lands there. A size from the dictionaries rebuilds the rows.
TEST_F(WidgetTest, ReturnAfterASizeKeepsTheKeyboardInTheGrid)
{
    ASSERT_TRUE(openGridEditor(grid(), first, Size));
    TBLRecord rec = first;
    for (const char* size : {"HW200*200", "L100*10", "I20a", "10*200", "[20a"}) {
        SCOPED_TRACE(size);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && (focus == grid() || grid()->isAncestorOf(focus)));
        // Key by key to whatever has the focus, as a keyboard types.
        for (QChar c : QString::fromLatin1(size))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(rec.asString("Size").startsWith(QString::fromLatin1(size), Qt::CaseInsensitive)) << rec.asString("Size").toStdString();
        focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_TRUE(focus == grid() || grid()->isAncestorOf(focus)) << focus->metaObject()->className();
        const TBLRecord next = lastDetail();
        ASSERT_NE(next.id(), rec.id());
        EXPECT_EQ(grid()->currentIndex(), grid()->indexOfRecord(next, Size));
        rec = next;
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
}

// Tab after a size typed into the last row goes on to that row's length, not
// to the row the size adds below it; the digits typed next land there.
TEST_F(WidgetTest, TabAfterASizeInTheLastRowStaysOnTheRow)
{
    for (const char* size : {"I20a", "10*200", "H300*150*6*8*10"}) {
        SCOPED_TRACE(size);
        const TBLRecord rec = lastDetail();
        QLineEdit* line = openGridEditor(grid(), rec, Size);
        ASSERT_NE(line, nullptr);
        QTest::keyClicks(line, QString::fromLatin1(size));
        QTest::keyClick(line, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_NE(lastDetail().id(), rec.id()) << "a row is added below";
        EXPECT_EQ(grid()->currentIndex(), grid()->indexOfRecord(rec, Length));
        for (QChar c : QStringLiteral("2000"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(rec.asFloat("Length"), 2000);
        EXPECT_EQ(grid()->currentIndex(), grid()->indexOfRecord(rec, Count));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
}

// In the middle of a table scrolled down, Return after a size from the
// dictionaries goes on as after a length: the view stays where it was and the
// current cell moves to the row below, also where the size brought split plates
// (the first of them is the row below) or took them away, which rebuilds the rows.
TEST_F(WidgetTest, ReturnAfterADictionarySizeMidTableGoesToTheRowBelow)
{
    const QList<TBLRecord> rows = plateRows(60);
    const TBLRecord typed = rows.at(40), below = rows.at(41);
    grid()->verticalScrollBar()->setValue(grid()->indexOfRecord(rows.at(34), Size).row());
    QApplication::processEvents();
    const int scrolled = grid()->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    ASSERT_TRUE(grid()->viewport()->rect().contains(grid()->visualRect(grid()->indexOfRecord(below, Size))));
    const struct {
        int column;
        const char* text;
        bool welded;
    } cases[] = {{Length, "5000", false}, {Size, "HW250*250", false}, {Size, "H300*200*6*8", true},
                 {Length, "4000", true},  {Size, "HW200*200", false}, {Count, "3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(typeInGrid(typed, c.column, QString::fromLatin1(c.text)));
        const QList<TBLRecord> plates = STKTCDetailLookup::splitPlates(table("Detail"), typed);
        ASSERT_EQ(plates.size(), c.welded ? 3 : 0);
        EXPECT_EQ(grid()->currentIndex(), grid()->indexOfRecord(c.welded ? plates.first() : below, c.column));
        EXPECT_EQ(grid()->verticalScrollBar()->value(), scrolled);
    }
    EXPECT_TRUE(typed.asString("Size").startsWith("HW200*200")) << typed.asString("Size").toStdString();
    EXPECT_GT(typed.asFloat("SumWeight"), 0);
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
}

namespace {

// Past the tree handle of an element row, where the number starts.
const int treeHandleRoom = 18;

// Whether the painted cell holds text: dark pixels right of the tree handle and
// its lines (which are drawn in the lighter grid colour).

bool showsText(const QImage& image, const QRect& cell)
{
    for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
        for (int x = cell.left() + treeHandleRoom; x < cell.right() - 1; ++x)
            if (qGray(image.pixel(x, y)) < 96)
                return true;
    return false;
}

}

// Every row of an element shows its number, two digits and more too, and a
// row added after the last shows its own at once.
TEST_F(WidgetTest, EveryRowShowsItsNumber)
{
    QList<TBLRecord> rows{first};
    while (rows.size() < 25)
        rows << addDetail();
    mainForm->notifyStateListeners(5, 1, 1);
    ASSERT_TRUE(typeInGrid(rows.last(), Size, "10*200"));
    rows << lastDetail();
    ASSERT_EQ(rows.size(), 26);
    grid()->setFocus();
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const QModelIndex cell = grid()->indexOfRecord(rows.at(i), OrderNo);
        ASSERT_TRUE(cell.isValid());
        EXPECT_EQ(cell.data().toString(), QString::number(i));
        grid()->scrollTo(cell);
        QApplication::processEvents();
        EXPECT_TRUE(showsText(grid()->viewport()->grab().toImage(), grid()->visualRect(cell)));
    }
}

// Collects the regions a widget is asked to paint.
struct PaintRecorder : QObject
{
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

// An undo that wrote fields repaints the rows it changed, not the viewport;
// one that took colours back repaints every row, as any cell may show them.
// Neither moves the columns, nor repaints their scroll bar.
TEST_F(WidgetTest, AnUndoRepaintsTheRowsItChanged)
{
    const QList<TBLRecord> details = plateRows(100);
    QScrollBar* columns = grid()->horizontalScrollBar();
    const TBLRecord edited = details.at(3);
    const TBLRecord far = details.at(12);
    const struct {
        const char* what;
        std::function<void()> change;
        bool everyRow;
    } cases[] = {
        {"a typed length", [&] { ASSERT_TRUE(typeInGrid(edited, Length, "2500")); }, false},
        {"a fill colour",
         [&] {
             grid()->selectionModel()->select(grid()->indexOfRecord(edited, Length),
                                              QItemSelectionModel::ClearAndSelect);
             prompt.colour = QColor(10, 20, 30);
             widget->fillColor();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        ASSERT_TRUE(project->isModified());
        // Where the undo puts the view: a scroll there would repaint everything.
        grid()->scrollTo(grid()->indexOfRecord(edited, qMax(1, grid()->currentIndex().column())),
                         TabrixAbstractItemView::PositionAtCenter);
        QApplication::processEvents();
        ASSERT_TRUE(grid()->viewport()->rect().intersects(grid()->visualRect(grid()->indexOfRecord(far, Length))));
        // The columns at the left, the edited cell in view: the centring of the rows
        // has no reason to move them.
        ASSERT_TRUE(columns->isVisible() && columns->maximum() > 0);
        columns->setValue(0);
        QApplication::processEvents();
        const int x = columns->value();
        ASSERT_TRUE(grid()->viewport()->rect().contains(grid()->visualRect(grid()->indexOfRecord(edited, Length))));
        PaintRecorder recorder;
        PaintRecorder bar;
        grid()->viewport()->installEventFilter(&recorder);
        columns->installEventFilter(&bar);
        project->undo();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        grid()->viewport()->removeEventFilter(&recorder);
        columns->removeEventFilter(&bar);
        EXPECT_EQ(columns->value(), x);
        EXPECT_TRUE(bar.painted.isEmpty());
        EXPECT_EQ(edited.asFloat("Length"), 1000);
        EXPECT_TRUE((QRegion(grid()->visualRect(grid()->indexOfRecord(edited, Length))) - recorder.painted).isEmpty());
        EXPECT_EQ(recorder.painted.intersects(grid()->visualRect(grid()->indexOfRecord(far, Length))), c.everyRow);
    }
}

// A typed edit repaints the rows it changed, not the viewport, and leaves on
// screen what a full repaint draws.
TEST_F(WidgetTest, ATypedEditRepaintsTheRowsItChanged)
{
    const QList<TBLRecord> details = plateRows(100);
    // The element's sums change above the edited row, the far row lies between.
    const TBLRecord edited = details.at(10);
    const TBLRecord far = details.at(5);
    const auto onScreen = [&] {
        return widget->screen()->grabWindow(widget->winId()).toImage();
    };
    QLineEdit* line = openGridEditor(grid(), edited, Length);
    ASSERT_TRUE(line);
    line->selectAll();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(grid()->viewport()->rect().intersects(grid()->visualRect(grid()->indexOfRecord(far, Length))));
    PaintRecorder recorder;
    grid()->viewport()->installEventFilter(&recorder);
    QTest::keyClicks(line, "2500");
    QTest::keyClick(line, Qt::Key_Return);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    grid()->viewport()->removeEventFilter(&recorder);
    ASSERT_EQ(edited.asFloat("Length"), 2500);
    EXPECT_TRUE((QRegion(grid()->visualRect(grid()->indexOfRecord(edited, Length))) - recorder.painted).isEmpty());
    EXPECT_FALSE(recorder.painted.intersects(grid()->visualRect(grid()->indexOfRecord(far, Length))));
    const QRect elementCell = grid()->visualRect(grid()->indexOfRecord(element, ElementName));
    EXPECT_TRUE(recorder.painted.intersects(QRect(0, elementCell.top(), grid()->viewport()->width(), elementCell.height())));

    const QImage afterEdit = onScreen();
    widget->update();
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->update();
    QApplication::processEvents();
    EXPECT_TRUE(afterEdit == onScreen());
}

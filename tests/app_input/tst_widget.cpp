#include "WidgetFixture.h"

#include <QMetaMethod>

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
        ASSERT_TRUE(typeInGrid(rec, 6, QString::fromUtf8(r[0])));
        if (r[1])
            ASSERT_TRUE(typeInGrid(rec, 7, QString::fromLatin1(r[1])));
        ASSERT_TRUE(typeInGrid(rec, 8, QString::fromLatin1(r[2])));
        EXPECT_EQ(display(rec, "SumWeight"), r[3]);
        shown << rec;
        rec = lastDetail();
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
    EXPECT_EQ(shown.at(0).asString("Size"), "HW200*200*8*12");
    EXPECT_EQ(shown.at(5).asString("Size"), "H400*200*8*12*12");
    EXPECT_EQ(table("Detail").createView(QStringLiteral("pID = %1").arg(shown.at(5).id())).recordCount(), 3);

    ASSERT_TRUE(typeInGrid(element, 8, "2"));
    EXPECT_EQ(element.asInteger("Count"), 2);
    EXPECT_EQ(QString::number(element.asFloat("SumWeight"), 'f', 3), "3545.270");
    EXPECT_EQ(QString::number(element.asFloat("SumArea"), 'f', 3), "88.345");

    ASSERT_TRUE(typeInGrid(shown.at(2), 9, "30"));
    EXPECT_EQ(display(shown.at(2), "Weight"), "30");
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
    grid()->viewport()->update();
    EXPECT_TRUE(widget->grab().save(QStringLiteral(STKT_BUILD_DIR "/screenshots/inputTableWidget.png")));
}

// A formula typed into a count cell stores its value and keeps its text.
TEST_F(WidgetTest, FormulaCellsStoreTheirValue)
{
    ASSERT_TRUE(typeInGrid(first, 6, "10*200"));
    ASSERT_TRUE(typeInGrid(first, 7, "1000+500"));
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
    grid()->selectRow(grid()->indexOfRecord(second, 1).row());
    widget->clickCut();
    EXPECT_EQ(table("Detail").createView(QStringLiteral("Size = 'L100*10'")).recordCount(), 0);
    EXPECT_TRUE(widget->canPaste());

    grid()->clearSelection();
    widget->clickCopy();
    EXPECT_EQ(prompt.messages.value(0), QString::fromUtf8("请选择需要复制的单行"));
    EXPECT_EQ(widget->clipboardMode(), 2);
    EXPECT_TRUE(widget->canPaste());

    grid()->selectRow(grid()->indexOfRecord(first, 1).row());
    widget->clickPaste();
    EXPECT_EQ(table("Detail").createView(QStringLiteral("Size = 'L100*10'")).recordCount(), 1);
    EXPECT_FALSE(widget->canPaste());
}

// An editor opened by keyboard on a detail row after an element row was clicked gets detail editors.
TEST_F(WidgetTest, EditorsFollowTheEditedRow)
{
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid()->visualRect(grid()->indexOfRecord(element, 1)).center());
    EXPECT_TRUE(STKTCInputTableWidget::currentRowIsElement());
    const QModelIndex size = grid()->indexOfRecord(first, 6);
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
    grid()->selectRow(grid()->indexOfRecord(first, 1).row());
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    widget->keyPressEvent(&shifted);
    EXPECT_EQ(widget->clipboardMode(), -1);
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    widget->keyPressEvent(&copy);
    EXPECT_EQ(widget->clipboardMode(), 1);
    EXPECT_TRUE(widget->canPaste());

    mainForm->notifyStateListeners(0, 0, 3);
    EXPECT_FALSE(widget->canPaste());
    EXPECT_FALSE(grid()->indexOfRecord(first, 1).isValid());

    mainForm->notices.clear();
    widget->onStateChanged(11, 0, 0);
    ASSERT_EQ(mainForm->notices.size(), 1);
    EXPECT_EQ(mainForm->notices.first().code, 5);
    EXPECT_EQ(mainForm->notices.first().value1.toInt(), 3);
    EXPECT_EQ(mainForm->notices.first().value2.toInt(), 1);
    mainForm->notifyStateListeners(5, 1, 1);
    EXPECT_TRUE(grid()->indexOfRecord(first, 1).isValid());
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

// The section dialog writing through the input table's rows.
#include "InputFixture.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "STKTCInputSectionTarget.h"
#include "STKTCSectionPolyDlg.h"
#include "STKTCWeldSectionEditor.h"
#include "STKTInputColumns.h"
#include "TBLView.h"

namespace {

// Fixture with one detail row, rec, and the target a dialog writes through. The target starts on a
// null pointer, so each test binds it to rows.get() before open(). The dialog is handed its
// address, so the target is a member that outlives the dialogs made in the test body.
class SectionDialog : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // A failed link is fatal here, so GoogleTest skips the test body instead of running it
        // without the images folder.
        ASSERT_TRUE(QFile::link(QStringLiteral(STKT_CONTENT_DIR "/images"), program.path() + "/images"));
        rec = addDetail();
        rec.setAsFloat("Length", 2000);
        rec.setAsInteger("Count", 1);
    }
    // The defaults match what getSizeKind gives for an empty size, kind 4. Pass both kind and size
    // to reopen the dialog on an existing section.
    std::unique_ptr<STKTCSectionPolyDlg> open(int kind = 4, const QString& size = QString())
    {
        return std::make_unique<STKTCSectionPolyDlg>(mainForm.get(), nullptr, kind, size, 0.0, &target);
    }
    // Makes the cell current, then calls the handler directly with its item instead of sending a
    // mouse event. The cell must therefore hold an item.
    void click(STKTCSectionPolyDlg* dlg, int group, int row, int column)
    {
        QTableWidget* t = dlg->groupTable(group);
        t->setCurrentCell(row, column);
        dlg->clickSectionType(t->item(row, column));
    }
    void typeWeld(STKTCSectionPolyDlg* dlg, const QList<QPair<QString, QString>>& values)
    {
        for (const auto& v : values)
            dlg->weldEditor()->editorOf(v.first)->setText(v.second);
    }
    // Lists the child rows, those whose pID is the parent's id, as size and count, such as
    // 12*200x1. The view's order is kept, so comparing two lists compares the order too.
    QStringList plateSizes(const TBLRecord& parent) const
    {
        QStringList out;
        const TBLView plates = table("Detail").createView(QStringLiteral("pID = %1").arg(parent.id()));
        for (int i = 0; i < plates.recordCount(); ++i)
            out << plates.record(i).asString("Size") + u'x' + plates.record(i).asString("Count");
        return out;
    }

    TBLRecord rec;
    STKTCInputSectionTarget target{nullptr};
};

}

TEST_F(SectionDialog, HotRolledRowIsWrittenAndRecalculated)
{
    target = STKTCInputSectionTarget(rows.get());
    auto dlg = open();
    click(dlg.get(), 1, 0, 1);
    QTableWidget* norms = dlg->normTable();
    for (int r = 0; r < norms->rowCount(); ++r)
        if (norms->item(r, 0)->text() == "[20a")
            norms->setCurrentCell(r, 0);
    dlg->applySection();
    ASSERT_TRUE(dlg->isApplied());
    EXPECT_EQ(rec.asString("Size"), "[20a");
    EXPECT_EQ(display(rec, "WeightPerM"), "22.637");
    EXPECT_EQ(display(rec, "AreaOfPerMeter"), "0.654");
    // The length of 2000 counts as 2 m and the count is 1: 22.637 * 2 = 45.274, and for the area
    // 0.654 * 2 = 1.308.
    EXPECT_EQ(display(rec, "Weight"), "45.274");
    EXPECT_EQ(display(rec, "Area"), "1.308");
}

TEST_F(SectionDialog, WeldedSectionGivesThePlatesOfATypedSize)
{
    target = STKTCInputSectionTarget(rows.get());
    const TBLRecord typed = addDetail();
    typed.setAsFloat("Length", 2000);
    typed.setAsInteger("Count", 1);
    type(typed, InputColumn::Size, "H400*200*8*12*12");
    // The text was typed into the other row, so rec is selected again before the dialog opens and
    // writes.
    select(rec);
    auto dlg = open();
    click(dlg.get(), 2, 0, 0);
    typeWeld(dlg.get(), {{"H", "400"}, {"B", "200"}, {"tw", "8"}, {"t1", "12"}, {"t2", "12"}});
    dlg->applySection();
    ASSERT_TRUE(dlg->isApplied());
    EXPECT_EQ(rec.asString("Size"), "H400*200*8*12*12");
    // Two flanges of 12*200 and a web of 8 whose width is the height less both flanges: 400 - 12 -
    // 12 = 376.
    EXPECT_EQ(plateSizes(rec), (QStringList{"12*200x1", "12*200x1", "8*376x1"}));
    EXPECT_EQ(plateSizes(rec), plateSizes(typed));

    // A negative web: both messages, the size stays.
    const TBLRecord other = addDetail();
    other.setAsString("Size", "10*100");
    // Emptied so that the count below covers this refusal alone.
    prompt.messages.clear();
    auto refused = open();
    click(refused.get(), 2, 0, 0);
    // The web would be 20 - 12 - 12 = -4 wide.
    typeWeld(refused.get(), {{"H", "20"}, {"B", "200"}, {"tw", "8"}, {"t1", "12"}, {"t2", "12"}});
    refused->applySection();
    EXPECT_EQ(prompt.messages.size(), 2);
    EXPECT_EQ(other.asString("Size"), "10*100");
}

TEST_F(SectionDialog, BallsAndPatternPlates)
{
    target = STKTCInputSectionTarget(rows.get());
    auto ball = open();
    click(ball.get(), 0, 0, 3);
    typeWeld(ball.get(), {{"d", "200"}, {"t", "10"}});
    ball->applySection();
    ASSERT_TRUE(ball->isApplied());
    EXPECT_EQ(rec.asString("Size"), "WS200*10");
    // A hollow sphere of outer diameter 0.2 m and wall 0.01 m at 7850 kg per cubic metre: pi / 6 *
    // (0.2^3 - 0.18^3) * 7850 = 8.911. The area is pi * 0.2^2, and the row's length of 2000 enters
    // neither.
    EXPECT_NEAR(rec.asFloat("Weight"), 8.91102269, 1e-6);
    EXPECT_NEAR(rec.asFloat("Area"), 0.125663704, 1e-8);

    // Reopened on its size, the dialog shows the ball's dimensions.
    QString size = "WS200*10";
    auto again = open(calc->getSizeKind(size), size);
    EXPECT_EQ(again->currentSectionType(), 23);
    EXPECT_EQ(again->weldEditor()->editorOf("t")->text(), "10");

    // The width may be typed before or after the pattern is picked; both orders must give the same
    // row.
    for (bool widthFirst : {false, true}) {
        const TBLRecord plate = addDetail();
        plate.setAsFloat("Length", 1000);
        plate.setAsInteger("Count", 1);
        auto dlg = open();
        click(dlg.get(), 0, 0, 1);
        QTableWidget* t = dlg->patternTable();
        int row = 0;
        while (t->item(row, 0)->text() != "菱形4.5")
            ++row;
        if (widthFirst)
            dlg->patternWidthEdit()->setText("1200");
        t->setCurrentCell(row, 0);
        // setCurrentCell does not emit itemClicked, so the signal is sent by hand.
        emit t->itemClicked(t->item(row, 0));
        if (!widthFirst)
            dlg->patternWidthEdit()->setText("1200");
        dlg->applySection();
        ASSERT_TRUE(dlg->isApplied());
        EXPECT_EQ(plate.asString("Size"), "菱形4.5*1200");
        // Both faces of a plate 1.2 m wide count: 2 * 1.2 = 2.4. The weight of 43.95 is 36.625 per
        // square metre times 1.2.
        EXPECT_EQ(display(plate, "AreaOfPerMeter"), "2.4");
        EXPECT_EQ(display(plate, "WeightPerM"), "43.95");
    }
}

TEST_F(SectionDialog, SavedCustomSectionIsApplied)
{
    target = STKTCInputSectionTarget(rows.get());
    auto dlg = open();
    click(dlg.get(), 1, 1, 5);
    QTableWidget* t = dlg->customTable();
    t->item(0, 0)->setText("C180*70*20*2.5");
    qobject_cast<QDoubleSpinBox*>(t->cellWidget(0, 1))->setValue(5.39);
    qobject_cast<QDoubleSpinBox*>(t->cellWidget(0, 2))->setValue(0.5);
    t->setCurrentCell(0, 0);
    // The click alone must mark the project as modified, which is checked before applySection
    // writes the row.
    qobject_cast<QPushButton*>(t->cellWidget(0, 3))->click();
    EXPECT_TRUE(project->isModified());
    t->setCurrentCell(0, 0);
    dlg->applySection();
    ASSERT_TRUE(dlg->isApplied());
    EXPECT_EQ(rec.asString("Size"), "C180*70*20*2.5");
    EXPECT_EQ(display(rec, "WeightPerM"), "5.39");
    // 5.39 per metre over 2 m gives 10.78.
    EXPECT_EQ(display(rec, "Weight"), "10.78");
}

/*
 * Drives the section dialog the way a user does: an icon in one of three group tables picks the
 * page, then a size is typed, a norm row is chosen or weld fields are filled, and applySection
 * stands for OK. Outcomes are read from the dialog's widgets and from two recorders of the
 * fixture, target.calls for what was done to the detail and info.infos for the messages shown.
 * Both keep growing across the dialogs of a test, so they are cleared where a later check needs a
 * fresh start. Maps such as target.weld are filled before the dialog that looks a name up in them
 * is built.
 */
#include "SectionFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include <memory>

#include "STKTCSectionPolyDlg.h"
#include "STKTCWeldSectionEditor.h"
#include "TBLRecord.h"

namespace {

QStringList tips(QTableWidget* t, int row)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << t->item(row, c)->toolTip();
    return out;
}

// The filter hides rows and leaves them in the table, so rowCount alone would count rows the user
// cannot see.
QStringList visibleNames(QTableWidget* t)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        if (!t->isRowHidden(r))
            out << t->item(r, 0)->text();
    return out;
}

// Opens every field by a click on its spot, as the user does.
void openWeldFields(STKTCSectionPolyDlg* dlg)
{
    STKTCWeldSectionEditor* editor = dlg->weldEditor();
    for (const QString& name : editor->names()) {
        // The field's own position serves as the target even while the field is hidden; 5 pixels
        // in from its corner keeps the click off the border.
        const QPoint spot = editor->editorOf(name)->pos() + QPoint(5, 5);
        QMouseEvent release(QEvent::MouseButtonRelease, spot, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        editor->mouseReleaseEvent(&release);
    }
}

// QMap hands the fields over in key order (B, H, t1, t2, tw), not in the order written by the
// caller, so the size text must not depend on the order of typing. Each name must be a field of
// the current drawing, since the pointer is used unchecked.
void typeWeld(STKTCSectionPolyDlg* dlg, const QMap<QString, QString>& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        dlg->weldEditor()->editorOf(it.key())->setText(it.value());
}

}

using Dialog = std::unique_ptr<STKTCSectionPolyDlg>;

TEST_F(SectionTest, IconsOfTheThreeGroups)
{
    Dialog dlg(dialog());
    QTableWidget* g0 = dlg->groupTable(0);
    ASSERT_TRUE(g0);
    EXPECT_EQ(tips(g0, 0).mid(0, 4), (QStringList{"钢板", "花纹钢板", "螺栓球", "焊接空心球"}));
    QTableWidget* g1 = dlg->groupTable(1);
    ASSERT_EQ(g1->rowCount(), 2);
    // Icons fill six columns row by row, so type 10 sits at row 1, column 4. The cell after it
    // holds the custom entry, marked by -1 in place of a type.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(g1->item(i / 6, i % 6)->data(256).toInt(), i);
    EXPECT_EQ(g1->item(1, 5)->data(256).toInt(), -1);
    EXPECT_EQ(g1->item(1, 5)->data(257).toInt(), 3);
    QTableWidget* g2 = dlg->groupTable(2);
    // Types in this group run on from 12: i = 7 lands at row 1, column 1 with type 19, the icon
    // the sloped web test clicks.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(g2->item(i / 6, i % 6)->data(256).toInt(), i + 12);
    EXPECT_EQ(g2->item(1, 5)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(dlg->pages()->currentIndex(), 4) << "the empty page first";
    EXPECT_EQ(dlg->windowTitle(), "截面选择");
}

TEST_F(SectionTest, AnIconShowsItsPageAndSizeFieldState)
{
    // The cases share one dialog and run in this order. The last one expects the title left by the
    // case before it, so reordering them breaks it.
    struct Case { int group, row, column, page; bool readOnly; QString size; QString title; };
    const QList<Case> cases{
        {0, 0, 0, 0, false, "", "钢板"},
        {1, 0, 1, 1, false, "快速搜索，如C200*70*20*2", "热轧普通槽钢"},
        {2, 0, 0, 3, true, "H*B*tw*t1*t2", "焊接H型钢"},
        {1, 1, 5, 2, false, "", "自定义热轧"},
        {0, 0, 3, 3, true, "d*t", "焊接空心球"},
        {0, 0, 1, 5, true, "", "焊接空心球"},
    };
    Dialog dlg(dialog());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        clickIcon(dlg.get(), c.group, c.row, c.column);
        EXPECT_EQ(dlg->pages()->currentIndex(), c.page);
        EXPECT_EQ(dlg->sizeEdit()->isReadOnly(), c.readOnly);
        EXPECT_EQ(dlg->sizeEdit()->text(), c.size);
        EXPECT_EQ(dlg->titleLabel()->text(), c.title) << "the pattern page keeps the earlier title";
        EXPECT_EQ(dlg->previewButton()->isEnabled(), c.page == 1);
    }
}

TEST_F(SectionTest, NormTableFilterAndNote)
{
    Dialog dlg(dialog());
    clickIcon(dlg.get(), 1, 1, 1);
    EXPECT_TRUE(dlg->normTable()->isColumnHidden(1)) << "cold-formed norms carry no detail";
    dlg->sizeEdit()->setText("c20");
    const QStringList names = visibleNames(dlg->normTable());
    ASSERT_FALSE(names.isEmpty());
    for (const QString& n : names)
        EXPECT_TRUE(n.toUpper().contains("C20")) << n.toStdString();
    // The loop above shows that no row is displayed wrongly; this count over all rows, hidden ones
    // included, shows that none is hidden wrongly.
    int matching = 0;
    for (int r = 0; r < dlg->normTable()->rowCount(); ++r)
        matching += dlg->normTable()->item(r, 0)->text().toUpper().contains("C20");
    EXPECT_EQ(names.size(), matching);
    EXPECT_TRUE(dlg->noteLabel()->text().startsWith("注:截面库数据来自规范《冷弯型钢"));
    EXPECT_TRUE(dlg->noteLabel()->text().endsWith("\n其中带浅蓝色背景的数据为近似计算数值。"));
}

TEST_F(SectionTest, SplitNormText)
{
    // A pair of enclosing brackets falls away, but the lone leading one of [20a belongs to the
    // name. Trailing zero sizes are cut, 100*50*5*0*0 becoming 100*50*5, and the detail 50*5 of
    // L50*5 comes back empty.
    const QList<std::tuple<QString, QString, QString>> cases{
        {"[HW100*100 100*100*6*8]", "HW100*100", "100*100*6*8"},
        {"I10 100*50*5*0*0", "I10", "100*50*5"},
        {"C200*70*20*2.5", "C200*70*20*2.5", ""},
        {"L50*5 50*5", "L50*5", ""},
        {"[20a 200*73*7*11", "[20a", "200*73*7*11"},
    };
    for (const auto& c : cases) {
        const auto parts = STKTCSectionPolyDlg::splitNormText(std::get<0>(c));
        EXPECT_EQ(parts.first, std::get<1>(c));
        EXPECT_EQ(parts.second, std::get<2>(c));
    }
}

TEST_F(SectionTest, InitialSelectionOfEachKind)
{
    {
        Dialog dlg(dialog(0, "10*200"));
        EXPECT_EQ(dlg->groupTable(0)->currentRow(), 0);
        EXPECT_EQ(dlg->sizeEdit()->text(), "10*200");
        EXPECT_EQ(dlg->pages()->currentIndex(), 4);
    }
    target.hotRolled["HW200*200"] = 6;
    // Two norm rows share the name HW200*200, so the third argument decides between them: 1.17
    // selects 200*204*12*12 and 1.16 selects 200*200*8*12. The filter works on the name and leaves
    // three rows in both cases.
    for (const auto& c : {std::make_pair(1.17, QString("200*204*12*12")), std::make_pair(1.16, QString("200*200*8*12"))}) {
        Dialog dlg(dialog(1, "HW200*200", c.first));
        EXPECT_EQ(dlg->currentSectionType(), 6);
        EXPECT_EQ(dlg->groupTable(1)->currentColumn(), 0);
        ASSERT_GE(dlg->normTable()->currentRow(), 0);
        EXPECT_EQ(dlg->normTable()->item(dlg->normTable()->currentRow(), 1)->text(), c.second);
        EXPECT_EQ(dlg->sizeEdit()->text(), "HW200*200");
        EXPECT_EQ(visibleNames(dlg->normTable()).size(), 3);
    }
    target.weld["H400*200*8*12*12"] = 0;
    {
        Dialog dlg(dialog(2, "H400*200*8*12*12"));
        EXPECT_EQ(dlg->pages()->currentIndex(), 3);
        // The leading H is stripped, and the numbers go to the fields in the order H, B, tw, t1,
        // t2.
        EXPECT_EQ(dlg->sizeEdit()->text(), "400*200*8*12*12");
        const QStringList names{"H", "B", "tw", "t1", "t2"};
        const QStringList values{"400", "200", "8", "12", "12"};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(dlg->weldEditor()->editorOf(names[i])->text(), values[i]);
            // isHidden reports the field's own state, whereas isVisible would also be false while
            // the dialog is not on screen.
            EXPECT_FALSE(dlg->weldEditor()->editorOf(names[i])->isHidden());
        }
    }
    {
        Dialog dlg(dialog(3, ""));
        EXPECT_EQ(dlg->pages()->currentIndex(), 2);
        EXPECT_EQ(dlg->customTable()->rowCount(), 1);
        EXPECT_EQ(dlg->titleLabel()->text(), "自定义热轧");
    }
    {
        Dialog dlg(dialog(4, "xyz"));
        EXPECT_EQ(dlg->pages()->currentIndex(), 4);
        EXPECT_EQ(dlg->groupTable(0)->currentItem(), nullptr);
    }
    target.balls["WS200*10"] = 2;
    {
        Dialog dlg(dialog(5, "WS200*10"));
        EXPECT_EQ(dlg->currentSectionType(), 23);
        EXPECT_EQ(dlg->pages()->currentIndex(), 3);
        EXPECT_EQ(dlg->weldEditor()->editorOf("d")->text(), "200");
        EXPECT_EQ(dlg->weldEditor()->editorOf("t")->text(), "10");
        EXPECT_EQ(dlg->sizeEdit()->text(), "200*10");
    }
    {
        Dialog dlg(dialog(6, "菱形4.5*1200"));
        EXPECT_EQ(dlg->pages()->currentIndex(), 5);
        EXPECT_EQ(dlg->patternNormEdit()->text(), "菱形4.5");
        EXPECT_EQ(dlg->patternWidthEdit()->text(), "1200");
        EXPECT_EQ(dlg->patternTable()->item(dlg->patternTable()->currentRow(), 0)->text(), "菱形4.5");
        EXPECT_EQ(dlg->groupTable(0)->currentColumn(), 1);
    }
}

TEST_F(SectionTest, PlateSizesOnOk)
{
    // Both limits are themselves refused, 0 as well as 10000000. A wrong separator, a third number
    // or an empty thickness is an error of form and gets a different message.
    const QList<QPair<QString, QString>> cases{
        {"10*0", "数值超出范围,请输入0~10000000范围内的板厚*板宽"},
        {"0*200", "数值超出范围,请输入0~10000000范围内的板厚*板宽"},
        {"10*10000000", "数值超出范围,请输入0~10000000范围内的板厚*板宽"},
        {"10x200", "请输入正确的钢板规格"},
        {"10*200*3", "请输入正确的钢板规格"},
        {"*200", "请输入正确的钢板规格"},
        {"", "请输入钢板规格"},
    };
    Dialog dlg(dialog());
    clickIcon(dlg.get(), 0, 0, 0);
    for (const auto& c : cases) {
        info.infos.clear();
        dlg->sizeEdit()->setText(c.first);
        dlg->applySection();
        EXPECT_EQ(info.infos, QStringList{c.second}) << c.first.toStdString();
        EXPECT_FALSE(dlg->isApplied());
    }
    // No refused size reached the detail, and the same dialog still accepts a good one afterwards.
    EXPECT_TRUE(target.calls.isEmpty());
    dlg->sizeEdit()->setText("10*200");
    dlg->applySection();
    EXPECT_TRUE(dlg->isApplied());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(target.calls, (QStringList{"setSteelPlate 10*200", "removeSplit 7", "addRow"}));
}

TEST_F(SectionTest, HotRolledRowOnOk)
{
    Dialog dlg(dialog());
    dlg->applySection();
    EXPECT_EQ(info.infos, QStringList{"请选择截面规格"}) << "no icon chosen";
    clickIcon(dlg.get(), 1, 0, 1);
    dlg->sizeEdit()->setText("[20");
    EXPECT_EQ(visibleNames(dlg->normTable()), (QStringList{"[20a", "[20b"}));
    render(dlg.get(), "section_dialog_hot_rolled.png");
    // Filtering selects nothing, even with two rows left, so this OK only adds a second message.
    dlg->applySection();
    EXPECT_EQ(info.infos.size(), 2);
    QTableWidget* norms = dlg->normTable();
    int row = 0;
    // Row numbers count hidden rows too, so the first visible row has to be searched for before it
    // can be made current.
    while (norms->isRowHidden(row))
        ++row;
    norms->setCurrentCell(row, 0);
    EXPECT_EQ(norms->item(row, 2)->text(), "22.637");
    EXPECT_EQ(norms->item(row, 3)->text(), "0.654");
    dlg->applySection();
    EXPECT_TRUE(dlg->isApplied());
    EXPECT_EQ(target.calls, (QStringList{"setHotRolledSteelSection 59", "removeSplit 7", "addRow"}));
}

TEST_F(SectionTest, WeldedSectionSplitsIntoPlates)
{
    Dialog dlg(dialog());
    clickIcon(dlg.get(), 2, 0, 0);
    openWeldFields(dlg.get());
    for (const QString& name : dlg->weldEditor()->names())
        EXPECT_EQ(dlg->weldEditor()->editorOf(name)->toolTip(), name);
    typeWeld(dlg.get(), {{"H", "400"}, {"B", "200"}, {"tw", "8"}});
    // Fields not yet filled count as 0 in the size text, and OK then refuses the size as
    // incomplete.
    EXPECT_EQ(dlg->sizeEdit()->text(), "400*200*8*0*0");
    dlg->applySection();
    EXPECT_EQ(info.infos, QStringList{"请输入完整的规格信息"});
    EXPECT_TRUE(target.calls.isEmpty());
    typeWeld(dlg.get(), {{"t1", "12.500"}, {"t2", "12"}});
    // Trailing zeros are dropped on the way into the size text: 12.500 becomes 12.5.
    EXPECT_EQ(dlg->sizeEdit()->text(), "400*200*8*12.5*12");
    dlg->weldEditor()->editorOf("t1")->setText("12");
    render(dlg.get(), "section_dialog_welded.png");
    dlg->applySection();
    EXPECT_TRUE(dlg->isApplied());
    const QString all = "上翼缘,下翼缘,腹板";
    // The old split is removed before the new plates are added. The web height is what the flanges
    // leave: 400 - 12 - 12 = 376.
    EXPECT_EQ(target.calls, (QStringList{"setCurrentSize H400*200*8*12*12", "removeSplit 7", "addRow",
                                         "plate 上翼缘 12*200 1 12 0 [" + all + "] 0 0",
                                         "plate 下翼缘 12*200 1 12 1 [" + all + "] 0 0",
                                         "plate 腹板 8*376 1 12 2 [" + all + "] 0 0"}));
}

TEST_F(SectionTest, SlopedWebAndRefusedSplit)
{
    Dialog dlg(dialog());
    clickIcon(dlg.get(), 2, 1, 1);
    ASSERT_EQ(dlg->currentSectionType(), 19);
    typeWeld(dlg.get(), {{"L", "3000"}, {"h1", "600"}, {"h2", "400"}, {"B", "200"}, {"tw", "8"}, {"t1", "10"}, {"t2", "10"}});
    ASSERT_TRUE(dlg->splitWeldSteelPlate());
    ASSERT_GE(target.calls.size(), 4);
    // The two lengths are the run and the slope of a flange dropping from 600 to 400 over 3000:
    // sqrt(3000² + 200²) = 3006.66, cut to 3006. The next plate is level and carries 0 0.
    EXPECT_TRUE(target.calls.at(3).endsWith(" 3000 3006")) << target.calls.at(3).toStdString();
    EXPECT_TRUE(target.calls.at(4).endsWith(" 0 0"));

    target.calls.clear();
    Dialog welded(dialog());
    clickIcon(welded.get(), 2, 0, 0);
    typeWeld(welded.get(), {{"H", "20"}, {"B", "200"}, {"tw", "8"}, {"t1", "12"}, {"t2", "12"}});
    welded->applySection();
    // The web would be 20 - 12 - 12 = -4 high. The plates are worked out before anything is
    // changed, so a refusal leaves no call behind.
    EXPECT_EQ(info.infos, (QStringList{"输入的规格信息有误,腹板 规格计算出来为 8*-4", "请输入完整的规格信息"}));
    EXPECT_TRUE(target.calls.isEmpty()) << "the detail keeps its size";
    EXPECT_FALSE(welded->isApplied());
}

TEST_F(SectionTest, BallsWeightAndArea)
{
    Dialog dlg(dialog());
    clickIcon(dlg.get(), 0, 0, 3);
    typeWeld(dlg.get(), {{"d", "200"}, {"t", "10"}});
    dlg->applySection();
    // The weight is that of the shell, pi / 6 * (200³ - 180³) mm³ at 7850 kg/m³, about 8.911 kg;
    // the area is pi * 0.2² m². The last digits match pi taken as 3.1415926, so a more exact
    // constant would change this text. A ball is not split, hence no removeSplit.
    EXPECT_EQ(target.calls, (QStringList{"setBall WS200*10 8.91102269 0.125663704", "addRow"}));

    target.calls.clear();
    Dialog solid(dialog());
    clickIcon(solid.get(), 0, 0, 2);
    typeWeld(solid.get(), {{"d", "200"}});
    solid->applySection();
    ASSERT_EQ(target.calls.size(), 2);
    EXPECT_TRUE(target.calls.at(0).startsWith("setBall BS200 32.882")) << target.calls.at(0).toStdString();

    target.calls.clear();
    Dialog thick(dialog());
    clickIcon(thick.get(), 0, 0, 3);
    // A wall of 101 exceeds the radius of 100, so no hollow ball is possible.
    typeWeld(thick.get(), {{"d", "200"}, {"t", "101"}});
    thick->applySection();
    EXPECT_EQ(info.infos.last(), "您输入的数据有误，请重新输入。");
    EXPECT_TRUE(target.calls.isEmpty());
}

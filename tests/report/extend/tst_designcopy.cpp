/*
 * Checks the extend grid made from a design grid before any list expands it: its structure, the
 * texts its cells display, and the sizes its picture cells ask for. Each test first sets up the
 * template, because types, formats, merges and masters are read through the copy built from it.
 * Report options reach the cells through the metadata handed to that copy. The display tests then
 * give a cell a value, a display text or both, and compare what it shows, mainly to settle which
 * numbers count as zero when zeros are shown blank.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "LVTCellFormat.h"
#include "LVTDefinitionTestUtils.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTImage.h"
#include "LVTMetaData.h"
#include "LVTValueObject.h"
#include "lvtengine/LVTOptionIntf.h"

namespace {

// Holds one reference to the grid for as long as the scope lasts, so a failed ASSERT that leaves
// the test early still releases it.
struct Copy {
    explicit Copy(CLVTDesignMatrix* design) : grid(new CLVTExtendMatrix(design)) { grid->AddRef(); }
    ~Copy() { grid->Release(); }
    CLVTExtendMatrix* operator->() const { return grid; }
    CLVTExtendMatrix* grid;
};

// What a number cell of the given type shows with zeros shown blank and null values
// formatted; an invalid value is a null one.
QString shownWithZerosBlank(int32_t type, const QVariant& value, const QString& text, const QString& format)
{
    Held<CLVTDesignMatrix> design;
    Held<CLVTMetaData> report;
    CLVTDesignCell* source = design->designCell(1, 1);
    source->setDataType(type);
    source->setResultDataType(type);
    source->cellFormat()->setFormatString(format);
    // Option 7 shows zeros blank and option 17 formats null values; the display test below
    // switches the two separately.
    report->getOptions()->getOption(7)->setAsBoolean(true);
    report->getOptions()->getOption(17)->setAsBoolean(true);
    // Built once the template is complete. Being declared last, it is also destroyed before the
    // report and the design it refers to.
    Copy copy(design.get());
    copy->setMetaData(report.get());
    CLVTExtendCell* cell = copy->extendCell(1, 1);
    if (value.isValid())
        cell->value()->setAsVariant(value);
    else
        cell->value()->setNull(true);
    // Set in every case, even when empty. Where a case gives a text and no format, the text
    // decides what is shown, not the value: 1.0 with the text "12.3%" shows "12.3%".
    cell->setText(text);
    return cell->displayText();
}

}

TEST(ExtendCopy, ATemplateGridGivesACellForCellCopyWithItsMasters)
{
    Held<CLVTDesignMatrix> design;
    // Arguments are column and row of the first corner, then of the last: columns 2 to 3 of row 3
    // become one cell, which leaves place (3,3) without a cell of its own.
    design->mergeCells(2, 3, 3, 3);
    design->designCell(2, 1)->setLeftMasterCell(design->designCell(1, 1));
    design->designCell(1, 2)->setTopMasterCell(design->designCell(1, 1));
    design->designCell(1, 4)->setTopMasterCell(design->designCell(1, 1));
    design->setRowType(4, 1);
    Copy copy(design.get());

    // Four template rows and columns plus the header row and column at index 0, whose cells exist
    // but have no design cell.
    ASSERT_EQ(copy->getRowCount(), 5);
    ASSERT_EQ(copy->getColCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_NE(copy->extendCell(0, i), nullptr);
        EXPECT_EQ(copy->extendCell(0, i)->designCell(), nullptr);
        EXPECT_EQ(copy->extendCell(i, 0)->designCell(), nullptr);
        EXPECT_EQ(copy->designRowIndex(i), i);
    }
    EXPECT_EQ(copy->extendCell(2, 2)->designCell(), design->designCell(2, 2));
    // The covered place has no cell; the merged one keeps its span.
    EXPECT_EQ(copy->extendCell(3, 3), nullptr);
    EXPECT_EQ(copy->extendCell(2, 3)->getColSpan(), 2);
    EXPECT_EQ(copy->visibleCellAt(3, 3), copy->extendCell(2, 3));

    CLVTExtendCell* master = copy->extendCell(1, 1);
    EXPECT_EQ(copy->extendCell(2, 1)->leftMasterCell(), master);
    // Slaves are grouped by the template cell they come from, in the order in which the masters
    // were set above: (1,2) gives top group 0 and (1,4) gives group 1.
    EXPECT_EQ(master->leftGroup(0), CLVTExtendCell::CellList{copy->extendCell(2, 1)});
    ASSERT_EQ(master->topGroupCount(), 2);
    EXPECT_EQ(master->firstTopSlave(1), copy->extendCell(1, 4));
    EXPECT_TRUE(copy->isHiddenDesignRow(4));
    EXPECT_FALSE(copy->isHiddenDesignRow(3));

    // A master whose template does not list the slave's template is refused.
    EXPECT_THROW(copy->extendCell(3, 2)->setLeftMaster(master), std::out_of_range);
    // The master's row goes with the rows of both its top slaves.
    EXPECT_EQ(copy->deleteExtendRow(1, nullptr, false), 1);
    // Rows 1, 2 and 4 are gone, leaving the header and template row 3. That row moves up to index
    // 1, so its merged cell is now found at (2,1).
    EXPECT_EQ(copy->getRowCount(), 2);
    EXPECT_EQ(copy->extendCell(2, 1)->designCell(), design->designCell(2, 3));
}

TEST(ExtendCopy, DisplayTextsFollowTheFormatTextAndTheReportOptions)
{
    struct Case {
        int32_t type;
        QString format;
        bool zeroBlank;
        bool formatNull;
        QVariant value;
        QString shown;
    };
    // Both options are varied here. With null formatting on, a null under "0.00" shows "0.00";
    // with it off, it shows nothing. The text "0" in a cell of type 4 stays even with zeros blank,
    // since only number cells are blanked.
    const QList<Case> cases = {
        {3, QStringLiteral("0.00"), false, true, 3.14159, QStringLiteral("3.14")},
        {3, QString(), false, false, 2.5, QStringLiteral("2.5")},
        {3, QString(), true, false, 0.0, QString()},
        {2, QStringLiteral("0.00"), true, false, 0, QString()},
        {3, QStringLiteral("0.00"), false, false, QVariant(), QString()},
        {3, QStringLiteral("0.00"), false, true, QVariant(), QStringLiteral("0.00")},
        {4, QStringLiteral("0.00"), true, true, QStringLiteral("0"), QStringLiteral("0")},
        {6, QStringLiteral("yyyy-MM-dd"), false, false, 45000.5, QStringLiteral("2023-03-15")},
    };
    for (const Case& c : cases) {
        Held<CLVTDesignMatrix> design;
        Held<CLVTMetaData> report;
        CLVTDesignCell* source = design->designCell(1, 1);
        source->setDataType(c.type);
        source->setResultDataType(c.type);
        source->cellFormat()->setFormatString(c.format);
        report->getOptions()->getOption(7)->setAsBoolean(c.zeroBlank);
        report->getOptions()->getOption(17)->setAsBoolean(c.formatNull);
        Copy copy(design.get());
        copy->setMetaData(report.get());
        CLVTExtendCell* cell = copy->extendCell(1, 1);
        if (!c.value.isValid())
            cell->value()->setNull(true);
        else if (c.type == 6)
            cell->value()->setAsDateTime(c.value.toDouble());
        else
            cell->value()->setAsVariant(c.value);
        EXPECT_EQ(cell->displayText(), c.shown) << c.type << " " << c.format.toStdString();
    }
}

TEST(ExtendCopy, ZerosShownBlankLeaveEveryOtherNumberAndTextAsFormatted)
{
    // A number cell with zeros shown blank: value, display text, format, shown.
    struct Case {
        int32_t type;
        QVariant value;
        QString text;
        QString format;
        QString shown;
    };
    const QString grouped = QStringLiteral("#,##0.0");
    // Zeros inside a figure must not blank it: 1000.0 shows "1,000.0". A zero goes blank even if
    // the format has a section of its own for it, as "0.0;-0.0;'-'" does. A null is blanked too
    // when its text reads as zero, such as "0.00", but not when it reads "1,000.0".
    const QList<Case> cases = {
        {3, 1234.5, QString(), grouped, QStringLiteral("1,234.5")},
        {3, 1000.0, QString(), grouped, QStringLiteral("1,000.0")},
        {3, -1234.5, QString(), grouped, QStringLiteral("-1,234.5")},
        {3, -5.0, QString(), QStringLiteral("0.00;'neg '0.00"), QStringLiteral("neg 5.00")},
        {3, 12.3, QString(), QStringLiteral("0.0'%'"), QStringLiteral("12.3%")},
        {3, QVariant(), QStringLiteral("neg 5.00"), QString(), QStringLiteral("neg 5.00")},
        {3, 1.0, QStringLiteral("12.3%"), QString(), QStringLiteral("12.3%")},
        {2, 0, QString(), grouped, QString()},
        {3, 0.0, QString(), grouped, QString()},
        {3, 0.0, QString(), QStringLiteral("0.0;-0.0;'-'"), QString()},
        {3, QVariant(), QStringLiteral("0"), QString(), QString()},
        {3, QVariant(), QStringLiteral("0.00"), QString(), QString()},
        {3, QVariant(), QStringLiteral("1,000.0"), QString(), QStringLiteral("1,000.0")},
        {3, QVariant(), QString(), grouped, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownWithZerosBlank(c.type, c.value, c.text, c.format), c.shown)
            << c.value.toString().toStdString() << " " << c.text.toStdString() << " " << c.format.toStdString();
    }
}

TEST(ExtendCopy, ZerosShownBlankTakeANumberThatPrintsAsZero)
{
    // What counts is the printed figure, not the stored value. 0.004 prints as 0.00 under "0.00"
    // and goes blank, while "0.00E+00" prints 4.00E-03 and keeps it.
    const QList<QVariant> values = {0.0, -0.001, 0.004, 1234.5, -5.0};
    // Per format, what each value shows; an empty text is a zero shown blank.
    const QList<QPair<QString, QStringList>> formats = {
        {QStringLiteral("0.00"), {"", "", "", "1234.50", "-5.00"}},
        {QStringLiteral("#,##0.0"), {"", "", "", "1,234.5", "-5.0"}},
        {QStringLiteral("0.0\"%\""), {"", "", "", "1234.5%", "-5.0%"}},
        {QStringLiteral("#,##0\" kg\""), {"", "", "", "1,235 kg", "-5 kg"}},
        {QStringLiteral("0.00;'neg '0.00"), {"", "", "", "1234.50", "neg 5.00"}},
        {QStringLiteral("#.00"), {"", "", "", "1234.50", "-5.00"}},
        {QStringLiteral("0.00E+00"), {"", "-1.00E-03", "4.00E-03", "1.23E+03", "-5.00E+00"}},
    };
    for (const auto& f : formats) {
        for (int i = 0; i < values.size(); ++i) {
            EXPECT_EQ(shownWithZerosBlank(3, values.at(i), QString(), f.first), f.second.at(i))
                << values.at(i).toDouble() << " " << f.first.toStdString();
        }
    }
    // A display text reads the same way: its number, not its words, tells a zero.
    for (const auto& c : {qMakePair(QStringLiteral("0 kg"), QString()), qMakePair(QStringLiteral("(0.00)"), QString()),
                          qMakePair(QStringLiteral("0.5 kg"), QStringLiteral("0.5 kg")),
                          qMakePair(QStringLiteral("no data"), QStringLiteral("no data"))})
        EXPECT_EQ(shownWithZerosBlank(3, 1.0, c.first, QString()), c.second) << c.first.toStdString();
}

TEST(ExtendCopy, ZerosShownBlankReadTheFigureNotTheZerosOfTheFormatsText)
{
    // A number cell with zeros shown blank: value (or display text without a format),
    // format, shown; an empty text is a zero shown blank.
    struct Case {
        QVariant value;
        QString text;
        QString format;
        QString shown;
    };
    // The quoted parts of these formats hold digits or brackets of their own, which must not be
    // taken for part of the figure: the 0 in "Q0 " neither blanks 5.00 nor keeps 0.001 from going
    // blank.
    const QString quarter = QStringLiteral("\"Q0 \"0.00");
    const QString batch = QStringLiteral("\"第0批 \"#,##0");
    const QString bracketed = QStringLiteral("0.00;\"(\"0.00\")\"");
    // Quoted text can mislead both ways. Under "0.00\" 10\"" the value 0.004 goes blank although
    // the text ends in 10, and under "'0'0" the value 5 stays as "05". A quoted percent sign does
    // not scale, so 0.0004 prints as 0.0 and is blanked. Display texts without a format follow the
    // same rule: "第0批 0" is a zero, "第0批 1,234" is not.
    const QList<Case> cases = {
        {5.0, QString(), quarter, QStringLiteral("Q0 5.00")},
        {0.001, QString(), quarter, QString()},
        {0.0, QString(), quarter, QString()},
        {1234.0, QString(), batch, QStringLiteral("第0批 1,234")},
        {0.4, QString(), batch, QString()},
        {5.0, QString(), QStringLiteral("'0'0"), QStringLiteral("05")},
        {0.004, QString(), QStringLiteral("0.00\" 10\""), QString()},
        {0.004, QString(), QStringLiteral("0.00E+00\" Q0\""), QStringLiteral("4.00E-03 Q0")},
        {-1e-17, QString(), QStringLiteral("0.00E-00"), QString()},
        {-5.0, QString(), bracketed, QStringLiteral("(5.00)")},
        {-0.001, QString(), bracketed, QString()},
        {-0.001, QString(), QStringLiteral("0.00"), QString()},
        {0.0004, QString(), QStringLiteral("0.0'%'"), QString()},
        {0.3, QString(), QStringLiteral("0' kg'"), QString()},
        {10.0, QString(), QStringLiteral("0"), QStringLiteral("10")},
        {0.5, QString(), QStringLiteral("0.0"), QStringLiteral("0.5")},
        {7.0, QString(), QStringLiteral("0000"), QStringLiteral("0007")},
        {1000.0, QString(), QStringLiteral("#,##0.0"), QStringLiteral("1,000.0")},
        {0.004, QString(), QStringLiteral("0.00E+00"), QStringLiteral("4.00E-03")},
        {1.0, QStringLiteral("第0批 1,234"), QString(), QStringLiteral("第0批 1,234")},
        {1.0, QStringLiteral("Q0 5.00"), QString(), QStringLiteral("Q0 5.00")},
        {1.0, QStringLiteral("第0批 0"), QString(), QString()},
        {1.0, QStringLiteral("-0.00E-01"), QString(), QString()},
        {1.0, QStringLiteral("4.00E-03"), QString(), QStringLiteral("4.00E-03")},
        {1.0, QStringLiteral("2026-01-05"), QString(), QStringLiteral("2026-01-05")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownWithZerosBlank(3, c.value, c.text, c.format), c.shown)
            << c.value.toDouble() << " " << c.text.toStdString() << " " << c.format.toStdString();
    }
    // A date, day 0 among them, is no number to blank.
    EXPECT_EQ(shownWithZerosBlank(6, 0.0, QString(), QStringLiteral("yyyy-MM-dd")), QStringLiteral("1899-12-30"));
}

TEST(ExtendCopy, PictureCellsMeasureTheirPicture)
{
    Held<CLVTDesignMatrix> design;
    CLVTDesignCell* source = design->designCell(1, 1);
    // The result type and the cell style together make this a picture cell; its neighbour with
    // result type 4 serves as the plain text cell at the end.
    source->setResultDataType(117);
    source->cellFormat()->setCellStyle(1);
    design->designCell(2, 1)->setResultDataType(4);
    Copy copy(design.get());
    CLVTExtendCell* cell = copy->extendCell(1, 1);
    copy->buildLineCellLists();
    copy->autoFitRowHeight(1);
    // With no picture yet there is nothing to measure, so the fit keeps the template's row height
    // and the cell shows an empty text.
    EXPECT_EQ(copy->getRowHeight(1), design->getRowHeight(1));
    EXPECT_EQ(cell->displayText(), QString());

    auto* picture = new CLVTImage;
    picture->setImage(QImage(150, 80, QImage::Format_RGB32));
    cell->setPicture(picture);
    copy->autoFitRowHeight(1);
    copy->autoFitColWidth(1);
    // The fitted size is the picture's pixels plus 2 on either side: 80 becomes a height of 84 and
    // 150 a width of 154.
    EXPECT_EQ(copy->getRowHeight(1), 80 + 2 + 2);
    EXPECT_EQ(copy->getColWidth(1), 150 + 2 + 2);

    // A picture text brings a picture; an empty one takes it away.
    const QString pictureText = QStringLiteral("png;a.png=iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
    cell->setFromText(pictureText);
    ASSERT_NE(cell->picture(), nullptr);
    // Turning the picture back into text must give exactly the string it was read from, name and
    // format included.
    EXPECT_EQ(cell->picture()->toString(), pictureText);
    cell->setFromText(QString());
    EXPECT_EQ(cell->picture(), nullptr);
    CLVTExtendCell* text = copy->extendCell(2, 1);
    // The cell's type decides, not the look of the text: the same kind of string in a text cell is
    // kept as words and brings no picture.
    text->setFromText(QStringLiteral("path=a.png"));
    EXPECT_EQ(text->picture(), nullptr);
    EXPECT_EQ(text->displayText(), QStringLiteral("path=a.png"));
}

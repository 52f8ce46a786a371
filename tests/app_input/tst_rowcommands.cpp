// Whole-row commands of the input table: components, deleting, numbering,
// exporting and moving rows with their split plates.
#include "InputFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QDialog>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "STKSelComponentFrm.h"
#include "STKTCInputTableCommands.h"
#include "STKTCTableChoice.h"
#include "TBLView.h"

namespace {

// Answers the questions from a script and the component dialog by ticking every
// part of its first component row.
class CommandPrompt : public RecordingPrompt
{
public:
    // Answers used up from the front, one per question. Once the list is empty a question gets its
    // default button, so {1} answers the first question with 1 and the next with the default.
    QList<int> choices;
    QStringList questions;
    QStringList saveStarts;
    QString saveName;
    bool answerComponents = true;

    // Logs the question before answering it, so a test can check both that it was asked and how
    // often.
    int choice(QWidget*, const QString&, const QString& text, const QStringList&, int defaultButton) override
    {
        questions << text;
        return choices.isEmpty() ? defaultButton : choices.takeFirst();
    }
    QString saveFileName(QWidget*, const QString&, const QString& start, const QString&) override
    {
        saveStarts << start;
        return saveName;
    }
    // The dialog is not run, so the test does not block; the ticks are set directly and 1, the
    // value of QDialog::Accepted, is returned. Other dialogs are rejected.
    int execDialog(QDialog* dialog) override
    {
        if (!answerComponents || !qobject_cast<STKSelComponentFrm*>(dialog))
            return QDialog::Rejected;
        QTableWidget* t = dialog->findChild<QTableWidget*>();
        // Column 0 is passed over, and cells that have no item or cannot be checked are left
        // alone.
        for (int c = 1; c < t->columnCount(); ++c)
            if (QTableWidgetItem* item = t->item(0, c))
                if (item->flags() & Qt::ItemIsUserCheckable)
                    item->setCheckState(Qt::Checked);
        return 1;
    }
};

}

class RowCommands : public InputTest
{
protected:
    // The base set-up comes first because the commands are built on its rows. From here on
    // messages land in answers, not in the fixture's own prompt.
    void SetUp() override
    {
        InputTest::SetUp();
        STKTCPrompt::setInstance(&answers);
        commands.reset(new STKTCInputTableCommands(rows.get()));
    }
    // The name serves as both the kind and the Name of the row. A pid above 0 makes it a split
    // plate of that row, and a record in of moves it to that element; the default one is null and
    // leaves the element as addDetail set it.
    TBLRecord detail(const QString& name, int pid = 0, const TBLRecord& of = TBLRecord())
    {
        const TBLRecord r = addDetail(name);
        r.setAsString("Name", name);
        r.setAsInteger("pID", pid);
        if (of)
            r.setAsInteger("ElementID", of.id());
        return r;
    }
    QStringList order() const
    {
        QStringList out;
        const TBLTable t = table("Detail");
        for (int i = 0; i < t.recordCount(); ++i)
            out << t.record(i).asString("Name");
        return out;
    }
    // Shows the two move buttons as text: "-D" means that just moving down is possible, "--" that
    // neither is.
    QString buttons()
    {
        bool up = false, down = false;
        commands->moveButtonState(up, down);
        return QStringLiteral("%1%2").arg(up ? "U" : "-", down ? "D" : "-");
    }

    CommandPrompt answers;
    std::unique_ptr<STKTCInputTableCommands> commands;
};

TEST_F(RowCommands, DetailsMoveWithTheirSplitPlates)
{
    const TBLRecord a = detail("a");
    const TBLRecord h = detail("H");
    detail("h1", h.id());
    detail("h2", h.id());
    detail("h3", h.id());
    const TBLRecord b = detail("b");
    select(a);
    EXPECT_EQ(buttons(), "-D");
    EXPECT_TRUE(commands->moveUp().isEmpty()) << "the first detail stays";
    select(b);
    EXPECT_EQ(buttons(), "U-");
    // The map gives, by record id, how many places a row moved: b goes from index 5 to 1, past H
    // and h1 to h3, which makes 4. An empty map means that nothing moved.
    const QMap<int, int> offsets = commands->moveUp();
    EXPECT_EQ(offsets.value(b.id()), 4) << "over the section and its three plates";
    EXPECT_EQ(order(), (QStringList{"a", "b", "H", "h1", "h2", "h3"}));
    EXPECT_TRUE(project->isModified());

    // One plate selected moves its whole group.
    select(table("Detail").createView("Name = 'h2'").record(0));
    EXPECT_EQ(buttons(), "U-");
    commands->moveUp();
    EXPECT_EQ(order(), (QStringList{"a", "H", "h1", "h2", "h3", "b"}));
    EXPECT_EQ(buttons(), "UD");
    select(h);
    commands->moveDown();
    EXPECT_EQ(order(), (QStringList{"a", "b", "H", "h1", "h2", "h3"}));
    EXPECT_TRUE(commands->moveDown().isEmpty()) << "the end of the table";
}

TEST_F(RowCommands, MixedOrForeignSelectionsDoNotMove)
{
    const TBLRecord a = detail("a");
    const TBLRecord other = table("Element").newRecord();
    other.setAsInteger("FloorID", 1);
    other.setAsInteger("ElementType", 1);
    table("Element").append(other);
    // b belongs to another element than a, so the two have no common list to move in.
    const TBLRecord b = detail("b", 0, other);
    rows->setSelectedRecords({a, b});
    EXPECT_EQ(buttons(), "--");
    rows->setSelectedRecords({a, element});
    EXPECT_EQ(commands->getSelectionType(), -1);
    EXPECT_EQ(buttons(), "--");
    EXPECT_TRUE(commands->moveUp().isEmpty());

    // Elements move among those of the floor and type; the last one stays.
    select(other);
    EXPECT_EQ(buttons(), "U-");
    EXPECT_TRUE(commands->moveDown().isEmpty());
    commands->moveUp();
    EXPECT_EQ(table("Element").record(0).id(), other.id());
    const TBLRecord lone = table("Element").newRecord();
    lone.setAsInteger("FloorID", 2);
    lone.setAsInteger("ElementType", 1);
    table("Element").append(lone);
    select(lone);
    // The choice has to name the floor of the selected element, since neighbours are looked for
    // within floor and type. The other two elements are then no neighbours and lone keeps index 2.
    rows->choice().setFloor(2);
    EXPECT_TRUE(commands->moveUp().isEmpty()) << "no neighbour of its floor and type";
    EXPECT_EQ(lone.index(), 2);
}

TEST_F(RowCommands, DeleteBroadcastsAndAsksForElements)
{
    rows->setSelectedRecords({});
    commands->deleteRows();
    EXPECT_EQ(prompt.messages, QStringList()) ;
    EXPECT_EQ(answers.messages, QStringList{"请选择删除行"});
    const TBLRecord a = detail("a");
    // Dropped so that the indexes below count from this delete and not from the set-up.
    mainForm->notices.clear();
    select(a);
    commands->deleteRows();
    EXPECT_TRUE(answers.questions.isEmpty());
    ASSERT_EQ(mainForm->notices.size(), 3);
    // The detail rows in one broadcast: their elements and themselves as two lists.
    EXPECT_EQ(mainForm->notices[0].code, StateDetailsDeleted);
    EXPECT_EQ(mainForm->notices[0].value1.toList(), QVariantList{element.id()});
    EXPECT_EQ(mainForm->notices[0].value2.toList(), QVariantList{a.id()});
    EXPECT_EQ(mainForm->notices[1].code, 5);
    EXPECT_EQ(mainForm->notices[2].code, 7);

    mainForm->notices.clear();
    // Deleting just sends notices here and nothing in this fixture carries them out, so a is still
    // in the table and can be selected again.
    rows->setSelectedRecords({element, a});
    // 1 cancels the first call. The second finds the list empty, takes the default button and goes
    // through, details being reported before the element.
    answers.choices = {1};
    commands->deleteRows();
    EXPECT_EQ(answers.questions, QStringList{"选择行中包含零件，是否删除"});
    EXPECT_TRUE(mainForm->notices.isEmpty()) << "cancelled";
    commands->deleteRows();
    QList<int> codes;
    for (const auto& n : mainForm->notices)
        codes << n.code;
    EXPECT_EQ(codes, (QList<int>{StateDetailsDeleted, 8, 5, 7}));
    EXPECT_EQ(mainForm->notices[1].value2.toInt(), element.id());
}

// Escape on the program's own box answers 取消: a Return or Escape meant for a
// cell does not number every row of the project.
TEST_F(RowCommands, EscapeOnTheNumberingQuestionNumbersNothing)
{
    detail("a");
    // Without an instance the real message box opens, which is what this test is about.
    STKTCPrompt::setInstance(nullptr);
    QString asked;
    QTimer escape;
    // autoNumber() blocks in the box's own event loop, so the key has to come from a timer. Ticks
    // that find no message box open do nothing, and the text is read before Escape closes the box.
    QObject::connect(&escape, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = box->text();
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    escape.start(10);
    commands->autoNumber();
    // Put back before the checks, so that later prompts reach the recorder again.
    STKTCPrompt::setInstance(&answers);
    EXPECT_EQ(asked, "是否自动编号");
    EXPECT_EQ(table("Detail").record(0).asString("Code"), "");
}

TEST_F(RowCommands, AutoNumberAndExport)
{
    const TBLRecord other = table("Element").newRecord();
    other.setAsInteger("FloorID", 2);
    table("Element").append(other);
    detail("a");
    detail("b", 0, other);
    detail("c");
    answers.choices = {1};
    commands->autoNumber();
    EXPECT_EQ(table("Detail").record(0).asString("Code"), "");
    commands->autoNumber();
    EXPECT_EQ(answers.questions, (QStringList{"是否自动编号", "是否自动编号"}));
    const TBLTable t = table("Detail");
    // Numbers run through the whole table in row order, 1, 2, 3, without starting again at b,
    // which belongs to an element on another floor.
    for (int i = 0; i < t.recordCount(); ++i)
        EXPECT_EQ(t.record(i).asString("Code"), QString::number(i + 1));

    const QString bill = program.path() + "/bill.xls";
    // No file name has been set yet, which stands for a cancelled save dialog; the suggested name
    // is recorded all the same.
    commands->exportToExcel();
    EXPECT_FALSE(QFile::exists(bill)) << "cancelled";
    ASSERT_EQ(answers.saveStarts.size(), 1);
    EXPECT_TRUE(answers.saveStarts[0].endsWith("/STKT/_明细表")) << answers.saveStarts[0].toStdString();
    answers.saveName = bill;
    commands->exportToExcel();
    EXPECT_TRUE(QFile::exists(bill));
    EXPECT_EQ(answers.messages.last(), "导出表到:" + bill);
    const auto columns = STKTCInputTableCommands::billColumns();
    ASSERT_EQ(columns.size(), 21);
    EXPECT_EQ(columns.first(), qMakePair(QString("ElementTypeName"), QString("构件类型")));
    EXPECT_EQ(columns.at(10), qMakePair(QString("SumWeight"), QString("总重(kg)")));
    EXPECT_EQ(columns.last(), qMakePair(QString("FireproofPaint"), QString("防火涂料")));
}

TEST_F(RowCommands, PartNamesAreMadeUnique)
{
    detail("腹板");
    detail("腹板2");
    table("Detail").record(1).setAsString("Part", "腹板");
    QMap<int, QString> kinds{{0, "腹板"}};
    QMap<int, QStringList> names{{0, {"腹板"}}};
    commands->makeUniquePartNames(element.id(), kinds, names);
    EXPECT_EQ(names.value(0), QStringList{"腹板3"});
    // Two strings begin with "ab" and the result is 3, one more than the matches. That makes it
    // the next free suffix, as with 腹板3 after the two rows above.
    EXPECT_EQ(STKTCInputTableCommands::countPrefixMatches({"ab", "abc", "b"}, "ab"), 3);
}

TEST_F(RowCommands, ComponentsAreInsertedBeforeTheSelectedRow)
{
    rows->setSelectedRecords({});
    commands->addComponent();
    // takeFirst() removes each refusal once it is checked, so the list is empty again when the
    // successful insert is tested.
    EXPECT_EQ(answers.messages.takeFirst(), "请选择插入位置");
    const TBLRecord a = detail("a");
    const TBLRecord plate = detail("p", a.id());
    rows->setSelectedRecords({a, plate});
    commands->addComponent();
    EXPECT_EQ(answers.messages.takeFirst(), "只能选择单行进行添加");
    select(element);
    commands->addComponent();
    EXPECT_EQ(answers.messages.takeFirst(), "抱歉！构件行不允许添加");
    select(plate);
    commands->addComponent();
    EXPECT_EQ(answers.messages.takeFirst(), "抱歉！焊接型钢及拆分的钢板处不允许添加！");

    select(a);
    const int before = table("Detail").recordCount();
    commands->addComponent();
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join(',').toStdString();
    const int added = table("Detail").recordCount() - before;
    // Must stop the test at 0: a would still be at index 0, and the check on its index would hold
    // with nothing inserted.
    ASSERT_GT(added, 0);
    EXPECT_EQ(a.index(), added) << "the new rows stand before the selected one";
    const TBLRecord first = table("Detail").record(0);
    EXPECT_EQ(first.asInteger("ElementID"), element.id());
    EXPECT_FALSE(first.asString("Meterial").isEmpty());
    EXPECT_EQ(mainForm->notices.last().code, 7);
}

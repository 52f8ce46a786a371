/*
 * Builds a fresh project in temporary folders for each input test and offers helpers that add
 * records, type into cells and read results back. SetUp() copies the data files, points the
 * application at the copies, installs the recording prompt, and then creates the main form, the
 * project, one element and the row handler, in that order because the later objects use the
 * earlier ones. TearDown() releases them in reverse. Tests reach the data through table() and
 * sysTable(), and see dialogs and status texts as recorded strings.
 */
#include "InputFixture.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTextBrowser>

#include "STKTCAppFolders.h"
#include "STKTCProject.h"
#include "STKTCTableChoice.h"
#include "STKTInputColumns.h"
#include "TBLModel.h"
#include "TBLView.h"

// Records the dialog instead of running it. The entry is the class name, a colon, and the label
// texts joined by bars, followed by the first four characters of each text browser. Without an
// answer callback, the dialog counts as rejected.
int RecordingPrompt::execDialog(QDialog* dialog)
{
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    for (QTextBrowser* browser : dialog->findChildren<QTextBrowser*>())
        texts << browser->toPlainText().left(4);
    dialogs << dialog->metaObject()->className() + QStringLiteral(": ") + texts.join(QLatin1Char('|'));
    return answer ? answer(dialog) : int(QDialog::Rejected);
}

// Ignores its argument and adds a single row to the element of the first selected record; with no
// selection it adds nothing and leaves the counter alone.
void TestRows::addRow(int)
{
    const QList<TBLRecord> selected = getSelectedRecords();
    if (selected.isEmpty())
        return;
    const TBLTable details = detailTable();
    const TBLRecord row = details.newRecord();
    row.setAsInteger(QStringLiteral("ElementID"), selected.first().asInteger(QStringLiteral("ElementID")));
    row.setAsInteger(QStringLiteral("pID"), 0);
    details.append(row);
    ++addedRows;
}

void InputTest::SetUp()
{
    qputenv("TBLEngine", TBLENGINE_LIBRARY);
    ASSERT_TRUE(program.isValid() && documents.isValid());
    const QDir content(QStringLiteral(STKT_CONTENT_DIR));
    // QFile::copy() does not create folders, so the one for report/Report.tbl has to exist first.
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("report")));
    for (const char* file : {"ProjData.tbl", "SysInfo.tbl", "UserInfo.tbl", "report/Report.tbl", "Detail.tbf",
                             "SizePrompt.txt"})
        ASSERT_TRUE(QFile::copy(content.filePath(QString::fromLatin1(file)),
                                program.path() + u'/' + QString::fromLatin1(file)))
            << file;
    // The folders and the prompt are set before the project is created, so newProj() works on the
    // copies and its questions go to the recorder.
    STKTCAppFolders::setProgramFolder(program.path());
    STKTCAppFolders::setDocumentsFolder(documents.path() + QStringLiteral("/Documents"));
    STKTCPrompt::setInstance(&prompt);
    mainForm.reset(new STKTCRecordingMainForm());
    project.reset(new STKTCProject(mainForm.get()));
    mainForm->setProject(project.get());
    project->newProj();
    ASSERT_TRUE(project->isLoaded());

    addElement();

    rows.reset(new TestRows(mainForm.get()));
    rows->choice().set(1, 1);
    calc = rows->dataManager();
}

void InputTest::addElement()
{
    element = newElement(1, QStringLiteral("GZ-1"), 1);
}

void InputTest::TearDown()
{
    // The row handler and the project were both built with a pointer to the main form, so they go
    // first. The prompt is detached after them, because it is a fixture member that the
    // application must not keep once the fixture is gone.
    rows.reset();
    project.reset();
    mainForm.reset();
    STKTCPrompt::setInstance(nullptr);
    STKTCAppFolders::reset();
}

TBLTable InputTest::table(const QString& name) const
{
    return project->getProjectModel().findTable(name, QStringLiteral("DB"));
}

TBLTable InputTest::sysTable(const QString& name) const
{
    return project->getSysInfoModel().findTable(name, QStringLiteral("DB"));
}

TBLRecord InputTest::addDetail(const QString& typeName)
{
    const TBLTable details = table(QStringLiteral("Detail"));
    const TBLRecord row = details.newRecord();
    row.setAsInteger(QStringLiteral("ElementID"), element.id());
    row.setAsInteger(QStringLiteral("pID"), 0);
    row.setAsString(QStringLiteral("DetailTypeName"), typeName);
    row.setAsString(QStringLiteral("Part"), typeName);
    details.append(row);
    select(row);
    return row;
}

TBLRecord InputTest::newElement(int floorId, const QString& name, int count)
{
    const TBLTable elements = table(QStringLiteral("Element"));
    const TBLRecord e = elements.newRecord();
    e.setAsInteger(QStringLiteral("FloorID"), floorId);
    e.setAsInteger(QStringLiteral("ElementType"), 1);
    e.setAsString(QStringLiteral("ElementTypeName"), QStringLiteral("钢柱"));
    e.setAsString(QStringLiteral("Name"), name);
    e.setAsInteger(QStringLiteral("Count"), count);
    elements.append(e);
    return e;
}

// The record is appended before its fields are set, so the values are written to a row already in
// the table.
TBLRecord InputTest::addCustomSection(const QString& norm, double weightPerM, double areaPerM)
{
    const TBLTable custom = table(QStringLiteral("CustomHotRolledSection"));
    const TBLRecord section = custom.newRecord();
    custom.append(section);
    section.setAsString(QStringLiteral("Norm"), norm);
    section.setAsFloat(QStringLiteral("WeightPerM"), weightPerM);
    section.setAsFloat(QStringLiteral("AreaOfPerMeter"), areaPerM);
    return section;
}

// Plays one cell edit in a fixed order: select the row, commit the text, write the field, close
// the cell. Commit and close get the text as typed, while the field gets it with blanks
// simplified, so "  12  " is stored as 12.
void InputTest::type(const TBLRecord& rec, int column, const QString& text)
{
    select(rec);
    rows->setCurrentColumn(column);
    ASSERT_TRUE(rows->commitDetailCell(rec, column, text)) << text.toStdString();
    QString value = text.simplified();
    switch (column) {
    case InputColumn::Size:
        rec.setAsString(QStringLiteral("Size"), value);
        break;
    case InputColumn::Length:
        STKTCInputTableRows::evaluateFormula(value);
        rec.setAsFloat(QStringLiteral("Length"), value.toDouble());
        break;
    case InputColumn::Count:
        STKTCInputTableRows::evaluateFormula(value);
        // toInt() gives 0 for text that is not a whole number, such as 2.5.
        rec.setAsInteger(QStringLiteral("Count"), value.toInt());
        break;
    default:
        break;
    }
    rows->closeDetailCell(rec, column, text);
}

QString InputTest::display(const TBLRecord& rec, const QString& field) const
{
    if (rec.isNull(field))
        return QString();
    QString text = QString::number(rec.asFloat(field), 'f', 3);
    // The three fixed decimals guarantee a point, which stops this loop before it reaches zeros of
    // the whole part: 12.500 becomes 12.5, and 100.000 becomes "100." and then 100.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString InputTest::lastStatus() const
{
    // Searches from the newest call backwards. The prefix is 14 characters long with its blank, so
    // mid(14) leaves just the text; an empty result can mean an empty status or none at all.
    for (int i = mainForm->calls.size() - 1; i >= 0; --i)
        if (mainForm->calls.at(i).startsWith(QStringLiteral("setStatusText ")))
            return mainForm->calls.at(i).mid(14);
    return QString();
}

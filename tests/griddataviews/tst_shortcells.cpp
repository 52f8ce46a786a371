// The short path of a cell's text against the general one, cell by cell, over
// the grid settings the program ships and the test settings: every kind of
// cell setting they hold (plain fields, formats, zero for empty, display
// expressions, references, rules, header and total rows) shows the same text
// whichever path reads it.

#include "LiveGridFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TBLEngineRoot.h"
#include "TBLGridDataSource.h"
#include "TBLModel.h"

using namespace griddata_test;

namespace {

// A data source of its own class reads every cell through the general path.
class GeneralPathSource : public TBLGridDataSource
{
};

// Both sources opened on file over views made alike, in the table settings' order.
struct TwoSources {
    TBLGridDataSource shortPath;
    GeneralPathSource general;

    void open(const QString& file, const QVector<TBLTable>& tables)
    {
        for (TBLGridDataSource* source : {static_cast<TBLGridDataSource*>(&shortPath), static_cast<TBLGridDataSource*>(&general)}) {
            source->loadGridSetting(file);
            QVector<TBLView> views;
            for (const TBLTable& t : tables)
                views << t.createView(QString());
            source->assignViews(views);
            source->setActive(true);
        }
    }
};

QVector<TBLCustomRowNode*> rowsOf(TBLCustomRowNode* parent)
{
    QVector<TBLCustomRowNode*> rows;
    for (TBLCustomRowNode* child : parent->children())
        rows << child << rowsOf(child);
    return rows;
}

// Every cell of every row, read twice through each (the second read finds the
// slots the first one made).
void expectSameTexts(TwoSources& s)
{
    const QVector<TBLCustomRowNode*> rows = rowsOf(s.shortPath.rootNode());
    const QVector<TBLCustomRowNode*> general = rowsOf(s.general.rootNode());
    ASSERT_EQ(rows.count(), general.count());
    ASSERT_GT(rows.count(), 1);
    for (int r = 0; r < rows.count(); ++r) {
        const TBLRecord record = rows.at(r)->record();
        ASSERT_EQ(rows.at(r)->kind(), general.at(r)->kind()) << "row " << r;
        ASSERT_EQ(record.isNull() ? -1 : record.id(), general.at(r)->record().isNull() ? -1 : general.at(r)->record().id())
            << "row " << r;
        for (int round = 0; round < 2; ++round)
            for (int c = -1; c <= s.shortPath.colCount(); ++c) {
                TBLCustomRowNode* node = rows.at(r);
                TBLCustomRowNode* other = general.at(r);
                const QVariant read = s.shortPath.displayData(node->parent(), node->position(), c);
                const QVariant expected = s.general.displayData(other->parent(), other->position(), c);
                EXPECT_EQ(read, expected) << "row " << r << " column " << c;
                EXPECT_EQ(read.userType(), expected.userType()) << "row " << r << " column " << c;
            }
    }
}

// Values for every data field after the key: a text, a whole number or a
// fraction by the field's type, every third field of a record left empty and
// every fifth number zero, so that formats meet values, zeros and nulls.
void fill(const TBLRecord& record, int seed)
{
    const TBLFieldSchemas fields = record.table().tableSchema().fieldSchemas();
    for (int i = 1; i < fields.count(); ++i) {
        const TBLFieldSchema field = fields.at(i);
        if (field.fieldType() != tbl::FieldData || field.fieldName().endsWith(QLatin1String("ID"))
            || (i + seed) % 3 == 0)
            continue;
        const int n = (i + seed) % 5 == 0 ? 0 : i + seed;
        switch (field.dataType()) {
        case tbl::DataText:
        case tbl::DataMemo:
            record.setAsString(field.fieldName(), QStringLiteral("t%1").arg(n));
            break;
        case tbl::DataDouble:
        case tbl::DataFloat:
            record.setAsFloat(field.fieldName(), n * 1.125);
            break;
        case tbl::DataInt32:
        case tbl::DataInt16:
        case tbl::DataInt8:
        case tbl::DataInt64:
            record.setAsInteger(field.fieldName(), n);
            break;
        default:
            break;
        }
    }
}

} // namespace

// The detail input's grid as built into the program folder, over a project
// made from the shipped template: elements with their detail rows.
TEST(ShortCellPath, ShowsTheGeneralPathsTextsForTheShippedDetailGrid)
{
    const QString content = QStringLiteral(STKT_CONTENT_DIR);
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("new.stkt"));
    ASSERT_TRUE(QFile::copy(content + QStringLiteral("/ProjData.tbl"), project));
    const TBLModel model = testEngine().createModel(tbl::ModelProject);
    ASSERT_EQ(TBLModelStorage(model).loadFromFile(project, 0, 0), tbl::Loaded);
    const TBLTable element = model.findTable(QStringLiteral("Element"), QStringLiteral("DB"));
    const TBLTable detail = model.findTable(QStringLiteral("Detail"), QStringLiteral("DB"));
    ASSERT_FALSE(element.isNull());
    ASSERT_FALSE(detail.isNull());
    try {
        for (int e = 0; e < 3; ++e) {
            const TBLRecord er = element.newRecord();
            fill(er, e);
            element.append(er);
            for (int k = 0; k < 3; ++k) {
                const TBLRecord dr = detail.newRecord();
                fill(dr, 3 * e + k);
                dr.setAsInteger(QStringLiteral("ElementID"), er.id());
                detail.append(dr);
            }
        }
        TwoSources s;
        s.open(content + QStringLiteral("/Detail.tbf"), {element, detail});
        expectSameTexts(s);
    } catch (const TBXException& e) {
        FAIL() << e.message().toStdString();
    }
}

// The test settings over the live grid's table: formats, a formula column, a
// visible rule, header and total rows, and rows of a second table whose fields
// sit at other positions under the same names.
TEST(ShortCellPath, ShowsTheGeneralPathsTextsForTheTestGrids)
{
    for (const char* file : {"Live.tbf", "Detail.tbf", "TwoTables.tbf"}) {
        SCOPED_TRACE(file);
        LiveGrid grid;
        grid.rec(2).clearValue(QStringLiteral("Amount"), 1);
        grid.rec(3).setAsInteger(QStringLiteral("Qty"), 9);
        QVector<TBLTable> tables{grid.detail};
        if (QByteArray(file) == "TwoTables.tbf") {
            const TBLTable part = grid.addPartTable();
            for (int i = 0; i < 3; ++i) {
                const TBLRecord r = part.newRecord();
                fill(r, i);
                part.append(r);
            }
            tables << part;
        }
        try {
            TwoSources s;
            s.open(QLatin1String(GRIDDATA_TEST_DATA "/") + QLatin1String(file), tables);
            expectSameTexts(s);
        } catch (const TBXException& e) {
            FAIL() << e.message().toStdString();
        }
    }
}

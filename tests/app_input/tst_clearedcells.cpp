// A length or size taken out of a row: the row, its split plates and its
// element weigh what the row without the value weighs, and one undo brings the
// value and every figure back.
#include "WidgetFixture.h"

#include "STKTCCommandLog.h"
#include "STKTInputColumns.h"

namespace {

using namespace InputColumn;

enum class Clearing { DeleteKey, EmptiedEditor };

struct ClearCase
{
    const char* name;
    const char* part;  // the row's 零件类型
    const char* size;
    const char* length;  // null: a ball, which has none
    int column;
};

}

class ClearedCells : public WidgetTest
{
protected:
    // Every figure of the row, its split plates and its element, as text.
    QStringList figures(const TBLRecord& rec) const
    {
        QStringList out;
        auto add = [&](const TBLRecord& r) {
            QStringList fields;
            for (const char* f : {"Size", "Length", "Count", "Weight", "SumWeight", "Area", "SumArea", "KmPerM"})
                fields << QString::fromLatin1(f) + u'=' + r.asString(QString::fromLatin1(f));
            out << fields.join(u' ');
        };
        add(rec);
        const TBLView plates = table("Detail").createView(QStringLiteral("pID = %1").arg(rec.id()));
        for (int i = 0; i < plates.recordCount(); ++i)
            add(plates.record(i));
        out << QStringLiteral("element %1 %2").arg(element.asString("SumWeight"), element.asString("SumArea"));
        return out;
    }
    double plateSum(const TBLRecord& rec, const char* field) const
    {
        double sum = 0;
        const TBLView plates = table("Detail").createView(QStringLiteral("pID = %1").arg(rec.id()));
        for (int i = 0; i < plates.recordCount(); ++i)
            sum += plates.record(i).asFloat(field);
        return sum;
    }
    int plateCount(const TBLRecord& rec) const
    {
        return table("Detail").createView(QStringLiteral("pID = %1").arg(rec.id())).recordCount();
    }
    void clear(const TBLRecord& rec, int column, Clearing how)
    {
        const QModelIndex index = grid()->indexOfRecord(rec, column);
        ASSERT_TRUE(index.isValid());
        grid()->setCurrentIndex(index);
        grid()->setFocus();
        if (how == Clearing::DeleteKey) {
            QTest::keyClick(grid(), Qt::Key_Delete);
        } else {
            QTest::keyClick(grid(), Qt::Key_F2);
            auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(line, nullptr);
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(line, Qt::Key_Backspace);
            ASSERT_EQ(line->text(), QString());
            QTest::keyClick(line, Qt::Key_Return);
        }
        QApplication::processEvents();
    }
    bool canUndo() const { return STKTCCommandLog::instance(project->getProjectModel(), false)->canUndo(); }
};

class ClearedCellTest : public ClearedCells, public ::testing::WithParamInterface<std::tuple<ClearCase, Clearing>>
{
};

// Each family of row, its length or size cleared by Delete or by an emptied
// editor: no weight and no area left on the row, its split plates or its
// element; one undo gives back every figure, one redo takes them again.
TEST_P(ClearedCellTest, AClearedValueLeavesNoFigureAndIsOneUndoStep)
{
    const auto& [c, how] = GetParam();
    element.setAsInteger("Count", 1);
    addCustomSection("ZDY100", 10, 0.4);
    const TBLRecord rec = addDetail(QString::fromUtf8(c.part));
    mainForm->notifyStateListeners(5, 1, 1);
    ASSERT_TRUE(typeInGrid(rec, Size, QString::fromUtf8(c.size)));
    if (c.length)
        ASSERT_TRUE(typeInGrid(rec, Length, QString::fromLatin1(c.length)));
    ASSERT_TRUE(typeInGrid(rec, Count, "1"));
    ASSERT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
    const bool welded = plateCount(rec) > 0;
    ASSERT_GT(rec.asFloat("SumWeight") + plateSum(rec, "SumWeight"), 0);
    ASSERT_GT(element.asFloat("SumWeight"), 0);
    const QStringList typed = figures(rec);

    ASSERT_NO_FATAL_FAILURE(clear(rec, c.column, how));
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
    EXPECT_EQ(rec.asString(c.column == Size ? "Size" : "Length"), QString());
    EXPECT_EQ(rec.asFloat("SumWeight"), 0);
    EXPECT_EQ(rec.asFloat("SumArea"), 0);
    EXPECT_EQ(rec.asFloat("Weight"), 0);
    EXPECT_EQ(rec.asFloat("Area"), 0);
    EXPECT_EQ(plateSum(rec, "SumWeight"), 0);
    EXPECT_EQ(plateSum(rec, "SumArea"), 0);
    // A welded section without its size keeps no plates split from it.
    if (welded && c.column == Size)
        EXPECT_EQ(plateCount(rec), 0);
    EXPECT_EQ(element.asFloat("SumWeight"), 0);
    EXPECT_EQ(element.asFloat("SumArea"), 0);
    const QStringList cleared = figures(rec);

    ASSERT_TRUE(canUndo());
    project->undo();
    QApplication::processEvents();
    EXPECT_EQ(figures(rec), typed);
    project->redo();
    QApplication::processEvents();
    EXPECT_EQ(figures(rec), cleared);
}

INSTANTIATE_TEST_SUITE_P(
    Families, ClearedCellTest,
    ::testing::Combine(::testing::Values(ClearCase{"PlateLength", "底板", "10*200", "1000", Length},
                                         ClearCase{"PlateSize", "底板", "10*200", "1000", Size},
                                         ClearCase{"RolledLength", "柱身", "HW200*200", "6000", Length},
                                         ClearCase{"RolledSize", "柱身", "HW200*200", "6000", Size},
                                         ClearCase{"WeldedLength", "柱身", "H300*150*6*8*10", "2000", Length},
                                         ClearCase{"WeldedSize", "柱身", "H300*150*6*8*10", "2000", Size},
                                         ClearCase{"BallSize", "柱身", "WS200*10", nullptr, Size},
                                         ClearCase{"UserDefinedLength", "柱身", "ZDY100", "1500", Length},
                                         ClearCase{"UserDefinedSize", "柱身", "ZDY100", "1500", Size}),
                       ::testing::Values(Clearing::DeleteKey, Clearing::EmptiedEditor)),
    [](const ::testing::TestParamInfo<std::tuple<ClearCase, Clearing>>& info) {
        return std::string(std::get<0>(info.param).name)
               + (std::get<1>(info.param) == Clearing::DeleteKey ? "ByDelete" : "ByEditor");
    });

// A unit weight the user typed where size and length give none (a connector's)
// outlives its row's length taken out and typed again: what the emptied cell
// gave goes, the typed weight stays. Where the size and
// length give the weight again (a rolled section, a plate), they do. Each
// clearing and retyping is one undo step.
TEST_F(ClearedCells, ATypedUnitWeightOutlivesAnEmptiedLength)
{
    const struct {
        const char* name;
        const char* part;
        const char* size;
        int column;
        Clearing how;
        const char* weight;  // typed
        // Unit weight and weight with the cell emptied, then typed again (L 300, × 2).
        double clearedUnit, clearedSum, retypedUnit, retypedSum;
    } cases[] = {
        {"turnbuckle", "花篮螺栓", "M20", Length, Clearing::DeleteKey, "1.5", 1.5, 3, 1.5, 3},
        {"bolt", "螺栓", "M24", Length, Clearing::EmptiedEditor, "0.62", 0.62, 1.24, 0.62, 1.24},
        {"stud", "栓钉", "19", Length, Clearing::DeleteKey, "0.338", 0.338, 0.676, 0.338, 0.676},
        {"coupler", "钢筋连接器", "TD25", Length, Clearing::DeleteKey, "0.45", 0.45, 0.9, 0.45, 0.9},
        {"pin", "销钉", "XD30", Length, Clearing::EmptiedEditor, "0.8", 0.8, 1.6, 0.8, 1.6},
        // HW200*200: 49.9 kg/m × 0.3 m.
        {"rolled section", "柱身", "HW200*200", Length, Clearing::DeleteKey, "60", 0, 0, 14.97, 29.94},
        // 10 × 200 × 300 × 7.85e-6.
        {"plate", "底板", "10*200", Length, Clearing::DeleteKey, "5", 0, 0, 4.71, 9.42},
    };
    element.setAsInteger("Count", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TBLRecord rec = addDetail(QString::fromUtf8(c.part));
        mainForm->notifyStateListeners(5, 1, 1);
        ASSERT_TRUE(typeInGrid(rec, Size, QString::fromUtf8(c.size)));
        ASSERT_TRUE(typeInGrid(rec, Length, "300"));
        ASSERT_TRUE(typeInGrid(rec, Count, "2"));
        ASSERT_TRUE(typeInGrid(rec, Weight, QString::fromLatin1(c.weight)));
        const double typed = QString::fromLatin1(c.weight).toDouble();
        ASSERT_NEAR(rec.asFloat("Weight"), typed, 1e-6);
        ASSERT_NEAR(rec.asFloat("SumWeight"), 2 * typed, 1e-6);
        const double others = element.asFloat("SumWeight") - rec.asFloat("SumWeight");
        const QStringList before = figures(rec);

        ASSERT_NO_FATAL_FAILURE(clear(rec, c.column, c.how));
        EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
        EXPECT_NEAR(rec.asFloat("Weight"), c.clearedUnit, 1e-6);
        EXPECT_NEAR(rec.asFloat("SumWeight"), c.clearedSum, 1e-6);
        EXPECT_NEAR(element.asFloat("SumWeight"), others + c.clearedSum, 1e-4);
        const QStringList cleared = figures(rec);

        ASSERT_TRUE(typeInGrid(rec, c.column, c.column == Length ? "300" : "2"));
        EXPECT_NEAR(rec.asFloat("Weight"), c.retypedUnit, 1e-4);
        EXPECT_NEAR(rec.asFloat("SumWeight"), c.retypedSum, 1e-4);
        EXPECT_NEAR(element.asFloat("SumWeight"), others + c.retypedSum, 1e-3);
        // A kept weight still reads as typed: its formula stays beside it.
        EXPECT_EQ(rec.asString("WeightFormula").isEmpty(), c.clearedUnit == 0);

        project->undo();
        QApplication::processEvents();
        EXPECT_EQ(figures(rec), cleared);
        project->undo();
        QApplication::processEvents();
        EXPECT_EQ(figures(rec), before);
        project->redo();
        QApplication::processEvents();
        EXPECT_EQ(figures(rec), cleared);
    }
}

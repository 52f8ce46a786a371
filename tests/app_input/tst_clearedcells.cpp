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

class ClearedCellTest : public WidgetTest, public ::testing::WithParamInterface<std::tuple<ClearCase, Clearing>>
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

// Every row of the engine-bound grid stands at its setting's height, whether it
// has been on screen or not.
#include "LiveGridFixture.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>

#include "TBLGridDataSourceModel.h"
#include "TBLRowNode.h"
#include "TBLTableView.h"

using namespace griddata_test;

namespace {

// The fixture is filled to 306 records by adding 300, far more than a 320 px window can show, so
// after two page downs some rows have been on screen and many have not.
TEST(RowHeightTest, EveryRowHasTheSettingsHeightAfterTwoPageDowns)
{
    LiveGrid grid;
    for (int i = 0; i < 300; ++i)
        EngineModel::add(grid.detail, QStringLiteral("row %1").arg(i));
    TBLGridDataSourceModel model;
    auto* source = dynamic_cast<TBLGridDataSource*>(model.dataSource());
    try {
        // Opening can throw, and FAIL() ends the test there, before a view is bound to a source
        // that did not open.
        grid.open(*source);
    } catch (const TBXException& e) {
        FAIL() << e.message().toStdString();
    }
    TBLTableView view;
    view.resize(640, 320);
    view.setModel(&model);
    view.show();
    QApplication::processEvents();
    for (int i = 0; i < 2; ++i) {
        view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QApplication::processEvents();
    }
    // A value of 0 would mean that the page downs moved nothing and that no row had scrolled.
    ASSERT_GT(view.verticalScrollBar()->value(), 0);
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
    ASSERT_TRUE(view.grab().save(QStringLiteral(STKT_BUILD_DIR "/screenshots/tblTableView_rowheights.png")));

    // Live.tbf: record rows 20 px, the total row 26 px.
    const int rows = view.model()->rowCount();
    ASSERT_GE(rows, 306);
    int records = 0;
    for (int r = 0; r < rows; ++r) {
        // View row r is looked up as the root's child r, which fits this grid because its rows are
        // not nested.
        const TBLCustomRowNode* node = source->rootNode()->child(r);
        ASSERT_TRUE(node);
        SCOPED_TRACE(r);
        EXPECT_EQ(view.rowHeight(r), node->isTotalRow() ? 26 : 20);
        records += node->isTotalRow() ? 0 : 1;
    }
    EXPECT_EQ(records, 306);
}

} // namespace

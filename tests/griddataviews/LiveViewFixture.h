/*
 * Loads the live grid into a model's data source and shows a view on that model; a TBXException
 * while opening becomes a fatal test failure.
 */
#ifndef TESTS_GRIDDATAVIEWS_LIVEVIEWFIXTURE_H
#define TESTS_GRIDDATAVIEWS_LIVEVIEWFIXTURE_H

#include "LiveGridFixture.h"

#include "TBLGridDataSourceModel.h"
#include "TBLTableView.h"

namespace griddata_test {

// A shown table view over the live grid's model.
template <class View = TBLTableView>
class LiveViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source = dynamic_cast<TBLGridDataSource*>(model.dataSource());
        try {
            grid.open(*source);
        } catch (const TBXException& e) {
            FAIL() << e.message().toStdString();
        }
        view.resize(640, 320);
        view.setModel(&model);
        view.show();
    }

    // Destruction runs in reverse order: the view goes before the model, and the model before the
    // grid.
    LiveGrid grid;
    TBLGridDataSourceModel model;
    TBLGridDataSource* source = nullptr;
    View view;
};

} // namespace griddata_test

#endif

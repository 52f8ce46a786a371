/*
 * Tests which editor the item delegate picks for a cell and where the text of its memo dialog ends
 * up. The static mappings are checked without a grid; the fixture then opens Detail.tbf so that
 * header, record and total rows can be asked for their styles. The memo test queues its answer
 * before the dialog opens, then follows the text to the line editor or, once that is deleted, to
 * the model's cell.
 */
#include "LiveGridFixture.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include "TBLDefaultItemDelegate.h"
#include "TBLGridDataSourceModel.h"
#include "TBLRowNode.h"
#include "TBXLineButtonEdit.h"

using namespace griddata_test;

TEST(Delegate, MapEditStyle)
{
    struct Case {
        int style;
        int kind;
        bool readOnly;
    };
    // Styles can share a kind and differ in the flag: 2 and 3 both give 15, but 2 is read-only.
    // The flag is reset to false before each call, so the true of styles 2, 4 and 9 comes from the
    // call itself.
    const Case cases[] = {
        {0, 1, false}, // no field
        {1, 1, false}, {2, 15, true}, {3, 15, false}, {4, 5, true},  {5, 5, false}, {6, 8, false},
        {7, 16, false}, {8, 7, false}, {9, 17, true}, {10, 14, false}, {11, 17, false}, {12, 1, false},
        {-1, 1, false},
    };
    for (const Case& c : cases) {
        bool readOnly = false;
        EXPECT_EQ(TBLDefaultItemDelegate::mapEditStyle(TBLField(), c.style, readOnly), c.kind) << c.style;
        EXPECT_EQ(readOnly, c.readOnly) << c.style;
    }
}

// The part after the last bar counts, and blanks inside it go as well, so "Note text" becomes
// "Notetext". A lone colon leaves an empty caption.
TEST(Delegate, MemoCaptionIsTheLastTitleLevelWithoutBlanksAndColon)
{
    EXPECT_EQ(TBLDefaultItemDelegate::memoCaption(QString::fromUtf8("Remarks|Note text\xEF\xBC\x9A")),
              QStringLiteral("Notetext"));
    EXPECT_EQ(TBLDefaultItemDelegate::memoCaption(QStringLiteral(" Name : ")), QStringLiteral("Name"));
    EXPECT_EQ(TBLDefaultItemDelegate::memoCaption(QStringLiteral(":")), QString());
    EXPECT_EQ(TBLDefaultItemDelegate::memoCaption(QString()), QString());
}

namespace {

// Detail.tbf over the fixture's table: a header row, the records with a
// quantity above 3, a total row; model columns Qty, Amount, Steel, Checked.
class DelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source = dynamic_cast<TBLGridDataSource*>(model.dataSource());
        try {
            source->loadGridSetting(QStringLiteral(GRIDDATA_TEST_DATA "/Detail.tbf"));
            source->assignViews({grid.detail.createView(QStringLiteral("Qty > 3"))});
            source->setActive(true);
        } catch (const TBXException& e) {
            FAIL() << e.message().toStdString();
        }
        delegate.setModel(&model);
    }

    // Types text into the memo dialog that opens next and accepts it; before
    // accepting, runs whileOpen.
    void answerMemo(const QString& text, std::function<void()> whileOpen = {})
    {
        // The dialog blocks the call that opens it, so its answer must be queued beforehand; the
        // timer fires from the dialog's own event loop, when it is the active modal widget. The
        // lambda captures by value because answerMemo has returned by then.
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            dialog->findChild<QPlainTextEdit*>()->setPlainText(text);
            if (whileOpen)
                whileOpen();
            dialog->accept();
        });
    }

    // The delegate is declared last and so destroyed first, before the model it was given.
    LiveGrid grid;
    TBLGridDataSourceModel model;
    TBLGridDataSource* source = nullptr;
    TBLDefaultItemDelegate delegate;
};

} // namespace

TEST_F(DelegateTest, EditStylesOfCells)
{
    TBLCustomRowNode* header = source->rootNode()->child(0);
    TBLCustomRowNode* record = source->rootNode()->child(1);
    TBLCustomRowNode* total = source->rootNode()->children().last();
    bool readOnly = false;
    EXPECT_EQ(delegate.editStyleOfNode(header, 3, readOnly), 2) << "header rows edit text";
    EXPECT_EQ(delegate.editStyleOfNode(total, 0, readOnly), 2);
    EXPECT_EQ(delegate.editStyleOfNode(record, 3, readOnly), 7) << "the check-box rule";
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(delegate.editStyleOfNode(record, 1, readOnly), 2) << "a number is edited as text here";
    EXPECT_FALSE(delegate.canEditNode(record, 0)) << "the read-only rule on Qty";
    EXPECT_TRUE(delegate.canEditNode(record, 1));
    EXPECT_EQ(delegate.editStyle(QModelIndex(), readOnly), 0);
    EXPECT_FALSE(delegate.canEdit(QModelIndex()));
}

TEST_F(DelegateTest, TheMemoTextGoesToTheEditorOfTheClickOrToTheCell)
{
    // Row 0 is the header, so row 1 is the first record; column 1 is Amount.
    const QModelIndex amount = model.index(1, 1);
    auto* editor = new TBXLineButtonEdit(nullptr);
    QObject::connect(editor, qOverload<QModelIndex>(&TBXAbstractButtonEdit::ellipsisButtonClicked), &delegate,
                     &TBLDefaultItemDelegate::doEllipsisButtonClicked);
    answerMemo(QStringLiteral("7.25"));
    // The connection is direct, so emit returns after the dialog has closed and the checks below
    // see the result.
    emit editor->ellipsisButtonClicked(amount);
    EXPECT_EQ(editor->text(), QStringLiteral("7.25"));
    EXPECT_NE(model.data(amount, Qt::EditRole), QVariant(7.25)) << "the editor commits it later";

    // The editor goes while the dialog is open: the text is not lost.
    QPointer<TBXLineButtonEdit> gone(editor);
    // Deletes the editor in the middle of its own signal. The QPointer turns null with it, and the
    // text 8.5 must then reach the cell as a number.
    answerMemo(QStringLiteral("8.5"), [gone] { delete gone.data(); });
    emit editor->ellipsisButtonClicked(amount);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(model.data(amount, Qt::EditRole), QVariant(8.5));
}

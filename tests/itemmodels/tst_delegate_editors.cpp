// The delegate's editor factory: which editor each edit style and value type get,
// and how values travel between model and editor.

#include "TBXDefaultItemDelegate.h"

#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Answers the delegate's questions about style and editability from plain fields, so a test can
// change them between two editors.
class StyleDelegate : public TabrixDefaultItemDelegate
{
public:
    int editStyle(const QModelIndex &, bool &readOnly) override
    {
        readOnly = readOnlyCells;
        return style;
    }
    bool canEdit(const QModelIndex &) override { return editable; }
    int style = 1;
    bool readOnlyCells = false;
    bool editable = true;
};

// Opens and commits editors without a view. Members are destroyed in reverse order, so the parent
// widget goes last and deletes the editors, its children, after the delegate and the model are
// gone.
struct EditorFixture
{
    EditorFixture() : model(1, 1) {}
    QWidget *open(int style, const QVariant &value)
    {
        // The value has to be in the model before createEditor() runs, because for some styles its
        // type decides which editor is made.
        model.setData(model.index(0, 0), value, Qt::EditRole);
        delegate.style = style;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 80, 20);
        QWidget *editor = delegate.createEditor(&parent, option, model.index(0, 0));
        // A refused editor is returned as null and never loaded, so callers can test for the
        // refusal.
        if (editor)
            delegate.setEditorData(editor, model.index(0, 0));
        return editor;
    }
    // Returns what the model holds afterwards, not what the editor shows. If the delegate writes
    // nothing, the old value comes back.
    QVariant commit(QWidget *editor)
    {
        delegate.setModelData(editor, &model, model.index(0, 0));
        return model.data(model.index(0, 0), Qt::EditRole);
    }

    QWidget parent;
    QStandardItemModel model;
    StyleDelegate delegate;
};

// The expected class is a string, compared with the meta-object's class name, so the test needs no
// declaration of the editor classes. Namespaces are part of that name.
struct EditorCase
{
    const char *name;
    int style;
    QVariant value;
    const char *editorClass; // nullptr: no editor
};

class EditorTable : public ::testing::TestWithParam<EditorCase>
{
};

} // namespace

TEST_P(EditorTable, StyleAndValueTypeChooseTheEditor)
{
    const EditorCase &c = GetParam();
    EditorFixture f;
    QWidget *editor = f.open(c.style, c.value);
    // A refusal must also leave currentEditor() null; the return keeps the null pointer away from
    // the checks below.
    if (!c.editorClass) {
        EXPECT_EQ(editor, nullptr);
        EXPECT_EQ(f.delegate.currentEditor(), nullptr);
        return;
    }
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->metaObject()->className(), c.editorClass);
    EXPECT_EQ(f.delegate.currentEditor(), editor);
    EXPECT_EQ(editor->parentWidget(), &f.parent);
}

// Style 1 goes by the value's type: 5 gets a spin box, 2.5 a double spin box, a qlonglong plain
// text and a bool nothing. Style 14 also looks at the type, while style 2 gives plain text even
// for 5. The names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Delegate, EditorTable,
    ::testing::Values(
        EditorCase{"intNumber", 1, 5, "tbx::TBXSpinBoxEx"},
        EditorCase{"doubleNumber", 1, 2.5, "tbx::TBXDoubleSpinBoxEx"},
        EditorCase{"longLongAsText", 1, QVariant(qlonglong(7)), "TBXPlainTextEditEx"},
        EditorCase{"boolNone", 1, true, nullptr},
        EditorCase{"text", 1, QString("t"), "TBXPlainTextEditEx"},
        EditorCase{"date", 1, QDate(2020, 1, 2), "TBXDateTimeEditEx"},
        EditorCase{"colour", 1, QColor(Qt::red), "GColorListEx"},
        EditorCase{"font", 1, QFont("Sans"), "GFontListEx"},
        EditorCase{"image", 1, QImage(4, 4, QImage::Format_RGB32), "GImageEditor"},
        EditorCase{"style0", 0, QString("t"), nullptr},
        EditorCase{"style7", 7, QString("t"), nullptr},
        EditorCase{"style10", 10, QString("t"), nullptr},
        EditorCase{"plain", 2, 5, "TBXPlainTextEditEx"},
        EditorCase{"unlisted", 6, 5, "TBXPlainTextEditEx"},
        EditorCase{"line", 3, QString("t"), "TBXCustomLineEdit"},
        // The button edits' cell variants add no meta-object of their own.
        EditorCase{"plainButton", 4, QString("t"), "TBXPlainButtonEdit"},
        EditorCase{"lineButton", 5, QString("t"), "TBXLineButtonEdit"},
        EditorCase{"dateOfText", 8, QString("t"), "TBXDateTimeEditEx"},
        EditorCase{"lineWidth", 13, 1.0, "TBXLineWidthComboBoxEx"},
        EditorCase{"spin", 14, 3, "tbx::TBXSpinBoxEx"},
        EditorCase{"spinBool", 14, false, nullptr},
        EditorCase{"spinText", 14, QString("t"), "TBXPlainTextEditEx"},
        EditorCase{"combo", 15, QString("t"), "TBXCustomComboBoxEx"},
        EditorCase{"combo16", 16, QString("t"), "TBXCustomComboBoxEx"},
        EditorCase{"window", 17, QString("t"), "TBXWindowComboBoxEx"}),
    [](const ::testing::TestParamInfo<EditorCase> &info) { return std::string(info.param.name); });

TEST(DelegateEditors, NotEditableGivesNoEditor)
{
    EditorFixture f;
    // Style 3 opens a line edit in the table above, so the null here comes from canEdit() alone.
    f.delegate.editable = false;
    EXPECT_EQ(f.open(3, QString("x")), nullptr);
    EXPECT_EQ(f.delegate.currentEditor(), nullptr);
}

TEST(DelegateEditors, ValuesTravelBothWays)
{
    EditorFixture f;
    // A null value loads as empty text; empty plain text commits an invalid value.
    auto plain = qobject_cast<QPlainTextEdit *>(f.open(2, QVariant(QVariant::String)));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->toPlainText().isEmpty());
    EXPECT_FALSE(f.commit(plain).isValid());

    // An empty line edit writes an empty string.
    auto line = qobject_cast<QLineEdit *>(f.open(3, QString("abc")));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QString("abc"));
    line->clear();
    const QVariant written = f.commit(line);
    // An invalid variant would also convert to an empty string, so this check is the one that
    // tells an empty text from no value.
    EXPECT_TRUE(written.isValid());
    EXPECT_EQ(written.toString(), QString());
    EXPECT_TRUE(f.delegate.lastCommitSucceeded());

    // Numbers keep their type.
    QWidget *spin = f.open(1, 41);
    // Setting the value through the Qt property spares the test the spin box's class.
    spin->setProperty("value", 42);
    EXPECT_EQ(f.commit(spin), QVariant(42));

    // A date editor for a text value writes nothing.
    QWidget *date = f.open(8, QString("keep"));
    // commit() reads the model back, so "keep" shows that the cell was left alone.
    EXPECT_EQ(f.commit(date).toString(), QString("keep"));
    EXPECT_EQ(f.delegate.editorValue(f.model.index(0, 0), date), QVariant());
}

TEST(DelegateEditors, ComboWritesItsUserDataOrTheTypedText)
{
    struct ComboDelegate : StyleDelegate
    {
        void initComboBox(QWidget *editor, const QModelIndex &) override
        {
            auto combo = qobject_cast<QComboBox *>(editor);
            // setEditText() has an effect only on an editable combo box, and the test below relies
            // on it. One item has user data and the other has none, to cover both ways of finding
            // the value.
            combo->setEditable(true);
            combo->addItem("Steel", "S");
            combo->addItem("Wood");
        }
    };
    QWidget parent;
    QStandardItemModel model(1, 1);
    ComboDelegate delegate;
    delegate.style = 15;
    // QStandardItemModel keeps one value for the edit and display roles, so the plain data() call
    // further down reads what was committed.
    model.setData(model.index(0, 0), "S");
    QStyleOptionViewItem option;
    auto combo = qobject_cast<QComboBox *>(delegate.createEditor(&parent, option, model.index(0, 0)));
    ASSERT_NE(combo, nullptr);
    delegate.setEditorData(combo, model.index(0, 0));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(delegate.comboItemIndex(), 0);

    // setEditText() leaves the current index at 0, so the results follow the text: "Steel" matches
    // an item and gives its user data "S", "Wood" matches an item without data and gives its own
    // text, and "Glass" matches nothing and is taken as typed.
    combo->setEditText("Steel");
    delegate.setModelData(combo, &model, model.index(0, 0));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QString("S"));
    combo->setEditText("Wood");
    EXPECT_EQ(delegate.editorValue(model.index(0, 0), combo).toString(), QString("Wood"));
    combo->setEditText("Glass");
    EXPECT_EQ(delegate.editorValue(model.index(0, 0), combo).toString(), QString("Glass"));
}

TEST(DelegateEditors, GeometryStartsInsideTheFirstRowAndColumn)
{
    EditorFixture f;
    QWidget *editor = f.open(3, QString("x"));
    QStyleOptionViewItem option;
    option.rect = QRect(10, 20, 50, 18);
    f.delegate.updateEditorGeometry(editor, option, f.model.index(0, 0));
    // Left and top move in by one pixel while right and bottom stay: 11 + 49 is still 60 and 21 +
    // 17 is still 38. Cell (1, 1) below gets the full rectangle.
    EXPECT_EQ(editor->geometry(), QRect(11, 21, 49, 17));
    QStandardItemModel bigger(3, 3);
    f.delegate.updateEditorGeometry(editor, option, bigger.index(1, 1));
    EXPECT_EQ(editor->geometry(), option.rect);
}

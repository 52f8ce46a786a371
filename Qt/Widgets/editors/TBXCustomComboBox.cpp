/*
 * Extends QComboBox with a read-only mode that works like a list box, a popup that widens to its
 * contents and, in the Ex class, a styled look. TBXComboBoxLineEdit does the keyboard part,
 * turning typed text into a choice of item; the combo box forwards editing calls to it and passes
 * its cursor and selection signals on. A tree popup is sized before it opens and again when a
 * branch opens or closes while it is shown. The Ex class hands the base constructor an extended
 * private object, so base and derived code share one state.
 */
#include "TBXCustomComboBox.h"

#include "TBXScrollStyle.h"
#include "TBXShadow.h"
#include "TBXStyleSheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <QStyleOptionComboBox>
#include <QTreeView>

namespace {
const char *const comboSheetPath = ":/qsses/TBXCustomComboBoxEx.qss";
const int popupMaximumWidth = 1000;
const int cellVisibleItems = 6;
}

class TBXComboBoxLineEditPrivate
{
public:
    // Lets Backspace and Delete empty the field while it is read-only.
    bool clearable = true;
    QString typed;
    QElapsedTimer sinceTyped;
};

class TBXCustomComboBoxPrivate
{
public:
    // Virtual, because the extended private object is held through this base type.
    virtual ~TBXCustomComboBoxPrivate() = default;

    bool readOnly = false;
    QMetaObject::Connection expandedConnection;
    QMetaObject::Connection collapsedConnection;
};

class TBXCustomComboBoxExPrivate : public TBXCustomComboBoxPrivate
{
public:
    bool hasBorder = true;
};

// --- TBXComboBoxLineEdit ---------------------------------------------------

TBXComboBoxLineEdit::TBXComboBoxLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , d(new TBXComboBoxLineEditPrivate)
{
}

TBXComboBoxLineEdit::~TBXComboBoxLineEdit() = default;

bool TBXComboBoxLineEdit::isClearable() const
{
    return d->clearable;
}

void TBXComboBoxLineEdit::setClearable(bool clearable)
{
    d->clearable = clearable;
}

void TBXComboBoxLineEdit::deleteSelectedText()
{
    if (hasSelectedText())
        del();
}

// A read-only box is a list: typed text chooses the item it starts, as in a list
// box, so that the text field takes no text it would then drop.
bool TBXComboBoxLineEdit::chooseTyped(const QString &text)
{
    auto *combo = qobject_cast<QComboBox *>(parentWidget());
    if (!combo || text.isEmpty())
        return false;
    // Enter, Tab and Backspace carry control characters as their text; refusing them leaves these
    // keys to the normal handling.
    for (const QChar c : text)
        if (!c.isPrint())
            return false;
    if (!d->sinceTyped.isValid() || d->sinceTyped.elapsed() > QApplication::keyboardInputInterval())
        d->typed.clear();
    d->sinceTyped.start();
    d->typed += text;
    // With the items Apple and Banana, b then a searches for ba and picks Banana. A quick x makes
    // bax, which matches nothing, so the search starts over with x alone. The match ignores case.
    int found = combo->findText(d->typed, Qt::MatchStartsWith);
    if (found < 0 && d->typed != text) {
        d->typed = text;
        found = combo->findText(text, Qt::MatchStartsWith);
    }
    if (found >= 0)
        combo->setCurrentIndex(found);
    // True also without a match: the key counts as used and the present item stays.
    return true;
}

void TBXComboBoxLineEdit::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Keys with Ctrl, Alt or Meta pass by, so shortcuts such as copy still reach QLineEdit.
    if (isReadOnly() && !(event->modifiers() & commands) && chooseTyped(event->text())) {
        event->accept();
        return;
    }
    if (isReadOnly() && d->clearable
        && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
        // Read-only stops the user's editing only, so clear() called from code still works.
        clear();
        event->accept();
    }
    QLineEdit::keyPressEvent(event);
}

// --- TBXCustomComboBox -----------------------------------------------------

TBXCustomComboBox::TBXCustomComboBox(QWidget *parent)
    : TBXCustomComboBox(*new TBXCustomComboBoxPrivate, parent)
{
}

TBXCustomComboBox::TBXCustomComboBox(TBXCustomComboBoxPrivate &dd, QWidget *parent)
    : QComboBox(parent)
    , d_ptr(&dd)
{
    init();
}

TBXCustomComboBox::~TBXCustomComboBox() = default;

void TBXCustomComboBox::init()
{
    auto *edit = new TBXComboBoxLineEdit(this);
    setLineEdit(edit);
    connect(edit, &QLineEdit::cursorPositionChanged, this, &TBXCustomComboBox::cursorPositionChanged);
    connect(edit, &QLineEdit::selectionChanged, this, &TBXCustomComboBox::selectionChanged);
}

bool TBXCustomComboBox::isReadOnly() const
{
    return lineEdit() ? lineEdit()->isReadOnly() : false;
}

void TBXCustomComboBox::setReadOnly(bool readOnly)
{
    if (readOnly == d_ptr->readOnly)
        return;
    d_ptr->readOnly = readOnly;
    if (auto *edit = qobject_cast<TBXComboBoxLineEdit *>(lineEdit()))
        edit->setReadOnly(readOnly);
}

void TBXCustomComboBox::setClearable(bool clearable)
{
    // Has an effect only in read-only mode, so setReadOnly(true) must come first; an earlier call
    // is dropped.
    if (!d_ptr->readOnly)
        return;
    auto *edit = qobject_cast<TBXComboBoxLineEdit *>(lineEdit());
    if (edit && edit->isReadOnly())
        edit->setClearable(clearable);
}

bool TBXCustomComboBox::hasSelectedText() const
{
    return lineEdit() && lineEdit()->hasSelectedText();
}

void TBXCustomComboBox::cut()
{
    if (lineEdit())
        lineEdit()->cut();
}

void TBXCustomComboBox::paste()
{
    if (lineEdit())
        lineEdit()->paste();
}

void TBXCustomComboBox::copy()
{
    if (lineEdit())
        lineEdit()->copy();
}

void TBXCustomComboBox::deleteSelectedText()
{
    if (lineEdit() && lineEdit()->hasSelectedText())
        lineEdit()->del();
}

void TBXCustomComboBox::doCursorPositionChanged(int, int)
{
    emit cursorPositionChanged();
}

void TBXCustomComboBox::doSelectionChanged()
{
    emit selectionChanged();
}

void TBXCustomComboBox::adjustPopupWidth()
{
    // A size hint of 120, a tree of 300 and a box of 200 give 300; a tree of 1400 is cut to 1000.
    int width = sizeHint().width();
    if (auto *tree = qobject_cast<QTreeView *>(view()))
        width = qMax(width, tree->sizeHint().width());
    width = qMax(width, this->width());
    // A minimum above the maximum would win in Qt; the list stays within 1000.
    width = qMin(width, popupMaximumWidth);
    QWidget *popup = view()->window();
    popup->setMinimumWidth(width);
    popup->setMaximumWidth(popupMaximumWidth);
}

void TBXCustomComboBox::showPopup()
{
    adjustPopupWidth();
    QComboBox::showPopup();
    if (auto *tree = qobject_cast<QTreeView *>(view())) {
        // Dropping the old connections first keeps a second showPopup, without a hidePopup in
        // between, from connecting the slot twice.
        disconnect(d_ptr->expandedConnection);
        disconnect(d_ptr->collapsedConnection);
        d_ptr->expandedConnection = connect(tree, &QTreeView::expanded, this, &TBXCustomComboBox::onExpandOrCollapsed);
        d_ptr->collapsedConnection = connect(tree, &QTreeView::collapsed, this, &TBXCustomComboBox::onExpandOrCollapsed);
    }
}

void TBXCustomComboBox::hidePopup()
{
    QComboBox::hidePopup();
    disconnect(d_ptr->expandedConnection);
    disconnect(d_ptr->collapsedConnection);
}

void TBXCustomComboBox::onExpandOrCollapsed(QModelIndex)
{
    adjustPopupWidth();
}

void TBXCustomComboBox::placeLineEdit(int grow)
{
    if (!lineEdit())
        return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.editable = true;
    option.subControls = QStyle::SC_ComboBoxFrame | QStyle::SC_ComboBoxEditField | QStyle::SC_ComboBoxArrow;
    QRect rect = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // A grow of 2 turns a 100 x 20 field at (3, 3) into 104 x 24 at (1, 1).
    rect.adjust(-grow, -grow, grow, grow);
    lineEdit()->setGeometry(rect);
}

void TBXCustomComboBox::resizeEvent(QResizeEvent *)
{
    // QComboBox::resizeEvent is not called, as it would put the text field back to the style's own
    // rectangle.
    placeLineEdit(2);
}

// --- TBXCustomComboBoxEx ---------------------------------------------------

TBXCustomComboBoxEx::TBXCustomComboBoxEx(QWidget *parent)
    : TBXCustomComboBox(*new TBXCustomComboBoxExPrivate, parent)
{
    // The base constructor has already installed a line edit; setLineEdit deletes it together with
    // its connections, which is why the signals are connected again for the new one below.
    auto *edit = new TBXComboBoxLineEdit(this);
    setLineEdit(edit);
    // A list view has nothing to expand, so the tree handling in showPopup stays idle unless
    // another view is set.
    setView(new QListView(this));
    setMaxVisibleItems(cellVisibleItems);
    setHasBorder(true);
    loadStyleSheet(this, QString::fromLatin1(comboSheetPath));
    (new TBXShadow(this))->install();
    setStyle(new TBXScrollStyle(this, true));
    connect(edit, &QLineEdit::cursorPositionChanged, this, &TBXCustomComboBox::cursorPositionChanged);
    connect(edit, &QLineEdit::selectionChanged, this, &TBXCustomComboBox::selectionChanged);
}

bool TBXCustomComboBoxEx::hasBorder() const
{
    return static_cast<const TBXCustomComboBoxExPrivate *>(d_ptr.data())->hasBorder;
}

void TBXCustomComboBoxEx::setHasBorder(bool hasBorder)
{
    static_cast<TBXCustomComboBoxExPrivate *>(d_ptr.data())->hasBorder = hasBorder;
    if (hasBorder)
        return;
    // The property has to be in place before the sheet is loaded again: Qt does not work out
    // property selectors anew by itself when a property changes.
    setProperty("borderStyle", "noBorder");
    loadStyleSheet(this, QString::fromLatin1(comboSheetPath));
}

void TBXCustomComboBoxEx::resizeEvent(QResizeEvent *)
{
    placeLineEdit(0);
}

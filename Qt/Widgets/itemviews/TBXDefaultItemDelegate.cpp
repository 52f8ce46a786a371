/*
 * Chooses, builds, fills and reads back the widget that edits one cell. Building, loading and
 * committing are tied together by a number, the edit style, which is worked out afresh at each
 * step from the cell and its value type, so editStyle has to answer consistently during one edit.
 * Values and types are read from the source index beneath tree and group models, while a commit
 * goes through the index the view passed in. The current cell, the current editor and the commit
 * flags live in the private object, which the const Qt overrides change too. Subclasses adapt the
 * result through canEdit, editStyle and the init hooks.
 */
#include "TBXDefaultItemDelegate_p.h"

#include "GColorListEx.h"
#include "GFontListEx.h"
#include "GImageEditor.h"
#include "TBXAbstractButtonEdit.h"
#include "TBXAbstractItemView.h"
#include "TBXCustomComboBox.h"
#include "TBXCustomLineEdit.h"
#include "TBXDateTimeEditEx.h"
#include "TBXLineButtonEdit.h"
#include "TBXLineWidthComboBoxEx.h"
#include "TBXPlainButtonEdit.h"
#include "TBXPlainTextEdit.h"
#include "TBXSpinBoxEx.h"
#include "TBXWindowComboBoxEx.h"
#include "TabrixGroupModel.h"
#include "TabrixTreeModel.h"

#include <QCompleter>
#include <QDateTime>
#include <QImage>
#include <QLineEdit>
#include <QtDebug>
#include <limits>

namespace tbxdelegate {

// Types that get the int spin box in makeSpinBox. LongLong and ULongLong are left out, as an int
// box cannot hold their range; under style 1 such cells get the plain text editor.
bool isIntegerType(int type)
{
    switch (type) {
    case QMetaType::QChar:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isFloatingType(int type)
{
    return type == QMetaType::Double || type == QMetaType::Float;
}

// Not the union of the two tests above: it adds LongLong and ULongLong and leaves out QChar. A
// true answer therefore does not mean that makeSpinBox will build a number editor.
bool isNumericType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

} // namespace tbxdelegate

using namespace tbxdelegate;

namespace {

// A null variant can still have a type, and a null Int would convert to "0". Testing first makes
// an empty cell load as empty text.
QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// A line editor cuts what it is given at its length limit, by default Qt's
// 32767 characters: a longer text would lose its end on a commit of the text as
// it was. Only a limit nobody set is lifted.
void fitLineEditors(QWidget *editor, const QVariant &value)
{
    if (value.userType() != QMetaType::QString)
        return;
    // Measured on a throwaway line edit, once for the program's lifetime. Being a widget, it needs
    // the application object to exist by the first call that gets here.
    static const int defaultLimit = QLineEdit().maxLength();
    // A text of exactly the limit still fits; 32768 characters is the first length that goes on.
    if (value.toString().size() <= defaultLimit)
        return;
    // Combo and button editors may keep their line edit as a child. findChildren does not return
    // the widget it is called on, so an editor that is itself a line edit is added separately.
    QList<QLineEdit *> lines = editor->findChildren<QLineEdit *>();
    if (auto line = qobject_cast<QLineEdit *>(editor))
        lines.prepend(line);
    for (QLineEdit *line : qAsConst(lines))
        if (line->maxLength() == defaultLimit)
            line->setMaxLength(std::numeric_limits<int>::max());
}

// Clears only the left and top margins: 2, 2, 2, 2 becomes 0, 0, 2, 2.
void trimMargins(QWidget *editor)
{
    QMargins margins = editor->contentsMargins();
    margins.setLeft(0);
    margins.setTop(0);
    editor->setContentsMargins(margins);
}

QWidget *makeLineEditor(QWidget *parent, bool readOnly)
{
    auto line = new TBXCustomLineEdit(parent);
    line->setHasBorder(false);
    line->setReadOnly(readOnly);
    return line;
}

// Style 8 may also be chosen by editStyle for a cell whose value is no date or time. Popup and
// format then keep the widget's defaults, and setModelData writes nothing back.
QWidget *makeDateTimeEditor(QWidget *parent, int type)
{
    auto date = new TBXDateTimeEditEx(parent);
    if (type == QMetaType::QDateTime) {
        date->setHasPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-M-d H:mm:ss"));
    } else if (type == QMetaType::QDate) {
        date->setHasPopup(true);
        // Single letters give no leading zeros: 5 March 2024 shows as 2024-3-5.
        date->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    } else if (type == QMetaType::QTime) {
        date->setHasPopup(false);
        date->setDisplayFormat(QStringLiteral("H:mm:ss"));
    }
    date->setHasBorder(false);
    return date;
}

QWidget *makeColorList(QWidget *parent, const QVariant &value)
{
    // Recent colours stay in memory: a cell editor writes no file of its own.
    auto colors = new GColorListEx(parent, value.value<QColor>(), false);
    colors->setHasBorder(false);
    return colors;
}

QWidget *makePlainTextEditor(QWidget *parent, bool readOnly)
{
    auto text = new TBXPlainTextEditEx(parent);
    text->setFrameShape(QFrame::NoFrame);
    text->setReadOnly(readOnly);
    // With the bars off they take no room from a small cell; the text still scrolls with the
    // cursor.
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return text;
}

} // namespace

TabrixDefaultItemDelegate::TabrixDefaultItemDelegate(QObject *parent)
    : QItemDelegate(parent), d(new TabrixDefaultItemDelegatePrivate)
{
    // Switches off the clipping that QItemDelegate applies to the painter when it draws an item.
    setClipping(false);
}

TabrixDefaultItemDelegate::~TabrixDefaultItemDelegate() = default;

TabrixAbstractItemView *TabrixDefaultItemDelegate::view() const { return d->view; }
void TabrixDefaultItemDelegate::setView(TabrixAbstractItemView *view) { d->view = view; }
QModelIndex TabrixDefaultItemDelegate::workIndex() const { return d->workIndex; }
void TabrixDefaultItemDelegate::setWorkIndex(const QModelIndex &index) { d->workIndex = index; }
QWidget *TabrixDefaultItemDelegate::currentEditor() const { return d->currentEditor; }
void TabrixDefaultItemDelegate::setCurrentEditor(QWidget *editor) { d->currentEditor = editor; }
int TabrixDefaultItemDelegate::comboItemIndex() const { return d->comboItemIndex; }
double TabrixDefaultItemDelegate::zoomFactor() const { return d->zoomFactor; }
bool TabrixDefaultItemDelegate::connectComboSignals() const { return d->connectComboSignals; }
// Read when a combo is built and again in disconnectCombo, so keep it unchanged while such an
// editor is open: switched off in between, the connections would stay.
void TabrixDefaultItemDelegate::setConnectComboSignals(bool on) { d->connectComboSignals = on; }
bool TabrixDefaultItemDelegate::useBlendColor() const { return d->useBlendColor; }
void TabrixDefaultItemDelegate::setUseBlendColor(bool on) { d->useBlendColor = on; }
bool TabrixDefaultItemDelegate::hideEditOnExit() const { return d->hideEditOnExit; }
void TabrixDefaultItemDelegate::setHideEditOnExit(bool on) { d->hideEditOnExit = on; }
bool TabrixDefaultItemDelegate::ignoreDeactivation() const { return d->ignoreDeactivation; }
void TabrixDefaultItemDelegate::setIgnoreDeactivation(bool on) { d->ignoreDeactivation = on; }
bool TabrixDefaultItemDelegate::returnKeyAsTab() const { return d->returnKeyAsTab; }
void TabrixDefaultItemDelegate::setReturnKeyAsTab(bool on) { d->returnKeyAsTab = on; }
bool TabrixDefaultItemDelegate::includeLeading() const { return d->includeLeading; }
void TabrixDefaultItemDelegate::setIncludeLeading(bool on) { d->includeLeading = on; }
bool TabrixDefaultItemDelegate::useCompleter() const { return d->useCompleter; }
// Takes effect on the next combo box made; an open one keeps its completer as it is.
void TabrixDefaultItemDelegate::setUseCompleter(bool on) { d->useCompleter = on; }
bool TabrixDefaultItemDelegate::skipNextFocusOut() const { return d->skipNextFocusOut; }
void TabrixDefaultItemDelegate::setSkipNextFocusOut(bool on) { d->skipNextFocusOut = on; }
bool TabrixDefaultItemDelegate::commitOnFocusOut() const { return d->commitOnFocusOut; }
bool TabrixDefaultItemDelegate::lastCommitSucceeded() const { return d->lastCommitSucceeded; }
int TabrixDefaultItemDelegate::textWrapMode() const { return d->textWrapMode; }
void TabrixDefaultItemDelegate::setTextWrapMode(int mode) { d->textWrapMode = mode; }
QVariant TabrixDefaultItemDelegate::displayValue() const { return d->displayValue; }
int TabrixDefaultItemDelegate::longestLaidOutText() const { return d->longestLaidOutText; }

// Each layer is unwrapped at most once. An index of another model, or an invalid one, comes back
// unchanged, because casting its model gives null.
QModelIndex TabrixDefaultItemDelegate::dataIndex(const QModelIndex &index) const
{
    QModelIndex result = index;
    if (auto tree = qobject_cast<const TabrixTreeModel *>(result.model()))
        result = tree->mapToSource(result);
    // Tests the model of the result so far, so a tree over a group model is followed through both.
    // The order matters: a group model over a tree would stop at the tree's index.
    if (auto group = qobject_cast<const TabrixGroupModel *>(result.model()))
        result = group->mapToSource(result);
    return result;
}

// Style 1, the default, leaves the choice to the value's type; other styles are returned as they
// are. A QColor cell with style 1 becomes 12 and gets the colour list, while an int stays 1 and
// ends up in makeSpinBox. Callers must initialise readOnly, since the default editStyle does not
// touch it.
int TabrixDefaultItemDelegate::effectiveEditStyle(const QModelIndex &dataIndex, bool &readOnly) const
{
    // The hook is not const, but the Qt overrides that lead here are, hence the cast.
    const int style = const_cast<TabrixDefaultItemDelegate *>(this)->editStyle(dataIndex, readOnly);
    if (style != 1)
        return style;
    switch (dataIndex.data(Qt::EditRole).userType()) {
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return 8;
    case QMetaType::Bool:
        // Style 7 has no editor, so a Bool cell left at the default style opens none.
        return 7;
    case QMetaType::QFont:
        return 11;
    case QMetaType::QColor:
        return 12;
    case QMetaType::QImage:
        return 9;
    default:
        return 1;
    }
}

// Subclasses receive the source index in these hooks. Without overrides every cell may be edited,
// with an editor chosen by its value type.
bool TabrixDefaultItemDelegate::canEdit(const QModelIndex &) { return true; }
int TabrixDefaultItemDelegate::editStyle(const QModelIndex &, bool &) { return 1; }
// Runs before makeButtonEditor sets editable state, font and border, so an override's choice of
// those is replaced. The combo hooks run after read-only and border are set and can change them.
void TabrixDefaultItemDelegate::initButtonEdit(QWidget *, const QModelIndex &) {}
void TabrixDefaultItemDelegate::initComboBox(QWidget *, const QModelIndex &) {}
void TabrixDefaultItemDelegate::initWindowComboBox(QWidget *, const QModelIndex &) {}
void TabrixDefaultItemDelegate::initLineWidthComboBox(QWidget *, const QModelIndex &) {}
// The editor is null when the value is neither an integer nor a floating type, so an override has
// to test it before use.
void TabrixDefaultItemDelegate::initSpinBox(QWidget *, const QModelIndex &) {}
void TabrixDefaultItemDelegate::comboBoxActivated(QComboBox *, const QModelIndex &, const QModelIndex &) {}

// False without a view as well, so a delegate not yet attached to one never selects text.
bool TabrixDefaultItemDelegate::mayFocusEditor() const
{
    return d->view && !d->view->isPassiveEditing();
}

// Widgets of other kinds are passed over. Button, font and combo editors select their text in
// loadEditor instead, through their own calls or their inner line edit.
void TabrixDefaultItemDelegate::selectAllIfAllowed(QWidget *editor) const
{
    if (!mayFocusEditor())
        return;
    if (auto text = qobject_cast<QPlainTextEdit *>(editor))
        text->selectAll();
    else if (auto line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
    else if (auto spin = qobject_cast<QAbstractSpinBox *>(editor))
        spin->selectAll();
    else if (auto window = qobject_cast<TBXWAbstractSpinBox *>(editor))
        window->selectAll();
}

QWidget *TabrixDefaultItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    auto self = const_cast<TabrixDefaultItemDelegate *>(this);
    // Set before the hooks run: they are handed the source index, and workIndex() gives them the
    // one the view uses.
    d->workIndex = index;
    const QModelIndex data = dataIndex(index);
    if (!self->canEdit(data)) {
        // Cleared so that currentEditor() does not go on reporting the editor of an earlier cell.
        d->currentEditor = nullptr;
        return nullptr;
    }
    // May also be null, for styles without an editor; currentEditor is then null too.
    QWidget *editor = self->makeEditor(parent, option, index, data);
    d->currentEditor = editor;
    return editor;
}

// Returns null where a style has no editor; otherwise the new widget belongs to parent. A style
// number without a case of its own gets the plain text editor, and loadEditor and readEditor fall
// back in the same way.
QWidget *TabrixDefaultItemDelegate::makeEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                               const QModelIndex &index, const QModelIndex &data)
{
    bool readOnly = false;
    const int style = effectiveEditStyle(data, readOnly);
    const QVariant value = data.data(Qt::EditRole);
    const int type = value.userType();
    const QFont font = cellFont(QFont(), index, d->zoomFactor);

    QWidget *editor = nullptr;
    bool trim = true;
    switch (style) {
    case 0:
    case 7:
    case 10:
        return nullptr;
    case 1:
    case 14:
        // Returned at once, past the shared steps below, because makeSpinBox sets the font itself
        // and trims margins only for style 14.
        if (QWidget *spin = makeSpinBox(parent, option, data, style, readOnly, font))
            return spin;
        // Reached with style 14 only, since effectiveEditStyle has already turned style 1 with a
        // Bool into 7.
        if (type == QMetaType::Bool)
            return nullptr;
        editor = makePlainTextEditor(parent, readOnly);
        break;
    case 3:
        editor = makeLineEditor(parent, readOnly);
        break;
    case 4:
    case 5:
        editor = makeButtonEditor(parent, data, style, readOnly, font);
        // makeButtonEditor clears the margins of the inner editor instead.
        trim = false;
        break;
    case 8:
        editor = makeDateTimeEditor(parent, type);
        break;
    case 9:
        editor = new GImageEditor(parent);
        break;
    case 11: {
        auto fonts = new GFontListEx(parent);
        fonts->setHasBorder(false);
        connectActivated(fonts);
        editor = fonts;
        break;
    }
    case 12:
        editor = makeColorList(parent, value);
        break;
    case 13:
        editor = makeLineWidthList(parent, data);
        break;
    case 15:
    case 16:
        editor = makeComboBox(parent, data, readOnly);
        break;
    case 17:
        editor = makeWindowComboBox(parent, data, readOnly);
        break;
    default:
        editor = makePlainTextEditor(parent, readOnly);
        break;
    }
    // The editor cannot be null here: the cases that build none have already returned.
    if (trim)
        trimMargins(editor);
    editor->setFont(font);
    return editor;
}

// A number editor for integer and floating values; none for other types
// (initSpinBox still hears of the cell).
QWidget *TabrixDefaultItemDelegate::makeSpinBox(QWidget *parent, const QStyleOptionViewItem &option,
                                                const QModelIndex &data, int style, bool readOnly, const QFont &font)
{
    const int type = data.data(Qt::EditRole).userType();
    QAbstractSpinBox *spin = nullptr;
    if (isIntegerType(type)) {
        auto box = new tbx::TBXSpinBoxEx(parent);
        box->setHasBorder(false);
        // A QSpinBox holds 0 to 99 by default, so without this a cell of 250 would load as 99 and
        // be committed as 99. It is set before initSpinBox, which may narrow it.
        box->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        spin = box;
    } else if (isFloatingType(type)) {
        auto box = new tbx::TBXDoubleSpinBoxEx(parent);
        box->setHasBorder(false);
        spin = box;
    }
    if (spin && style == 1) {
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setFont(font);
        // Takes out the left flag before adding the right one and keeps the vertical part: left
        // and centred vertically becomes right and centred vertically.
        spin->setAlignment((option.displayAlignment & ~Qt::AlignLeft) | Qt::AlignRight);
    }
    if (spin && style == 14) {
        trimMargins(spin);
        spin->setFont(font);
    }
    if (spin)
        spin->setReadOnly(readOnly);
    // Comes last, so the hook can still change font, alignment and read-only state.
    initSpinBox(spin, data);
    return spin;
}

QWidget *TabrixDefaultItemDelegate::makeButtonEditor(QWidget *parent, const QModelIndex &data, int style,
                                                     bool readOnly, const QFont &font)
{
    TBXAbstractButtonEdit *button = nullptr;
    if (style == 4) {
        auto plain = new TBXPlainButtonEditEx(parent);
        button = plain;
        initButtonEdit(button, data);
        // Set after the hook, so a read-only cell stays so whatever the hook did.
        button->setEditable(!readOnly);
        plain->setEditorFont(font);
        plain->setHasBorder(false);
    } else {
        auto line = new TBXLineButtonEditEx(parent);
        button = line;
        initButtonEdit(button, data);
        button->setEditable(!readOnly);
        line->setEditorFont(font);
        line->setHasBorder(false);
    }
    // These are the margins of the editor inside the button widget, not of the widget itself,
    // which is why makeEditor leaves out its own trimming for styles 4 and 5.
    QMargins margins = button->editorContentsMargins();
    margins.setLeft(0);
    margins.setTop(0);
    button->setEditorContentsMargins(margins);
    return button;
}

// QComboBox emits activated only when the user picks an item, so setting the current index from
// code does not fire it. QOverload picks the int version of the signal.
void TabrixDefaultItemDelegate::connectActivated(QComboBox *combo)
{
    if (d->connectComboSignals)
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, &TabrixDefaultItemDelegate::doComboBoxActivated);
}

QWidget *TabrixDefaultItemDelegate::makeLineWidthList(QWidget *parent, const QModelIndex &data)
{
    auto widths = new TBXLineWidthComboBoxEx(parent);
    widths->setHasBorder(false);
    connectActivated(widths);
    initLineWidthComboBox(widths, data);
    return widths;
}

QWidget *TabrixDefaultItemDelegate::makeComboBox(QWidget *parent, const QModelIndex &data, bool readOnly)
{
    auto combo = new TBXCustomComboBoxEx(parent);
    combo->setHasBorder(false);
    combo->setReadOnly(readOnly);
    if (d->useCompleter) {
        // The combo owns the completer, so both go away together.
        auto completer = new QCompleter(combo);
        // Shares the combo's model, so items that initComboBox adds to that model later are
        // offered as well.
        completer->setModel(combo->model());
        // Applies to suggestions only: typing "hi" may offer "High", but loading and reading look
        // items up with case.
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        combo->setCompleter(completer);
    }
    // Runs before the signals are connected, so filling the combo or choosing an item in the hook
    // does not reach doComboBoxActivated.
    initComboBox(combo, data);
    connectActivated(combo);
    if (d->connectComboSignals)
        connect(combo, &TBXCustomComboBox::onSetCurrentIndex, this, &TabrixDefaultItemDelegate::doComboBoxActivated);
    return combo;
}

QWidget *TabrixDefaultItemDelegate::makeWindowComboBox(QWidget *parent, const QModelIndex &data, bool readOnly)
{
    auto window = new TBXWindowComboBoxEx(parent);
    if (window->lineEdit())
        window->lineEdit()->setFrameShape(QFrame::NoFrame);
    window->setHasBorder(false);
    window->setEditable(!readOnly);
    initWindowComboBox(window, data);
    if (d->connectComboSignals)
        connect(window, &TBXWindowComboBoxEx::onManualColsePopup, this,
                &TabrixDefaultItemDelegate::onCommitDataAndCloseEditor);
    return window;
}

// model->setData can report the change back to the view while setModelData is still running, and
// the view may then reload the open editor. inSetModelData marks that time; a passively editing
// view lets the reload through.
void TabrixDefaultItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (!editor)
        return;
    // A model change caused by our own commit must not overwrite what is typed.
    if (d->inSetModelData && !(d->view && d->view->isPassiveEditing()))
        return;
    d->workIndex = index;
    auto self = const_cast<TabrixDefaultItemDelegate *>(this);
    // Has to come before loading: raising the limit afterwards would not bring back text that was
    // already cut.
    fitLineEditors(editor, dataIndex(index).data(Qt::EditRole));
    self->loadEditor(editor, index, dataIndex(index));
}

void TabrixDefaultItemDelegate::loadEditor(QWidget *editor, const QModelIndex &index, const QModelIndex &data)
{
    bool readOnly = false;
    const int style = effectiveEditStyle(data, readOnly);
    const QVariant value = data.data(Qt::EditRole);
    const int type = value.userType();

    // Spin boxes are recognised by class before the style is looked at, because style 1 stands for
    // number and text editors alike.
    if (auto spin = qobject_cast<QSpinBox *>(editor)) {
        spin->setValue(value.toInt());
        selectAllIfAllowed(spin);
        return;
    }
    if (auto spin = qobject_cast<QDoubleSpinBox *>(editor)) {
        spin->setValue(value.toDouble());
        selectAllIfAllowed(spin);
        return;
    }
    // A widget that does not match its style fails the cast and is left as it is.
    switch (style) {
    case 0:
    case 7:
    case 10:
        return;
    case 1:
    case 14:
        if (type == QMetaType::Bool)
            return;
        // Leaves the switch for the plain text step at the end, shared with unknown styles.
        break;
    case 3:
        if (auto line = qobject_cast<QLineEdit *>(editor)) {
            line->setText(textOf(value));
            selectAllIfAllowed(line);
        }
        return;
    case 4:
    case 5:
        if (auto button = qobject_cast<TBXAbstractButtonEdit *>(editor)) {
            // Receives the view's index, not the source index the value was read from.
            button->setModelIndex(index);
            button->setText(textOf(value));
            if (mayFocusEditor()) {
                button->selectAllText();
                button->blockFocusOutRelay = false;
            }
        }
        return;
    case 8:
        if (auto date = qobject_cast<QDateTimeEdit *>(editor))
            date->setDateTime(value.toDateTime());
        return;
    case 9:
        if (auto image = qobject_cast<GImageEditor *>(editor))
            image->setImage(value.value<QImage>());
        return;
    case 11:
        if (auto fonts = qobject_cast<GFontListEx *>(editor)) {
            fonts->setCurrentFont(value.value<QFont>());
            if (fonts->lineEdit() && mayFocusEditor())
                fonts->lineEdit()->selectAll();
        }
        return;
    case 12:
        if (auto colors = qobject_cast<GColorListEx *>(editor))
            colors->setCurrentColor(value.value<QColor>());
        return;
    case 13:
        if (auto widths = qobject_cast<TBXLineWidthComboBoxEx *>(editor))
            widths->lineWidth = value.toDouble();
        return;
    case 15:
    case 16:
        if (auto combo = qobject_cast<QComboBox *>(editor)) {
            const QString text = textOf(value);
            // Looks for the shown text first and then for the item's user data. With items "Low"
            // and "High" carrying 1 and 2, a cell holding 2 finds no item shown as "2", but
            // matches user data at position 1, so "High" becomes current.
            int i = combo->findData(text, Qt::DisplayRole, Qt::MatchCaseSensitive);
            // The null test keeps an empty cell from matching the first item that has no user
            // data.
            if (i < 0 && !value.isNull()) {
                i = combo->findData(value, Qt::UserRole, Qt::MatchCaseSensitive);
                // Changes only when the text was not found, to the position or to -1. After a
                // match by text it keeps its earlier value.
                d->comboItemIndex = i;
            }
            // With no match the combo keeps the item it had.
            if (i >= 0)
                combo->setCurrentIndex(i);
            // Shows the cell's own text, so a value missing from the list can still be seen and
            // edited.
            if (combo->isEditable())
                combo->setEditText(text);
            if (combo->lineEdit() && mayFocusEditor())
                combo->lineEdit()->selectAll();
        }
        return;
    case 17:
        if (auto window = qobject_cast<TBXWindowComboBoxEx *>(editor)) {
            window->setText(textOf(value));
            selectAllIfAllowed(window);
        }
        return;
    default:
        break;
    }
    if (auto text = qobject_cast<QPlainTextEdit *>(editor)) {
        text->setPlainText(textOf(value));
        selectAllIfAllowed(text);
    }
}

// The counterpart of loadEditor, with the same order of tests. An invalid QVariant means there was
// nothing to read, either because the style has no editor or because the widget does not match it.
QVariant TabrixDefaultItemDelegate::readEditor(QWidget *editor, const QModelIndex &data, int style)
{
    const int type = data.data(Qt::EditRole).userType();
    if (auto spin = qobject_cast<QSpinBox *>(editor))
        return spin->value();
    if (auto spin = qobject_cast<QDoubleSpinBox *>(editor))
        return spin->value();
    switch (style) {
    case 0:
    case 7:
    case 10:
        return QVariant();
    case 3:
        if (auto line = qobject_cast<QLineEdit *>(editor))
            return line->text();
        return QVariant();
    case 4:
    case 5:
        if (auto button = qobject_cast<TBXAbstractButtonEdit *>(editor))
            return button->text();
        return QVariant();
    case 8:
        if (auto date = qobject_cast<QDateTimeEdit *>(editor)) {
            // The same widget serves three types, so the cell's current value type decides which
            // part is returned.
            if (type == QMetaType::QTime)
                return date->time();
            if (type == QMetaType::QDate)
                return date->date();
            if (type == QMetaType::QDateTime)
                return date->dateTime();
        }
        return QVariant();
    case 9:
        if (auto image = qobject_cast<GImageEditor *>(editor))
            return image->image();
        return QVariant();
    case 11:
        if (auto fonts = qobject_cast<GFontListEx *>(editor))
            return fonts->currentFont();
        return QVariant();
    case 12:
        if (auto colors = qobject_cast<GColorListEx *>(editor))
            return colors->currentColor();
        return QVariant();
    case 13:
        if (auto widths = qobject_cast<TBXLineWidthComboBoxEx *>(editor))
            return widths->lineWidth;
        return QVariant();
    case 15:
    case 16:
        if (auto combo = qobject_cast<QComboBox *>(editor)) {
            const QString text = combo->currentText();
            // Turns the text back into the item's stored value. "High" with user data 2 returns 2,
            // an item without user data returns its text, and typed text that matches no item,
            // such as "high", is returned as typed.
            const int i = combo->findData(text, Qt::DisplayRole, Qt::MatchCaseSensitive);
            if (i < 0)
                return text;
            const QVariant user = combo->itemData(i, Qt::UserRole);
            return user.isValid() ? user : QVariant(combo->itemText(i));
        }
        return QVariant();
    case 17:
        if (auto window = qobject_cast<TBXWindowComboBoxEx *>(editor))
            return window->text();
        return QVariant();
    default:
        break;
    }
    if (auto text = qobject_cast<QPlainTextEdit *>(editor)) {
        const QString plain = text->toPlainText();
        // Emptied text becomes an invalid value, not an empty string. The line editor of style 3
        // differs: it returns the empty string.
        return plain.isEmpty() ? QVariant() : QVariant(plain);
    }
    return QVariant();
}

// Reads what the editor holds now without writing to the model. workIndex changes even when the
// index turns out to be unusable.
QVariant TabrixDefaultItemDelegate::editorValue(const QModelIndex &index, QWidget *editor)
{
    d->workIndex = index;
    if (!editor || index.row() < 0 || index.column() < 0 || !index.model())
        return QVariant();
    const QModelIndex data = dataIndex(index);
    bool readOnly = false;
    return readEditor(editor, data, effectiveEditStyle(data, readOnly));
}

// Called once a combo has been committed, so that further signals from the same widget do not
// reach the delegate again. The window combo has its own signal and is therefore handled apart.
void TabrixDefaultItemDelegate::disconnectCombo(QWidget *editor) const
{
    if (!d->connectComboSignals)
        return;
    if (auto window = qobject_cast<TBXWindowComboBoxEx *>(editor))
        disconnect(window, &TBXWindowComboBoxEx::onManualColsePopup, this,
                   &TabrixDefaultItemDelegate::onCommitDataAndCloseEditor);
    else if (auto combo = qobject_cast<TBXCustomComboBox *>(editor)) {
        disconnect(combo, QOverload<int>::of(&QComboBox::activated), this,
                   &TabrixDefaultItemDelegate::doComboBoxActivated);
        disconnect(combo, &TBXCustomComboBox::onSetCurrentIndex, this,
                   &TabrixDefaultItemDelegate::doComboBoxActivated);
    }
}

void TabrixDefaultItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                             const QModelIndex &index) const
{
    auto self = const_cast<TabrixDefaultItemDelegate *>(this);
    // Must be reset on every way out, hence the catch that rethrows: left on, it would make
    // setEditorData ignore later loads unless the view edits passively.
    d->inSetModelData = true;
    try {
        d->workIndex = index;
        // Without an editor or a model nothing is written, and lastCommitSucceeded keeps its
        // previous answer.
        if (editor && model) {
            const QModelIndex data = dataIndex(index);
            bool readOnly = false;
            const int style = effectiveEditStyle(data, readOnly);
            const int type = data.data(Qt::EditRole).userType();
            // Leaves out the cells for which readEditor has nothing to return. Writing them would
            // pass an invalid value to the model in place of the cell's content. A spin box is the
            // exception for Bool, since it is read by class.
            const bool writes = !(style == 0 || style == 7 || style == 10
                                  || ((style == 1 || style == 14) && type == QMetaType::Bool
                                      && !qobject_cast<QAbstractSpinBox *>(editor))
                                  || (style == 8 && type != QMetaType::QDate && type != QMetaType::QTime
                                      && type != QMetaType::QDateTime));
            // A cell with nothing to write counts as a success.
            d->lastCommitSucceeded = true;
            if (writes) {
                const QVariant value = self->readEditor(editor, data, style);
                // Cleared first, so that a throw from setData leaves the commit marked as failed.
                d->lastCommitSucceeded = false;
                // Uses the view's index because it belongs to this model; the source index may
                // belong to a model beneath it.
                d->lastCommitSucceeded = model->setData(index, value, Qt::EditRole);
            }
            // Done whether or not the model accepted the value.
            if (style == 15 || style == 16 || style == 17)
                disconnectCombo(editor);
        }
    } catch (...) {
        d->inSetModelData = false;
        throw;
    }
    d->inSetModelData = false;
}

void TabrixDefaultItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                     const QModelIndex &index) const
{
    if (!editor)
        return;
    QRect rect = option.rect;
    // Row 0 and column 0 leave their outermost pixel uncovered. Only that edge moves: a cell with
    // top 0 and height 20 gets an editor with top 1 and height 19, and the bottom stays in place.
    if (index.row() == 0)
        rect.setTop(rect.top() + 1);
    if (index.column() == 0)
        rect.setLeft(rect.left() + 1);
    editor->setGeometry(rect);
}

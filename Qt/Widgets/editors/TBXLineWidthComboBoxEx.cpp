/*
 * Offers line widths in a combo box whose list shows a drawn sample beside each width. The popup
 * is a list of two items, each holding a further list: the width rows and a single button for more
 * lines. A click on a sample travels from the button through the row's mapper to onClicked(int),
 * which stores the width, writes the text, closes the popup and emits itemClicked. The index is
 * the shared key: it counts quarter points, and 0 means no line.
 */
#include "TBXLineWidthComboBoxEx.h"

#include "TBXConsts.h"
#include "TBXScrollStyle.h"
#include "TBXShadow.h"
#include "TBXStyleSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalMapper>

namespace {

const QString sheetPath = QStringLiteral(":/qsses/TBXLineWidthComboBoxEx.qss");
// Pixels per point, as the single-precision value of 4/3.
constexpr double pixelsPerPoint = 1.3333333730697632;

QString widthText(int index)
{
    // Precision -1 gives the shortest exact form: index 3 yields 0.75 and index 4 yields 1,
    // without trailing zeros.
    return QStringLiteral("%0 磅").arg(index * 0.25, 0, 'g', -1, QLatin1Char(' '));
}

}

QString noLineText()
{
    return lineWidthNoLineText;
}

TBXLineWidthButton::TBXLineWidthButton(double penWidth, QWidget *parent)
    : QPushButton(parent)
    , width(penWidth)
{
    setProperty("TBXLineWidthButton", true);
}

void TBXLineWidthButton::resizeEvent(QResizeEvent *event)
{
    // The sample is drawn anew for each width the layout gives the button, then set as its icon.
    const int w = event->size().width();
    QPixmap pixmap(w, 25);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        QPen pen = painter.pen();
        // Index 0 multiplies to exactly 0, so the comparison is reliable for the row without a
        // line.
        if (width == 0) {
            pen.setWidth(12);
            pen.setColor(QColor(QStringLiteral("#44515a")));
            painter.setPen(pen);
            painter.drawText(QPoint(5, 10), noLineText());
        } else {
            pen.setWidthF(width);
            pen.setColor(Qt::black);
            painter.setPen(pen);
            const int y = (height() - 12) / 2;
            // The default pen has square caps that reach half the pen width past each end. For w
            // 100 and width 4 the line runs from 7 to 93 and its ink from 5 to 95.
            painter.drawLine(QLineF(5 + width / 2, y, w - 5 - width / 2, y));
        }
    }
    // The block above has ended the painter by now, so the pixmap is finished before the icon
    // takes it.
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    setIcon(icon);
    setIconSize(QSize(w, height()));
}

TBXLineWidthRow::TBXLineWidthRow(QWidget *parent, int index)
    : QWidget(parent)
    , index(index)
{
    label = new QLabel(this);
    layout = new QHBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(0, 0, 0, 0);
    // The label speaks of points but the sample is drawn in pixels: index 3 is 0.75 points and
    // gives a pen about 1 pixel wide.
    button = new TBXLineWidthButton(index * pixelsPerPoint * 0.25, this);

    if (index != 0) {
        label->setText(widthText(index));
        label->setProperty("TBXPixlLable", true);
    } else {
        label->setPixmap(QPixmap(QStringLiteral(":/icons/TBXLineWidthEx-noline.png")));
        label->setProperty("TBXNoLineLabel", true);
    }
    label->setFixedSize(62, 25);
    label->setAlignment(Qt::AlignRight);
    layout->addWidget(label);

    // clicked knows nothing of the row; the mapper turns it into a signal that carries the index.
    auto *mapper = new QSignalMapper(this);
    if (index == 0)
        button->setProperty("TBXNoLineButton", true);
    layout->addWidget(button);
    mapper->setMapping(button, index);
    connect(button, &QPushButton::clicked, mapper, QOverload<>::of(&QSignalMapper::map));
    connect(mapper, &QSignalMapper::mappedInt, this, &TBXLineWidthRow::mapped);
}

class TBXLineWidthComboBoxExPrivate
{
public:
    // The constructor's loop stops at widthCount - 2, so 25 gives the rows 0 to 23, the widest
    // being 5.75 points.
    int widthCount = 25;
    int linesItemHeight = 212;
    bool hasBorder = true;
    QListWidget *popupList = nullptr;
    int widthIndex = 0;
};

TBXLineWidthComboBoxEx::TBXLineWidthComboBoxEx(QWidget *parent)
    : QComboBox(parent)
    , d(new TBXLineWidthComboBoxExPrivate)
{
    d->popupList = new QListWidget(this);
    d->popupList->setProperty("TBXPopupListWidgets", true);
    d->popupList->setFixedWidth(438);

    auto *linesItem = new QListWidgetItem(d->popupList);
    // The item takes its height from this hint, not from the list placed in it, so the hint must
    // leave room for the width rows.
    linesItem->setSizeHint(QSize(219, d->linesItemHeight));
    auto *lines = new QListWidget(this);
    lines->setProperty("TBXLineWidgets", true);
    for (int i = 0; i <= d->widthCount - 2; ++i) {
        auto *item = new QListWidgetItem(lines);
        auto *row = new TBXLineWidthRow(this, i);
        // The list takes ownership of the row, which must therefore not be deleted elsewhere.
        lines->setItemWidget(item, row);
        connect(row, &TBXLineWidthRow::mapped, this, QOverload<int>::of(&TBXLineWidthComboBoxEx::onClicked));
    }
    d->popupList->setItemWidget(linesItem, lines);

    auto *moreItem = new QListWidgetItem(d->popupList);
    auto *moreList = new QListWidget(this);
    moreList->setProperty("TBXMoreWidget", true);
    auto *moreEntry = new QListWidgetItem(moreList);
    // Needs no parent here, since setItemWidget() below hands it to the list.
    auto *container = new QWidget;
    auto *containerLayout = new QHBoxLayout(container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    auto *more = new QPushButton(QStringLiteral("其他线条（w）..."), container);
    more->setProperty("TBXMoreButton", true);
    containerLayout->addWidget(more);
    moreList->setItemWidget(moreEntry, container);
    // onClicked is overloaded; this picks the form without an argument, which leaves the chosen
    // width alone.
    connect(more, &QPushButton::clicked, this, QOverload<>::of(&TBXLineWidthComboBoxEx::onClicked));
    d->popupList->setItemWidget(moreItem, moreList);

    // Qt wants the model of a convenience view such as QListWidget set before the view itself.
    setModel(d->popupList->model());
    setView(d->popupList);
    // setView() has moved the list into the combo box's popup container, which must be as wide as
    // the list.
    if (QWidget *popup = view()->parentWidget())
        popup->setFixedWidth(d->popupList->width());

    auto *edit = new QLineEdit(this);
    // Makes the combo box editable, which setEditText() relies on; being read-only, the field
    // shows the choice but takes no typing.
    setLineEdit(edit);
    edit->setReadOnly(true);
    setObjectName(QStringLiteral("TBXLineWidthComboBoxEx"));
    setHasBorder(true);
    auto *shadow = new TBXShadow(this);
    shadow->install();
    setStyle(new TBXScrollStyle(this, true));
    loadStyleSheet(this, sheetPath);
    // Matches the initial widthIndex of 0.
    setEditText(noLineText());
}

TBXLineWidthComboBoxEx::~TBXLineWidthComboBoxEx() = default;

void TBXLineWidthComboBoxEx::setHasBorder(bool on)
{
    d->hasBorder = on;
    if (!d->hasBorder)
        setProperty("TBXBorderStyle", QStringLiteral("noBorder"));
    loadStyleSheet(this, sheetPath);
}

void TBXLineWidthComboBoxEx::onClicked(int index)
{
    d->widthIndex = index;
    if (index != 0) {
        // Index 6, for example, stores 1.5 points.
        lineWidth = index * 0.25;
        setEditText(widthText(index));
    } else {
        lineWidth = 0;
        setEditText(noLineText());
    }
    // The click went to a button inside the list, so the combo box does not see a chosen item and
    // has to be closed here.
    hidePopup();
    // Emitted last, so receivers find lineWidth and the text already updated.
    emit itemClicked(d->widthIndex);
}

// Further line styles are not offered yet; the button only says so.
void TBXLineWidthComboBoxEx::onClicked()
{
    QMessageBox::warning(this, QStringLiteral("MoreLines"), QStringLiteral("more lines"),
                         QMessageBox::Ok, QMessageBox::NoButton);
}

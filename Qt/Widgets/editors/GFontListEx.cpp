/*
 * Implements a font combo box whose rows are painted by TBXFontListDelegate. A change of the
 * current text goes through showFontFamily to the delegate, which keeps the name and compares it
 * with each row to place the check mark. showPopup sets the highlight colours and the width before
 * the list opens, and the delegate picks those colours up from the palette passed to paint.
 */
#include "GFontListEx.h"

#include "TBXConsts.h"
#include "TBXScrollStyle.h"
#include "TBXShadow.h"
#include "TBXStyleSheet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QRegExp>

QString defaultFontName()
{
    return gridDefaultFontFamily;
}

bool containsCjk(const QString &text)
{
    static const QRegExp pattern(QStringLiteral("[\\x4e00-\\x9fa5]+"), Qt::CaseSensitive, QRegExp::RegExp);
    // indexIn returns the position or -1, so a match at the very start gives 0 and must count. One
    // character is enough; kana alone lie outside the range.
    return pattern.indexIn(text) >= 0;
}

// Settings and state of the delegate; only currentFamily changes after construction. Members are
// initialised in order of declaration, so the icon paths must stay above the icons that use them.
class TBXFontListDelegatePrivate
{
public:
    QString trueTypeIconPath = QStringLiteral(":/icons/TBXFontListEx-true_type.png");
    QString bitmapIconPath = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fontbitmap-16.png");
    QString checkMarkIconPath = QStringLiteral(":/icons/TBXFontListEx-check_mark.png");
    QIcon trueTypeIcon{trueTypeIconPath};
    QIcon bitmapIcon{bitmapIconPath};
    QIcon checkMarkIcon{checkMarkIconPath};
    bool showFontTypeIcon = true;
    QString cjkSampleText = QStringLiteral("字体效果");
    QString latinSampleText = QStringLiteral("effect");
    QString nameFontFamily = defaultFontName();
    QString currentFamily = defaultFontName();
    bool showCheckMark = true;
};

TBXFontListDelegate::TBXFontListDelegate(GFontListEx *parent)
    : QAbstractItemDelegate(parent)
    , d(new TBXFontListDelegatePrivate)
{
}

TBXFontListDelegate::~TBXFontListDelegate() = default;

QString TBXFontListDelegate::currentFamily() const
{
    return d->currentFamily;
}

void TBXFontListDelegate::setCurrentFamily(const QString &family)
{
    d->currentFamily = family;
}

QSize TBXFontListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QFont font = option.font;
    // QFontInfo gives a point size even for a font set in pixels. The integer result is rounded
    // down: 9 points become 13. The width covers the name only, not the icons or the sample.
    font.setPointSize(QFontInfo(font).pointSize() * 3 / 2);
    const QString text = index.data(Qt::DisplayRole).toString();
    return QSize(QFontMetrics(font).horizontalAdvance(text), 25);
}

void TBXFontListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const QString family = index.data(Qt::DisplayRole).toString();
    // Each part below narrows this rectangle in turn. In a row from 0 to 349 it spans 8 to 340;
    // with a 16 pixel icon the name begins at 46, and the sample ends near 325. The current
    // family's row sits 2 pixels further right.
    QRect r = option.rect.adjusted(8, 0, -9, 0);
    const bool selected = option.state & QStyle::State_Selected;

    if (selected) {
        painter->save();
        painter->fillRect(r, option.palette.highlight());
        painter->setPen(QPen(option.palette.highlightedText(), 0,
                             Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    }

    if (d->showCheckMark && family == d->currentFamily) {
        r.setLeft(r.left() + 2);
        d->checkMarkIcon.paint(painter, r, Qt::AlignLeft | Qt::AlignVCenter);
    }

    if (d->showFontTypeIcon) {
        const QIcon &icon = QFontDatabase().isSmoothlyScalable(family, QString()) ? d->trueTypeIcon : d->bitmapIcon;
        // Measured before the rectangle shrinks, then used to move the text past the icon on the
        // side given by the layout direction.
        const QSize actual = icon.actualSize(r.size());
        r.setLeft(r.left() + 12);
        r.setRight(r.right() - 10);
        icon.paint(painter, r, Qt::AlignLeft | Qt::AlignVCenter, QIcon::Normal, QIcon::Off);
        if (option.direction == Qt::RightToLeft)
            r.setRight(r.right() - actual.width());
        else
            r.setLeft(r.left() + actual.width());
    }

    QFont nameFont = option.font;
    nameFont.setPointSize(10);
    nameFont.setFamily(d->nameFontFamily);
    r.setLeft(r.left() + 10);
    painter->setFont(nameFont);
    const qreal nameHeight = QFontMetricsF(nameFont).tightBoundingRect(family).height();
    // drawText expects the baseline, not the top: in a row 25 high, a name 9 high is drawn 17
    // below the row's top, which centres it.
    painter->drawText(r.left(), int((r.height() + nameHeight) / 2 + r.top()), family);

    // The family's name decides, not the characters it can draw: Arial gets the Latin sample, a
    // family with a Chinese name the Chinese one.
    const QString sample = containsCjk(family) ? d->cjkSampleText : d->latinSampleText;
    QFont sampleFont = nameFont;
    sampleFont.setFamily(family);
    r.setRight(r.right() - 5);
    painter->setFont(sampleFont);
    const QRectF tight = QFontMetricsF(sampleFont).tightBoundingRect(sample);
    // Subtracting the measured width aligns the samples on the right.
    painter->drawText(r.right() - int(tight.width()), int((r.height() + tight.height()) / 2 + r.top()), sample);

    if (selected)
        painter->restore();
}

class GFontListExPrivate
{
public:
    QColor highlightColor = QColor(219, 243, 252);
    QColor highlightTextColor = QColor(0, 0, 0);
    TBXFontListDelegate *delegate = nullptr;
};

namespace {

const QString sheetPath = QStringLiteral(":/qsses/TBXFontListEx.qss");

}

GFontListEx::GFontListEx(QWidget *parent)
    : QFontComboBox(parent)
    , d(new GFontListExPrivate)
{
    setObjectName(QStringLiteral("TBXFontListEx"));
    setProperty("GFontListEx", QStringLiteral("hasborder"));
    loadStyleSheet(this, sheetPath);
    setStyle(new TBXScrollStyle(this, true));
    auto *shadow = new TBXShadow(this);
    shadow->install();
    // Must exist before the connection below, because showFontFamily uses the pointer without a
    // test. The combo box owns it as parent. Until the text changes, the delegate marks the
    // default family.
    d->delegate = new TBXFontListDelegate(this);
    setItemDelegate(d->delegate);
    connect(this, &QComboBox::currentTextChanged, this, &GFontListEx::showFontFamily);
}

GFontListEx::~GFontListEx() = default;

void GFontListEx::setHasBorder(bool on)
{
    setProperty("GFontListEx", on ? QStringLiteral("hasborder") : QStringLiteral("noborder"));
    loadStyleSheet(this, sheetPath);
}

void GFontListEx::showFontFamily(QString family)
{
    d->delegate->setCurrentFamily(family);
}

void GFontListEx::showPopup()
{
    // lineEdit() is null when the box is not editable. Selecting the text lets typing replace the
    // family name at once.
    if (QLineEdit *edit = lineEdit()) {
        edit->selectAll();
        edit->setFocus(Qt::OtherFocusReason);
    }
    QAbstractItemView *list = view();
    // The view's parent is the popup frame. If it is no QFrame, the list opens with its usual
    // colours and width.
    if (auto *container = qobject_cast<QFrame *>(list->parentWidget())) {
        QPalette palette = list->palette();
        // Set for all colour groups, so the highlight looks the same whether or not the popup is
        // active.
        palette.setColor(QPalette::All, QPalette::Highlight, d->highlightColor);
        palette.setColor(QPalette::All, QPalette::HighlightedText, d->highlightTextColor);
        list->setPalette(palette);
        // The minimum keeps the popup at 350 or more when showPopup computes its size from a
        // narrower combo box.
        container->setMinimumWidth(350);
        container->resize(350, container->height());
        list->resize(350, list->height());
    }
    QComboBox::showPopup();
}

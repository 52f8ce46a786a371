// Renders the editor widget kit into one PNG for a reviewer:
//   widgets_gallery [output.png]   (default: widgets_gallery.png beside the program)

#include "TBXCustomComboBox.h"
#include "TBXPlainTextEdit.h"
#include "TBXScrollStyle.h"
#include "TBXStyleOptions.h"
#include "TBXWidgetResources.h"
#include "TBXWindowComboBoxEx.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>

namespace {

// A scroll bar painted by the kit's style, once idle and once under the mouse.
QPixmap scrollBarPicture(TBXScrollStyle *style)
{
    QPixmap pixmap(80, 140);
    pixmap.fill(QColor("#dde3ea"));
    QPainter painter(&pixmap);
    // The first pass draws the idle bar at x = 10, the second the one under the mouse at x = 50.
    for (int i = 0; i < 2; ++i) {
        QStyleOptionSlider option;
        option.rect = QRect(10 + i * 40, 5, 14, 130);
        option.orientation = Qt::Vertical;
        option.state = QStyle::State_Enabled | (i ? QStyle::State_MouseOver : QStyle::State_None);
        option.minimum = 0;
        option.maximum = 100;
        option.pageStep = 30;
        // Both values agree, as they do on a bar that is not being dragged.
        option.sliderPosition = option.sliderValue = 20;
        option.subControls = QStyle::SC_All;
        painter.save();
        // Moves the origin to the bar and then the rectangle to (0, 0), so the style gets the same
        // coordinates as inside a real scroll bar.
        painter.translate(option.rect.topLeft());
        option.rect.moveTopLeft(QPoint(0, 0));
        // There is no widget behind the picture, so the style has to draw from the option alone.
        style->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, nullptr);
        // Without this the shifts would add up, and the second bar would start at x = 60 instead
        // of 50.
        painter.restore();
    }
    return pixmap;
}

// The in-cell button pictures the grid paints at a cell's right edge.
QPixmap cellButtonsPicture(QStyle *style)
{
    QPixmap pixmap(260, 90);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QColor("#c0c0c0"));
    // Three cells 22 high at steps of 29, which leaves a gap between them; the last one ends
    // within the 90 rows of the pixmap.
    const QRect cells[] = {QRect(5, 5, 250, 22), QRect(5, 34, 250, 22), QRect(5, 63, 250, 22)};
    for (const QRect &cell : cells)
        painter.drawRect(cell);
    QStyleOptionButton button;
    // Each option is filled from its cell's rectangle, then drawn without a widget, just as the
    // scroll bar above is.
    initEllipsisButtonStyleOption(button, cells[0], QStringLiteral("..."));
    style->drawControl(QStyle::CE_PushButton, &button, &painter);
    QStyleOptionComboBox combo;
    initComboBoxStyleOption(combo, cells[1]);
    style->drawComplexControl(QStyle::CC_ComboBox, &combo, &painter);
    QStyleOptionSpinBox spin;
    initSpinBoxStyleOption(spin, cells[2]);
    style->drawComplexControl(QStyle::CC_SpinBox, &spin, &painter);
    return pixmap;
}

// Every icon and cursor of the kit, enlarged three times, on a strip.
QPixmap iconStrip()
{
    QList<QImage> images;
    QDirIterator it(QStringLiteral(":/icons"));
    QStringList names;
    while (it.hasNext())
        names << it.next();
    // QDirIterator promises no order, so sorting keeps the strip the same from run to run.
    names.sort();
    for (const QString &name : names)
        images << QImage(name);
    QPixmap pixmap(760, 170);
    pixmap.fill(QColor("#dde3ea"));
    QPainter painter(&pixmap);
    int x = 6, y = 6, rowHeight = 0;
    for (const QImage &image : images) {
        const QSize size = image.size() * 3;
        // Starts a new row once an icon would pass the right margin of 6. Icons of 16 x 16 become
        // 48 wide and advance by 56, so 13 fit: the last starts at 678, and the next would run
        // from 734 to 782, past 754.
        if (x + size.width() > pixmap.width() - 6) {
            x = 6;
            y += rowHeight + 6;
            rowHeight = 0;
        }
        painter.drawImage(QRect(QPoint(x, y), size), image);
        x += size.width() + 8;
        // The tallest icon of the row sets the distance to the next one, so icons of mixed sizes
        // do not overlap.
        rowHeight = qMax(rowHeight, size.height());
    }
    return pixmap;
}

QLabel *pictureLabel(const QPixmap &pixmap, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(pixmap);
    return label;
}

}

int main(int argc, char **argv)
{
    // A platform chosen by the caller is kept, so the gallery can also run on a real display. It
    // must be settled before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    tbx::initWidgetResources();

    // Lives on the stack after the application, so it is destroyed first and takes its child
    // widgets along.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Widget kit"));
    // The #gallery selector limits the background to the window itself; a plain QWidget rule would
    // colour the child widgets too. It matches through the object name set below.
    window.setStyleSheet(QStringLiteral("QWidget#gallery { background: #f4f6f9; }"));
    window.setObjectName(QStringLiteral("gallery"));
    auto *form = new QFormLayout(&window);
    form->setContentsMargins(12, 12, 12, 12);
    form->setVerticalSpacing(10);

    auto *combo = new TBXCustomComboBoxEx(&window);
    combo->addItems({QStringLiteral("Q235B"), QStringLiteral("Q345B"), QStringLiteral("Q390C")});
    combo->setFixedWidth(220);
    form->addRow(QStringLiteral("TBXCustomComboBoxEx"), combo);

    auto *borderless = new TBXCustomComboBoxEx(&window);
    borderless->addItem(QStringLiteral("read-only, no border"));
    borderless->setReadOnly(true);
    borderless->setHasBorder(false);
    borderless->setFixedWidth(220);
    form->addRow(QStringLiteral("setHasBorder(false)"), borderless);

    auto *plain = new TBXPlainTextEditEx(&window);
    plain->setPlainText(QStringLiteral("TBXPlainTextEditEx\nsecond line"));
    plain->setFixedSize(220, 48);
    form->addRow(QStringLiteral("TBXPlainTextEditEx"), plain);

    auto *windowCombo = new TBXWindowComboBoxEx(&window);
    windowCombo->setText(QStringLiteral("HW300x300"));
    // The popup takes its preferred size from this one when it is created: 220 x 30, the height
    // raised to the popup's minimum.
    windowCombo->setFixedSize(220, 25);
    form->addRow(QStringLiteral("TBXWindowComboBoxEx"), windowCombo);

    auto *spacer = new QWidget(&window);
    // Keeps 150 rows free under the combo box, enough for the 130 high popup that is painted over
    // the picture later.
    spacer->setFixedHeight(150);
    form->addRow(QString(), spacer);

    auto *scrollStyle = new TBXScrollStyle(&window, false);
    // The pictures are rendered right here, before the window is shown; the labels hold only
    // finished pixmaps.
    form->addRow(QStringLiteral("TBXScrollStyle (idle, hover)"), pictureLabel(scrollBarPicture(scrollStyle), &window));
    form->addRow(QStringLiteral("in-cell buttons"), pictureLabel(cellButtonsPicture(window.style()), &window));
    form->addRow(QStringLiteral("icons and cursors"), pictureLabel(iconStrip(), &window));

    // The layout has to be settled before the popup opens: the popup is placed by the combo box's
    // global position, and a later move of the box would hide it.
    window.adjustSize();
    window.show();
    QApplication::processEvents();

    // Created without a parent; setPopupWidget passes it to the popup, which then owns it.
    auto *list = new QListWidget;
    list->addItems({QStringLiteral("HW100x100"), QStringLiteral("HW150x150"), QStringLiteral("HW200x200"),
                    QStringLiteral("HW250x250"), QStringLiteral("HW300x300")});
    list->setCurrentRow(4);
    windowCombo->setPopupWidget(list);
    windowCombo->showPopup();
    // Valid only from here on, since the popup does not exist before setPopupWidget or showPopup.
    TBXComboBoxPopupEx *popup = windowCombo->popup();
    // Grows the popup from its preferred height of 30 so that the list's rows show; the size grip
    // follows through the popup's resizeEvent.
    popup->resize(220, 130);
    QApplication::processEvents();

    // Covers the window and its children only. The popup is a separate top-level window, so it is
    // painted in by hand.
    QImage image = window.grab().toImage();
    QPainter painter(&image);
    // For a top-level window pos() is in global coordinates, so it is mapped into the gallery
    // window to land where it would be on screen.
    painter.drawPixmap(window.mapFromGlobal(popup->pos()), popup->grab());
    // The painter has to let go of the image before it is saved.
    painter.end();

    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("widgets_gallery.png"));
    // The file's suffix selects the format; an unknown one or a path that cannot be written ends
    // the program with 1.
    if (!image.save(output))
        return 1;
    return 0;
}

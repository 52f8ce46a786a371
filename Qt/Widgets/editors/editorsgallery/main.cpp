// Renders the kit's editors, each with its popup open, into PNGs for a reviewer:
//   editors_gallery [output folder]   (default: the program's folder)

#include "GColorListEx.h"
#include "GFontListEx.h"
#include "GImageEditor.h"
#include "TBXCustomLineEdit.h"
#include "TBXDateTimeEditEx.h"
#include "TBXCalendarWidget.h"
#include "TBXLineButtonEdit.h"
#include "TBXLineWidthComboBoxEx.h"
#include "TBXPlainButtonEdit.h"
#include "TBXSpinBoxEx.h"
#include "TBXWidgetResources.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>

namespace {

// The editor above its popup (when it has one), on a light ground.
QImage compose(QWidget *editor, QWidget *popup)
{
    // Runs the pending show, resize and layout events, so the grabs below see the finished
    // widgets.
    QApplication::processEvents();
    const QPixmap face = editor->grab();
    const QPixmap open = popup ? popup->grab() : QPixmap();
    const int width = qMax(face.width(), open.width()) + 20;
    // Leaves a margin of 10 all round and a gap of 10 above the popup. A 26 high editor with a 130
    // high popup gives 186: the popup starts at 46 and ends at 176.
    const int height = face.height() + (popup ? open.height() + 10 : 0) + 20;
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor("#eef1f5"));
    QPainter painter(&image);
    painter.drawPixmap(10, 10, face);
    if (popup)
        painter.drawPixmap(10, 20 + face.height(), open);
    return image;
}

// The name becomes part of the file name: "date" is written to editor-date.png.
void save(const QImage &image, const QDir &folder, const QString &name)
{
    image.save(folder.filePath(QStringLiteral("editor-%1.png").arg(name)));
}

// Opens the popup the way a user would, by a left press in the middle of the arrow as the editor's
// own style places it.
void pressArrow(TBXDateTimeEditEx *editor)
{
    QStyleOptionComboBox option;
    option.initFrom(editor);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint at = editor->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxArrow, editor).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, editor->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and its effects are in place on return.
    QApplication::sendEvent(editor, &press);
}

// Works for a type that has showPopup, hidePopup and a view() whose parent is the popup's
// container, as in QComboBox. The container is grabbed rather than the view, so the frame is in
// the picture too.
template <typename Combo>
QImage comboWithPopup(Combo *combo)
{
    combo->resize(220, 26);
    combo->show();
    combo->showPopup();
    QImage image = compose(combo, combo->view()->parentWidget());
    // Comes after compose, which needs the popup still open to grab it.
    combo->hidePopup();
    return image;
}

}

int main(int argc, char *argv[])
{
    // Has to precede QApplication, whose constructor loads the platform plugin; offscreen lets the
    // program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Recent colours of the gallery stay out of the user's cache.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QApplication app(argc, argv);
    // A fixed style keeps the pictures from depending on the desktop's own; the application takes
    // ownership of it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    tbx::initWidgetResources();
    // The folder must exist already, as nothing here creates it.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath());

    {
        // Each block destroys its editors at the closing brace, so no window of one group is left
        // when the next is built.
        TBXDateTimeEditEx date(nullptr);
        date.setHasPopup(true);
        date.setDisplayFormat(QStringLiteral("yyyy-M-d"));
        date.setDate(QDate(2026, 12, 16));
        date.setGeometry(40, 40, 160, 24);
        date.show();
        pressArrow(&date);
        // Searched for only after the press that opens the popup. If no calendar is found the
        // pointer is null, and compose then draws the editor alone.
        auto *popup = date.findChild<TBXCalendarWidget *>();
        if (popup)
            popup->selectedDate(QDate(2026, 12, 16));
        save(compose(&date, popup), folder, QStringLiteral("date"));
        TBXDateTimeEditEx time(nullptr);
        time.setHasPopup(false);
        time.setDisplayFormat(QStringLiteral("H:mm:ss"));
        time.resize(160, 24);
        time.show();
        save(compose(&time, nullptr), folder, QStringLiteral("time"));
    }
    {
        // A stand-alone editor with a fixed colour, so its picture does not depend on an earlier
        // choice.
        GColorListEx colour(nullptr, QColor(QStringLiteral("#336699")), false);
        save(comboWithPopup(&colour), folder, QStringLiteral("colour"));
    }
    {
        TBXLineWidthComboBoxEx lineWidth(nullptr);
        save(comboWithPopup(&lineWidth), folder, QStringLiteral("linewidth"));
    }
    {
        GFontListEx font(nullptr);
        save(comboWithPopup(&font), folder, QStringLiteral("font"));
    }
    {
        TBXLineButtonEditEx line(nullptr);
        line.setText(QStringLiteral("H300x200x8x12"));
        line.resize(220, 26);
        line.show();
        save(compose(&line, nullptr), folder, QStringLiteral("linebuttonedit"));
        TBXPlainButtonEditEx plain(nullptr);
        plain.setText(QStringLiteral("first line\nsecond line"));
        // Higher than the other text editors to make room for the second line.
        plain.resize(220, 44);
        plain.show();
        save(compose(&plain, nullptr), folder, QStringLiteral("plainbuttonedit"));
        TBXCustomLineEdit custom(nullptr);
        custom.setText(QStringLiteral("Q345B"));
        custom.resize(220, 26);
        custom.show();
        save(compose(&custom, nullptr), folder, QStringLiteral("customlineedit"));
    }
    {
        tbx::TBXDoubleSpinBoxEx real(nullptr);
        // One third has no finite decimal form, so the picture shows how the editor shortens a
        // long fraction.
        real.setValue(1.0 / 3.0);
        real.setHasBorder(true);
        real.resize(160, 24);
        real.show();
        save(compose(&real, nullptr), folder, QStringLiteral("doublespinbox"));
        tbx::TBXSpinBoxEx whole(nullptr);
        whole.setValue(42);
        whole.setHasBorder(true);
        whole.resize(160, 24);
        whole.show();
        save(compose(&whole, nullptr), folder, QStringLiteral("spinbox"));
    }
    {
        GImageEditor image(nullptr);
        image.resize(220, 60);
        image.show();
        // The picture is thrown away; the call makes the editor lay itself out and paint at 220 x
        // 60 before it receives an image.
        image.grab();
        QImage picture(120, 60, QImage::Format_RGB32);
        picture.fill(QColor(QStringLiteral("#85ccf6")));
        QPainter painter(&picture);
        painter.setPen(QPen(Qt::darkBlue, 6));
        // The pen is 6 wide and reaches 3 beyond the outline, so the ellipse covers about 7 to 113
        // across and 5 to 55 down and stays inside the 120 x 60 picture.
        painter.drawEllipse(QRect(10, 8, 100, 44));
        // Painting must be finished before the image is handed on, while this painter would
        // otherwise still be active on it.
        painter.end();
        image.setImage(picture);
        save(compose(&image, nullptr), folder, QStringLiteral("image"));
    }
    return 0;
}

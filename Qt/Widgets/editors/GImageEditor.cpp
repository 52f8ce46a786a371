/*
 * Shows a picture scaled into a label and lets the user replace it from a file. The constructor
 * builds a panel holding the label and the button, and paintEvent fits them again to the widget's
 * current size. A file chosen through the button and a picture passed by the owner both go through
 * setImage, and image reads back the label's pixmap, the only place where the picture is kept.
 */
#include "GImageEditor.h"

#include "TBXException.h"

#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

const QString buttonText = QStringLiteral("...");

}

class GImageEditorPrivate
{
public:
    QPushButton *button = nullptr;
    QLabel *label = nullptr;
    QFrame *panel = nullptr;

    int textWidth() const { return button->fontMetrics().horizontalAdvance(buttonText); }
};

GImageEditor::GImageEditor(QWidget *parent)
    : QWidget(parent)
    , d(new GImageEditorPrivate)
{
    d->panel = new QFrame(this);
    d->panel->setGeometry(QRect(pos(), frameSize()));
    d->panel->setStyleSheet(QStringLiteral("QFrame {background-color: rgb(255,255,255);color: rgb(0,0,0);}"));
    d->button = new QPushButton(buttonText, d->panel);
    d->label = new QLabel(d->panel);
    d->label->setAttribute(Qt::WA_TranslucentBackground);
    setFocusProxy(d->label);
    setFocusPolicy(Qt::StrongFocus);

    const QRect panel = d->panel->geometry();
    const int w = d->textWidth();
    d->label->setGeometry(panel.x(), panel.y(), panel.width() - w, panel.height());
    d->button->setGeometry(panel.x() + panel.width() - w - 2, panel.y(), w + 2, panel.height());
    connect(d->button, &QPushButton::clicked, this, &GImageEditor::editorButtonClicked);
}

GImageEditor::~GImageEditor() = default;

void GImageEditor::setImage(QImage image)
{
    // KeepAspectRatio fits the picture inside the label: 400 x 200 in a 100 x 100 label becomes
    // 100 x 50. A null image gives a null pixmap, which leaves the label empty.
    const QImage scaled = image.scaled(d->label->size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    d->label->setPixmap(QPixmap::fromImage(scaled));
}

QImage GImageEditor::image() const
{
    return d->label->pixmap(Qt::ReturnByValue).toImage();
}

void GImageEditor::paintEvent(QPaintEvent *)
{
    d->panel->resize(width(), height());
    const int w = d->textWidth();
    const int panelWidth = d->panel->width();
    const int panelHeight = d->panel->height();
    // With a width of 100 and a caption 12 wide, the label takes 86 and the button the remaining
    // 14.
    d->label->resize(panelWidth - w - 2, panelHeight);
    d->button->move(d->label->x() + panelWidth - w - 2, d->label->y());
    d->button->resize(w + 2, panelHeight);
}

void GImageEditor::editorButtonClicked()
{
    try {
        const QString fileName = QFileDialog::getOpenFileName(
            this, tbxTr("select image"), QString(),
            QStringLiteral("Images (*.png *.xpm *.jpg *.jpeg *.gif *.bmp *.xbm)"));
        if (fileName.isEmpty())
            return;
        QImage loaded;
        // A file that cannot be read as an image leaves the present picture in place.
        if (!loaded.load(fileName))
            return;
        setImage(loaded.scaled(d->label->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    } catch (const TBXException &e) {
        // Qt does not support exceptions that leave a slot, so they end here as warnings.
        qWarning("GImageEditor: %s", qPrintable(e.message()));
    } catch (const std::exception &e) {
        qWarning("GImageEditor: %s", e.what());
    }
}

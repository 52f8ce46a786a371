/*
 * Shows one picture at its own size in a dialog; each updateImage call loads the file again and
 * replaces the picture.
 */
#include "STKTCImageDisplayDialog.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

STKTCImageDisplayDialog::STKTCImageDisplayDialog(QWidget* parent)
    : QDialog(parent)
    , m_label(new QLabel(this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_label->setBackgroundRole(QPalette::Base);
    m_label->setScaledContents(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void STKTCImageDisplayDialog::updateImage(QString path)
{
    // A file that can't be read gives a null image, which leaves the label without a picture.
    m_label->setPixmap(QPixmap::fromImage(QImage(path)));
}

/*
 * Reads a whole style sheet file into a widget, doing nothing for a null widget.
 */
#include "TBXStyleSheet.h"

#include <QFile>
#include <QWidget>

void loadStyleSheet(QWidget *widget, const QString &path)
{
    if (!widget)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    widget->setStyleSheet(QString::fromLatin1(file.readAll()));
}

#ifndef TBXSTYLESHEET_H
#define TBXSTYLESHEET_H

#include <QString>

class QWidget;

// Sets the file's content (Latin-1) as the widget's style sheet. A file that
// cannot be opened leaves the widget's sheet as it is.
void loadStyleSheet(QWidget *widget, const QString &path);

#endif

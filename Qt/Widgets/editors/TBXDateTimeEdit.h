#ifndef TBXDATETIMEEDIT_H
#define TBXDATETIMEEDIT_H

#include <QDateTimeEdit>

// Date-time edit that offers its line edit's clipboard and selection
// operations as slots, like the kit's spin boxes.
class TBXDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
    Q_PROPERTY(bool hasSelectedText READ hasSelectedText)
public:
    TBXDateTimeEdit(const QDateTime &dateTime, QWidget *parent = nullptr);

    bool hasSelectedText() const;

signals:
    void selectionChanged();
    void cursorPositionChanged();

public slots:
    void cut();
    void copy();
    void paste();
    void deleteSelectedText();

private slots:
    void doSelectionChanged();
    void doCursorPositionChanged(int, int);
};

#endif

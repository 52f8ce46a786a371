/*
 * Declares a button edit whose text part is a QLineEdit, either handed in or made by default, and
 * an in-cell variant with its own sheet. Callers work through the text and cursor interface of
 * TBXAbstractButtonEdit, while the slots serve the clipboard; the editor's changes come back as
 * signals without arguments.
 */
#ifndef TBXLINEBUTTONEDIT_H
#define TBXLINEBUTTONEDIT_H

#include "TBXAbstractButtonEdit.h"

#include <QLineEdit>
#include <QScopedPointer>

class TBXLineButtonEditPrivate;

// The one-line editor of a line button edit; can refuse Ctrl+V.
class TBXEllipsisLineEdit : public QLineEdit
{
public:
    explicit TBXEllipsisLineEdit(QWidget *parent);

    // Read at each key press, so it can be switched at any time.
    bool blockPaste = false;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Button edit with a one-line text part (by default a TBXEllipsisLineEdit).
class TBXLineButtonEdit : public TBXAbstractButtonEdit
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly)
    Q_PROPERTY(bool hasSelectedText READ hasSelectedText)
public:
    // A QLineEdit passed as editor is taken over; another kind of widget is left with its caller
    // and the default editor is used.
    explicit TBXLineButtonEdit(QWidget *parent, QWidget *editor = nullptr);
    ~TBXLineButtonEdit() override;

    QString text() const override;
    void setText(const QString &text) override;
    void setEditable(bool editable) override;
    bool selectAllText() override;
    // lineBreak has no effect here, as a one-line editor only moves its cursor to the end.
    bool handleLineEnd(bool lineBreak) override;
    bool moveCursorToEnd() override;
    QMargins editorContentsMargins() const override;
    void setEditorContentsMargins(const QMargins &margins) override;

    void setEditorFont(const QFont &font);
    bool isReadOnly() const;
    bool hasSelectedText() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void selectionChanged();
    void cursorPositionChanged();

public slots:
    void cut();
    void paste();
    void copy();
    void deleteSelectedText();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void doSelectionChanged();
    void doCursorPositionChanged(int, int);

private:
    QScopedPointer<TBXLineButtonEditPrivate> d;
};

// In-cell variant dressed by its own sheet, selected through the property
// "EllipsisButtonWrap".
class TBXLineButtonEditEx : public TBXLineButtonEdit
{
public:
    explicit TBXLineButtonEditEx(QWidget *parent);

    void setHasBorder(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif

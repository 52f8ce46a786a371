#ifndef TBXABSTRACTBUTTONEDIT_H
#define TBXABSTRACTBUTTONEDIT_H

#include <QMargins>
#include <QModelIndex>
#include <QScopedPointer>
#include <QWidget>

class QKeyEvent;
class QPushButton;
class TBXAbstractButtonEditPrivate;

// A text editor with an ellipsis button glued to its right edge. The button,
// Ctrl+Enter and Alt+Up/Down ask the owner (through ellipsisButtonClicked) to
// show its dialog for the cell being edited.
class TBXAbstractButtonEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TBXAbstractButtonEdit(QWidget *parent);
    ~TBXAbstractButtonEdit() override;

    void setModelIndex(const QModelIndex &index);

    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
    virtual void setEditable(bool editable) = 0;
    virtual bool selectAllText() = 0;
    virtual bool handleLineEnd(bool lineBreak) = 0;
    virtual bool moveCursorToEnd() = 0;
    virtual QMargins editorContentsMargins() const = 0;
    virtual void setEditorContentsMargins(const QMargins &margins) = 0;

    // While set, focus-out of the inner editor stays with the inner editor;
    // the grid delegate clears it once the value is loaded.
    bool blockFocusOutRelay = true;

signals:
    void ellipsisButtonClicked();
    void ellipsisButtonClicked(QModelIndex index);

public slots:
    void onEllipsisButtonClicked();

protected:
    QPushButton *ellipsisButton() const;
    // Width of the button's caption, never under 18 pixels.
    int buttonTextWidth() const;
    // Places the button over the right edge and one pixel beyond the widget.
    void placeButton();
    // Fits the inner editor to the room left of the button, then places the button.
    void layoutEditorAndButton(QWidget *editor);
    // Sends the event to this widget (and so to its parents); returns true.
    bool relay(QEvent *event);
    // The inner editor's events the grid keeps for itself; shared by both kinds.
    bool filterEditorEvent(QWidget *editor, QEvent *event, bool multiLine);

private:
    QScopedPointer<TBXAbstractButtonEditPrivate> d;
};

#endif

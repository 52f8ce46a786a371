/*
 * Declares a button edit whose text part can hold several lines, and a variant of it for use
 * inside a cell. The base class's text interface is overridden so that it acts on an inner editor,
 * held in the private object. Selection state travels from that editor through onCopyAvailable to
 * the copyAvailable signal and the hasSelectedText property.
 */
#ifndef TBXPLAINBUTTONEDIT_H
#define TBXPLAINBUTTONEDIT_H

#include "TBXAbstractButtonEdit.h"

class TBXPlainButtonEditPrivate;

// Button edit with a multi-line text part; Alt+Enter breaks the line.
class TBXPlainButtonEdit : public TBXAbstractButtonEdit
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly)
    Q_PROPERTY(bool hasSelectedText READ hasSelectedText)
public:
    explicit TBXPlainButtonEdit(QWidget *parent);
    ~TBXPlainButtonEdit() override;

    QString text() const override;
    void setText(const QString &text) override;
    void setEditable(bool editable) override;
    // Returns true only if the editor is enabled and has the focus; otherwise the selection stays
    // as it was.
    bool selectAllText() override;
    bool handleLineEnd(bool lineBreak) override;
    bool moveCursorToEnd() override;
    QMargins editorContentsMargins() const override;
    void setEditorContentsMargins(const QMargins &margins) override;

    void setEditorFont(const QFont &font);
    bool isReadOnly() const;
    bool hasSelectedText() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // Emitted after hasSelectedText() has taken the new value, so a receiver may query it.
    void copyAvailable(bool yes);

public slots:
    void cut();
    void paste();
    void copy();
    void deleteSelectedText();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onCopyAvailable(bool yes);

private:
    QScopedPointer<TBXPlainButtonEditPrivate> d;
};

// In-cell variant dressed by its own sheet, selected through the property
// "EllipsisButtonWrap".
class TBXPlainButtonEditEx : public TBXPlainButtonEdit
{
public:
    explicit TBXPlainButtonEditEx(QWidget *parent);

    void setHasBorder(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif

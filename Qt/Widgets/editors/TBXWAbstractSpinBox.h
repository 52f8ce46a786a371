/*
 * Presents the box to its users: frame, read-only state, special text and the text itself are
 * reached here, while the state behind them lives in the private object held by d_spin. A subclass
 * passes its own private object to the protected constructor to give the value a type. Events
 * arrive at the box, and those that concern the text go on to the editor that lineEdit returns.
 */
#ifndef TBXWABSTRACTSPINBOX_H
#define TBXWABSTRACTSPINBOX_H

#include <QScopedPointer>
#include <QWidget>

class QPlainTextEdit;
class QStyleOptionSpinBox;
// Declared only, so that users of this header need not see the private class.
class TBXWAbstractSpinBoxPrivate;

// A widget shaped like a spin box whose content is edited in a multi-line
// text part. It never steps: arrows, wheel and arrow keys change nothing, and
// there is no validation. Subclasses may give the value model a type.
class TBXWAbstractSpinBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool wrapping READ wrapping WRITE setWrapping)
    Q_PROPERTY(bool frame READ hasFrame WRITE setFrame)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString specialValueText READ specialValueText WRITE setSpecialValueText)
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(bool accelerated READ isAccelerated WRITE setAccelerated)
    Q_PROPERTY(bool acceptableInput READ hasAcceptableInput)
    Q_PROPERTY(bool keyboardTracking READ keyboardTracking WRITE setKeyboardTracking)
public:
    explicit TBXWAbstractSpinBox(QWidget *parent = nullptr);
    ~TBXWAbstractSpinBox() override;

    bool wrapping() const;
    void setWrapping(bool wrapping);
    bool hasFrame() const;
    void setFrame(bool frame);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    QString specialValueText() const;
    void setSpecialValueText(const QString &text);
    QString text() const;
    bool isAccelerated() const;
    void setAccelerated(bool on);
    bool hasAcceptableInput() const;
    bool keyboardTracking() const;
    void setKeyboardTracking(bool on);

    QPlainTextEdit *lineEdit() const;
    // The box becomes the owner of edit and deletes the one before, so pointers from an earlier
    // lineEdit call become invalid.
    void setLineEdit(QPlainTextEdit *edit);
    void initStyleOption(QStyleOptionSpinBox *option) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Both size hints report this height in pixels, whatever the font or style.
    static const int fixedHeight = 25;

public slots:
    void selectAll();
    virtual void clear();

signals:
    // Sent at each loss of focus, whether or not the text changed. Pressing Enter does not send
    // it.
    void editingFinished();

protected:
    // dd must be allocated with new, because the box deletes it.
    TBXWAbstractSpinBox(TBXWAbstractSpinBoxPrivate &dd, QWidget *parent);

    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Protected so that subclasses can reach the shared state. It is destroyed before the editor,
    // which the QWidget base deletes as a child.
    QScopedPointer<TBXWAbstractSpinBoxPrivate> d_spin;

private:
    void init();
    friend class TBXWAbstractSpinBoxPrivate;
};

#endif

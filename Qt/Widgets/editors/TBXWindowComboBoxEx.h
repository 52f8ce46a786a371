/*
 * Pairs a text editor that has a drop-down button with the popup window it opens. The box creates
 * and owns the popup, and the popup takes over the widget handed to setPopupWidget. Signals carry
 * control between them: the popup's onHide resets the box, and its shouldShowPopup is passed on
 * through the box's signal of the same name.
 */
#ifndef TBXWINDOWCOMBOBOXEX_H
#define TBXWINDOWCOMBOBOXEX_H

#include "TBXWAbstractSpinBox.h"

#include <QDialog>
#include <QScopedPointer>

class TBXComboBoxPopupEx;
class TBXComboBoxPopupExPrivate;
class TBXWindowComboBoxExPrivate;

// Combo-box-like cell editor: a text part with a drop-down arrow and a free
// popup that shows whatever widget a client installs.
class TBXWindowComboBoxEx : public TBXWAbstractSpinBox
{
    Q_OBJECT
    Q_PROPERTY(bool hasSelectedText READ hasSelectedText)
public:
    // Selects what paintEvent draws and whether a left press can open the popup; with NoButton the
    // press goes to the base class.
    enum ButtonKind { NoButton = 0, ArrowButton = 1, EllipsisButton = 2 };

    explicit TBXWindowComboBoxEx(QWidget *parent = nullptr);
    ~TBXWindowComboBoxEx() override;

    QString text() const;
    void setText(const QString &text);
    void setEditable(bool editable);
    void setHasBorder(bool hasBorder);
    bool hasSelectedText() const;

    virtual void setPopupWidget(QWidget *widget);
    virtual void updateEditorGeometry();
    void showPopup();

    // The popup window, null until first needed.
    TBXComboBoxPopupEx *popup() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void cut();
    void copy();
    void paste();
    void deleteSelectedText();

signals:
    void onManualColsePopup();
    // A listener sets handled to true to keep the key from the box, including the editingFinished
    // that Return would bring.
    void keyPressType(Qt::Key key, bool &handled);
    void onHide();
    void shouldShowPopup(bool &value);
    void selectionChanged();
    void cursorPositionChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void doPopupHide();
    void doSelectionChanged();
    void doCursorPositionChanged();

private:
    TBXWindowComboBoxExPrivate *priv() const;
    void ensurePopup(QWidget *widget);
    void setPopupState(bool shown);
    friend class TBXComboBoxPopupEx;
};

// Popup window of TBXWindowComboBoxEx: holds the client's widget in a layout,
// carries a size grip and places itself below or above the box.
class TBXComboBoxPopupEx : public QDialog
{
    Q_OBJECT
public:
    TBXComboBoxPopupEx(QWidget *parent, QWidget *widget);
    ~TBXComboBoxPopupEx() override;

    void setPopupWidget(QWidget *widget);
    QWidget *popupWidget() const;
    void setSizeGripEnabled(bool enabled);
    bool isSizeGripEnabled() const;
    bool isShownBelow() const;

    QSize sizeHint() const override;

public slots:
    void setEditorFocus();
    // Hides QWidget::show, which is not virtual: a call through a QWidget pointer skips the
    // placement and the roll-out.
    void show();
    int exec() override;

signals:
    void onHide();
    void shouldShowPopup(bool &value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void placePopup();
    void placeSizeGrip();
    void scrollIn();

    // The private type is only declared above, so the destructor must stay defined in the .cpp,
    // where the type is complete.
    QScopedPointer<TBXComboBoxPopupExPrivate> d;
    friend class TBXWindowComboBoxEx;
};

#endif

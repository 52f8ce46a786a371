#ifndef TBXCUSTOMCOMBOBOX_H
#define TBXCUSTOMCOMBOBOX_H

#include <QComboBox>
#include <QLineEdit>
#include <QModelIndex>
#include <QScopedPointer>

class TBXComboBoxLineEditPrivate;
class TBXCustomComboBoxPrivate;
class TBXCustomComboBoxExPrivate;

// Text field of the kit's combo boxes: a read-only text may still be cleared
// with Backspace or Delete while it is clearable, and typed text chooses the item
// it starts.
class TBXComboBoxLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TBXComboBoxLineEdit(QWidget *parent = nullptr);
    ~TBXComboBoxLineEdit() override;

    bool isClearable() const;
    void setClearable(bool clearable);

public slots:
    void deleteSelectedText();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool chooseTyped(const QString &text);

    QScopedPointer<TBXComboBoxLineEditPrivate> d;
};

// Editable combo box whose drop-down list widens to fit its contents.
class TBXCustomComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly STORED true DESIGNABLE true SCRIPTABLE true)
    Q_PROPERTY(bool hasSelectedText READ hasSelectedText)
public:
    explicit TBXCustomComboBox(QWidget *parent = nullptr);
    ~TBXCustomComboBox() override;

    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    void setClearable(bool clearable);
    bool hasSelectedText() const;

    void showPopup() override;
    void hidePopup() override;

public slots:
    void cut();
    void paste();
    void copy();
    void deleteSelectedText();

signals:
    void onSetCurrentIndex(int index);
    void cursorPositionChanged();
    void selectionChanged();

protected:
    TBXCustomComboBox(TBXCustomComboBoxPrivate &dd, QWidget *parent);
    void resizeEvent(QResizeEvent *event) override;
    // Geometry of the text field: the style's edit-field rectangle, widened by
    // `grow` pixels on every side.
    void placeLineEdit(int grow);

    QScopedPointer<TBXCustomComboBoxPrivate> d_ptr;

private slots:
    void onExpandOrCollapsed(QModelIndex index);
    void doCursorPositionChanged(int, int);
    void doSelectionChanged();

private:
    void init();
    void adjustPopupWidth();
};

// Cell-editor variant: list drop-down of six rows, scroll style, popup shadow,
// its own style sheet and a switchable border.
class TBXCustomComboBoxEx : public TBXCustomComboBox
{
    Q_OBJECT
public:
    explicit TBXCustomComboBoxEx(QWidget *parent = nullptr);

    bool hasBorder() const;
    void setHasBorder(bool hasBorder);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

#endif

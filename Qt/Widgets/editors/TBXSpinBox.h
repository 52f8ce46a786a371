#ifndef TBXSPINBOX_H
#define TBXSPINBOX_H

#include <QDoubleSpinBox>
#include <QScopedPointer>
#include <QSpinBox>

namespace tbx {
class TBXSpinBoxPrivate;
class TBXDoubleSpinBoxPrivate;
}

namespace tbx {

// Spin boxes that offer their line edit's clipboard and selection operations
// as slots and relay its selection and cursor changes, so that a grid drives
// them like its other editors.
class TBXSpinBox : public QSpinBox
{
    Q_OBJECT
    Q_PROPERTY(bool hasSelectedText READ hasSelectedText)
public:
    explicit TBXSpinBox(QWidget *parent = nullptr);
    ~TBXSpinBox() override;

    bool hasSelectedText() const;

signals:
    void selectionChanged();
    void cursorPositionChanged();

public slots:
    void cut();
    void copy();
    void paste();
    void deleteSelectedText();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void doSelectionChanged();
    void doCursorPositionChanged(int, int);

private:
    QScopedPointer<TBXSpinBoxPrivate> d;
};

// Reads any text that parses as a double (scientific notation too) and shows
// values with up to 15 significant digits.
class TBXDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
    Q_PROPERTY(bool hasSelectedText READ hasSelectedText)
public:
    explicit TBXDoubleSpinBox(QWidget *parent = nullptr);
    ~TBXDoubleSpinBox() override;

    bool hasSelectedText() const;

    QValidator::State validate(QString &text, int &pos) const override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;

signals:
    void selectionChanged();
    void cursorPositionChanged();

public slots:
    void cut();
    void copy();
    void paste();
    void deleteSelectedText();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void doSelectionChanged();
    void doCursorPositionChanged(int, int);

private:
    QScopedPointer<TBXDoubleSpinBoxPrivate> d;
};

}

#endif

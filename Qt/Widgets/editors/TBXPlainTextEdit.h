#ifndef TBXPLAINTEXTEDIT_H
#define TBXPLAINTEXTEDIT_H

#include <QPlainTextEdit>
#include <QScopedPointer>

class TBXPlainTextEditPrivate;

// Multi-line text part of the kit: reports changes of its plain text only
// (not of formatting) and keeps mouse presses to itself.
class TBXPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(bool hasSelectedText READ hasSelectedText)
public:
    explicit TBXPlainTextEdit(QWidget *parent = nullptr);
    ~TBXPlainTextEdit() override;

    bool hasSelectedText() const;

    QString placeholderText() const;
    void setPlaceholderText(const QString &text);

public slots:
    void deleteSelectedText();

signals:
    void textChanged(QString str);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onTextChanged();

private:
    QScopedPointer<TBXPlainTextEditPrivate> d;
};

// Default cell editor of the grid; its class name selects its style sheet.
class TBXPlainTextEditEx : public TBXPlainTextEdit
{
    Q_OBJECT
public:
    explicit TBXPlainTextEditEx(QWidget *parent = nullptr);
};

#endif

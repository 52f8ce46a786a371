#ifndef GFONTLISTEX_H
#define GFONTLISTEX_H

#include <QAbstractItemDelegate>
#include <QFontComboBox>
#include <QIcon>
#include <QScopedPointer>

class GFontListEx;
class GFontListExPrivate;
class TBXFontListDelegatePrivate;

// The list's own font and the first current family.
QString defaultFontName();
// True when the text holds a character of U+4E00 to U+9FA5.
bool containsCjk(const QString &text);

// Paints one family per row: check mark, font-type icon, the name in one
// fixed font and a sample drawn in the family itself.
class TBXFontListDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit TBXFontListDelegate(GFontListEx *parent);
    ~TBXFontListDelegate() override;

    QString currentFamily() const;
    void setCurrentFamily(const QString &family);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QScopedPointer<TBXFontListDelegatePrivate> d;
};

// Font cell editor: a font combo box with its own row painting and a wide,
// light-blue drop-down.
class GFontListEx : public QFontComboBox
{
    Q_OBJECT
public:
    explicit GFontListEx(QWidget *parent = nullptr);
    ~GFontListEx() override;

    void setHasBorder(bool on);
    void showPopup() override;

protected slots:
    void showFontFamily(QString family);

private:
    QScopedPointer<GFontListExPrivate> d;
};

#endif

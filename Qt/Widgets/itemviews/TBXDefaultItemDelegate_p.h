#ifndef QT_WIDGETS_TBXDEFAULTITEMDELEGATE_P_H
#define QT_WIDGETS_TBXDEFAULTITEMDELEGATE_P_H

#include "TBXDefaultItemDelegate.h"

#include <QCache>
#include <QFont>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTextLayout>
#include <QTextOption>
#include <QVariant>

class TabrixAbstractItemView;

// What a cell text's layout depends on: equal keys lay out alike.
struct TabrixTextLayoutKey
{
    QString text;
    QFont font;
    QSize box;
    int options = 0;
};

inline bool operator==(const TabrixTextLayoutKey &a, const TabrixTextLayoutKey &b)
{
    return a.options == b.options && a.box == b.box && a.text == b.text && a.font == b.font;
}

inline uint qHash(const TabrixTextLayoutKey &key, uint seed = 0)
{
    return qHash(key.text, seed) ^ qHash(key.font, seed) ^ uint(key.box.width() * 31 + key.box.height())
        ^ uint(key.options);
}

struct TabrixLaidOutText
{
    QTextLayout layout;
    QSizeF size;
};

class TabrixDefaultItemDelegatePrivate
{
public:
    // The cell being edited; an editor's signal may come after a reset.
    QPersistentModelIndex workIndex;
    QPointer<QWidget> currentEditor;
    QPointer<TabrixAbstractItemView> view;
    int comboItemIndex = -1;
    double zoomFactor = 1.0;
    QKeyEvent *currentKeyEvent = nullptr;
    bool connectComboSignals = true;
    bool hideEditOnExit = false;
    bool checkingCommit = false;
    bool inSetModelData = false;
    bool lastCommitSucceeded = true;
    bool useBlendColor = false;
    bool includeLeading = false;
    bool returnKeyAsTab = false;
    bool skipNextFocusOut = false;
    bool commitOnFocusOut = true;
    bool ignoreDeactivation = false;
    bool useCompleter = true;
    int textWrapMode = QTextOption::WrapAtWordBoundaryOrAnywhere;
    QVariant displayValue;

    // Reused for every cell's text that does not fit.
    mutable QTextLayout textLayout;
    mutable QTextOption textOption;
    // Texts that fit their cell, laid out once: a repaint only draws their glyphs.
    mutable QCache<TabrixTextLayoutKey, TabrixLaidOutText> laidOutTexts{2048};
    // The longest cell text handed to the layout so far.
    mutable int longestLaidOutText = 0;
};

namespace tbxdelegate {

// Value-type classes the editors are chosen by.
bool isIntegerType(int type);
bool isFloatingType(int type);
bool isNumericType(int type);

} // namespace tbxdelegate

#endif

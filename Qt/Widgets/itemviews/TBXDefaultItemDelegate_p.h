#ifndef QT_WIDGETS_TBXDEFAULTITEMDELEGATE_P_H
#define QT_WIDGETS_TBXDEFAULTITEMDELEGATE_P_H

#include "TBXDefaultItemDelegate.h"

#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTextLayout>
#include <QTextOption>
#include <QVariant>

class TabrixAbstractItemView;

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

    // Reused for every cell's text.
    mutable QTextLayout textLayout;
    mutable QTextOption textOption;
};

namespace tbxdelegate {

// Value-type classes the editors are chosen by.
bool isIntegerType(int type);
bool isFloatingType(int type);
bool isNumericType(int type);

} // namespace tbxdelegate

#endif

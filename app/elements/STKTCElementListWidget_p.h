#ifndef APP_STKTCELEMENTLISTWIDGET_P_H
#define APP_STKTCELEMENTLISTWIDGET_P_H

#include <QAction>
#include <QList>
#include <QHash>
#include <QIcon>
#include <QMap>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QStringList>

#include <memory>
#include <utility>

#include "GElementInfo.h"
#include "STKTCCommandLog.h"
#include "STKTCElementDataHelper.h"
#include "STKTCElementNamesWatch.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCStateListener.h"
#include "STKTCTableChoice.h"
#include "TBLTable.h"
#include "TBLView.h"

class QMenu;
class QSplitter;
class QStandardItemModel;
class QToolBar;
class QTreeView;
class STKTCElementListWidget;
class STKTCElementRenameModel;
class STKTCSelEleFrm;

namespace elementlist {

inline const QString db = QStringLiteral("DB");

}

class STKTCElementListWidgetPrivate
{
public:
    explicit STKTCElementListWidgetPrivate(STKTCElementListWidget* q)
        : q(q)
    {
    }

    STKTCElementListWidget* q;
    STKTCMainFormIntf* mainForm = nullptr;
    QSplitter* splitter = nullptr;
    STKTCElementRenameModel* renameModel = nullptr;
    QTreeView* elementView = nullptr;
    QToolBar* groupToolBar = nullptr;
    QToolBar* elementToolBar = nullptr;
    QAction* addTypeAction = nullptr;
    QAction* renameAction = nullptr;
    QAction* newAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* copyAction = nullptr;
    QMenu* contextMenu = nullptr;
    // Both trees are rebuilt often: the indexes kept across a rebuild follow it.
    QPersistentModelIndex currentGroupIndex;
    QPersistentModelIndex currentElementIndex;
    QStandardItemModel* groupModel = nullptr;
    QTreeView* groupView = nullptr;
    QMap<int, QStringList> allTypeNames;
    QMap<int, QStringList> shownTypeNames;
    // The project's type settings as last read or written, to tell an undo of them.
    QStringList storedTypeSettings;
    // The types shown with each state of the settings this list wrote: an undo or
    // redo shows them as they were, structure-type choice included.
    QHash<QString, QMap<int, QStringList>> shownBySettings;
    QStringList groupNames;
    GElementInfo elementInfo;
    std::unique_ptr<STKTCElementDataHelper> dataHelper;
    QString currentTypeName;
    // The floor, type and element chosen, shared with the input table and the
    // floor box: the list tells its own once it shows them.
    std::shared_ptr<STKTCTableChoice> choice;
    int currentGroupRow = 0;
    // Each undo and redo looks at the type nodes' marks again: the icons are read
    // once, the floor's type names again only after its elements changed.
    QIcon haveIcon;
    QIcon haveNoIcon;
    STKTCElementNamesWatch typesOnFloor{QStringLiteral("ElementTypeName")};

    STKTCProject* project() const { return mainForm->getProject(); }
    TBLModel projectModel() const { return project() ? project()->getProjectModel() : TBLModel(); }
    TBLModel sysModel() const { return project() ? project()->getSysInfoModel() : TBLModel(); }
    TBLTable projectTable(const char* name) const { return projectModel().findTable(name, elementlist::db); }
    TBLTable sysTable(const char* name) const { return sysModel().findTable(name, elementlist::db); }
    void modified() const
    {
        if (project())
            project()->setModified(QString(), QString());
    }
    STKTCCommandLog* commandLog() const { return STKTCCommandLog::instance(projectModel(), false); }
    void notifyTypeSelected()
    {
        mainForm->notifyStateListeners(StateElementTypeSelected, elementInfo.floorId, elementInfo.typeId);
        mainForm->notifyStateListeners(StateElementsEdited, 0, 0);
    }
    // The floor, type and element of the list made the page's choice, at once.
    void tellChoice() { choice->set(elementInfo.floorId, elementInfo.typeId, elementInfo.elementId); }
    // The current element of the tree; nothing told.
    void chooseElement(const QModelIndex& index);
    // The actions as the element tree allows them; nothing told.
    void enableActions();

    void setupTreeView(QTreeView* view, bool editable);
    void resetSelectedTypes();
    void loadAllTypeNames();
    void loadShownTypeNames();
    void loadGroupNames();
    QModelIndex firstGroupIndex() const;
    void fillGroupTree(const QMap<int, QStringList>& names);
    void updateElementInfo();
    void refreshElementTree();
    // After an undo or redo: the names shown made the names held, the tree
    // rebuilt only when the elements of the choice are others.
    void followUndoneChange();
    // The shown and custom types as the project holds them, one text per record.
    QStringList typeSettingsInProject() const;
    // After an undo or redo that changed the type settings: the trees show them,
    // on the same type while it is shown.
    void followUndoneTypeSettings();
    void updateTypeIcons();
    void applyProjectStructureTypes();
    void applyStructTypeFilter(const QVariant& ids);
    void removeElementOfDetails(int elementId);
    void removeDetail(int elementId, int detailId);
    // Each (element, detail) pair as removeDetail, the rows deleted in one pass.
    void removeDetails(const QList<QPair<int, int>>& rows);
    void onGroupPressed(const QModelIndex& index);

    void newElement();
    void setElements();
    void createElement(const QMap<int, QString>& names, const QMap<int, QStringList>& parts);
    void runElementBatch(int kind, const QMap<int, QString>& names, const QMap<int, QStringList>& parts);
    void addElementNode();
    void confirmDeleteElement();
    void deleteCurrentElement(int row);
    void logSelectedDetails(const QMap<int, QString>& names, const QMap<int, QStringList>& parts);
    void saveShownTypes(const QMap<int, QStringList>& names);
    void applyTypeSettings(STKTCSelEleFrm& dialog);
    void tellHiddenElements(const QMap<int, QStringList>& shownBefore, const QStringList& deleted,
                            const QStringList& renamed);
};

#endif

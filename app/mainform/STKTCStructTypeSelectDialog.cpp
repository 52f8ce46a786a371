/*
 * Lets the user switch structure types on and off in a list and records the choice in the project.
 * The constructor fills the list from a system table, and each item carries its id and an on flag
 * as item data. Clicks and the space key both end in selectStructType, which flips the flag and
 * tells the state listeners which ids are on. The button and the closing of the window both go
 * through confirm, which stores the names, and then show a tip if the user's table asks for it.
 * m_closing keeps these two paths from running confirm twice.
 */
#include "STKTCStructTypeSelectDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "STKTCAppFolders.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCStateListener.h"
#include "STKTCUsageLog.h"
#include "STKTConsts.h"
#include "STKTDBConsts.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

namespace {

// Indexed by the type's id minus one, so an id must lie between 1 and 4: id 2 gives KJ.png when
// off and KJ1.png when on.
const char* const iconStems[] = {"MG", "KJ", "J", "WJ"};
constexpr int idRole = Qt::UserRole;
constexpr int onRole = Qt::UserRole + 1;

QIcon typeIcon(int id, bool on)
{
    return QIcon(STKTCAppFolders::programFolder() + QStringLiteral("images/StructTypeselect/")
                 + QLatin1String(iconStems[id - 1]) + (on ? QStringLiteral("1.png") : QStringLiteral(".png")));
}

}

STKTCStructTypeSelectDialog::STKTCStructTypeSelectDialog(STKTCMainFormIntf* mainForm, QWidget* parent)
    : QDialog(parent), m_mainForm(mainForm), m_list(new QListWidget(this))
{
    m_list->setObjectName(QStringLiteral("STKTCStructTypeSelectListWdt"));
    const TBLTable types = mainForm->getProject()->getSysInfoModel().findTable(tableStructType, dbName);
    if (!types.isNull()) {
        const TBLView view = types.createView(QString());
        for (int i = 0; i < view.recordCount(); ++i) {
            const TBLRecord r = view.record(i);
            const int id = r.asInteger(QStringLiteral("StructTypeID"));
            // Any other id would index outside iconStems.
            if (id < 1 || id > 4)
                continue;
            auto* item = new QListWidgetItem(typeIcon(id, false), r.asString(fieldDescription), m_list);
            item->setData(idRole, id);
            item->setData(onRole, false);
        }
    }
    m_list->setViewMode(QListView::IconMode);
    // Icon mode by itself lets the user drag the icons about, so dragging and moving are turned
    // off after the mode is set.
    m_list->setDragEnabled(false);
    m_list->setMovement(QListView::Static);
    m_list->setIconSize(QSize(128, 128));
    m_list->setMinimumWidth(480);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("structTypeSlectDialogOkBtn"));
    auto* label = new QLabel(QStringLiteral("选择结构类型，自动匹配构件（请参照工程图纸正确选择）"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(ok, 0, Qt::AlignRight);

    setWindowTitle(QStringLiteral("选择结构类型"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint);
    resize(525, 260);
    setMaximumSize(525, 260);

    connect(m_list, &QListWidget::itemClicked, this, &STKTCStructTypeSelectDialog::selectStructType);
    m_list->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, &STKTCStructTypeSelectDialog::isSelectStructType);
}

bool STKTCStructTypeSelectDialog::wantedAfterNewProject(STKTCProject* project)
{
    const int choice = project->closeChoice();
    return (choice == 1 || choice == 2) && project->isLoaded();
}

QList<int> STKTCStructTypeSelectDialog::checkedIds() const
{
    QList<int> ids;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(onRole).toBool())
            ids << m_list->item(i)->data(idRole).toInt();
    return ids;
}

bool STKTCStructTypeSelectDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            // A held key switches once, as one press of the mouse does.
            if (!key->isAutoRepeat())
                selectStructType(m_list->currentItem());
            // Stops the list from also acting on the space bar in its own way, for repeats of a
            // held key too.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The item is null when space is pressed on a list with no current item. The flag is changed
// before checkedIds runs, so listeners get the new state: with 1 and 3 on, a click on 3 sends a
// list holding only 1.
void STKTCStructTypeSelectDialog::selectStructType(QListWidgetItem* pItem)
{
    if (!pItem)
        return;
    const bool on = !pItem->data(onRole).toBool();
    pItem->setData(onRole, on);
    pItem->setIcon(typeIcon(pItem->data(idRole).toInt(), on));
    const QVariant ids = QVariant::fromValue(checkedIds());
    m_mainForm->notifyStateListeners(StateStructTypesChanged, ids, ids);
}

// Joins the texts of the types that are on with a plus sign, so A and B become A+B. True means
// only that something was chosen: when the table or the row is absent, nothing is stored and the
// result is still true.
bool STKTCStructTypeSelectDialog::confirm()
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(onRole).toBool())
            names << m_list->item(i)->text();
    if (names.isEmpty()) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("请选择结构类型"),
                        QMessageBox::NoButton, this);
        box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.exec();
        return false;
    }
    STKTCProject* project = m_mainForm->getProject();
    const TBLTable info = project->getProjectModel().findTable(tableProjectInfo, dbName);
    if (!info.isNull()) {
        // The filter text comes out as ProjectInfoID == 3, and only the first matching row is
        // written.
        const TBLView view = info.createView(QStringLiteral("%1 == %2").arg(QStringLiteral("ProjectInfoID")).arg(3));
        if (view.recordCount() > 0) {
            const QString joined = names.join(u'+');
            view.record(0).setAsString(fieldValue, joined);
            project->setModified();
            STKTCUsageLog* log = m_mainForm->getUsageLog();
            if (log && log->isValid())
                usageLogAction(actStructType, joined);
        }
    }
    return true;
}

void STKTCStructTypeSelectDialog::isSelectStructType()
{
    if (!confirm())
        return;
    // close() runs closeEvent before it returns. The flag makes closeEvent skip its own confirm
    // and tip, so the choice is stored once and the tip shown at most once.
    m_closing = true;
    close();
    m_closing = false;
    const TBLTable information = m_mainForm->getProject()->getUserInfoModel().findTable(tableInFormation, dbName);
    if (!information.isNull() && information.recordCount() > 0 && information.record(0).asBoolean(fieldIsChecked))
        showTip();
}

void STKTCStructTypeSelectDialog::closeEvent(QCloseEvent* event)
{
    // The window closes whatever the confirmation found.
    if (!m_closing) {
        // confirm and showTip can open dialogs with their own event loops; the flag keeps a
        // further close event during that time from starting them again.
        m_closing = true;
        if (confirm()) {
            const TBLTable information =
                m_mainForm->getProject()->getUserInfoModel().findTable(tableInFormation, dbName);
            if (!information.isNull() && information.recordCount() > 0
                && information.record(0).asBoolean(fieldIsChecked))
                showTip();
        }
        m_closing = false;
    }
    QDialog::closeEvent(event);
}

// The tip lives on the stack, so m_tip and m_noMoreTip are valid only while exec runs and are
// cleared after it. The check box counts only when the button is pressed; closing the tip from its
// title bar stores nothing.
void STKTCStructTypeSelectDialog::showTip()
{
    QDialog tip(this, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    tip.setWindowTitle(QStringLiteral("提示"));
    auto* layout = new QVBoxLayout(&tip);
    layout->setSpacing(50);
    layout->addWidget(new QLabel(QStringLiteral("如果想修改结构类型，可以在“工程信息”里进行修改；"), &tip));
    layout->addWidget(new QLabel(QStringLiteral("此外，你还可以在“构件类型设置”里将需要的构件加入到构件列表中。"), &tip));
    auto* row = new QHBoxLayout;
    m_noMoreTip = new QCheckBox(QStringLiteral("不再显示"), &tip);
    auto* known = new QPushButton(QStringLiteral("知道了"), &tip);
    row->addWidget(m_noMoreTip);
    row->addStretch();
    row->addWidget(known);
    layout->addLayout(row);
    connect(known, &QPushButton::clicked, this, &STKTCStructTypeSelectDialog::intfBtnClicekd);
    tip.adjustSize();
    // With the maximum set to the adjusted size, the tip cannot be made larger than its contents
    // need.
    tip.setMaximumSize(tip.size());
    m_tip = &tip;
    tip.exec();
    m_tip = nullptr;
    m_noMoreTip = nullptr;
}

void STKTCStructTypeSelectDialog::intfBtnClicekd()
{
    if (m_noMoreTip && m_noMoreTip->isChecked()) {
        const TBLTable information = m_mainForm->getProject()->getUserInfoModel().findTable(tableInFormation, dbName);
        if (!information.isNull()) {
            // Record 0 is the one read before the tip is shown, so a false value there keeps later
            // confirmations from showing it. An empty table gets a first row instead.
            if (information.recordCount() > 0) {
                information.record(0).setAsBoolean(fieldIsChecked, false);
            } else {
                const TBLRecord r = information.newRecord();
                r.setAsBoolean(fieldIsChecked, false);
                information.append(r);
            }
        }
    }
    if (m_tip)
        m_tip->close();
}

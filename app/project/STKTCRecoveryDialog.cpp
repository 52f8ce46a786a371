#include "STKTCRecoveryDialog.h"

#include <QDialogButtonBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

class STKTCRecoveryDialogPrivate
{
public:
    QTreeWidget* list = nullptr;
    STKTCRecoveryDialog::Choice choice = STKTCRecoveryDialog::Later;
};

STKTCRecoveryDialog::STKTCRecoveryDialog(const QList<Item>& items, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , d(new STKTCRecoveryDialogPrivate)
{
    setWindowTitle(QStringLiteral("恢复未保存的工作"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("程序有 %1 次没有正常退出，留下了下面这些没有保存的工作，最新的在前。\n"
                                            "打开选中的一项，其余的下次启动时再提供；或者全部丢弃（自动保存的文件仍留在原处）。")
                                 .arg(items.size()),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    d->list = new QTreeWidget(this);
    d->list->setRootIsDecorated(false);
    d->list->setSelectionMode(QAbstractItemView::SingleSelection);
    d->list->setHeaderLabels({QStringLiteral("工程"), QStringLiteral("自动保存于"), QStringLiteral("说明")});
    // Several saves of one project tell which is newest; the list is newest first.
    QHash<QString, int> perProject;
    for (const Item& item : items)
        if (!item.project.isEmpty())
            ++perProject[item.project];
    QSet<QString> seen;
    for (const Item& item : items) {
        QString note;
        if (item.project.isEmpty())
            note = QStringLiteral("从未保存的新工程");
        else if (perProject.value(item.project) > 1)
            note = seen.contains(item.project) ? QStringLiteral("较早") : QStringLiteral("本工程最新");
        seen.insert(item.project);
        auto* row = new QTreeWidgetItem(d->list, {item.name, item.time, note});
        for (int c = 0; c < 3; ++c)
            row->setToolTip(c, item.details);
    }
    d->list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    d->list->setCurrentItem(d->list->topLevelItem(0));
    layout->addWidget(d->list);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* open = buttons->addButton(QStringLiteral("打开"), QDialogButtonBox::AcceptRole);
    QPushButton* discard = buttons->addButton(QStringLiteral("全部丢弃"), QDialogButtonBox::DestructiveRole);
    QPushButton* later = buttons->addButton(QStringLiteral("以后再说"), QDialogButtonBox::RejectRole);
    open->setDefault(true);
    later->setAutoDefault(false);
    discard->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(open, &QPushButton::clicked, this, [this] {
        if (d->list->currentItem()) {
            d->choice = Open;
            accept();
        }
    });
    connect(discard, &QPushButton::clicked, this, [this] {
        d->choice = DiscardAll;
        accept();
    });
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    connect(d->list, &QTreeWidget::itemActivated, open, &QPushButton::click);
    connect(d->list, &QTreeWidget::currentItemChanged, open,
            [open](QTreeWidgetItem* current) { open->setEnabled(current != nullptr); });
    resize(qMax(sizeHint().width(), 560), sizeHint().height());
}

STKTCRecoveryDialog::~STKTCRecoveryDialog() = default;

STKTCRecoveryDialog::Choice STKTCRecoveryDialog::choice() const
{
    return result() == Accepted ? d->choice : Later;
}

int STKTCRecoveryDialog::chosen() const
{
    return d->list->indexOfTopLevelItem(d->list->currentItem());
}

QTreeWidget* STKTCRecoveryDialog::list() const
{
    return d->list;
}

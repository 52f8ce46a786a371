#include "STKTCRecoveryDialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

class STKTCRecoveryDialogPrivate
{
public:
    void centre(QWidget* dialog) const;

    QTreeWidget* list = nullptr;
    STKTCRecoveryDialog::Choice choice = STKTCRecoveryDialog::Later;
    QPointer<QWidget> over;
};

namespace {

QString minuteOf(const QDateTime& time, bool seconds)
{
    // One piece: the list never breaks a line inside the date.
    return time.toString(seconds ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : QStringLiteral("yyyy-MM-dd hh:mm"))
        .replace(u' ', QChar::Nbsp);
}

// The cells of each row: name, time of the save, time of the project's save, note.
QList<QStringList> rowTexts(const QList<STKTCRecoveryDialog::Item>& items)
{
    // Several saves of one project tell which is newest; the list is newest first.
    // A read-only window's save is no state of the project's and takes no part.
    QHash<QString, int> perProject;
    QHash<QString, int> sameMinute;
    QHash<QString, int> sameSecond;
    const auto key = [](const STKTCRecoveryDialog::Item& item, bool seconds) {
        return item.name + u'\n' + minuteOf(item.made, seconds);
    };
    for (const STKTCRecoveryDialog::Item& item : items) {
        if (!item.project.isEmpty() && !item.readOnly)
            ++perProject[item.project];
        ++sameMinute[key(item, false)];
        ++sameSecond[key(item, true)];
    }
    QSet<QString> seen;
    QList<QStringList> rows;
    for (const STKTCRecoveryDialog::Item& item : items) {
        QStringList notes;
        if (item.project.isEmpty())
            notes << QStringLiteral("从未保存的新工程");
        else if (item.readOnly)
            notes << QStringLiteral("只读窗口的副本，作为新工程打开");
        else if (perProject.value(item.project) > 1)
            notes << (seen.contains(item.project) ? QStringLiteral("较早") : QStringLiteral("本工程最新"));
        if (!item.readOnly)
            seen.insert(item.project);
        if (item.older)
            notes << QStringLiteral("比工程文件旧");
        // Two rows that would read the same are told apart by the second, else by the file.
        const bool twin = sameMinute.value(key(item, false)) > 1;
        if (twin && sameSecond.value(key(item, true)) > 1)
            notes << item.save;
        rows << QStringList{item.name, minuteOf(item.made, twin), item.saved, notes.join(QStringLiteral("，"))};
    }
    return rows;
}

}

void STKTCRecoveryDialogPrivate::centre(QWidget* dialog) const
{
    if (!over)
        return;
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(over->frameGeometry().center());
    dialog->move(frame.topLeft());
}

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
    d->list->setHeaderLabels(
        {QStringLiteral("工程"), QStringLiteral("自动保存于"), QStringLiteral("工程文件保存于"), QStringLiteral("说明")});
    const QList<QStringList> rows = rowTexts(items);
    for (int i = 0; i < items.size(); ++i) {
        auto* row = new QTreeWidgetItem(d->list, rows.at(i));
        for (int c = 0; c < row->columnCount(); ++c)
            row->setToolTip(c, items.at(i).details);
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
    if (parent) {
        d->over = parent->window();
        d->over->installEventFilter(this);
    }
}

void STKTCRecoveryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    d->centre(this);
}

bool STKTCRecoveryDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d->over && isVisible() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        d->centre(this);
    return QDialog::eventFilter(watched, event);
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

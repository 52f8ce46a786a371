#include "STKTCRecoveryDialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

class STKTCRecoveryDialogPrivate
{
public:
    void centre(QWidget* dialog) const;
    // The item a row shows.
    int itemOf(const QTreeWidgetItem* row) const { return row->data(0, Qt::UserRole).toInt(); }
    // Buttons as the chosen rows allow; Return opens only a row no older than its file.
    void followSelection();
    // Every column as wide as its texts, the dialog as wide as the columns where the
    // screen allows; else the notes take a line each and the names give way.
    void fitColumns(QDialog* dialog, QVBoxLayout* layout);

    QTreeWidget* list = nullptr;
    QPushButton* open = nullptr;
    QPushButton* discardChosen = nullptr;
    QPushButton* later = nullptr;
    QList<bool> older;
    QList<int> discarded;
    STKTCRecoveryDialog::Choice choice = STKTCRecoveryDialog::Later;
    QPointer<QWidget> over;
};

namespace {

const int noteColumn = 3;

QString minuteOf(const QDateTime& time, bool seconds)
{
    // One piece: the list never breaks a line inside the date.
    return time.toString(seconds ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : QStringLiteral("yyyy-MM-dd hh:mm"))
        .replace(u' ', QChar::Nbsp);
}

// The note in lines no wider than room: one per part, a part too wide in pieces.
QString linesOf(const QString& note, const QFontMetrics& metrics, int room)
{
    // The cell's own margins.
    const int width = room - 2 * metrics.averageCharWidth();
    if (metrics.horizontalAdvance(note) <= width)
        return note;
    QStringList lines;
    const QStringList parts = note.split(QStringLiteral("，"));
    for (int i = 0; i < parts.size(); ++i) {
        QString part = parts.at(i) + (i + 1 < parts.size() ? QStringLiteral("，") : QString());
        while (metrics.horizontalAdvance(part) > width && part.size() > 1) {
            int fits = 1;
            while (fits < part.size() && metrics.horizontalAdvance(part.left(fits + 1)) <= width)
                ++fits;
            lines << part.left(fits);
            part = part.mid(fits);
        }
        lines << part;
    }
    return lines.join(u'\n');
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

void STKTCRecoveryDialogPrivate::followSelection()
{
    const QList<QTreeWidgetItem*> rows = list->selectedItems();
    const QTreeWidgetItem* one = rows.size() == 1 ? rows.first() : nullptr;
    open->setEnabled(one != nullptr);
    discardChosen->setEnabled(!rows.isEmpty());
    // An older copy opened as the project would be saved over the newer file.
    const bool safe = one && !older.value(itemOf(one));
    (safe ? open : later)->setDefault(true);
}

void STKTCRecoveryDialogPrivate::fitColumns(QDialog* dialog, QVBoxLayout* layout)
{
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    const auto widthOf = [this, header](int column) {
        const QAbstractItemView* view = list;
        return qMax(view->sizeHintForColumn(column), header->sectionSizeHint(column));
    };
    const auto columnsWidth = [&] {
        int width = 0;
        for (int c = 0; c < list->columnCount(); ++c)
            width += widthOf(c);
        return width;
    };
    const QMargins margins = layout->contentsMargins();
    // The list's frame, and room for its scroll bar however many rows it holds.
    const int chrome = margins.left() + margins.right() + 2 * list->frameWidth()
                       + list->verticalScrollBar()->sizeHint().width();
    const QScreen* screen = over && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() * 9 / 10 : 1 << 20;
    if (chrome + columnsWidth() > room) {
        // The note gets what the times leave, less the name's need up to a half.
        const int rest = room - chrome - widthOf(1) - widthOf(2);
        const int noteRoom = qMax(rest - qMin(widthOf(0), rest / 2), dialog->fontMetrics().averageCharWidth() * 12);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            row->setText(noteColumn, linesOf(row->text(noteColumn), list->fontMetrics(), noteRoom));
        }
    }
    const int excess = chrome + columnsWidth() - room;
    int width = chrome + columnsWidth();
    if (excess > 0) {
        // The name gives way: it is in the tool tip, whole.
        const int name = qMax(widthOf(0) - excess, dialog->fontMetrics().averageCharWidth() * 8);
        header->setSectionResizeMode(0, QHeaderView::Interactive);
        header->resizeSection(0, name);
        width += name - widthOf(0);
    }
    dialog->resize(qMin(qMax(width, 560), room), dialog->sizeHint().height());
}

STKTCRecoveryDialog::STKTCRecoveryDialog(const QList<Item>& items, const QString& wanted, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , d(new STKTCRecoveryDialogPrivate)
{
    setWindowTitle(QStringLiteral("恢复未保存的工作"));
    if (parent)
        d->over = parent->window();
    int first = wanted.isEmpty() ? 0 : -1;
    bool wantedLeftWork = wanted.isEmpty();
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).project != wanted)
            continue;
        wantedLeftWork = true;
        if (first < 0 && !items.at(i).readOnly)
            first = i;
    }
    auto* layout = new QVBoxLayout(this);
    QString text = QStringLiteral("程序有 %1 次没有正常退出，留下了下面这些没有保存的工作，最新的在前。\n"
                                  "打开选中的一项，其余的下次启动时再提供；或者丢弃所选的几项、全部丢弃（自动保存的文件仍留在原处）。")
                       .arg(items.size());
    // Nothing is chosen for the user then: Return opens the file asked for.
    if (!wantedLeftWork)
        text += u'\n' + noWorkOf(wanted);
    auto* intro = new QLabel(text, this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    d->list = new QTreeWidget(this);
    d->list->setRootIsDecorated(false);
    d->list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    d->list->setHeaderLabels(
        {QStringLiteral("工程"), QStringLiteral("自动保存于"), QStringLiteral("工程文件保存于"), QStringLiteral("说明")});
    const QList<QStringList> rows = rowTexts(items);
    for (int i = 0; i < items.size(); ++i) {
        auto* row = new QTreeWidgetItem(d->list, rows.at(i));
        row->setData(0, Qt::UserRole, i);
        for (int c = 0; c < row->columnCount(); ++c)
            row->setToolTip(c, items.at(i).details);
        d->older << items.at(i).older;
    }
    layout->addWidget(d->list);

    auto* buttons = new QDialogButtonBox(this);
    d->open = buttons->addButton(QStringLiteral("打开"), QDialogButtonBox::AcceptRole);
    d->discardChosen = buttons->addButton(QStringLiteral("丢弃所选"), QDialogButtonBox::DestructiveRole);
    QPushButton* discard = buttons->addButton(QStringLiteral("全部丢弃"), QDialogButtonBox::DestructiveRole);
    d->later = buttons->addButton(QStringLiteral("以后再说"), QDialogButtonBox::RejectRole);
    d->discardChosen->setAutoDefault(false);
    discard->setAutoDefault(false);
    d->later->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(d->open, &QPushButton::clicked, this, [this] {
        if (chosen() >= 0) {
            d->choice = Open;
            accept();
        }
    });
    connect(d->discardChosen, &QPushButton::clicked, this, [this] {
        for (QTreeWidgetItem* row : d->list->selectedItems()) {
            d->discarded << d->itemOf(row);
            delete row;
        }
        // What stays is chosen again, by the user.
        d->list->clearSelection();
        d->list->setCurrentItem(nullptr);
        d->followSelection();
        if (d->list->topLevelItemCount() == 0) {
            d->choice = Later;
            accept();
        }
    });
    connect(discard, &QPushButton::clicked, this, [this] {
        d->choice = DiscardAll;
        accept();
    });
    connect(d->later, &QPushButton::clicked, this, &QDialog::reject);
    // A double click is a choice of the row; Return is the default button's.
    connect(d->list, &QTreeWidget::itemDoubleClicked, d->open, &QPushButton::click);
    connect(d->list, &QTreeWidget::itemSelectionChanged, this, [this] { d->followSelection(); });
    d->list->setCurrentItem(first >= 0 ? d->list->topLevelItem(first) : nullptr);
    d->followSelection();
    d->fitColumns(this, layout);
    if (d->over)
        d->over->installEventFilter(this);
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
    const QList<QTreeWidgetItem*> rows = d->list->selectedItems();
    return rows.size() == 1 ? d->itemOf(rows.first()) : -1;
}

QList<int> STKTCRecoveryDialog::discarded() const
{
    return d->discarded;
}

QString STKTCRecoveryDialog::noWorkOf(const QString& wanted)
{
    return QStringLiteral("要打开的工程“%1”没有留下没有保存的工作，“以后再说”打开它。").arg(QFileInfo(wanted).fileName());
}

QTreeWidget* STKTCRecoveryDialog::list() const
{
    return d->list;
}

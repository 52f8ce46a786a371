/*
 * Draws a header-like row that holds one editable drop-down per column, filled with the column's
 * distinct texts. The header runs on a private model of one row, while the source model is only
 * read to fill the lists. Choosing an entry leads through filterChanged() to onFilterChanged()
 * with the column, and listeners then read filterText(). Because the drop-downs are real widgets
 * above painted sections, they are placed again after a resize, a scroll and each section paint.
 */
#include "GFilterView.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QKeyEvent>
#include <QStandardItemModel>

namespace {
const QString kNoFilter = QStringLiteral("NULL");
} // namespace

GFilterView::GFilterView(QWidget *parent) : TabrixHeaderView(Qt::Horizontal, parent) {}

GFilterView::~GFilterView() = default;

// The column count is taken once here. A null model gives a filter model without columns and
// therefore no drop-downs.
void GFilterView::setModel(QAbstractItemModel *model)
{
    source = model;
    const int columns = model ? model->columnCount() : 0;
    if (columns < 0)
        return;
    QStandardItemModel *old = filterModel;
    filterModel = new QStandardItemModel(1, columns, this);
    for (int c = 0; c < columns; ++c)
        filterModel->setItem(0, c, new QStandardItem(QString()));
    TabrixHeaderView::setModel(filterModel);
    // Needs both the source, for the texts, and the new filter model, for the indexes that carry
    // the widgets.
    initFilterWidget();
    connect(filterModel, &QStandardItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) { filterDataChanged(topLeft, bottomRight); });
    // Released only after the base class has switched to the new model.
    if (old)
        old->deleteLater();
}

QComboBox *GFilterView::filterWidget(int column) const
{
    if (!filterModel)
        return nullptr;
    return qobject_cast<QComboBox *>(indexWidget(filterModel->index(0, column)));
}

// A column without a drop-down reads as "NULL", the same as one where no filter is chosen.
QString GFilterView::filterText(int column) const
{
    QComboBox *box = filterWidget(column);
    return box ? box->currentText() : kNoFilter;
}

int GFilterView::filterHeight() const
{
    // A visible row is at least 20 high, however thin the header is.
    return isHidden() ? 0 : qMax(thickness(), 20);
}

QRect GFilterView::visualRect(const QModelIndex &index) const
{
    const int column = index.column();
    return QRect(sectionViewportPosition(column), 0, sectionSize(column), viewport()->height());
}

void GFilterView::buildFilterWidget(int column)
{
    auto *box = new QComboBox(viewport());
    QStringList entries{kNoFilter};
    if (source) {
        const int rows = source->rowCount();
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = source->index(r, column);
            if (!index.isValid())
                continue;
            const QString text = index.data(Qt::DisplayRole).toString();
            // Texts keep the order of their first appearance and differ by case: rows "b", "a",
            // "b", "A" give "NULL", "b", "a", "A". The search is linear, so many distinct texts
            // make it slow.
            if (!entries.contains(text, Qt::CaseSensitive))
                entries << text;
        }
    }
    box->addItems(entries);
    box->setEditable(true);
    box->setGeometry(visualRect(filterModel->index(0, column)));
    // Connected after the entries are added; otherwise the jump of the index from -1 to 0 would
    // already report a filter change.
    connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &GFilterView::filterChanged);
    setIndexWidget(filterModel->index(0, column), box);
}

void GFilterView::initFilterWidget()
{
    if (!filterModel)
        return;
    for (int c = 0; c < filterModel->columnCount(); ++c)
        buildFilterWidget(c);
}

// Follows changes in the one-row filter model, not in the source. A rebuilt drop-down starts again
// at "NULL".
void GFilterView::filterDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    for (int c = topLeft.column(); c <= bottomRight.column(); ++c)
        buildFilterWidget(c);
}

void GFilterView::filterChanged()
{
    // Finds the column through the signal's sender, so a direct call from ordinary code does
    // nothing. A sender that is no longer any column's widget is reported as column -1.
    auto *widget = qobject_cast<QWidget *>(sender());
    if (!widget || !filterModel)
        return;
    int column = -1;
    for (int c = 0; c < filterModel->columnCount(); ++c)
        if (indexWidget(filterModel->index(0, c)) == widget)
            column = c;
    emit onFilterChanged(column);
}

void GFilterView::resizeSection(int logicalIndex, int oldSize, int size)
{
    if (size == oldSize && sectionSize(logicalIndex) == size)
        return;
    // The section first, then every drop-down over its section: the ones behind
    // the resized column move by the change, the column's own one grows with it.
    TabrixHeaderView::resizeSection(logicalIndex, size, true, false);
    placeFilterWidgets();
}

void GFilterView::placeFilterWidgets()
{
    if (!filterModel)
        return;
    for (int i = 0; i < filterModel->columnCount(); ++i)
        placeFilterWidget(i);
}

// A drop-down stands over its section; one of a scrolled column that slides
// under the frozen columns is cut at their edge and hidden once nearly covered.
void GFilterView::placeFilterWidget(int logical) const
{
    QComboBox *box = filterWidget(logical);
    if (!box)
        return;
    const int frozen = fixedCount();
    const int edge = frozen > 0 ? fixedSectionsLength() : 0;
    QRect r = visualRect(filterModel->index(0, logical));
    // When the running style is one the factory knows, the box reaches one pixel higher, two in
    // all with the next step.
    if (QStyleFactory::keys().contains(QApplication::style()->objectName(), Qt::CaseInsensitive))
        r.setTop(r.top() - 1);
    r.setTop(r.top() - 1);
    r.setLeft(r.left() - 1);
    if (frozen > 0) {
        // With a frozen width of 100, a scrolled section at x 80 to 179 has its left edge at 79
        // here and is cut to start at 100. The margins of 2 leave a section alone that only grazes
        // the edge.
        if (r.right() - 2 > edge && r.left() < edge - 2 && logical >= frozen)
            r.setLeft(edge);
        else if (logical < frozen && r.right() < edge + 4)
            r = box->geometry();
    }
    box->setGeometry(r);
    // With the edge at 100, a scrolled box ending at 104 or less is hidden and one ending at 105
    // is shown.
    box->setVisible(frozen <= 0 || logical < frozen || r.right() > edge + 4);
}

void GFilterView::paintSection(QPainter *painter, const QRect &rect, int logical) const
{
    if (!rect.isValid() || !filterModel)
        return;
    const QModelIndex cell = filterModel->index(0, logical);
    QStyleOptionHeader option;
    initStyleOption(&option);
    if (isEnabled())
        option.state |= QStyle::State_Enabled;
    if (window()->isActiveWindow())
        option.state |= QStyle::State_Active;
    option.rect = rect;
    option.section = logical;
    const QVariant alignment = cell.data(Qt::TextAlignmentRole);
    option.textAlignment = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : defaultAlignment();
    option.text = cell.data(Qt::DisplayRole).toString();
    // Leaves 4 pixels of the section width free of text.
    if (textElideMode() != Qt::ElideNone)
        option.text = option.fontMetrics.elidedText(option.text, textElideMode(), rect.width() - 4);
    const QVariant decoration = cell.data(Qt::DecorationRole);
    option.icon = decoration.canConvert<QIcon>() ? qvariant_cast<QIcon>(decoration)
                                                 : QIcon(qvariant_cast<QPixmap>(decoration));
    const QVariant foreground = cell.data(Qt::ForegroundRole);
    if (foreground.canConvert<QBrush>())
        option.palette.setBrush(QPalette::ButtonText, qvariant_cast<QBrush>(foreground));
    const QPointF origin = painter->brushOrigin();
    const QVariant background = cell.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>()) {
        option.palette.setBrush(QPalette::Button, qvariant_cast<QBrush>(background));
        option.palette.setBrush(QPalette::Window, qvariant_cast<QBrush>(background));
        // Starts a textured background at the section's corner. The painter is shared with the
        // caller, so the old origin is put back after drawing.
        painter->setBrushOrigin(option.rect.topLeft());
    }
    // The position follows the order on screen, which differs from the logical order once columns
    // were moved.
    const int visual = visualIndex(logical);
    if (count() == 1)
        option.position = QStyleOptionHeader::OnlyOneSection;
    else if (visual == 0)
        option.position = QStyleOptionHeader::Beginning;
    else if (visual == count() - 1)
        option.position = QStyleOptionHeader::End;
    else
        option.position = QStyleOptionHeader::Middle;
    option.orientation = Qt::Horizontal;
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->setBrushOrigin(origin);
    // Painting also places the drop-down, which lets it follow a moved section without a call from
    // moveSection().
    placeFilterWidget(logical);
}

void GFilterView::setOffset(int offset)
{
    // The base goes first because the section positions used for placing depend on the offset.
    TabrixHeaderView::setOffset(offset);
    placeFilterWidgets();
}

void GFilterView::resizeEvent(QResizeEvent *event)
{
    TabrixHeaderView::resizeEvent(event);
    placeFilterWidgets();
}

void GFilterView::moveSection(int, int from, int to)
{
    TabrixHeaderView::moveSection(from, to);
}

// Only notes the request and asks for a repaint; hideSectionWidgetsFrom() does the hiding.
void GFilterView::hideHiddenSection(int)
{
    hiddenSectionsPending = true;
    viewport()->update();
}

void GFilterView::hideSectionWidgetsFrom(int visualIndex)
{
    if (!hiddenSectionsPending || !filterModel)
        return;
    // Clearing the flag makes each request good for one pass. The loop runs in visual order up to
    // the last section.
    hiddenSectionsPending = false;
    for (int i = visualIndex; i < count(); ++i)
        if (QComboBox *box = filterWidget(logicalIndex(i)))
            box->hide();
}

void GFilterView::keyPressEvent(QKeyEvent *event)
{
    // Accepting without acting stops the key here: the row does not navigate, and the key does not
    // travel on to the parent.
    event->accept();
}

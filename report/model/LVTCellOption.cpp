/*
 * Keeps a result cell's options in a private record behind a pointer, created and deleted with the
 * object. The accessors work on that record directly, equals compares two records, and assign
 * reads its source through the interface, so any implementation can be copied from.
 */
#include "LVTCellOption.h"
#include "LVTQueryFace.h"

// The initialisers are the state of a new option: visible, sortable and without breaks.
class CLVTCellOptionPrivate
{
public:
    bool breakAfterRow = false;
    bool breakAfterCol = false;
    bool visible = true;
    bool rowVisible = true;
    bool colVisible = true;
    bool canSort = true;
    int32_t contentMergeDirection = 0;
    // Held and compared as text, so "1" and "01" make two different options.
    QString leastExtendCount = QStringLiteral("1");

    // A field added above must be compared here and copied in assign; otherwise the option pool
    // would merge options that differ in it.
    bool operator==(const CLVTCellOptionPrivate& o) const
    {
        return breakAfterRow == o.breakAfterRow && breakAfterCol == o.breakAfterCol && visible == o.visible
            && rowVisible == o.rowVisible && colVisible == o.colVisible && canSort == o.canSort
            && contentMergeDirection == o.contentMergeDirection && leastExtendCount == o.leastExtendCount;
    }
};

CLVTCellOption::CLVTCellOption()
    : d(new CLVTCellOptionPrivate)
{
}

CLVTCellOption::~CLVTCellOption()
{
    // The record has this one owner, since copying the object is disabled.
    delete d;
}

HRESULT CLVTCellOption::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTCellOption, static_cast<ILVTCellOption*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

bool CLVTCellOption::getBreakAfterCol() { return d->breakAfterCol; }
bool CLVTCellOption::getBreakAfterRow() { return d->breakAfterRow; }
bool CLVTCellOption::getVisible() { return d->visible; }
void CLVTCellOption::setBreakAfterCol(bool value) { d->breakAfterCol = value; }
void CLVTCellOption::setBreakAfterRow(bool value) { d->breakAfterRow = value; }
void CLVTCellOption::setVisible(bool value) { d->visible = value; }
bool CLVTCellOption::getColVisible() { return d->colVisible; }
bool CLVTCellOption::getRowVisible() { return d->rowVisible; }
QString CLVTCellOption::getLeastExtendCount() { return d->leastExtendCount; }
void CLVTCellOption::setColVisible(bool value) { d->colVisible = value; }
void CLVTCellOption::setRowVisible(bool value) { d->rowVisible = value; }
void CLVTCellOption::setLeastExtendCount(const QString& value) { d->leastExtendCount = value; }
bool CLVTCellOption::getCanSort() { return d->canSort; }
void CLVTCellOption::setCanSort(bool value) { d->canSort = value; }
int32_t CLVTCellOption::getContentMergeDirection() { return d->contentMergeDirection; }
void CLVTCellOption::setContentMergeDirection(int32_t value) { d->contentMergeDirection = value; }

bool CLVTCellOption::equals(const CLVTCellOption* other) const
{
    // Null is never equal, not even to an option with the defaults.
    return other && *d == *other->d;
}

void CLVTCellOption::assign(ILVTCellOption* other)
{
    // Null or the object itself leaves the values unchanged.
    if (!other || other == this)
        return;
    // The source may be another class without this record, so its getters are used.
    d->breakAfterRow = other->getBreakAfterRow();
    d->breakAfterCol = other->getBreakAfterCol();
    d->visible = other->getVisible();
    d->rowVisible = other->getRowVisible();
    d->colVisible = other->getColVisible();
    d->canSort = other->getCanSort();
    d->contentMergeDirection = other->getContentMergeDirection();
    d->leastExtendCount = other->getLeastExtendCount();
}

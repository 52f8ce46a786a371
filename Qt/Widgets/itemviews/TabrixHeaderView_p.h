#ifndef QT_WIDGETS_TABRIXHEADERVIEW_P_H
#define QT_WIDGETS_TABRIXHEADERVIEW_P_H

// Private data of the header view: the sections stored as runs of equal size.

#include "TBXAbstractItemView_p.h"
#include "TabrixHeaderView.h"

#include <QBasicTimer>
#include <QBitArray>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QPersistentModelIndex>

class QMouseEvent;
class QPainter;
class QStyleOptionHeader;

class TabrixHeaderViewPrivate : public TabrixAbstractItemViewPrivate
{
public:
    enum State { NoState, ResizeSection, MoveSection, SelectSections, NoClear };

    // A run of consecutive visual sections of one size and one resize mode.
    struct SectionSpan
    {
        int size = 0;
        int count = 0;
        TabrixHeaderView::ResizeMode resizeMode = TabrixHeaderView::Interactive;
        int sectionSize() const { return count ? size / count : 0; }
        // Pixels the run takes along the header, gaps included.
        int extent(int gap) const { return size ? size + gap * count : 0; }
    };

    // The runs in order, with each run's first visual index and position kept
    // for a binary search; any write access counts them again on the next look-up.
    class SpanList
    {
    public:
        int count() const { return spans.count(); }
        const SectionSpan &at(int i) const { return spans.at(i); }
        const SectionSpan &operator[](int i) const { return spans.at(i); }
        SectionSpan &operator[](int i) { return changed()[i]; }
        QVector<SectionSpan>::const_iterator begin() const { return spans.cbegin(); }
        QVector<SectionSpan>::const_iterator end() const { return spans.cend(); }
        QVector<SectionSpan>::iterator begin() { return changed().begin(); }
        QVector<SectionSpan>::iterator end() { return changed().end(); }
        void append(const SectionSpan &span) { changed().append(span); }
        void insert(int i, const SectionSpan &span) { changed().insert(i, span); }
        void remove(int i, int n = 1) { changed().remove(i, n); }
        void resize(int n) { changed().resize(n); }
        void clear() { changed().clear(); }
        // The runs as stored: a copy shares them until either side is written.
        const QVector<SectionSpan> &runs() const { return spans; }

        // Index of the run holding visual, -1 past the end; its first visual index in start.
        int indexOf(int visual, int *start) const;
        // Position of run i's first section (i == count(): the length of all).
        int positionOf(int i, int gap) const;
        int firstVisualOf(int i) const;
        // The first run starting at or after position.
        int firstAtOrAfter(int position, int gap) const;

    private:
        QVector<SectionSpan> &changed()
        {
            stale = true;
            return spans;
        }
        void index(int gap) const;

        QVector<SectionSpan> spans;
        mutable QVector<int> firstVisual;
        mutable QVector<int> firstPosition;
        mutable bool stale = true;
        mutable int indexedGap = -1;
    };

    explicit TabrixHeaderViewPrivate(Qt::Orientation orientation);

    TabrixHeaderView *q_func() const { return static_cast<TabrixHeaderView *>(q_ptr); }

    void _q_layoutChanged() override;

    // Span helpers on visual indexes.
    int spanIndexOf(int visual, int *spanStart = nullptr) const;
    int headerSectionSize(int visual) const;
    TabrixHeaderView::ResizeMode headerSectionResizeMode(int visual) const;
    int headerSectionPosition(int visual) const;
    int headerVisualIndexAt(int position) const;
    int adjustedVisualIndex(int visibleIndex) const;
    int lastVisibleVisualIndex() const;
    bool noVisibleSections() const;
    bool hasAutoResizeSections() const;
    void doDelayedResizeSections();
    void executePostedResize() const;
    int computedLength() const;
    int totalSpanCount() const;

    void createSectionSpan(int start, int end, int size, TabrixHeaderView::ResizeMode mode);
    void removeSectionsFromSpans(int first, int last);
    void splitSpanAt(int visual);
    void mergeSpans(int index);
    void resizeSectionSpan(int visual, int oldSize, int newSize, bool isManual);
    void resizeSections(TabrixHeaderView::ResizeMode globalMode, bool useGlobalMode);
    void updateHiddenSections(int first, int last);
    void cascadingResize(int visual, int newSize, bool isManual);
    void saveCascadingSectionSize(int visual, int size);
    void clearCascadingSections();
    // Dragging a section border: shared by the single- and the multi-row header.
    Qt::CursorShape splitCursor() const { return isHorizontal() ? Qt::SplitHCursor : Qt::SplitVCursor; }
    void startResizing(int handle, const QMouseEvent *event);
    void moveResizeLine(const QMouseEvent *event);
    void finishResizing(int position);
    // A release that was no resize and no move: a click on the pressed section
    // flips its sort indicator and is reported. Gives the section to draw again
    // (-1 for none); an unclickable header draws the one under the release again
    // only when repaintUnder says so.
    int finishClick(int position, bool repaintUnder);
    void setupSectionIndicator(int section, int position);
    void updateSectionIndicator(int section, int position);
    void updateMoveTarget(int position);
    void autoScrollWhileMoving(const QPoint &position);
    void flipSortIndicator(int section);
    void prepareSectionSelected() const;
    // Painting pieces shared with the multi-row header.
    void initSectionOption(QStyleOptionHeader *option, int logical) const;
    void applySectionData(QStyleOptionHeader *option, int logical, QPainter *painter, const QRect &rect) const;
    void paintResizeLine(QPainter *painter, const QRect &area) const;
    int sectionCountFromModel() const;
    QRect scrollingRect() const;
    int viewportExtent() const;
    bool isHorizontal() const { return orientation == Qt::Horizontal; }
    bool isRightToLeft() const;
    QVariant headerData(int logicalIndex, int role) const;
    void setMappingsIdentity();
    void followGlobalModeCounts();

    int state = NoState;
    int offset = 0;
    Qt::Orientation orientation;
    Qt::SortOrder sortIndicatorOrder = Qt::DescendingOrder;
    int sortIndicatorSection = 0;
    bool sortIndicatorShown = false;
    int fixedCount = 0;
    bool treeMode = false;
    QVector<int> visualIndices;
    QVector<int> logicalIndices;
    // Whether each painted section is selected, asked once per paint: kept
    // for the sections asked only, as a header may have a million.
    struct SelectedSections
    {
        bool on = false;
        QHash<int, bool> known;
        void clear()
        {
            on = false;
            known.clear();
        }
    };
    mutable SelectedSections sectionSelected;
    QBitArray sectionHidden;
    QHash<int, int> hiddenSectionSize;
    QHash<int, int> cascadingSectionSize;
    mutable QSize cachedSizeHint = QSize(-1, -1);
    mutable QBasicTimer delayedResize;
    int firstCascadingSection = 0;
    int lastCascadingSection = 0;
    int lastPos = -1;
    int firstPos = -1;
    int originalSize = -1;
    int section = -1;
    int target = -1;
    int pressed = -1;
    int hover = -1;
    int drawWidth = 0;
    int gridLineWidth = 1;
    int sectionCount = 0;

    // The last visualIndexAt() answer and the state it was read from. The
    // arrays are kept as shared copies: any write to the header's own detaches
    // them, so equal data pointers mean unchanged contents.
    struct IndexAtAnswer
    {
        bool valid = false;
        int position = 0;
        int visual = -1;
        int count = 0;
        int sectionCount = 0;
        int fixedCount = 0;
        int gap = 0;
        int offset = 0;
        int width = 0;
        bool rightToLeft = false;
        QVector<int> visualIndices;
        QVector<int> logicalIndices;
        QBitArray hidden;
        QVector<SectionSpan> spans;
    };
    mutable IndexAtAnswer lastIndexAt;
    bool movableSections = true;
    bool clickableSections = true;
    bool highlightSelected = true;
    bool stretchLastSection = false;
    bool cascadingResizing = false;
    bool resizeRecursionBlock = false;
    int stretchSections = 0;
    int contentsSections = 0;
    int defaultSectionSize = 100;
    int minimumSectionSize = -1;
    int lastSectionSize = 0;
    int sectionIndicatorOffset = 0;
    Qt::Alignment defaultAlignment = Qt::AlignCenter;
    QLabel *sectionIndicator = nullptr;
    TabrixHeaderView::ResizeMode globalResizeMode = TabrixHeaderView::Interactive;
    QList<QPersistentModelIndex> persistentHiddenSections;
    QPoint resizeLinePosition;
    bool fixedCellEvent = false;
    bool allow3DStyle = false;
    QColor gridLineColor = QColor(255, 255, 255);
    bool doubleClicked = false;
    SpanList sectionSpans;
};

#endif

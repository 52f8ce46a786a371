/*
 * Creates the pages of a container, finds grids on them by position and computes the paper
 * geometry. The definition holds lengths in tenths of a millimetre; they are summed in that unit
 * and converted to pixels at the end. newPage lays down header, footer and first body grid, which
 * is the order the grid getters rely on, and makes the page current for calls without a page.
 * setPaper and placeGrid then apply the margins, swapping left and right on odd bands when the
 * margins are symmetric.
 */
#include "LVTPageLayoutContainer.h"

#include "LVTAttribs.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTMetaData.h"
#include "LVTPage.h"
#include "LVTPageContainer.h"
#include "LVTPageLayout.h"
#include "LVTPageSetting.h"
#include "LVTPrevMatrix.h"

namespace {

// The values are compared directly with getBindSide(), so they must keep these numbers.
enum BindSide { BindLeft = 1, BindRight = 2, BindTop = 3, BindBottom = 4 };

}

CLVTContainerHelper::CLVTContainerHelper(CLVTMetaData* metaData, CLVTPageContainer* container)
    : m_meta(metaData)
    , m_container(container)
{
    // Carries the definition's AllowRePrint option over to the container, if the container has
    // that attribute; without a definition it is set to false.
    const auto allow = LVTComPtr<ILVTAttrib>::adopt(m_container->attribs()->itemByName(QStringLiteral("AllowRePrint")));
    if (allow)
        allow->setAsBoolean(lvtBoolOption(m_meta, QStringLiteral("AllowRePrint")));
}

int CLVTContainerHelper::pageCount() const
{
    return m_container->pageCount();
}

CLVTPage* CLVTContainerHelper::page(int index) const
{
    if (index < 0 || index >= m_container->pageCount())
        return nullptr;
    return m_container->pageAt(index);
}

CLVTPrevMatrix* CLVTContainerHelper::headerGrid(CLVTPage* p) const
{
    p = p ? p : m_current;
    return p && p->matrixCount() > 0 ? p->matrixAt(0) : nullptr;
}

CLVTPrevMatrix* CLVTContainerHelper::footerGrid(CLVTPage* p) const
{
    p = p ? p : m_current;
    return p && p->matrixCount() > 1 ? p->matrixAt(1) : nullptr;
}

CLVTPrevMatrix* CLVTContainerHelper::bodyGrid(int pageIndex, int k) const
{
    CLVTPage* p = page(pageIndex);
    // Body grids start at index 2, so k = 0 needs at least three grids on the page.
    if (!p || k < 0 || k + 2 >= p->matrixCount())
        return nullptr;
    return p->matrixAt(k + 2);
}

// On a page with fewer than three grids this is the header or the footer.
CLVTPrevMatrix* CLVTContainerHelper::lastGrid(int pageIndex) const
{
    CLVTPage* p = page(pageIndex);
    return p && p->matrixCount() > 0 ? p->matrixAt(p->matrixCount() - 1) : nullptr;
}

int CLVTContainerHelper::bodyGridCount(int pageIndex) const
{
    CLVTPage* p = page(pageIndex);
    return p && p->matrixCount() > 2 ? p->matrixCount() - 2 : 0;
}

CLVTPrevMatrix* CLVTContainerHelper::newGrid(CLVTPage* p) const
{
    CLVTPrevMatrix* grid = p->addMatrix();
    grid->setLineColor(lvtIntOption(m_meta, QStringLiteral("BodyLineColor")));
    return grid;
}

CLVTPage* CLVTContainerHelper::newPage()
{
    CLVTPage* p = m_container->addPage();
    // Counted after the page is added, so numbering starts at 1. With one page per band the third
    // page gets order 3, large number 3 / 1 = 3 and small number 3 % 1 + 1 = 1.
    const int count = m_container->pageCount();
    CLVTPageAttribs* attribs = p->pageAttribs();
    attribs->setOrderPageNum(count);
    attribs->setLargePageNum(count / m_pagesPerBand);
    attribs->setSmallPageNum(count % m_pagesPerBand + 1);
    attribs->setStepPageNum(m_pagesPerBand);
    // The page must be empty before the three grids are added, or header, footer and body would
    // not land on indexes 0, 1 and 2.
    p->clear();
    for (int i = 0; i < 3; ++i)
        newGrid(p);
    m_current = p;
    return p;
}

CLVTPrevMatrix* CLVTContainerHelper::addBodyGrid(CLVTPage* p)
{
    p = p ? p : m_current;
    return p ? newGrid(p) : nullptr;
}

// The binding strip in tenths of a millimetre, and only for the side it is on; asking for another
// side gives 0, so callers can add it without a test.
int CLVTContainerHelper::bindSpace(int side) const
{
    CLVTPageSetting* setting = m_meta ? m_meta->pageSetting() : nullptr;
    if (!setting || setting->getBindSide() != side)
        return 0;
    return setting->getBindLineSpace();
}

int CLVTContainerHelper::printableSize(int kind) const
{
    CLVTPageSetting* s = m_meta ? m_meta->pageSetting() : nullptr;
    if (!s)
        return 0;
    // Turning the paper swaps its width and height, but the margins keep their sides.
    const bool portrait = s->getOrientation() == 0;
    int tenths;
    if (kind == 0) {
        tenths = (portrait ? s->getPaperWidth() : s->getPaperHeight()) - s->getPageMarginLeft()
            - s->getPageMarginRight() - bindSpace(BindLeft) - bindSpace(BindRight);
    } else {
        tenths = (portrait ? s->getPaperHeight() : s->getPaperWidth()) - s->getPageMarginTop()
            - s->getPageMarginBottom() - bindSpace(BindTop) - bindSpace(BindBottom);
    }
    // Rounding once on the sum can differ by a pixel from subtracting rounded parts. At 96 dpi,
    // 2100 wide with margins of 120 gives 1860 tenths or 703 pixels, while 794 - 45 - 45 would be
    // 704.
    return lvtTenthMmToPixels(tenths);
}

int CLVTContainerHelper::printableWidth() const { return printableSize(0); }
int CLVTContainerHelper::printableHeight() const { return printableSize(1); }

int CLVTContainerHelper::leftMargin() const
{
    CLVTPageSetting* s = m_meta ? m_meta->pageSetting() : nullptr;
    return s ? lvtTenthMmToPixels(s->getPageMarginLeft() + bindSpace(BindLeft)) : 0;
}

int CLVTContainerHelper::rightMargin() const
{
    CLVTPageSetting* s = m_meta ? m_meta->pageSetting() : nullptr;
    return s ? lvtTenthMmToPixels(s->getPageMarginRight() + bindSpace(BindRight)) : 0;
}

int CLVTContainerHelper::topMargin() const
{
    CLVTPageSetting* s = m_meta ? m_meta->pageSetting() : nullptr;
    return s ? lvtTenthMmToPixels(s->getPageMarginTop() + bindSpace(BindTop)) : 0;
}

int CLVTContainerHelper::bottomMargin() const
{
    CLVTPageSetting* s = m_meta ? m_meta->pageSetting() : nullptr;
    return s ? lvtTenthMmToPixels(s->getPageMarginBottom() + bindSpace(BindBottom)) : 0;
}

int CLVTContainerHelper::paperSize(int kind) const
{
    CLVTPageSetting* s = m_meta ? m_meta->pageSetting() : nullptr;
    if (!s)
        return 0;
    // True when the paper's own width is wanted: for kind 0 on upright paper and for kind 1 on
    // turned paper.
    const bool across = (kind == 0) == (s->getOrientation() == 0);
    return lvtTenthMmToPixels(across ? s->getPaperWidth() : s->getPaperHeight());
}

int CLVTContainerHelper::columnSpace() const
{
    return lvtTenthMmToPixels(lvtIntOption(m_meta, QStringLiteral("ColumnSpace")));
}

int CLVTContainerHelper::remainingHeight(int pageIndex, int k) const
{
    CLVTPage* p = page(pageIndex);
    CLVTPrevMatrix* body = bodyGrid(pageIndex, k);
    if (!p || !body)
        return 0;
    // A page with a body grid has a header and a footer too, so neither is null here. One more
    // pixel is kept back: 1000 printable with body 500, footer 30 and header 40 leaves 429. The
    // result is negative when the grids are too tall.
    return printableHeight() - body->extent(1) - footerGrid(p)->extent(1) - headerGrid(p)->extent(1) - 1;
}

// QRect counts its right and bottom edges as inside, so width() and height() of the result are one
// more than the grid's extents. A missing grid gives a null rectangle.
QRect CLVTContainerHelper::gridRect(int pageIndex, int k) const
{
    CLVTPrevMatrix* body = bodyGrid(pageIndex, k);
    if (!body)
        return QRect();
    // Right and bottom are left + width and top + height, one past the grid.
    QRect rect;
    rect.setCoords(body->left(), body->top(), body->left() + body->extent(0), body->top() + body->extent(1));
    return rect;
}

void CLVTContainerHelper::applyBodyLines(int page)
{
    const int top = lvtIntOption(m_meta, QStringLiteral("BodyTopLineWidth"));
    const int left = lvtIntOption(m_meta, QStringLiteral("BodyLeftLineWidth"));
    const int bottom = lvtIntOption(m_meta, QStringLiteral("BodyBottomLineWidth"));
    const int right = lvtIntOption(m_meta, QStringLiteral("BodyRightLineWidth"));
    // The arguments go in as left, top, right, bottom, which is not the order in which the options
    // are read above.
    for (int k = 0; k < bodyGridCount(page); ++k)
        bodyGrid(page, k)->raiseLineWidths(left, top, right, bottom);
}

// The page's setting object receives pixels, unlike the definition's, which holds tenths of a
// millimetre. Width and height are already turned for the orientation and the margins already
// include the binding strip, so a reader must not apply either again.
void CLVTContainerHelper::setPaper(CLVTPage* p, int bandNumber) const
{
    CLVTPageSetting* target = p->pageSettingObject();
    CLVTPageSetting* s = m_meta ? m_meta->pageSetting() : nullptr;
    target->setPaperNum(s ? s->getPaperNum() : 256);
    target->setPaperWidth(paperSize(0));
    target->setPaperHeight(paperSize(1));
    target->setPageMarginTop(topMargin());
    const bool mirrored = s && s->getSymPageMargin() && bandNumber % 2 == 1;
    target->setPageMarginLeft(mirrored ? rightMargin() : leftMargin());
    target->setPageMarginRight(mirrored ? leftMargin() : rightMargin());
    target->setPageMarginBottom(bottomMargin());
    target->setBindLineSpace(s ? lvtTenthMmToPixels(s->getBindLineSpace()) : 0);
    // The swap for odd bands is already in the margins above; leaving the flag on would let a
    // reader swap them a second time.
    target->setSymPageMargin(false);
    if (s) {
        target->setOrientation(s->getOrientation());
        target->setBindSide(s->getBindSide());
    }
}

// Shifts the grid from its position within the printable area to its position on the paper. The
// margins are added to the present left and top, so call it once per grid.
void CLVTContainerHelper::placeGrid(int bandNumber, CLVTPrevMatrix* grid) const
{
    CLVTPageSetting* s = m_meta ? m_meta->pageSetting() : nullptr;
    grid->setTop(grid->top() + topMargin());
    const bool mirrored = s && s->getSymPageMargin() && bandNumber % 2 == 1;
    int left = grid->left() + (mirrored ? rightMargin() : leftMargin());
    // With 718 printable and a grid of 600 the spare is 118: code 2 moves the grid by 118, code 3
    // by 59. A grid wider than the printable area has a negative spare and moves left.
    const int spare = printableWidth() - grid->extent(0);
    switch (m_meta ? m_meta->getHorzAlignment() : 0) {
    case 2: left += spare; break;
    case 3: left += spare / 2; break;
    default: break;
    }
    grid->setLeft(left);
}

/*
 * Tests page containers and lists of them: contents, files, page numbering and reference counts.
 * fill builds a container with varied content and dump writes a container out as text, so a saved
 * and reloaded container can be compared with its source in one step. Files are written both as
 * plain XML and packed, and wrong, deeply nested or damaged ones must be refused with fixed
 * messages. The list tests treat the pages of several containers as one sequence and check that
 * references are taken and given back.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <QImage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "LVTModelTestUtils.h"
#include "LVTPage.h"
#include "LVTPageAttribs.h"
#include "LVTPageContainer.h"
#include "LVTPageContainers.h"
#include "LVTPageInfos.h"
#include "LVTPageSetting.h"
#include "LVTPrevCell.h"
#include "LVTPrevCellFormat.h"
#include "LVTWaterMark.h"
#include "XmlDepthForms.h"

namespace {

// A counted container held for the test's scope.
struct Held {
    // A new container starts with a count of 0, so AddRef makes this object an owner and Release
    // may destroy the container. Do not copy a Held: the copy would release a reference that it
    // never took.
    CLVTPageContainer* c = new CLVTPageContainer;
    Held() { c->AddRef(); }
    ~Held() { c->Release(); }
    CLVTPageContainer* operator->() const { return c; }
};

void addPages(CLVTPageContainer* container, int count)
{
    // C++17 evaluates the object expression, and with it addPage, before the argument. The count
    // therefore already includes the new page, and the numbers run from 1.
    for (int i = 0; i < count; ++i)
        container->addPage()->pageAttribs()->setOrderPageNum(container->pageCount());
}

// Two pages: a 2 × 2 body grid with a bold cell, a merged pair and a picture, and an empty one.
void fill(CLVTPageContainer* container)
{
    // The name is left out by dump, and the plain file is expected to have no attribute but
    // Version on its root.
    container->setName(QStringLiteral("ignored by the file"));
    CLVTPage* page = container->addPage();
    page->pageAttribs()->setOrderPageNum(1);
    page->pageSettingObject()->setPageMarginLeft(40);
    // An empty grid comes first, so the filled one has index 1; the test of the damaged file looks
    // for it there.
    page->addMatrix();
    CLVTPrevMatrix* grid = page->addMatrix();
    // The size is set before any cell is touched, as cellAt needs existing columns and rows. It
    // takes the column first and then the row.
    grid->setColCount(2);
    grid->setRowCount(2);
    grid->setTop(60);
    grid->setRowHeight(1, 30);
    grid->cellAt(0, 0)->setValue(QStringLiteral("钢梁"));
    // The pool already holds the blank format at index 0. This change adds the bold one at index 1
    // and the font name on the next line index 2, which a later test reads by number, so keep the
    // order.
    grid->cellAt(0, 0)->format()->setFontIsBold(true);
    grid->cellAt(1, 0)->format()->setFontName(QStringLiteral("黑体"));
    // The same merge id joins both columns of the second row.
    grid->cellAt(0, 1)->setMergeId(1);
    grid->cellAt(1, 1)->setMergeId(1);
    grid->cellAt(1, 1)->setValue(QStringLiteral("12.5"));
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The image travels as text: format and file name, then an equals sign and the PNG bytes in
    // Base64.
    grid->cellAt(1, 1)->setBackImage(QStringLiteral("PNG;dot.png=") + QString::fromLatin1(png.toBase64()));
    container->addPage();
}

QString formatText(const CLVTPrevCellFormat* format)
{
    const CLVTCellFormatData& v = format->values();
    // The mask drops the top byte of the colour, so white prints as 16777215, which is 0xFFFFFF.
    return QStringLiteral("%1 %2 %3 %4 %5").arg(v.fontName).arg(v.fontSize).arg(v.fontStyles)
        .arg(uint32_t(v.backColor) & 0xFFFFFFu).arg(v.leftLineWidth);
}

// Every page, grid, cell and format as text, for comparing two containers. A
// cell shows its format's values: the blank format reads back as the pool's first.
// A colour's top byte is not kept by the file.
QString dump(CLVTPageContainer* container)
{
    QString out;
    CLVTPrevCellFormats* pool = container->formats();
    // The pool is listed first, so that a changed number or order of formats shows up even if no
    // cell uses them.
    for (int i = 0; i < pool->count(); ++i)
        out += QStringLiteral("format %1: %2\n").arg(i).arg(formatText(pool->formatAt(i)));
    for (int p = 0; p < container->pageCount(); ++p) {
        CLVTPage* page = container->pageAt(p);
        out += QStringLiteral("page %1 order %2 margin %3\n")
                   .arg(p).arg(page->pageAttribs()->asInteger(0)).arg(page->pageSettingObject()->getPageMarginLeft());
        for (int g = 0; g < page->matrixCount(); ++g) {
            CLVTPrevMatrix* grid = page->matrixAt(g);
            out += QStringLiteral(" grid %1: %2x%3 at %4,%5\n")
                       .arg(g).arg(grid->colCount()).arg(grid->rowCount()).arg(grid->left()).arg(grid->top());
            for (int r = 0; r < grid->rowCount(); ++r) {
                out += QStringLiteral("  h%1:").arg(grid->rowHeight(r));
                for (int c = 0; c < grid->colCount(); ++c) {
                    // Rows are the outer loop, but cellAt wants the column first.
                    CLVTPrevCell* cell = grid->cellAt(c, r);
                    out += QStringLiteral(" [%1|m%2|%3|t%4|%5]")
                               .arg(cell->value()).arg(cell->mergeId())
                               .arg(formatText(cell->format()->current())).arg(cell->dataType())
                               .arg(cell->backImageText());
                }
                out += QLatin1Char('\n');
            }
        }
    }
    return out;
}

// A file that cannot be opened gives an empty array, on which the caller's check of the parsed
// document then fails.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}

TEST(PageContainer, NewContainerIsEmpty)
{
    Held c;
    EXPECT_EQ(c->pageCount(), 0);
    EXPECT_TRUE(c->name().isEmpty());
    EXPECT_EQ(c->waterMark(), nullptr);
    EXPECT_EQ(c->metaData(), nullptr);
    // The pool is never empty: it starts with one format, the blank one at index 0.
    EXPECT_EQ(c->cellFormats()->count(), 1);
    CLVTPageContainerAttribs* a = c->attribs();
    ASSERT_EQ(a->count(), 3);
    EXPECT_EQ(a->itemByName(QStringLiteral("PrePageIndex"))->asString(), QStringLiteral("0"));
    EXPECT_EQ(a->itemByName(QStringLiteral("PrePageCount"))->asString(), QStringLiteral("0"));
    EXPECT_EQ(a->itemByName(QStringLiteral("AllowRePrint"))->asString(), QStringLiteral("False"));
    EXPECT_EQ(a->prePageIndex(), 0);

    CLVTPage* page = c->addPage();
    EXPECT_EQ(page->attribs()->count(), 4);
    // Grids use the pool of their container, not one of their own, so format indexes hold across
    // all its pages.
    EXPECT_EQ(page->addMatrix()->formats(), c->formats());
    // With one matrix, index 1 is the first one past the end. The refused calls must leave the
    // counts unchanged.
    EXPECT_EQ(lvtMessageOf([&] { page->matrix(1); }), QStringLiteral("存取访问越界！"));
    EXPECT_EQ(lvtMessageOf([&] { page->deleteMatrix(-1); }), QStringLiteral("存取访问越界！"));
    EXPECT_EQ(page->matrixCount(), 1);
    for (int index : {-1, 1})
        EXPECT_EQ(lvtMessageOf([&] { c->deletePage(index); }), QStringLiteral("存取访问越界！")) << index;
    EXPECT_EQ(c->pageCount(), 1);

    auto* mark = new CLVTWaterMark;
    // The test takes no reference of its own here, so after setWaterMark(nullptr) the mark must
    // not be used again.
    c->setWaterMark(mark);
    ILVTWaterMark* held = c->waterMark();
    EXPECT_EQ(held, static_cast<ILVTWaterMark*>(mark));
    // waterMark() hands out a counted reference that the caller gives back, while the result of
    // waterMarkObject() is not released.
    held->Release();
    c->setWaterMark(nullptr);
    EXPECT_EQ(c->waterMarkObject(), nullptr);
}

TEST(PageContainer, PlainAndPackedFilesReadBackEqual)
{
    QTemporaryDir dir;
    Held original;
    fill(original.c);
    const QString plain = dir.filePath(QStringLiteral("plain.xml"));
    // The directory "sub" does not exist yet, so saving has to create it.
    const QString packed = dir.filePath(QStringLiteral("sub/packed.lvp"));
    original->saveToFile(plain, 0);
    // The second argument selects the form: 0 writes plain XML, 1 a zip archive.
    original->saveToFile(packed, 1);

    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(readAll(plain)));
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("PageContainer"));
    EXPECT_EQ(root.attributes().count(), 1);
    EXPECT_EQ(root.attribute(QStringLiteral("Version")), QStringLiteral("4.0"));

    QProcess unzip;
    // The archive is checked with the external unzip program, which must be installed:
    // waitForFinished returns false if it could not start. The last line of its listing gives the
    // number of files, here exactly one.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), packed});
    ASSERT_TRUE(unzip.waitForFinished(10000));
    EXPECT_EQ(unzip.exitCode(), 0);
    EXPECT_TRUE(unzip.readAllStandardOutput().trimmed().endsWith(" 1 file"));

    const QString expected = dump(original.c);
    // These two checks make sure that dump really shows the content before it serves as the
    // yardstick. The fields are value, merge id, format, data type and image; within the format, 2
    // is the style number that comes from bold. "iVBOR" is how PNG data begins in Base64.
    ASSERT_TRUE(expected.contains(QStringLiteral("[钢梁|m0|宋体 9 2 16777215 1|t1|]")));
    ASSERT_TRUE(expected.contains(QStringLiteral("PNG;dot.png=iVBOR")));
    for (const QString& path : {plain, packed}) {
        Held back;
        back->loadFromFile(path);
        EXPECT_EQ(dump(back.c), expected) << path.toStdString();
        // Reads the pool directly: the third format must come back at the same index.
        EXPECT_EQ(back->formats()->formatAt(2)->getFontName(), QStringLiteral("黑体"));
    }
}

TEST(PageContainer, WrongFilesAreRefused)
{
    QTemporaryDir dir;
    const QString listFile = dir.filePath(QStringLiteral("list.xml"));
    const QString single = dir.filePath(QStringLiteral("single.xml"));
    const QString text = dir.filePath(QStringLiteral("text.txt"));
    // Each class gets a file written by the other one. Both are well-formed XML, so the refusal
    // must come from the content, and each class has its own message.
    CLVTPageContainers list;
    list.saveToFile(listFile, 0);
    Held c;
    addPages(c.c, 1);
    c->saveToFile(single, 0);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not xml at all");
    f.close();

    EXPECT_EQ(lvtMessageOf([&] { c->loadFromFile(listFile); }), QStringLiteral("文件格式非法"));
    EXPECT_EQ(lvtMessageOf([&] { c->loadFromFile(text); }), QStringLiteral("文件格式非法"));
    EXPECT_EQ(lvtMessageOf([&] { list.loadFromFile(single); }), QStringLiteral("XML 格式非法"));
    const QString missing = dir.filePath(QStringLiteral("none.xml"));
    EXPECT_EQ(lvtMessageOf([&] { c->loadFromFile(missing); }), QStringLiteral("选择文件[%1]不存在！").arg(missing));
    // A directory is reported in the same way as a missing file.
    EXPECT_EQ(lvtMessageOf([&] { c->loadFromFile(dir.path()); }),
              QStringLiteral("选择文件[%1]不存在！").arg(dir.path()));
    // The page added before the failed loads is still there: a refused file must not empty the
    // container.
    EXPECT_EQ(c->pageCount(), 1);

    // Too deep for the parser's stack, in any form: refused with the same messages, nothing read.
    const QString deep = dir.filePath(QStringLiteral("deep.xml"));
    auto forms = xmlforms::deepForms("PageContainer", 25000);
    // The plain form opens 25000 nested elements and closes them all, so it is well-formed and
    // only its depth can be the reason for refusing it.
    forms.append({"plain", "<PageContainer>" + QByteArray("<a>").repeated(25000) + QByteArray("</a>").repeated(25000)
                               + "</PageContainer>"});
    for (const xmlforms::Form& form : forms) {
        QFile d(deep);
        // All forms go through the same path, so the file is cut to zero length before each write.
        ASSERT_TRUE(d.open(QIODevice::WriteOnly | QIODevice::Truncate));
        d.write(xmlforms::bytesOf(form));
        d.close();
        EXPECT_EQ(lvtMessageOf([&] { c->loadFromFile(deep); }), QStringLiteral("文件格式非法")) << form.name;
        EXPECT_EQ(lvtMessageOf([&] { list.loadFromFile(deep); }), QStringLiteral("XML 格式非法")) << form.name;
        EXPECT_EQ(c->pageCount(), 1);
    }
}

// A damaged grid on the second page: the first page stays, nothing points past the pool.
TEST(PageContainer, DamagedGridIsRefusedAndEarlierPagesStay)
{
    QTemporaryDir dir;
    Held c;
    fill(c.c);
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("PageContainer"));
    doc.appendChild(root);
    // The container is saved into a DOM tree that can be altered before it becomes a file, which
    // keeps everything valid except the grid added below.
    c->saveToXML(root);
    // The last page is the empty one that fill adds at the end.
    QDomElement second = root.firstChildElement(QStringLiteral("Pages")).lastChildElement();
    QDomElement grids = second.firstChildElement(QStringLiteral("Grids"));
    QDomElement grid = doc.createElement(QStringLiteral("Grid"));
    // The grid claims 1000 * 1000 = 1,000,000 cells but contains none.
    grid.setAttribute(QStringLiteral("ColCount"), 1000);
    grid.setAttribute(QStringLiteral("RowCount"), 1000);
    grids.appendChild(grid);
    const QString path = dir.filePath(QStringLiteral("damaged.xml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(doc.toByteArray());
    f.close();

    Held back;
    EXPECT_EQ(lvtMessageOf([&] { back->loadFromFile(path); }), QStringLiteral("文件格式非法"));
    // The refusal comes only after the first page has been taken in, so one page remains, unlike a
    // file that is refused as a whole.
    ASSERT_EQ(back->pageCount(), 1);
    EXPECT_EQ(back->pageAt(0)->matrixAt(1)->cellAt(0, 0)->value(), QStringLiteral("钢梁"));
}

TEST(PageContainers, NumberingAndGlobalPages)
{
    CLVTPageContainers list;
    Held a, b, c;
    addPages(a.c, 2);
    addPages(b.c, 3);
    addPages(c.c, 4);
    for (CLVTPageContainer* x : {a.c, b.c, c.c})
        list.add(x);
    EXPECT_EQ(list.totalPageCount(), 9);

    // With continuous numbering, the index counts the pages in earlier containers: 0, then 2, then
    // 2 + 3 = 5. The count is that of pages in all other containers: 9 - 2 = 7, 9 - 3 = 6 and 9 -
    // 4 = 5.
    list.numberPages(true, 0);
    const int index[] = {0, 2, 5};
    const int others[] = {7, 6, 5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.containerAt(i)->attribs()->prePageIndex(), index[i]) << i;
        EXPECT_EQ(list.containerAt(i)->attribs()->prePageCount(), others[i]) << i;
    }
    // Without continuous numbering both values go back to 0, even though 3 is passed as the second
    // argument.
    list.numberPages(false, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.containerAt(i)->attribs()->prePageIndex(), 0);
        EXPECT_EQ(list.containerAt(i)->attribs()->prePageCount(), 0);
    }

    // Global page 4 lies behind the two pages of the first container, so it is page 4 - 2 = 2 of
    // the second. An index outside 0 to 8 gives nullptr and does not raise.
    EXPECT_EQ(list.pageAt(4), b->pageAt(2));
    EXPECT_EQ(list.pageAt(9), nullptr);
    EXPECT_EQ(list.pageAt(-1), nullptr);
    // Page 8 is the last one and belongs to the third container. The result is counted and has to
    // be released.
    ILVTPageContainer* holder = list.containerOfPage(8);
    EXPECT_EQ(holder, static_cast<ILVTPageContainer*>(c.c));
    holder->Release();

    CLVTPageInfos infos;
    infos.addAll(&list);
    ASSERT_EQ(infos.count(), 9);
    // Entry 5 is the first page after the 2 + 3 pages of the first two containers.
    EXPECT_EQ(infos.at(5)->container, c.c);
    EXPECT_EQ(infos.at(5)->page, c->pageAt(0));
    EXPECT_EQ(infos.at(9), nullptr);
    infos.clear();
    infos.addContainer(b.c);
    // Pages added from a single container have no list to point to.
    EXPECT_EQ(infos.at(2)->containers, nullptr);

    // Access to containers raises on a bad index, while pageAt and the page infos answer with
    // nullptr.
    for (int bad : {-1, 3}) {
        EXPECT_EQ(lvtMessageOf([&] { list.container(bad); }), QStringLiteral("存取访问越界！")) << bad;
        EXPECT_EQ(lvtMessageOf([&] { list.remove(bad); }), QStringLiteral("存取访问越界！")) << bad;
    }
    EXPECT_EQ(list.count(), 3);
}

TEST(PageContainers, ListHoldsAndDropsItsReferences)
{
    auto* c = new CLVTPageContainer;
    c->AddRef();
    {
        CLVTPageContainers list;
        list.add(c);
        // A null entry is accepted and counts as an element, so removing it must also work.
        list.add(nullptr);
        EXPECT_EQ(list.count(), 2);
        // Release returns what is left: the test's reference is gone and the list's remains.
        // Taking it back on the next line keeps the container alive when the list drops its own.
        EXPECT_EQ(c->Release(), 1u);
        c->AddRef();
        // Removed from the end, so that the container still has index 0 for the next call.
        list.remove(1);
        list.remove(0);
        EXPECT_EQ(list.count(), 0);
        // Added once more so that the destructor of the list has a reference to give back.
        list.add(c);
    }
    // The list let go when it was destroyed: ours is the last reference.
    EXPECT_EQ(c->Release(), 0u);
}

TEST(PageContainers, FileKeepsEveryContainer)
{
    QTemporaryDir dir;
    CLVTPageContainers list;
    Held a, b;
    // One container with varied content and one with three bare pages: the first is compared in
    // full, the second by its number of pages.
    fill(a.c);
    addPages(b.c, 3);
    list.add(a.c);
    list.add(b.c);
    const QString path = dir.filePath(QStringLiteral("list.lvp"));
    list.saveToFile(path, 1);
    CLVTPageContainers back;
    back.loadFromFile(path);
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(dump(back.containerAt(0)), dump(a.c));
    EXPECT_EQ(back.containerAt(1)->pageCount(), 3);
}

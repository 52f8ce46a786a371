// The result-page file: a page container or a container list, plain or packed,
// read and then walked and written again, so that every cell a file can
// describe is reached.

#include "FuzzSupport.h"
#include "GBlockMemoryStream.h"
#include "LVTPage.h"
#include "LVTPageContainer.h"
#include "LVTPageContainers.h"
#include "LVTPrevCell.h"
#include "LVTPrevCellFormat.h"
#include "LVTResultPageFile.h"

namespace {

// Visits each cell of each matrix on each page, then saves the container to XML. Results are
// dropped: the calls matter only for the code they run. An exception leaves at once, so the XML
// step is reached only when the whole walk succeeds.
void walk(CLVTPageContainer* container)
{
    for (int p = 0; p < container->pageCount(); ++p) {
        CLVTPage* page = container->pageAt(p);
        for (int g = 0; g < page->matrixCount(); ++g) {
            CLVTPrevMatrix* grid = page->matrixAt(g);
            for (int r = 0; r < grid->rowCount(); ++r) {
                grid->rowHeight(r);
                for (int c = 0; c < grid->colCount(); ++c) {
                    // cellAt, like mergeRight, takes the column first and the row second, the
                    // reverse of the loop order.
                    CLVTPrevCell* cell = grid->cellAt(c, r);
                    cell->value();
                    cell->format()->getFontName();
                    grid->mergeRight(c, r);
                    grid->colWidth(c);
                }
            }
            grid->extent(0);
            grid->fitToSize(800, 1000);
        }
    }
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("PageContainer"));
    container->saveToXML(root);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    // The same bytes are tried as a single container and then as a list. Each pass has its own
    // stream and its own answer, so a TBXException in the first does not stop the second.
    for (const bool list : {false, true}) {
        GBlockMemoryStream stream(QIODevice::ReadWrite);
        stream.write(bytes);
        fuzz::answer([&] {
            if (!list) {
                const QDomDocument doc = readResultPageStream(&stream, QStringLiteral("PageContainer"),
                                                              QStringLiteral("文件格式非法"));
                fuzz::Own<CLVTPageContainer> container(new CLVTPageContainer);
                // Takes the reference that Own gives back when it goes out of scope.
                container->AddRef();
                // The inner answer swallows a load error, so that whatever was built before it is
                // still walked.
                fuzz::answer([&] { container->loadFromXML(doc.documentElement()); });
                walk(container.p);
                return;
            }
            const QDomDocument doc = readResultPageStream(&stream, QStringLiteral("PageContainers"),
                                                          QStringLiteral("XML 格式非法"));
            fuzz::Own<CLVTPageContainers> containers(new CLVTPageContainers);
            containers->AddRef();
            fuzz::answer([&] { containers->loadFromXML(doc.documentElement()); });
            for (int i = 0; i < containers->count(); ++i)
                walk(containers->containerAt(i));
        });
    }
    return 0;
}

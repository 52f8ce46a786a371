// The XML form of a grid setting, read and written back.

#include <QDomDocument>

#include "FuzzSupport.h"
#include "TBXGridSetting.h"
#include "TBXXmlUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    QDomDocument document;
    if (!document.setContent(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size))))
        return 0;
    TBXGridSetting setting;
    setting.createSubObjects();
    fuzz::answer([&] {
        setting.loadFromDocument(document);
        QDomDocument out = createXmlDocument();
        setting.saveToDocument(out);
    });
    return 0;
}

// The XML form of a grid setting through the reader the program uses: the bounds, the
// parse, the limits and the object model, then written back. A tree the bounds let
// through deeper than they counted is a finding.

#include <QDomDocument>

#include <cstdlib>

#include "FuzzSupport.h"
#include "TBXGridSetting.h"
#include "TBXGridSettingXMLReader.h"
#include "TBXXmlBounds.h"
#include "TBXXmlUtils.h"
#include "XmlDepthForms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    const QString text = tbx::xmlText(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)));
    TBXGridSetting setting;
    setting.createSubObjects();
    fuzz::answer([&] {
        const QDomDocument document = TBXGridSettingXMLReader::parseText(text);
        if (xmlforms::elementDepth(document) > tbx::measureXml(text, tbx::maxXmlDepth).depth)
            std::abort();
        TBXGridSettingXMLReader reader;
        reader.readDocument(document, &setting);
        QDomDocument out = createXmlDocument();
        reader.writeDocument(out, &setting);
    });
    return 0;
}

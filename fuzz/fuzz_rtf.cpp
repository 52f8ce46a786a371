// RTF text of rich-text cells, read into a text document.

#include <QBuffer>
#include <QTextDocument>

#include "FuzzSupport.h"
#include "TextDocumentRtfOutput.h"
#include "rtfreader.h"

// Parses the input as RTF into a new QTextDocument through the output object. The plain text is
// taken outside answer, so it is read even after a refused or half-parsed input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), int(size));
    QTextDocument document;
    RtfReader::TextDocumentRtfOutput output(&document);
    RtfReader::Reader reader;
    fuzz::answer([&] {
        if (reader.open(&buffer))
            reader.parse(&output);
    });
    document.toPlainText();
    return 0;
}

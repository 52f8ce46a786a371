// A command-log file as the program finds it on disk: opened, walked back and
// forth, and brought to its saved position.

#include <QBuffer>

#include "FuzzSupport.h"
#include "TBLCommandLog.h"
#include "TBLModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    fuzz::Project project;
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), int(size));
    buffer.open(QIODevice::ReadWrite);
    TBLCustomCommandLog log;
    fuzz::answer([&] { log.attach(&buffer, TBLModel(project.model.p), false); });
    for (int i = 0; i < 4; ++i)
        fuzz::answer([&] { log.undo(); });
    for (int i = 0; i < 4; ++i)
        fuzz::answer([&] { log.redo(); });
    fuzz::answer([&] { log.visitCommands(); });
    QStringList captions;
    fuzz::answer([&] { log.undoCaption(8, captions); });
    return 0;
}

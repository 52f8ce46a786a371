// The binary form of a grid setting, read and written back.

#include <QBuffer>

#include "FuzzSupport.h"
#include "TBXGridSetting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    QBuffer in;
    in.setData(reinterpret_cast<const char*>(data), int(size));
    in.open(QIODevice::ReadOnly);
    TBXGridSetting setting;
    setting.createSubObjects();
    fuzz::answer([&] {
        setting.read(&in);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        setting.write(&out);
    });
    return 0;
}

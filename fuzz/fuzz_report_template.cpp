// The report template: plain XML, zip-packed or behind a "TBX " header, read into a
// definition and written out again, so that every part a file can describe is reached.

#include "FuzzSupport.h"
#include "GBlockMemoryStream.h"
#include "LVTMetaData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    GBlockMemoryStream stream(QIODevice::ReadWrite);
    stream.write(reinterpret_cast<const char*>(data), qint64(size));
    fuzz::Own<CLVTMetaData> definition(new CLVTMetaData(0));
    definition->AddRef();
    fuzz::answer([&] { definition->loadFromDevice(&stream); });
    fuzz::answer([&] { definition->toXMLString(); });
    return 0;
}

// A model file (project or table database) read from disk.

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "FuzzSupport.h"

// Writes the input to a scratch file and loads it through the storage interface of a project that
// is kept between inputs. The process id in the name keeps parallel runs apart.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    static fuzz::Project project;
    static const QString file = (QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
        + QStringLiteral("/stkt-fuzz-model-%1.stkt").arg(QCoreApplication::applicationPid());
    {
        // The inner scope closes the file, flushing it before loadFromFile runs.
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    ITBLModelStorage* storage = nullptr;
    project.model->QueryInterface(IID_ITBLModelStorage, reinterpret_cast<void**>(&storage));
    fuzz::Own<ITBLModelStorage> s(storage);
    fuzz::answer([&] { s->loadFromFile(file, 0, 0); });
    return 0;
}

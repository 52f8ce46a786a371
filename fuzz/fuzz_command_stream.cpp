// The stream form of a change command, as an undo history carries it; what
// loads is undone and redone on a model it may not fit.

#include <QBuffer>

#include "FuzzSupport.h"
#include "GIStreamImpl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    fuzz::Project project;
    fuzz::Own<ITBLCommand> command(project.model->createCommand(tbl::RecordChangeCommand));
    ITBLPersistStream* persist = nullptr;
    if (!command.p || command->QueryInterface(IID_ITBLPersistStream, reinterpret_cast<void**>(&persist)) != S_OK)
        return 0;
    fuzz::Own<ITBLPersistStream> p(persist);
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), int(size));
    buffer.open(QIODevice::ReadOnly);
    auto* stream = new GIStreamImpl(&buffer);
    stream->AddRef();
    bool loaded = false;
    fuzz::answer([&] {
        p->load(stream);
        loaded = true;
    });
    stream->Release();
    if (loaded) {
        fuzz::answer([&] { command->undo(); });
        fuzz::answer([&] { command->redo(); });
    }
    return 0;
}

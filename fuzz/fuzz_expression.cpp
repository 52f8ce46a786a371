// Formulas as users type them: evaluated on a record, and as a view filter.

#include "FuzzSupport.h"
#include "XPRInterfaces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    static fuzz::Project project;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    fuzz::answer([&] {
        fuzz::Own<ITBLRecord> r(project.element->record(1));
        fuzz::Own<IXPRData> value(r->evaluate(text));
        if (value.p)
            value->asString();
    });
    fuzz::answer([&] {
        fuzz::Own<ITBLView> view(project.detail->createView(text, nullptr));
        if (view.p)
            view->recordCount();
    });
    return 0;
}

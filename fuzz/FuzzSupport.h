#ifndef FUZZ_FUZZSUPPORT_H
#define FUZZ_FUZZSUPPORT_H

// What the harnesses share: a quiet offscreen Qt application, the engine's
// models, and the rule they check: outside input ends in a value or in a
// TBXException-family error; anything else escapes to libFuzzer as a finding.

#include <QByteArray>
#include <QString>

#include "TBXException.h"
#include "tblengine/TBLInterfaces.h"

namespace fuzz {

// Made once, before the first input.
void ensureApplication();

template <class F>
void answer(F f)
{
    try {
        f();
    } catch (const TBXException&) {
    }
}

// Owns one reference.
template <class T>
struct Own {
    T* p = nullptr;
    Own() = default;
    explicit Own(T* x) : p(x) {}
    Own(const Own&) = delete;
    Own& operator=(const Own&) = delete;
    ~Own() { if (p) p->Release(); }
    T* operator->() const { return p; }
};

// A project model: "DB" with Element (a field of every stored kind, three
// records) and Detail (records referring to the elements).
struct Project {
    Own<ITBLEngineRoot> root;
    Own<ITBLModel> model;
    Own<ITBLTable> element;
    Own<ITBLTable> detail;
    Project();
};

} // namespace fuzz

#endif

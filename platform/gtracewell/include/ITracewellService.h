#ifndef GTRACEWELL_ITRACEWELLSERVICE_H
#define GTRACEWELL_ITRACEWELLSERVICE_H

// The usage service: an application registers itself, then reports states,
// actions, counted actions and traces under the identifier it was given.
//
// The service is registered as a local server ("LocalServer32") and runs in the
// caller's process; the process boundary is its spool. Each call appends one
// compact JSON line, in UTF-8, to "spool.jsonl" in "GTracewell/" of the user's
// data folder ($XDG_DATA_HOME, else ~/.local/share; the folder has mode 0700):
//
//   {"time":"2026-01-31T12:00:00.000Z","pid":4711,"op":"PostAction","id":3,
//    "args":{"actName":"...","actData":"..."}}
//
// with "args" holding the call's arguments by their names below. The line is
// appended in one write while holding an exclusive lock (flock) on "spool.lock"
// in the same folder; Register takes its identifiers from a counter kept under
// the same lock, in the file "counter". A shipper takes the lock, renames
// "spool.jsonl", releases the lock and ships the renamed file: every line is then
// whole in exactly one of the two files. Any failure to write answers E_FAIL.
// Lines leave the last 8 KiB of the disk free, but for Register, ReportState and the
// count of lost records (PostActCount of "TlmDroppedRecords"): on a full disk a loss is
// still told.

#include "com/Bstr.h"
#include "com/ComDispatch.h"

inline constexpr CLSID CLSID_GTracewell = {0xD5092E4C, 0x746B, 0x488D, {0x9C, 0xF1, 0xF9, 0x12, 0x7A, 0x82, 0xEA, 0xFE}};
inline constexpr IID IID_ITracewellService = {0x72BB1F48, 0x4A4A, 0x4798, {0x8F, 0x7F, 0xAB, 0xD2, 0xE0, 0x47, 0xBC, 0x56}};

struct ITracewellService : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE Register(BSTR appName, BSTR appVersion, LONG* id) = 0;
    // code: 3 the usage-log server connected, 0 installed, 1 uninstalled.
    virtual HRESULT STDMETHODCALLTYPE ReportState(LONG id, LONG code) = 0;
    virtual HRESULT STDMETHODCALLTYPE PostAction(LONG id, BSTR actName, BSTR actData) = 0;
    virtual HRESULT STDMETHODCALLTYPE PostActCount(LONG id, BSTR actName, LONG count) = 0;
    virtual HRESULT STDMETHODCALLTYPE PostTrace(LONG id, BSTR traceText) = 0;
    virtual HRESULT STDMETHODCALLTYPE KeepAlive(LONG id) = 0;
protected:
    ~ITracewellService() = default;
};

// Batches of one service object: the calls between BeginBatch and EndBatch are appended
// together, under one hold of the lock, in one write; EndBatch answers E_FAIL when they
// could not be written, and then none of them is in the spool. Register writes what is
// pending first. Asked for with QueryInterface; a caller without it posts line by line.
inline constexpr IID IID_ITracewellBatch = {0x3F0E6A51, 0x9C2B, 0x4D7E, {0xA4, 0x18, 0x5B, 0x27, 0xC0, 0x93, 0x6E, 0xD1}};

struct ITracewellBatch : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE BeginBatch() = 0;
    virtual HRESULT STDMETHODCALLTYPE EndBatch() = 0;
protected:
    ~ITracewellBatch() = default;
};

#endif

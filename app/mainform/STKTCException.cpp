/*
 * Maps fault numbers to names and puts them to use in two ways. On one path a structured-exception
 * code is thrown as an STKTCSEException whose text is built from the name table. On the other a
 * POSIX signal is first mapped to such a code, and the handler writes the same prefix and name to
 * standard error before the signal takes its default action. The signal path works only once
 * installFatalSignalHandlers() has run.
 */
#include "STKTCException.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

struct CodeName {
    unsigned int code;
    const char* name;
};

constexpr CodeName codeNames[] = {
    {0x80000001u, "EXCEPTION_GUARD_PAGE"},
    {0x80000002u, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {0x80000003u, "EXCEPTION_BREAKPOINT"},
    {0x80000004u, "EXCEPTION_SINGLE_STEP"},
    {0xC0000005u, "EXCEPTION_ACCESS_VIOLATION"},
    {0xC0000006u, "EXCEPTION_IN_PAGE_ERROR"},
    {0xC0000008u, "EXCEPTION_INVALID_HANDLE"},
    {0xC000001Du, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {0xC0000025u, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {0xC0000026u, "EXCEPTION_INVALID_DISPOSITION"},
    {0xC000008Cu, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008Du, "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {0xC000008Eu, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {0xC000008Fu, "EXCEPTION_FLT_INEXACT_RESULT"},
    {0xC0000090u, "EXCEPTION_FLT_INVALID_OPERATION"},
    {0xC0000091u, "EXCEPTION_FLT_OVERFLOW"},
    {0xC0000092u, "EXCEPTION_FLT_STACK_CHECK"},
    {0xC0000093u, "EXCEPTION_FLT_UNDERFLOW"},
    {0xC0000094u, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {0xC0000095u, "EXCEPTION_INT_OVERFLOW"},
    {0xC0000096u, "EXCEPTION_PRIV_INSTRUCTION"},
    {0xC00000FDu, "EXCEPTION_STACK_OVERFLOW"},
};

const char prefix[] = "windows SE exception: ";

// write() may take fewer bytes than asked, so the loop moves on by what was accepted. An error or
// a zero result ends the output silently, as a signal handler has nowhere to report it.
void writeAll(const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= size_t(n);
    }
}

// Only async-signal-safe calls: write, signal, raise.
extern "C" void fatalSignalHandler(int signalNumber)
{
    writeAll(prefix);
    writeAll(structuredExceptionName(signalExceptionCode(signalNumber)));
    writeAll("\n");
    // The default action has to be back before the raise, or the raised signal would enter this
    // handler again.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

}

// The whole text is composed here, so what() only hands out a pointer and can be noexcept. That
// pointer lives as long as the exception object.
STKTCSEException::STKTCSEException(unsigned int code, void* exceptionPointers)
    : m_code(code), m_pointers(exceptionPointers), m_text(std::string(prefix) + structuredExceptionName(code))
{
}

STKTCSEException::STKTCSEException(const STKTCSEException& other)
    : STKTCException(other), m_code(other.m_code), m_pointers(other.m_pointers), m_text(other.m_text)
{
}

const char* STKTCSEException::what() const noexcept
{
    return m_text.c_str();
}

const char* structuredExceptionName(unsigned int code)
{
    for (const CodeName& c : codeNames)
        if (c.code == code)
            return c.name;
    return "Unknown exception";
}

void translateStructuredException(unsigned int code, void* pointers)
{
    throw STKTCSEException(code, pointers);
}

// SIGFPE, for example, gives 0xC0000094, which the table names EXCEPTION_INT_DIVIDE_BY_ZERO. The 0
// for other signals is not in the table and so reads "Unknown exception".
unsigned int signalExceptionCode(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV: return 0xC0000005u;
    case SIGBUS: return 0x80000002u;
    case SIGILL: return 0xC000001Du;
    case SIGFPE: return 0xC0000094u;
    case SIGTRAP: return 0x80000003u;
    default: return 0;
    }
}

void installFatalSignalHandlers()
{
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE})
        std::signal(s, fatalSignalHandler);
}

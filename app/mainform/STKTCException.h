#ifndef APP_STKTCEXCEPTION_H
#define APP_STKTCEXCEPTION_H

#include <exception>
#include <string>

// Base of the program's own exceptions.
class STKTCException : public std::exception
{
public:
    STKTCException() = default;
    STKTCException(const STKTCException&) = default;
    ~STKTCException() override = default;
};

// A fault the system reported (an access violation, a division by zero...), by its
// structured-exception code. The pointers record is kept as given, never read.
class STKTCSEException : public STKTCException
{
public:
    STKTCSEException(unsigned int code, void* exceptionPointers);
    STKTCSEException(const STKTCSEException& other);

    unsigned int exceptionCode() const { return m_code; }
    void* exceptionPointers() const { return m_pointers; }
    const char* what() const noexcept override;

private:
    unsigned int m_code;
    void* m_pointers;
    std::string m_text;
};

// The SDK name of a structured-exception code; "Unknown exception" for others.
const char* structuredExceptionName(unsigned int code);

// Throws STKTCSEException(code, pointers); never returns.
[[noreturn]] void translateStructuredException(unsigned int code, void* pointers);

// The structured-exception code a fatal signal stands for (0 for none).
unsigned int signalExceptionCode(int signalNumber);

// Installs handlers of the fatal signals that write the mapped what() text to
// stderr and re-raise the signal with its default action.
void installFatalSignalHandlers();

#endif

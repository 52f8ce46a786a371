/*
 * Carries a failure as a QString message with an integer code, and builds such messages from
 * percent-style templates. TBLException derives from TBXException, so where both are caught its
 * handler must come first. The COM helpers report through the same base type, which lets one
 * handler cover them as well.
 */
#ifndef BASE_TBXEXCEPTION_H
#define BASE_TBXEXCEPTION_H

#include <QList>
#include <QString>
#include <QVariant>
#include <exception>

#include "com/ComBase.h"

// Failures of the base library, the engine client and the grid libraries.
class TBXException : public std::exception
{
public:
    TBXException(const QString& message, int code = -1);
    TBXException(const TBXException& other);
    TBXException& operator=(const TBXException& other);
    ~TBXException() override;

    // what() is not overridden, so a handler for std::exception alone does not see this text.
    const QString& message() const { return m_message; }
    int code() const { return m_code; }

    [[noreturn]] static void raise(const QString& message, int code);
    [[noreturn]] static void raiseFmtStr(const QString& fmt, const QString& text, int code);
    [[noreturn]] static void raiseFmtInt(const QString& fmt, int n, int code);

private:
    QString m_message;
    int m_code;
};

// Failures of the table-engine client layer; caught by any TBXException handler.
class TBLException : public TBXException
{
public:
    TBLException(const QString& message, int code = -1);
    TBLException(const TBLException& other);
    ~TBLException() override;

    // raiseFmtStr and raiseFmtInt are inherited as they are and throw a plain TBXException even
    // when called through this class.
    [[noreturn]] static void raise(const QString& fmt, const QString& text, int code);
};

QString tbxTr(const char* source);
QString tblTr(const char* source);

QString format(const QString& fmt, const QString& arg, const QString& marker);
QString formatInt(const QString& fmt, int n);
QString formatValues(const QString& fmt, const QList<QVariant>& args);
void checkFormatArg(QChar conversion, QVariant& value);

[[noreturn]] void raiseTBLError(const QString& message, int code);
[[noreturn]] void checkComError(HRESULT hr);
HRESULT checkHResult(HRESULT hr);

#endif

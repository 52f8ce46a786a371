/*
 * Turns failures into exceptions that carry a finished message and a number. A message can come
 * from tbxTr or tblTr and be filled in by format for one value or formatValues for a list, where
 * checkFormatArg tests an argument and may rewrite it before it is inserted. Arguments that do not
 * fit the template in formatValues raise a TBXException of their own. On the COM side,
 * checkHResult passes success codes on and hands failures to checkComError, which throws.
 */
#include "TBXException.h"

#include <QCoreApplication>

#include "com/ErrorInfo.h"

TBXException::TBXException(const QString& message, int code)
    : m_message(message)
    , m_code(code)
{
}

TBXException::TBXException(const TBXException& other) = default;
TBXException& TBXException::operator=(const TBXException& other) = default;
TBXException::~TBXException() = default;

void TBXException::raise(const QString& message, int code)
{
    throw TBXException(message, code);
}

void TBXException::raiseFmtStr(const QString& fmt, const QString& text, int code)
{
    throw TBXException(format(fmt, text, QStringLiteral("%s")), code);
}

void TBXException::raiseFmtInt(const QString& fmt, int n, int code)
{
    throw TBXException(formatInt(fmt, n), code);
}

TBLException::TBLException(const QString& message, int code)
    : TBXException(message, code)
{
}

TBLException::TBLException(const TBLException& other) = default;
TBLException::~TBLException() = default;

// Hides the base class's raise for calls through TBLException: here the first text is a template
// and the second fills its first %s.
void TBLException::raise(const QString& fmt, const QString& text, int code)
{
    throw TBLException(format(fmt, text, QStringLiteral("%s")), code);
}

QString tbxTr(const char* source)
{
    return QCoreApplication::translate("TBX", source, nullptr, -1);
}

QString tblTr(const char* source)
{
    return QCoreApplication::translate("TBL", source, nullptr, -1);
}

QString format(const QString& fmt, const QString& arg, const QString& marker)
{
    const int at = fmt.indexOf(marker, 0, Qt::CaseSensitive);
    // An empty marker would match at position 0 and put the argument in front of the text, so it
    // goes to the numbered-place branch below.
    if (!marker.isEmpty() && at >= 0) {
        QString result = fmt;
        // Just the first marker is replaced and the inserted text is not scanned again, so an
        // argument that itself contains %s stays as it is.
        result.replace(at, marker.length(), arg);
        return result;
    }
    return fmt.arg(arg, 0, QLatin1Char(' '));
}

QString formatInt(const QString& fmt, int n)
{
    return format(fmt, QString::number(n), QStringLiteral("%d"));
}

namespace {

bool isIntegerType(int type)
{
    return (type >= 2 && type <= 5) || (type >= 32 && type <= 37) || type == 40;
}

bool isFloatType(int type)
{
    return type == 6 || type == 38;
}

[[noreturn]] void rejectFormat(const char* text)
{
    throw TBXException(QString::fromLatin1(text), -1);
}

}

void checkFormatArg(QChar conversion, QVariant& value)
{
    const int type = value.userType();
    const QChar c = conversion.toLower();
    if (c.isDigit())
        return;
    switch (c.unicode()) {
    case 's':
        if (type != QMetaType::QString)
            rejectFormat("format '%s' invalid or incompatible with argument.");
        return;
    case 'd':
        if (!isIntegerType(type))
            rejectFormat("format '%d' invalid or incompatible with argument.");
        return;
    case 'u':
        if (!isIntegerType(type))
            rejectFormat("format '%u' invalid or incompatible with argument.");
        // A negative int wraps to its unsigned counterpart: -1 is shown as 4294967295.
        value = QVariant(static_cast<uint>(value.toInt()));
        return;
    case 'f':
        if (!isIntegerType(type) && !isFloatType(type))
            rejectFormat("format '%f' invalid or incompatible with argument.");
        // Fixed to two decimals here, so the integer 3 comes out as 3.00.
        value = QVariant(QString::number(value.toDouble(), 'f', 2));
        return;
    case 'g':
        if (!isIntegerType(type) && !isFloatType(type))
            rejectFormat("format '%g' invalid or incompatible with argument.");
        return;
    case 'n':
        if (!isIntegerType(type) && !isFloatType(type))
            rejectFormat("format '%n' invalid or incompatible with argument.");
        return;
    case 'm':
        if (!isIntegerType(type) && !isFloatType(type))
            rejectFormat("format '%m' invalid or incompatible with argument.");
        return;
    case 'x':
        if (!isIntegerType(type))
            rejectFormat("format '%x' invalid or incompatible with argument.");
        // For bases other than 10 Qt treats the number as unsigned 64-bit: 255 gives FF, and -1
        // gives sixteen F digits.
        value = QVariant(QString::number(value.toLongLong(), 16).toUpper());
        return;
    default:
        rejectFormat("format '%' invalid or incompatible with argument.");
    }
}

// Conversions are a single character after the percent sign and take the arguments in order;
// surplus arguments are ignored. "%d of %s%%" with 3 and "x" gives "3 of x%".
QString formatValues(const QString& fmt, const QList<QVariant>& args)
{
    QString result;
    // Start of the literal text not yet copied to the result.
    int copyMark = 0;
    int argIndex = 0;
    const int length = fmt.length();
    int i = 0;
    while (i < length) {
        if (fmt.at(i) != QLatin1Char('%')) {
            ++i;
            continue;
        }
        result += fmt.midRef(copyMark, i - copyMark);
        if (i == length - 1) {
            copyMark = length;
            break;
        }
        const QChar c = fmt.at(i + 1);
        copyMark = i + 2;
        i += 2;
        if (c == QLatin1Char('%')) {
            result += QLatin1Char('%');
            continue;
        }
        if (argIndex == args.size())
            rejectFormat("format '%' invalid or incompatible with argument.");
        QVariant value = args.at(argIndex++);
        checkFormatArg(c, value);
        result += value.toString();
    }
    if (copyMark < length)
        result += fmt.midRef(copyMark);
    return result;
}

void raiseTBLError(const QString& message, int code)
{
    throw TBLException(message, code);
}

void checkComError(HRESULT hr)
{
    QString message;
    IErrorInfo* info = nullptr;
    // GetErrorInfo can succeed with S_FALSE and no object, so the pointer is tested too.
    if (SUCCEEDED(GetErrorInfo(0, &info)) && info) {
        BSTR description = nullptr;
        if (SUCCEEDED(info->GetDescription(&description)) && description)
            message = QString::fromUtf16(description, int(SysStringLen(description)));
        SysFreeString(description);
        info->Release();
    } else {
        // Without an error object the text is the system's description of hr; the exception's own
        // code is -1 either way.
        message = qt_error_string(hr);
    }
    throw TBXException(message, -1);
}

HRESULT checkHResult(HRESULT hr)
{
    // Success codes other than S_OK, such as S_FALSE, also reach the caller unchanged.
    if (hr >= 0)
        return hr;
    checkComError(hr);
}

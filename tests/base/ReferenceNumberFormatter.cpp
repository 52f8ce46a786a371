// The formatter as it was before its masks were scanned once and kept: the
// reference the current one must match character for character.
#include "ReferenceNumberFormatter.h"

#include <QtGlobal>

#include <algorithm>
#include <charconv>

#include "TBXUtils.h"

namespace {


bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Takes E or e as an exponent mark only when a plus or minus follows it. scanSection and layOut
// both ask here, so they agree on which characters are digits of the mantissa.
bool isExponentAt(const QString& s, int i)
{
    const QChar c = s.at(i);
    if (c != QLatin1Char('E') && c != QLatin1Char('e'))
        return false;
    if (i + 1 >= s.length())
        return false;
    const QChar sign = s.at(i + 1);
    return sign == QLatin1Char('+') || sign == QLatin1Char('-');
}

// Index just after the quote that closes the one at i, or the end of s.
int skipQuoted(const QString& s, int i)
{
    // The closing quote must be the same character as the opening one, so an apostrophe inside
    // double quotes is plain text.
    const int close = s.indexOf(s.at(i), i + 1);
    return close < 0 ? s.length() : close + 1;
}

// The working state of one formatFloat call.
class FloatFormatter
{
public:
    // Works once per object: scanSection adds to counts and layOut to m_output, and neither clears
    // what an earlier run left.
    QString run(double x, const QString& format);

private:
    void findSection(int index);
    void scanSection();
    void convertDigits(double x, int precision, int decimals);
    void roundUp(int keep);
    void layOut();
    void placeDigit();
    void writeNextOrPad();
    void writeDigit(QChar c);
    void appendExponent(QChar e, QChar sign, int width, int value);

    const QChar m_decimalSeparator = QLatin1Char('.');
    const QChar m_thousandSeparator = QLatin1Char(',');
    bool m_thousands = false;
    QString m_format;
    int m_sectionStart = 0;
    QString m_section;
    bool m_scientific = false;
    int m_firstDigit = 32767;
    int m_digitCount = 0;
    int m_lastDigit = 0;
    int m_decimalIndex = -1;
    // The decimal digit record: digits before the point, sign, significant digits.
    int m_exponent = 0;
    bool m_negative = false;
    QString m_digits;
    // The place of the next digit: 1 is the units, 0 the first decimal, -1 the second.
    int m_digitPlace = 0;
    // Digits before the point minus placeholders before it. Above zero, the first placeholder also
    // takes the surplus digits; below zero, that many placeholders have no digit of their own.
    int m_digitDelta = 0;
    int m_lastDigitIndex = 0;
    int m_nextDigitIndex = 0;
    QString m_output;
};

QString FloatFormatter::run(double x, const QString& format)
{
    if (!qIsFinite(x))
        return floatToStr(x);
    m_format = format;
    findSection(x > 0 ? 0 : x < 0 ? 1 : 2);
    scanSection();
    // A scientific mask limits the significant digits to its placeholders, and 9999 keeps the
    // decimals limit out of play. A fixed mask allows 16 significant digits and as many decimals
    // as it has placeholders after the point.
    if (m_scientific)
        convertDigits(x, m_digitCount, 9999);
    else
        convertDigits(x, 16, m_digitCount - m_decimalIndex);
    // This test has to follow convertDigits, since a carry in rounding can still raise the
    // exponent.
    if (m_format.isEmpty() || m_format.at(0) == QLatin1Char(';')
        || (m_exponent >= 18 && !m_scientific))
        return floatToStr(x);
    layOut();
    return m_output;
}

void FloatFormatter::findSection(int index)
{
    const int len = m_format.length();
    int pos = 0;
    int count = 0;
    while (count < index && pos < len) {
        const QChar c = m_format.at(pos);
        // A semicolon inside quotes is text and must not count as a section break.
        if (isQuote(c)) {
            pos = skipQuoted(m_format, pos);
            continue;
        }
        if (c == QLatin1Char(';'))
            ++count;
        ++pos;
    }
    // A missing section falls back to the first; an existing empty one is used.
    m_sectionStart = (count < index || pos >= len) ? 0 : pos;
}

void FloatFormatter::scanSection()
{
    const int len = m_format.length();
    int pos = m_sectionStart;
    while (pos < len) {
        const QChar c = m_format.at(pos);
        if (c == QLatin1Char(';'))
            break;
        if (isQuote(c)) {
            pos = skipQuoted(m_format, pos);
            continue;
        }
        if (c == QLatin1Char('#')) {
            ++m_digitCount;
        } else if (c == QLatin1Char('0')) {
            m_firstDigit = qMin(m_firstDigit, m_digitCount);
            ++m_digitCount;
            m_lastDigit = m_digitCount;
        } else if (c == QLatin1Char(',')) {
            m_thousands = true;
        } else if (c == QLatin1Char('.')) {
            // Only the first point sets the position; later ones are ignored.
            if (m_decimalIndex == -1)
                m_decimalIndex = m_digitCount;
        } else if (isExponentAt(m_format, pos)) {
            m_scientific = true;
            pos += 2;
            // The zeros of the exponent set its width and must not be counted as digit
            // placeholders.
            while (pos < len && m_format.at(pos) == QLatin1Char('0'))
                ++pos;
            continue;
        }
        ++pos;
    }
    m_section = m_format.mid(m_sectionStart, pos - m_sectionStart);
    if (m_decimalIndex == -1)
        m_decimalIndex = m_digitCount;
    // Turns placeholder counts into places on the scale of m_digitPlace. For #,##0.00 the decimal
    // index is 4, the first 0 comes after 3 placeholders and the last is the sixth, so
    // m_firstDigit becomes 1 and m_lastDigit -2: zeros are forced from the units to the second
    // decimal. Without any 0 both end at 0.
    m_lastDigit = qMin(m_decimalIndex - m_lastDigit, 0);
    m_firstDigit = qMax(m_decimalIndex - m_firstDigit, 0);
}

void FloatFormatter::convertDigits(double x, int precision, int decimals)
{
    m_negative = x < 0;
    const double a = qAbs(x);
    m_digits.clear();
    if (a < 1e-16) {
        m_exponent = 0;
        return;
    }
    // The exact expansion to 18 places, of which the first 20 characters count
    // (a fraction's leading zero not among them), without its point.
    char text[400];
    // The largest double has 309 digits before the point, so with the point and 18 decimals it
    // fits the buffer.
    const char* end = std::to_chars(text, text + sizeof text, a, std::chars_format::fixed, 18).ptr;
    const char* point = std::find(static_cast<const char*>(text), end, '.');
    m_exponent = int(point - text);
    const char* first = text;
    const char* last = text + qMin<std::ptrdiff_t>(end - text, 20);
    if (a < 1) {
        m_exponent = 0;
        ++first;
    }
    char digits[24];
    int length = 0;
    for (const char* c = first; c < last; ++c) {
        if (*c != '.')
            digits[length++] = *c;
    }
    int start = 0;
    // Leading zeros are not significant in scientific form: 0.00123 drops two and gets exponent
    // -2. In fixed form they stay, because they hold the decimal places.
    if (m_scientific && a < 1) {
        while (start < length && digits[start] == '0')
            ++start;
        m_exponent -= start;
    }
    const char* kept = digits + start;
    length -= start;

    int keep = m_exponent + decimals;
    if (keep < 0) {
        m_exponent = 0;
        m_negative = false;
        return;
    }
    keep = qMin(keep, precision);
    // Rounds on the first dropped digit of the binary value's expansion, halves away from zero.
    // With 0.00, 1.005 keeps three digits and the next is 4, as the double lies just below, so the
    // result is 1.00.
    if (keep < 18 && keep < length && kept[keep] >= '5') {
        m_digits = QString::fromLatin1(kept, length);
        roundUp(keep);
        return;
    }
    length = qMin(length, qMin(keep, 18));
    while (length > 0 && kept[length - 1] == '0')
        --length;
    m_digits = QString::fromLatin1(kept, length);
    // A value rounded away to nothing loses its sign: -0.001 with 0.00 gives 0.00.
    if (m_digits.isEmpty())
        m_negative = false;
}

// Drops trailing nines and raises the digit before them; the lost places come back as padding.
// With 0.00, 9.996 keeps 999, which all go, leaving the digit 1 and an exponent raised from 1 to
// 2, laid out as 10.00.
void FloatFormatter::roundUp(int keep)
{
    m_digits.truncate(keep);
    int i = keep - 1;
    while (i >= 0 && m_digits.at(i) == QLatin1Char('9')) {
        m_digits.truncate(i);
        --i;
    }
    if (i < 0) {
        ++m_exponent;
        m_digits = QStringLiteral("1");
        return;
    }
    m_digits[i] = QChar(m_digits.at(i).unicode() + 1);
}

void FloatFormatter::layOut()
{
    // The sign is written only with the first section; a separate negative section has to show its
    // own.
    if (m_negative && m_sectionStart == 0)
        m_output += QLatin1Char('-');
    if (m_scientific) {
        m_digitPlace = m_decimalIndex;
        m_digitDelta = 0;
    } else {
        m_digitDelta = m_exponent - m_decimalIndex;
        m_digitPlace = m_digitDelta < 0 ? m_decimalIndex : m_exponent;
    }
    m_lastDigitIndex = m_digits.length() - 1;
    m_nextDigitIndex = 0;

    const int len = m_section.length();
    int pos = 0;
    while (pos < len) {
        // Points and commas write nothing here: writeDigit places both separators by m_digitPlace.
        const QChar c = m_section.at(pos);
        if (isQuote(c)) {
            const int close = m_section.indexOf(c, pos + 1);
            m_output += m_section.mid(pos + 1, close < 0 ? -1 : close - pos - 1);
            pos = close < 0 ? len : close + 1;
            continue;
        }
        if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
            placeDigit();
        } else if (isExponentAt(m_section, pos)) {
            const QChar sign = m_section.at(pos + 1);
            pos += 2;
            int zeros = 0;
            while (pos < len && m_section.at(pos) == QLatin1Char('0')) {
                ++zeros;
                ++pos;
            }
            // The mantissa shows m_decimalIndex digits before the point, so they come off the
            // exponent: 1234.5 with 0.00E+00 has exponent 4, less 1, giving 1.23E+03.
            appendExponent(c, sign, qMin(zeros, 4), m_exponent - m_decimalIndex);
            continue;
        }
        ++pos;
    }
}

// Handles one placeholder. With 12345 and a single #, the delta is 4, so four digits go out in the
// loop and the fifth after it. With 5 and 000, the first two placeholders have no digit and write
// zeros.
void FloatFormatter::placeDigit()
{
    if (m_digitDelta < 0) {
        ++m_digitDelta;
        if (m_digitPlace <= m_firstDigit)
            writeDigit(QLatin1Char('0'));
        else
            --m_digitPlace;
        return;
    }
    for (; m_digitDelta > 0; --m_digitDelta)
        writeNextOrPad();
    writeNextOrPad();
}

// Once the digits run out, zeros are written only down to the last forced place; beyond it the
// place still moves on.
void FloatFormatter::writeNextOrPad()
{
    if (m_nextDigitIndex <= m_lastDigitIndex)
        writeDigit(m_digits.at(m_nextDigitIndex++));
    else if (m_digitPlace > m_lastDigit)
        writeDigit(QLatin1Char('0'));
    else
        --m_digitPlace;
}

void FloatFormatter::writeDigit(QChar c)
{
    // The point goes out with the first decimal digit, so 5 with 0.## gives 5 and no trailing
    // point.
    if (m_digitPlace == 0) {
        m_output += m_decimalSeparator;
        m_output += c;
    } else {
        m_output += c;
        const int next = m_digitPlace - 1;
        // Place 4 is followed by a separator, as three digits remain; the test above 1 keeps
        // separators out of the decimals.
        if (m_thousands && next > 1 && next % 3 == 0)
            m_output += m_thousandSeparator;
    }
    --m_digitPlace;
}

void FloatFormatter::appendExponent(QChar e, QChar sign, int width, int value)
{
    m_output += e;
    if (value < 0)
        m_output += QLatin1Char('-');
    else if (sign == QLatin1Char('+'))
        m_output += QLatin1Char('+');
    // The width is a minimum: a longer exponent is written in full.
    m_output += QString::number(qAbs(value)).rightJustified(width, QLatin1Char('0'));
}

}


QString referenceFormatFloat(double x, const QString& format)
{
    return FloatFormatter().run(x, format);
}

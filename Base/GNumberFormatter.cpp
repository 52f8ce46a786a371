#include "GNumberFormatter.h"

#include <QVarLengthArray>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "TBXUtils.h"

namespace {

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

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
    const int close = s.indexOf(s.at(i), i + 1);
    return close < 0 ? s.length() : close + 1;
}

// One step of a section's layout: a digit placeholder, quoted text, or an exponent.
struct LayoutStep {
    enum Kind : char { Digit, Text, Exponent };
    Kind kind = Digit;
    QChar e;
    QChar sign;
    int width = 0;
    int textStart = 0;
    int textLength = 0;
};

// A section of a mask as the layout needs it, scanned once.
struct ScannedSection {
    int start = 0;
    bool thousands = false;
    bool scientific = false;
    int firstDigit = 32767;
    int digitCount = 0;
    int lastDigit = 0;
    int decimalIndex = -1;
    // Placeholders and a point only, at most this many places: laid out by
    // fixedText from integer digits (see there).
    bool plain = false;
    QString text;
    std::vector<LayoutStep> steps;
};

struct ScannedFormat {
    QString format;
    bool general = true;
    std::array<ScannedSection, 3> sections;
};

int findSection(const QString& format, int index)
{
    const int len = format.length();
    int pos = 0;
    int count = 0;
    while (count < index && pos < len) {
        const QChar c = format.at(pos);
        if (isQuote(c)) {
            pos = skipQuoted(format, pos);
            continue;
        }
        if (c == QLatin1Char(';'))
            ++count;
        ++pos;
    }
    // A missing section falls back to the first; an existing empty one is used.
    return (count < index || pos >= len) ? 0 : pos;
}

void scanSection(const QString& format, ScannedSection& s)
{
    const int len = format.length();
    int pos = s.start;
    while (pos < len) {
        const QChar c = format.at(pos);
        if (c == QLatin1Char(';'))
            break;
        if (isQuote(c)) {
            pos = skipQuoted(format, pos);
            continue;
        }
        if (c == QLatin1Char('#')) {
            ++s.digitCount;
        } else if (c == QLatin1Char('0')) {
            s.firstDigit = qMin(s.firstDigit, s.digitCount);
            ++s.digitCount;
            s.lastDigit = s.digitCount;
        } else if (c == QLatin1Char(',')) {
            s.thousands = true;
        } else if (c == QLatin1Char('.')) {
            if (s.decimalIndex == -1)
                s.decimalIndex = s.digitCount;
        } else if (isExponentAt(format, pos)) {
            s.scientific = true;
            pos += 2;
            while (pos < len && format.at(pos) == QLatin1Char('0'))
                ++pos;
            continue;
        }
        ++pos;
    }
    const QString section = format.mid(s.start, pos - s.start);
    if (s.decimalIndex == -1)
        s.decimalIndex = s.digitCount;
    s.lastDigit = qMin(s.decimalIndex - s.lastDigit, 0);
    s.firstDigit = qMax(s.decimalIndex - s.firstDigit, 0);

    // The layout's steps, in the section's order; other characters show nothing.
    const int slen = section.length();
    pos = 0;
    while (pos < slen) {
        const QChar c = section.at(pos);
        LayoutStep step;
        if (isQuote(c)) {
            const int close = section.indexOf(c, pos + 1);
            step.kind = LayoutStep::Text;
            step.textStart = s.text.length();
            s.text += section.mid(pos + 1, close < 0 ? -1 : close - pos - 1);
            step.textLength = s.text.length() - step.textStart;
            s.steps.push_back(step);
            pos = close < 0 ? slen : close + 1;
            continue;
        }
        if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
            s.steps.push_back(step);
        } else if (isExponentAt(section, pos)) {
            step.kind = LayoutStep::Exponent;
            step.e = c;
            step.sign = section.at(pos + 1);
            pos += 2;
            int zeros = 0;
            while (pos < slen && section.at(pos) == QLatin1Char('0')) {
                ++zeros;
                ++pos;
            }
            step.width = qMin(zeros, 4);
            s.steps.push_back(step);
            continue;
        }
        ++pos;
    }
    s.plain = !s.scientific && !s.thousands && s.text.isEmpty() && s.digitCount > 0 && s.digitCount <= 40
              && s.digitCount - s.decimalIndex <= 15
              && std::all_of(s.steps.begin(), s.steps.end(),
                             [](const LayoutStep& step) { return step.kind == LayoutStep::Digit; });
}

void scanFormat(const QString& format, ScannedFormat& f)
{
    f.format = format;
    f.general = format.isEmpty() || format.at(0) == QLatin1Char(';');
    for (int i = 0; i < 3; ++i) {
        ScannedSection& s = f.sections[i];
        s = ScannedSection();
        s.start = findSection(format, i);
        scanSection(format, s);
    }
}

// Each thread keeps the masks it used last, so a repeated mask is scanned once
// without a lock; the oldest entry makes room for a new one.
const ScannedFormat& scannedFormat(const QString& format)
{
    constexpr int Size = 16;
    thread_local std::array<ScannedFormat, Size> cache;
    thread_local int used = 0;
    thread_local int next = 0;
    thread_local int last = 0;
    // A cell's mask is most often the very text kept here: shared, it is equal.
    if (last < used && (cache[last].format.isSharedWith(format) || cache[last].format == format))
        return cache[last];
    for (int i = 0; i < used; ++i) {
        if (cache[i].format == format) {
            last = i;
            return cache[i];
        }
    }
    const int slot = next;
    next = (next + 1) % Size;
    used = qMax(used, slot + 1);
    scanFormat(format, cache[slot]);
    last = slot;
    return cache[slot];
}

// The decimal digit record: digits before the point, sign, significant digits.
struct DigitRecord {
    int exponent = 0;
    bool negative = false;
    int length = 0;
    char digits[24];
};

void roundUp(DigitRecord& r, int keep)
{
    r.length = keep;
    int i = keep - 1;
    while (i >= 0 && r.digits[i] == '9') {
        r.length = i;
        --i;
    }
    if (i < 0) {
        ++r.exponent;
        r.digits[0] = '1';
        r.length = 1;
        return;
    }
    ++r.digits[i];
}

// a in fixed notation with 18 places, as std::to_chars gives it. Below 2^64
// the value times 10^18, rounded half to even, fits 128 bits exactly, which
// costs a fraction of the general conversion.
char* fixedEighteen(double a, char* text, char* textEnd)
{
    int e = 0;
    const double fraction = std::frexp(a, &e);
    const int shift = e - 53;
    if (e > 64 || shift < -120)
        return std::to_chars(text, textEnd, a, std::chars_format::fixed, 18).ptr;
    using Wide = unsigned __int128;
    constexpr std::uint64_t scale = 1000000000000000000ull;
    const Wide scaled = Wide(std::uint64_t(std::ldexp(fraction, 53))) * scale;
    Wide n = 0;
    if (shift >= 0) {
        n = scaled << shift;
    } else {
        n = scaled >> -shift;
        const Wide rest = scaled - (n << -shift);
        const Wide half = Wide(1) << (-shift - 1);
        if (rest > half || (rest == half && (n & 1)))
            ++n;
    }
    char* end = std::to_chars(text, textEnd, std::uint64_t(n / scale)).ptr;
    *end++ = '.';
    char places[20];
    const char* placesEnd = std::to_chars(places, places + sizeof places, std::uint64_t(n % scale)).ptr;
    for (int pad = 18 - int(placesEnd - places); pad > 0; --pad)
        *end++ = '0';
    return std::copy(static_cast<const char*>(places), placesEnd, end);
}

void convertDigits(DigitRecord& r, double x, bool scientific, int precision, int decimals)
{
    r.negative = x < 0;
    const double a = qAbs(x);
    r.length = 0;
    if (a < 1e-16) {
        r.exponent = 0;
        return;
    }
    // The exact expansion to 18 places, of which the first 20 characters count
    // (a fraction's leading zero not among them), without its point.
    char text[400];
    const char* end = fixedEighteen(a, text, text + sizeof text);
    const char* point = std::find(static_cast<const char*>(text), end, '.');
    r.exponent = int(point - text);
    const char* first = text;
    const char* last = text + qMin<std::ptrdiff_t>(end - text, 20);
    if (a < 1) {
        r.exponent = 0;
        ++first;
    }
    char digits[24];
    int length = 0;
    for (const char* c = first; c < last; ++c) {
        if (*c != '.')
            digits[length++] = *c;
    }
    int start = 0;
    if (scientific && a < 1) {
        while (start < length && digits[start] == '0')
            ++start;
        r.exponent -= start;
    }
    const char* kept = digits + start;
    length -= start;

    int keep = r.exponent + decimals;
    if (keep < 0) {
        r.exponent = 0;
        r.negative = false;
        return;
    }
    keep = qMin(keep, precision);
    if (keep < 18 && keep < length && kept[keep] >= '5') {
        std::copy(kept, kept + length, r.digits);
        roundUp(r, keep);
        return;
    }
    length = qMin(length, qMin(keep, 18));
    while (length > 0 && kept[length - 1] == '0')
        --length;
    std::copy(kept, kept + length, r.digits);
    r.length = length;
    if (length == 0)
        r.negative = false;
}

// text as a string, each character written once into the string's own buffer.
QString latin1Text(const char* text, int length)
{
    QString out(length, Qt::Uninitialized);
    QChar* to = out.data();
    for (int i = 0; i < length; ++i)
        to[i] = QLatin1Char(text[i]);
    return out;
}

// text as a string. The thread's last such string is written again while no
// one else holds it, which saves its allocation; it is made with room for the
// usual numbers' texts.
QString reusedText(const char* text, int length)
{
    constexpr int Room = 23;
    thread_local QString last;
    QString::DataPtr d = last.data_ptr();
    if (d->ref.isShared() || length >= int(d->alloc)) {
        last = QString(qMax(length, Room), Qt::Uninitialized);
        d = last.data_ptr();
    }
    ushort* to = d->data();
    for (int i = 0; i < length; ++i)
        to[i] = uchar(text[i]);
    to[length] = 0;
    d->size = length;
    return last;
}

// A plain section's text: the sign when asked (the first section only), whole
// padded to the mask's leading zeros, and shown places of part.
QString digitsText(const ScannedSection& section, bool negative, std::uint64_t whole, std::uint64_t part, int shown)
{
    char text[64];
    char* end = text;
    if (negative && section.start == 0)
        *end++ = '-';
    char digits[24];
    char* digitsEnd = whole > 0 ? std::to_chars(digits, digits + sizeof digits, whole).ptr : digits;
    for (int pad = section.firstDigit - int(digitsEnd - digits); pad > 0; --pad)
        *end++ = '0';
    end = std::copy(digits, digitsEnd, end);
    if (shown > 0) {
        *end++ = '.';
        for (int i = shown - 1; i >= 0; --i, part /= 10)
            end[i] = char('0' + part % 10);
        end += shown;
    }
    return reusedText(text, int(end - text));
}

// The text of x by a plain section when it can be had from integers alone: the
// value to 18 places, rounded half to even (as fixedEighteen), is q + f / 10^18;
// the general conversion keeps its first exponent + places digits, at most 15
// here so no precision cap applies, and rounds up on the next digit. The text is
// then the integer part, padded to the mask's leading zeros, and the places up
// to the last non-zero one or the mask's last '0'. Returns false outside that;
// else zero tells whether every digit kept is 0.
bool fixedText(const ScannedSection& section, double x, QString& out, bool& zero)
{
    const double a = qAbs(x);
    if (!(a < 1e15))
        return false;
    const int places = section.digitCount - section.decimalIndex;
    static constexpr std::uint64_t tens[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull,
        1000000ull, 10000000ull, 100000000ull, 1000000000ull, 10000000000ull, 100000000000ull,
        1000000000000ull, 10000000000000ull, 100000000000000ull, 1000000000000000ull,
        10000000000000000ull, 100000000000000000ull, 1000000000000000000ull};
    constexpr std::uint64_t scale = 1000000000000000000ull;
    const int least = -section.lastDigit;
    // A whole number has no places to round: its text is its digits and the
    // mask's '0' places.
    // Below 1e15 the integer part converts exactly: no call for the floor.
    const std::uint64_t truncated = std::uint64_t(a);
    if (double(truncated) == a) {
        const std::uint64_t whole = truncated;
        if (whole >= tens[15 - places])
            return false;
        zero = whole == 0;
        out = digitsText(section, x < 0 && whole > 0, whole, 0, qMin(least, places));
        return true;
    }
    std::uint64_t q = 0;
    std::uint64_t f = 0;
    if (a >= 1e-16) {
        // a, a normal number here, is m / 2^shift: the 53 bits of frexp's
        // fraction, shifted by at least 3 (a < 2^50) and at most 106.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &a, sizeof bits);
        const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
        const int shift = 1075 - int(bits >> 52);
        const std::uint64_t rest = shift < 64 ? m & ((std::uint64_t(1) << shift) - 1) : m;
        q = shift < 64 ? m >> shift : 0;
        using Wide = unsigned __int128;
        const Wide scaled = Wide(rest) * scale;
        f = std::uint64_t(scaled >> shift);
        const Wide remainder = scaled - (Wide(f) << shift);
        const Wide half = Wide(1) << (shift - 1);
        if (remainder > half || (remainder == half && (f & 1)))
            ++f;
        if (f == scale) {
            ++q;
            f = 0;
        }
        // Its integer digits and the places: at most 15.
        if (q >= tens[15 - places])
            return false;
    }
    std::uint64_t kept = q * tens[places] + f / tens[18 - places];
    if ((f / tens[17 - places]) % 10 >= 5)
        ++kept;
    const std::uint64_t whole = kept / tens[places];
    std::uint64_t part = kept % tens[places];
    zero = kept == 0;
    int shown = places;
    while (shown > least && part % 10 == 0) {
        part /= 10;
        --shown;
    }
    // As the general conversion: a value too small to count keeps its sign.
    out = digitsText(section, x < 0 && (kept > 0 || a < 1e-16), whole, part, shown);
    return true;
}

// Writes a digit record by a scanned section.
class Layout
{
public:
    Layout(const ScannedSection& section, const DigitRecord& record)
        : m_section(section), m_record(record)
    {
    }
    QString run();

private:
    void placeDigit();
    void writeNextOrPad();
    void writeDigit(QChar c);
    void appendExponent(QChar e, QChar sign, int width, int value);

    const ScannedSection& m_section;
    const DigitRecord& m_record;
    int m_digitPlace = 0;
    int m_digitDelta = 0;
    int m_nextDigitIndex = 0;
    QVarLengthArray<QChar, 64> m_output;
};

QString Layout::run()
{
    if (m_record.negative && m_section.start == 0)
        m_output.append(QLatin1Char('-'));
    if (m_section.scientific) {
        m_digitPlace = m_section.decimalIndex;
        m_digitDelta = 0;
    } else {
        m_digitDelta = m_record.exponent - m_section.decimalIndex;
        m_digitPlace = m_digitDelta < 0 ? m_section.decimalIndex : m_record.exponent;
    }
    for (const LayoutStep& step : m_section.steps) {
        switch (step.kind) {
        case LayoutStep::Digit:
            placeDigit();
            break;
        case LayoutStep::Text:
            m_output.append(m_section.text.constData() + step.textStart, step.textLength);
            break;
        case LayoutStep::Exponent:
            appendExponent(step.e, step.sign, step.width, m_record.exponent - m_section.decimalIndex);
            break;
        }
    }
    return QString(m_output.constData(), m_output.size());
}

void Layout::placeDigit()
{
    if (m_digitDelta < 0) {
        ++m_digitDelta;
        if (m_digitPlace <= m_section.firstDigit)
            writeDigit(QLatin1Char('0'));
        else
            --m_digitPlace;
        return;
    }
    for (; m_digitDelta > 0; --m_digitDelta)
        writeNextOrPad();
    writeNextOrPad();
}

void Layout::writeNextOrPad()
{
    if (m_nextDigitIndex < m_record.length)
        writeDigit(QLatin1Char(m_record.digits[m_nextDigitIndex++]));
    else if (m_digitPlace > m_section.lastDigit)
        writeDigit(QLatin1Char('0'));
    else
        --m_digitPlace;
}

void Layout::writeDigit(QChar c)
{
    if (m_digitPlace == 0) {
        m_output.append(QLatin1Char('.'));
        m_output.append(c);
    } else {
        m_output.append(c);
        const int next = m_digitPlace - 1;
        if (m_section.thousands && next > 1 && next % 3 == 0)
            m_output.append(QLatin1Char(','));
    }
    --m_digitPlace;
}

void Layout::appendExponent(QChar e, QChar sign, int width, int value)
{
    m_output.append(e);
    if (value < 0)
        m_output.append(QLatin1Char('-'));
    else if (sign == QLatin1Char('+'))
        m_output.append(QLatin1Char('+'));
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, qAbs(value)).ptr;
    for (int pad = width - int(end - digits); pad > 0; --pad)
        m_output.append(QLatin1Char('0'));
    for (const char* c = digits; c < end; ++c)
        m_output.append(QLatin1Char(*c));
}

}

QString formatFloat(double x, const QString& format, bool* zero)
{
    bool unasked = false;
    bool& printsZero = zero ? *zero : unasked;
    printsZero = x == 0;
    if (!std::isfinite(x))
        return floatToStr(x);
    const ScannedFormat& scanned = scannedFormat(format);
    const ScannedSection& section = scanned.sections[x > 0 ? 0 : x < 0 ? 1 : 2];
    QString text;
    if (!scanned.general && section.plain && fixedText(section, x, text, printsZero))
        return text;
    DigitRecord record;
    if (section.scientific)
        convertDigits(record, x, true, section.digitCount, 9999);
    else
        convertDigits(record, x, false, 16, section.digitCount - section.decimalIndex);
    if (scanned.general || (record.exponent >= 18 && !section.scientific))
        return floatToStr(x);
    // The record holds the value's digits without trailing zeros; a section without
    // placeholders shows none of them.
    printsZero = printsZero || (record.length == 0 && section.digitCount > 0);
    return Layout(section, record).run();
}

QString formatDouble(const QString& format, double x)
{
    return formatFloat(x, format);
}

QString formatInteger(qlonglong n)
{
    // A small count's text is made once per thread and then shared.
    constexpr qlonglong Kept = 1024;
    if (n >= 0 && n < Kept) {
        thread_local std::array<QString, Kept> kept;
        QString& text = kept[std::size_t(n)];
        if (text.isNull()) {
            char digits[8];
            const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
            text = latin1Text(digits, int(end - digits));
        }
        return text;
    }
    char text[24];
    const char* end = std::to_chars(text, text + sizeof text, n).ptr;
    return latin1Text(text, int(end - text));
}

/*
 * Cuts an RTF byte stream into braces, control words or symbols, and text runs. nextToken picks
 * the kind from the first byte and leaves the rest to readControl or readText. A byte read too far
 * goes back to the device, so the device's position is the only state between calls.
 */
#include "Tokenizer.h"
#include "RtfLogging.h"

#include "TBXUtils.h"

#include <QDebug>
#include <QIODevice>

namespace RtfReader {

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigitOrMinus(char c)
{
    return (c >= '0' && c <= '9') || c == '-';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

bool isGbkLead(uchar b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool isGbkTrail(uchar b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

} // namespace

Tokenizer::Tokenizer(QIODevice *device)
    : m_device(device)
{
}

bool Tokenizer::readByte(char &c)
{
    return m_device->getChar(&c);
}

void Tokenizer::pushBack(char c)
{
    m_device->ungetChar(c);
}

bool Tokenizer::nextToken(Token &token)
{
    char c;
    // Bare line breaks are not content in RTF, so they are skipped ahead of a token as well as
    // inside text runs.
    do {
        if (!readByte(c))
            return false;
    } while (c == '\r' || c == '\n');

    token = Token();
    switch (c) {
    case '{':
        token.kind = GroupStart;
        return true;
    case '}':
        token.kind = GroupEnd;
        return true;
    case '\\':
        token.kind = Word;
        return readControl(token);
    default: {
        QByteArray bytes(1, c);
        readText(bytes);
        token.kind = Text;
        // Raw bytes map one to one onto characters (Latin-1); 8-bit text comes as escapes.
        token.text = QString::fromLatin1(bytes);
        return true;
    }
    }
}

bool Tokenizer::readControl(Token &token)
{
    char c;
    if (!readByte(c)) {
        qCDebug(lcRtfReader) << "input ends after a backslash";
        return false;
    }
    token.text.append(QLatin1Char(c));
    if (isLetter(c))
        readControlWord(token);
    else
        pullControlSymbol(token);
    return true;
}

void Tokenizer::readControlWord(Token &token)
{
    char c;
    while (readByte(c)) {
        // One space or line break ends the word and is swallowed; other delimiters are pushed
        // back. "\li720 text" gives the word li with value 720, and the next token starts at the
        // "t".
        if (c == ' ' || c == '\r' || c == '\n')
            return;
        if (isLetter(c)) {
            token.text.append(QLatin1Char(c));
        } else if (isDigitOrMinus(c)) {
            token.valueText.append(QLatin1Char(c));
            token.hasValue = true;
        } else {
            pushBack(c);
            return;
        }
    }
}

void Tokenizer::pullControlSymbol(Token &token)
{
    const QChar symbol = token.text.at(0);
    if (symbol == QLatin1Char('\'')) {
        char hi, lo;
        const bool gotPair = readByte(hi) && readByte(lo);
        if (!gotPair || !isHexDigit(hi) || !isHexDigit(lo))
            return;   // stays the word "'"
        token.kind = Text;
        // The first digit is the high half: e4 gives 14 << 4 | 4 = 228, or 0xE4.
        char pair[2] = {char(hexValue(hi) << 4 | hexValue(lo)), 0};
        // A GBK lead byte pairs with a trail byte escaped right after it; anything
        // else read while looking for it goes back to the input.
        if (isGbkLead(uchar(pair[0])) && readEscapedTrail(pair[1])) {
            token.text = gbkToUnicode(pair, 2);
            return;
        }
        token.text = gbkToUnicode(pair, 1);
        // Puts a visible mark where the byte alone converts to nothing usable, instead of an empty
        // token.
        if (token.text.isEmpty() || token.text == QChar(QChar::ReplacementCharacter))
            token.text = QStringLiteral("?");
        return;
    }
    // The escaped character is already in token.text, so changing the kind is enough to make it
    // plain text.
    if (symbol == QLatin1Char('{') || symbol == QLatin1Char('}') || symbol == QLatin1Char('\\')) {
        token.kind = Text;
        return;
    }
    if (symbol == QLatin1Char('*'))
        return;
    qCDebug(lcRtfReader) << "unhandled control symbol in Tokenizer:" << symbol;
}

bool Tokenizer::readEscapedTrail(char &byte)
{
    char next[4];
    int got = 0;
    // A trail byte takes four characters: backslash, quote and two hex digits. Near the end of
    // input fewer may come, and got counts how many have to go back.
    while (got < 4 && readByte(next[got]))
        ++got;
    const bool ok = got == 4 && next[0] == '\\' && next[1] == '\'' && isHexDigit(next[2]) && isHexDigit(next[3])
        && isGbkTrail(uchar(hexValue(next[2]) << 4 | hexValue(next[3])));
    if (ok) {
        byte = char(hexValue(next[2]) << 4 | hexValue(next[3]));
        return true;
    }
    // Last byte first, because ungetChar puts each byte in front of the rest; the input then reads
    // in its old order.
    while (got > 0)
        pushBack(next[--got]);
    return false;
}

void Tokenizer::readText(QByteArray &bytes)
{
    char c;
    while (readByte(c)) {
        if (c == '\\' || c == '{' || c == '}') {
            // The byte starts the next token, so nextToken has to see it again.
            pushBack(c);
            return;
        }
        if (c == '\r' || c == '\n')
            continue;
        bytes.append(c);
    }
}

} // namespace RtfReader

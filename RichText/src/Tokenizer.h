#ifndef RICHTEXT_TOKENIZER_H
#define RICHTEXT_TOKENIZER_H

#include <QString>

class QIODevice;

namespace RtfReader {

enum TokenKind {
    GroupStart = 0,
    GroupEnd = 1,
    Word = 2,   // control word or control symbol
    Text = 3
};

struct Token
{
    TokenKind kind = Text;
    QString text;
    bool hasValue = false;
    QString valueText;   // the parameter as read: digits and '-'

    int value() const { return valueText.toInt(); }
};

// Splits RTF input into tokens, one byte at a time. The device stays the caller's.
class Tokenizer
{
public:
    explicit Tokenizer(QIODevice *device);

    // False once the input is exhausted; token is then left untouched.
    bool nextToken(Token &token);

private:
    bool readByte(char &c);
    void pushBack(char c);
    bool readControl(Token &token);
    void readControlWord(Token &token);
    void pullControlSymbol(Token &token);
    // Reads a following \'xx holding a GBK trail byte; pushes back what it read otherwise.
    bool readEscapedTrail(char &byte);
    void readText(QByteArray &bytes);

    QIODevice *m_device;
};

} // namespace RtfReader

#endif

#ifndef TESTS_TEXTDOUBLING_H
#define TESTS_TEXTDOUBLING_H

#include <QString>

// An expression that doubles the text 'a' depth times, by nested Replace calls:
// a few hundred bytes that ask for 2^depth characters.
inline QString doubledText(int depth)
{
    QString f = QStringLiteral("'a'");
    for (int i = 0; i < depth; ++i)
        f = QStringLiteral("Replace(%1, 'a', 'aa')").arg(f);
    return f;
}

#endif

#ifndef LVT_LVTSUBPARSER_H
#define LVT_LVTSUBPARSER_H

#include <QString>

#include "lvtengine/LVTComPtr.h"

class CLVTCustomExprParser;
class CLVTExprParser;

// Gives a parser made for a variable's sub-expression the outer parser's
// context, sets the text and compiles it; the outer stage follows the inner.
// The parser must hold a reference already.
void compileSubParser(CLVTCustomExprParser* outer, CLVTCustomExprParser* inner, const QString& text);
// Compiles a new condition parser into slot; when the text fails to compile or
// is not boolean, the slot is left empty and the failure raised again.
template <class Parser>
void compileConditionParser(CLVTCustomExprParser* outer, LVTComPtr<Parser>& slot, Parser* sub, const QString& text);
// Raises unless the compiled expression is boolean.
void requireBooleanCondition(CLVTCustomExprParser* parser, const QString& text);
// Raises unless the compiled expression is an integer.
void requireIntegerIndex(CLVTCustomExprParser* parser);
// The element wanted by a 1-based index of a list of count items (negative
// counts from the end); raises for 0 and outside the list.
int listPosition(int index, int count);
// Puts the compiled parser of an index text (null for an empty one) into slot,
// releasing the one held before; raises unless the index is an integer.
void replaceIndexParser(CLVTCustomExprParser* outer, LVTComPtr<CLVTExprParser>& slot, const QString& text);

template <class Parser>
void compileConditionParser(CLVTCustomExprParser* outer, LVTComPtr<Parser>& slot, Parser* sub, const QString& text)
{
    slot.reset(sub);
    try {
        compileSubParser(outer, sub, text);
        requireBooleanCondition(sub, text);
    } catch (...) {
        slot.reset();
        throw;
    }
}

#endif

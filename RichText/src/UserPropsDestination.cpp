/*
 * Gathers user-defined properties and passes them to the output by name. Control words choose
 * whether the text that follows is added to the name or to the value. The name must be complete
 * before value text arrives, since each value token triggers a store under it.
 */
#include "UserPropsDestination.h"
#include "RtfLogging.h"

#include "AbstractRtfOutput.h"

#include <QDebug>

namespace RtfReader {

UserPropsDestination::UserPropsDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
    : Destination(reader, output, name)
{
}

void UserPropsDestination::handleControlWord(const QString &word, bool hasValue, int value)
{
    if (word == QLatin1String("propname")) {
        m_nextTextIsName = true;
        // Text adds up across tokens, so the old name has to go before the next one is collected.
        m_propertyName.clear();
    } else if (word == QLatin1String("proptype") && hasValue) {
        switch (value) {
        case 3: m_valueType = QVariant::Int; break;
        case 5: m_valueType = QVariant::Double; break;
        case 11: m_valueType = QVariant::Bool; break;
        case 30: m_valueType = QVariant::String; break;
        case 64: m_valueType = QVariant::Date; break;
        default:
            // The earlier type stays in force after such a number.
            qCDebug(lcRtfReader) << "unhandled value type in UserPropsDestination:" << value;
        }
    } else if (word == QLatin1String("staticval")) {
        m_nextTextIsName = false;
        m_valueText.clear();
    } else {
        qCDebug(lcRtfReader) << "unexpected control word in UserPropsDestination:" << word;
    }
}

void UserPropsDestination::handlePlainText(const QString &text)
{
    // Escaped 8-bit text comes one character per token: collect, and store the whole so far.
    if (m_nextTextIsName) {
        m_propertyName += text;
        return;
    }
    m_valueText += text;
    QVariant value;
    if (m_valueType == QVariant::String)
        value = m_valueText;
    else
        qCDebug(lcRtfReader) << "unhandled value type in UserPropsDestination:" << m_valueType;
    // With the string type, text arriving as "a" and then "b" is stored first as "a", then as "ab"
    // under the same name.
    m_output->setUserProperty(m_propertyName, value);
}

} // namespace RtfReader

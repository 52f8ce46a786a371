/*
 * Declares the destination that collects the name, type and value of user-defined properties
 * across several calls.
 */
#ifndef RICHTEXT_USERPROPSDESTINATION_H
#define RICHTEXT_USERPROPSDESTINATION_H

#include "Destination.h"

#include <QVariant>

namespace RtfReader {

// User-defined document properties: \propname text, \proptype, \staticval text.
class UserPropsDestination : public Destination
{
public:
    UserPropsDestination(Reader *reader, AbstractRtfOutput *output, const QString &name);

    void handleControlWord(const QString &word, bool hasValue, int value) override;
    void handlePlainText(const QString &text) override;

private:
    // Starts true, so text counts as a name until \staticval comes.
    bool m_nextTextIsName = true;
    // Kept from one property to the next until a \proptype changes it.
    QVariant::Type m_valueType = QVariant::String;
    QString m_propertyName;
    QString m_valueText;
};

} // namespace RtfReader

#endif

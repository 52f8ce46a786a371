#ifndef LVT_CLVTVALUEFORWARDER_H
#define LVT_CLVTVALUEFORWARDER_H

#include "lvtengine/LVTValueIntf.h"

class CLVTValueObject;

// The typed-value face of an object that holds its value in an owned value
// object: every operation goes to that value, except the data type, which the
// holder answers itself.
class CLVTValueForwarder : public ILVTValueObject
{
public:
    virtual CLVTValueObject* valueObject() const = 0;
    virtual int valueDataType() = 0;

    bool asBoolean() override;
    double asDateTime() override;
    double asFloat() override;
    int asInteger() override;
    QString asString() override;
    QVariant asVariant() override;
    int getDataType() override;
    bool isAssigned() override;
    bool isNull() override;
    void* rawData() override;
    void clear() override;
    void setAsBoolean(bool value) override;
    void setAsDateTime(double value) override;
    void setAsFloat(double value) override;
    void setAsInteger(int value) override;
    void setAsString(const QString& value) override;
    void setAsVariant(const QVariant& value) override;
    void setAssigned(bool value) override;
    void setNull(bool value) override;
    void setRawData(void* data) override;
    void loadFromStream(IStream* stream) override;
    void saveToStream(IStream* stream) override;

protected:
    ~CLVTValueForwarder() = default;
};

#endif

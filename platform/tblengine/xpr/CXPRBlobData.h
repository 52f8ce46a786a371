#ifndef XPR_CXPRBLOBDATA_H
#define XPR_CXPRBLOBDATA_H

#include "CXPRCustomData.h"

class GBlockMemoryStream;

// Bytes in an owned memory stream. Its text is the content as UTF-8 up to the
// first zero byte; two blobs are equal when those texts match ignoring case.
class XPR_EXPORT CXPRBlobData : public CXPRCustomData
{
public:
    CXPRBlobData();
    ~CXPRBlobData() override;

    void clear() override;
    uint8_t dataType() override;
    QString asString() override;
    // Raises: blobs are loaded from streams.
    void setAsString(const QString& value) override;
    // Both go through a GStreamImpl; a failing stream raises XPRException and a
    // failed load leaves content and flags as they were.
    void loadFromIStream(IStream* stream) override;
    void saveToIStream(IStream* stream) override;

    void LoadFromStream(QIODevice* source) override;
    void SaveToStream(QIODevice* target) override;
    void copyFrom(CXPRCustomData* other) override;
    bool isEqualTo(IXPRData* other) override;

    QByteArray bytes() const;

private:
    GBlockMemoryStream* m_stream;
};

#endif

#include "TBXUtils.h"

#include <QTextCodec>

namespace {

QTextCodec* gbkCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("GBK");
    return codec;
}

}

QString gbkToUnicode(const char* data, int len)
{
    if (!data)
        return QString();
    if (len < 0)
        len = int(qstrlen(data));
    return gbkCodec()->toUnicode(data, len);
}

QByteArray unicodeToGbk(const QChar* data, int len)
{
    if (!data)
        return QByteArray();
    if (len < 0) {
        len = 0;
        while (data[len] != QChar(0))
            ++len;
    }
    return gbkCodec()->fromUnicode(data, len);
}

#ifndef RICHTEXT_RTFREADER_H
#define RICHTEXT_RTFREADER_H

#include <QObject>
#include <QScopedPointer>

class QIODevice;

namespace RtfReader {

class AbstractRtfOutput;
class ReaderPrivate;

// Reads RTF from a device and drives an output with its text, formats and tables.
// Problems in the input are logged to the debug output and passed over.
class Reader : public QObject
{
    Q_OBJECT

public:
    explicit Reader(QObject *parent = nullptr);
    ~Reader() override;

    // Opens the device read-only; false when it cannot be opened.
    bool open(QIODevice *device);
    // False when no open device was given; true once the input was read,
    // also when its header was rejected.
    bool parse(AbstractRtfOutput *output);

private:
    QScopedPointer<ReaderPrivate> d;
    friend class ReaderPrivate;
};

} // namespace RtfReader

#endif

#ifndef GRIDSETTINGS_TBXCELLFORMAT_H
#define GRIDSETTINGS_TBXCELLFORMAT_H

#include <QIODevice>
#include <QString>

// The look of one cell or field setting. Plain data; the owner reads and writes
// the fields directly.
class TBXCellFormat
{
public:
    TBXCellFormat();

    QString FontName;
    qint32 FontSize = 9;
    quint32 ForeColor;
    quint8 FontStyle = 0;
    quint32 BackColor;
    quint8 LeftLineWidth = 0;
    quint8 TopLineWidth = 0;
    quint8 BottomLineWidth = 0;
    quint8 RightLineWidth = 0;
    quint8 DiagonalWidth = 0;
    quint8 AntiDiagonalWidth = 0;
    qint32 HorzAlignment = 0;
    qint32 VertAlignment = 0;
    QString FormatStr;
    bool NullIsZero = false;
    quint8 LeftMargin = 2;
    quint8 RightMargin = 2;
    quint8 TopMargin = 2;
    quint8 BottomMargin = 2;
    qint32 ImageLayout = 0;
    qint32 ImageIndex = -1;

    // Every field at its default, the horizontal alignment being the one given.
    // All fields count, so a format that differs anywhere is stored.
    bool isDefault(int horzAlignment) const;
    bool operator==(const TBXCellFormat& other) const;
    bool operator!=(const TBXCellFormat& other) const { return !(*this == other); }

    void read(QIODevice* device);
    void write(QIODevice* device) const;
};

#endif

#include "STKTCBillExport.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProgressDialog>
#include <QVector>

#include <algorithm>
#include <functional>

#include "STKTCEventTurns.h"
#include "STKTCProgressWork.h"
#include "STKTCPrompt.h"
#include "STKTInputColumns.h"
#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "libxl.h"

namespace {

int billProgressDelayMs = 1000;
// How often the export lets the window answer while it writes the rows.
constexpr qint64 answerEveryMs = 50;
// The save takes about a quarter of the time the rows take to write.
constexpr int saveShareDivisor = 4;
// Called again and again by the export's long loops: the window answers from
// time to time.
using Answer = std::function<void()>;

constexpr int billColumnCount = 21;
// Rows 0 and 1 are a sheet's head; a .xls sheet holds 65,536 rows.
constexpr int firstBodyRow = 2;
constexpr int sheetRows = 65536;
constexpr int sheetNameLength = 31;

struct Rgb {
    int red = 255;
    int green = 255;
    int blue = 255;
};

// The detail grid's column of each bill column, under which the user's colour of
// the cell is stored: the grid puts 防火时限 and 防火涂料 before 备注, the bill
// puts them last. 构件类型 and 部位 are no grid columns and stay white.
constexpr int noGridColumn = -1;
constexpr int gridColumnOfBill[billColumnCount] = {
    noGridColumn,                  // 构件类型
    InputColumn::ElementName,      // 构件名称
    noGridColumn,                  // 部位
    InputColumn::DetailName,       // 零件名称
    InputColumn::Code,             // 编号
    InputColumn::Material,         // 材质
    InputColumn::Size,             // 规格(mm)
    InputColumn::Length,           // 长度(mm)
    InputColumn::Count,            // 数量
    InputColumn::Weight,           // 单重(kg)
    InputColumn::SumWeight,        // 总重(kg)
    InputColumn::Area,             // 单面积(m2)
    InputColumn::SumArea,          // 总面积(m2)
    InputColumn::Remark,           // 备注
    InputColumn::Bill,             // 清单类型
    InputColumn::CleanRustLevel,   // 除锈等级
    InputColumn::BottomPaint,      // 底漆
    InputColumn::MidPaint,         // 中间漆
    InputColumn::TopPaint,         // 面漆
    InputColumn::FireproofTime,    // 防火时限
    InputColumn::FireproofPaint,   // 防火涂料
};

// The user's cell colours by (row kind, record ID, grid column); white when unset.
class CellColours
{
public:
    CellColours(const TBLTable& table, const Answer& answer)
    {
        for (int i = 0, n = table.recordCount(); i < n; ++i) {
            const TBLRecord r = table.record(i);
            m_colours.insert(key(r.asInteger("RecordType"), r.asInteger("RecordID"), r.asInteger("Coloum")),
                             {r.asInteger("red"), r.asInteger("green"), r.asInteger("blue")});
            answer();
        }
    }
    Rgb atBillColumn(int rowType, int recordId, int billColumn) const
    {
        const int column = billColumn < billColumnCount ? gridColumnOfBill[billColumn] : noGridColumn;
        return column == noGridColumn ? Rgb() : m_colours.value(key(rowType, recordId, column));
    }

private:
    static quint64 key(int rowType, int recordId, int column)
    {
        return (quint64(quint32(recordId)) << 16) | (quint64(column & 0x7fff) << 1) | quint64(rowType & 1);
    }
    QHash<quint64, Rgb> m_colours;
};

// What a cell shows of its number: the grid shows counts whole and the other
// numbers to three decimals; the cell keeps the full value.
enum class Figure { None, Whole, Thousandths };

// One format per colour, part mark and figure, shared by every cell of that look;
// keyed by a packed number, as the bill asks for one per cell.
class FormatCache
{
public:
    explicit FormatCache(libxl::Book* book)
        : m_book(book)
        , m_whole(book->addCustomNumFormat(L"0"))
        , m_thousandths(book->addCustomNumFormat(L"0.000"))
        , m_header(make({150, 210, 255}, false, Figure::None))
    {
    }
    libxl::Format* header() const { return m_header; }

    // Part rows carry the part colour in their font.
    libxl::Format* format(const Rgb& c, bool part, Figure figure = Figure::None)
    {
        const quint32 key = quint32(c.red & 0xff) << 16 | quint32(c.green & 0xff) << 8 | quint32(c.blue & 0xff)
                            | quint32(part) << 24 | quint32(figure) << 25;
        auto it = m_formats.constFind(key);
        if (it == m_formats.constEnd())
            it = m_formats.insert(key, make(c, part, figure));
        return it.value();
    }

private:
    libxl::Format* make(const Rgb& c, bool part, Figure figure)
    {
        libxl::Font* font = m_book->addFont(nullptr);
        libxl::Format* format = m_book->addFormat(nullptr);
        if (part)
            font->setColor(m_book->colorPack(87, 118, 191));
        format->setFont(font);
        format->setShrinkToFit(true);
        format->setFillPattern(libxl::FillSolid);
        format->setBorder(libxl::BorderThin);
        format->setPatternForegroundColor(m_book->colorPack(c.red, c.green, c.blue));
        if (figure != Figure::None)
            format->setNumFormat(figure == Figure::Whole ? m_whole : m_thousandths);
        return format;
    }

    libxl::Book* m_book;
    int m_whole;
    int m_thousandths;
    libxl::Format* m_header;
    QHash<quint32, libxl::Format*> m_formats;
};

struct DetailColumn {
    int index = -1;
    int dataType = 0;
};

QVector<TBLRecord> recordsOf(const TBLTable& table, const Answer& answer)
{
    QVector<TBLRecord> out;
    out.reserve(table.recordCount());
    for (int i = 0, n = table.recordCount(); i < n; ++i) {
        out.append(table.record(i));
        answer();
    }
    return out;
}

// Keeps the order of equal keys.
void sortByInteger(QVector<TBLRecord>& records, const QString& field)
{
    std::stable_sort(records.begin(), records.end(), [&field](const TBLRecord& a, const TBLRecord& b) {
        return a.asInteger(field) < b.asInteger(field);
    });
}

class BillWriter
{
public:
    BillWriter(libxl::Book* book, TBLTable& details, TBLTable& cellColors, const QList<QPair<QString, QString>>& columns,
               const Answer& answer)
        : m_book(book)
        , m_details(details)
        , m_formats(book)
        , m_colours(cellColors, answer)
        , m_columns(columns)
    {
        const TBLFieldSchemas fields = details.tableSchema().fieldSchemas();
        for (const auto& c : columns) {
            DetailColumn d;
            d.index = fields.indexOf(c.first);
            if (d.index >= 0)
                d.dataType = fields.fieldSchema(d.index).dataType();
            m_detailColumns.append(d);
        }
        // The details of each element in table order, as the element's view gives
        // them; by place, as a million records held at once would weigh on the export.
        const int elementField = fields.indexOf(QStringLiteral("ElementID"));
        for (int i = 0, n = details.recordCount(); i < n; ++i) {
            m_detailsOf[details.record(i).asIntegerAt(elementField)].append(i);
            answer();
        }
    }

    // False with the reason when the workbook layer refused a sheet or a cell;
    // written is told the count of elements written after each.
    bool writeFloor(const TBLRecord& floor, const QVector<TBLRecord>& elements, QString* reason,
                    const std::function<void(int)>& written);
    int written() const { return m_written; }

private:
    // The floor's sheet with its header row; a part after the first is named after
    // the first with its number.
    libxl::Sheet* addSheet(const QString& floorName, int part);
    bool writeElement(libxl::Sheet* sheet, int row, const TBLRecord& element);
    bool writeDetail(libxl::Sheet* sheet, int row, const TBLRecord& detail);
    bool fail(QString* reason, const QString& floorName)
    {
        *reason = QStringLiteral("楼层[%1]: %2").arg(floorName, QString::fromUtf8(m_book->errorMessage()));
        return false;
    }

    libxl::Book* m_book;
    TBLTable m_details;
    FormatCache m_formats;
    CellColours m_colours;
    QList<QPair<QString, QString>> m_columns;
    QVector<DetailColumn> m_detailColumns;
    QHash<int, QVector<int>> m_detailsOf;
    int m_written = 0;
};

QString continuedSheetName(const QString& floorName, int part)
{
    const QString suffix = QStringLiteral(" (%1)").arg(part);
    QString base = floorName.left(std::max(0, sheetNameLength - int(suffix.size())));
    if (!base.isEmpty() && base.at(base.size() - 1).isHighSurrogate())
        base.chop(1);
    return base + suffix;
}

libxl::Sheet* BillWriter::addSheet(const QString& floorName, int part)
{
    const QString name = part > 1 ? continuedSheetName(floorName, part) : floorName;
    libxl::Sheet* sheet = m_book->addSheet(name.toStdWString().c_str(), nullptr);
    for (int i = 0; sheet && i < m_columns.size(); ++i) {
        if (!sheet->writeStr(1, i, m_columns[i].second.toStdWString().c_str(), m_formats.header()))
            sheet = nullptr;
    }
    return sheet;
}

bool BillWriter::writeFloor(const TBLRecord& floor, const QVector<TBLRecord>& elements, QString* reason,
                            const std::function<void(int)>& written)
{
    const QString name = floor.asString("Name");
    int part = 1;
    libxl::Sheet* sheet = addSheet(name, part);
    int row = firstBodyRow;
    // Goes on in the next sheet when rows more do not fit on this one.
    const auto room = [&](int rows) {
        if (row + rows <= sheetRows)
            return true;
        sheet = addSheet(name, ++part);
        row = firstBodyRow;
        return sheet != nullptr;
    };
    if (!sheet)
        return fail(reason, name);
    for (const TBLRecord& element : elements) {
        const QVector<int> details = m_detailsOf.value(element.id());
        // An element stays on one sheet with its details wherever they fit on one.
        const int block = 1 + int(details.size());
        if (block <= sheetRows - firstBodyRow && !room(block))
            return fail(reason, name);
        if (!room(1) || !writeElement(sheet, row++, element))
            return fail(reason, name);
        for (int detail : details) {
            if (!room(1) || !writeDetail(sheet, row++, m_details.record(detail)))
                return fail(reason, name);
        }
        written(++m_written);
    }
    return true;
}

bool BillWriter::writeElement(libxl::Sheet* sheet, int row, const TBLRecord& element)
{
    const auto str = [&](int col, const char* field) {
        return sheet->writeStr(row, col, element.asString(QString::fromLatin1(field)).toStdWString().c_str());
    };
    const auto num = [&](int col, const char* field) {
        return sheet->writeNum(row, col, element.asFloat(QString::fromLatin1(field)));
    };
    bool ok = str(0, "ElementTypeName") && str(1, "Name") &&
              sheet->writeNum(row, 8, element.asInteger(QStringLiteral("Count"))) && num(10, "SumWeight") &&
              num(12, "SumArea") && str(13, "Remark") && str(14, "Bill");
    for (int c = 0; ok && c < billColumnCount; ++c) {
        const Figure figure = c == 8 ? Figure::Whole : c == 10 || c == 12 ? Figure::Thousandths : Figure::None;
        ok = sheet->setCellFormat(row, c, m_formats.format(m_colours.atBillColumn(1, element.id(), c), false, figure));
    }
    return ok;
}

bool BillWriter::writeDetail(libxl::Sheet* sheet, int row, const TBLRecord& detail)
{
    const bool part = detail.asInteger(QStringLiteral("pID")) >= 1;
    for (int c = 0; c < m_columns.size(); ++c) {
        const DetailColumn& d = m_detailColumns[c];
        const Figure figure = d.dataType >= 2 && d.dataType <= 6   ? Figure::Whole
                              : d.dataType == 7 || d.dataType == 8 ? Figure::Thousandths
                                                                   : Figure::None;
        libxl::Format* format = m_formats.format(m_colours.atBillColumn(0, detail.id(), c), part, figure);
        bool ok = true;
        if (c < 2 || d.index < 0 || detail.isNullAt(d.index)) {
            ok = sheet->setCellFormat(row, c, format);
        } else if (d.dataType == 0 || d.dataType == 10) {
            ok = sheet->writeStr(row, c, detail.asStringAt(d.index).toStdWString().c_str(), format);
        } else if (d.dataType == 1) {
            ok = sheet->writeBool(row, c, detail.asBooleanAt(d.index), format);
        } else if (d.dataType >= 2 && d.dataType <= 6) {
            ok = sheet->writeNum(row, c, detail.asIntegerAt(d.index), format);
        } else if (d.dataType == 7 || d.dataType == 8) {
            ok = sheet->writeNum(row, c, detail.asFloatAt(d.index), format);
        }
        if (!ok)
            return false;
    }
    return true;
}

void warnFailed(const QString& path, const QString& reason)
{
    STKTCPrompt::instance()->warning(nullptr, QStringLiteral("导出Excel失败"),
                                     QStringLiteral("未能导出Excel表到:") + path + QStringLiteral("\n失败原因:") + reason);
}

} // namespace

void setBillProgressDelay(int ms)
{
    billProgressDelayMs = ms;
}

void exportBillToXls(QWidget* parent, TBLTable& floors, TBLTable& elements, TBLTable& details,
                     TBLTable& cellColors, QList<QPair<QString, QString>> columns, QString path)
{
    if (!path.contains(QLatin1String(".xls")))
        path += QLatin1String(".xls");
    libxl::Book* book = xlCreateBookW();
    if (!book) {
        warnFailed(path, QStringLiteral("无法创建Excel文档"));
        return;
    }
    // Once shown, the box lets every event in at each of its moves; modal to the
    // main window, which takes no click or key meanwhile.
    const STKTCEventTurns::Scope turns("bill export");
    const int rows = std::max(1, elements.recordCount());
    // The bar's last part is the save.
    const int end = rows + std::max(1, rows / saveShareDivisor);
    QProgressDialog progress(QStringLiteral("正在导出明细表..."), QString(), 0, end, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(billProgressDelayMs);
    progress.setCancelButton(nullptr);
    int done = 0;
    QElapsedTimer sinceAnswer;
    sinceAnswer.start();
    const Answer answer = [&] {
        if (sinceAnswer.elapsed() < answerEveryMs)
            return;
        // A value at the minimum would start the box's delay again.
        if (done > 0)
            progress.setValue(done);
        // Before the box shows, the window answers with the user's input refused.
        if (!progress.isVisible())
            STKTCProgressWork::answerEvents();
        sinceAnswer.restart();
    };

    QVector<TBLRecord> floorList = recordsOf(floors, answer);
    sortByInteger(floorList, QStringLiteral("Order"));
    QHash<int, QVector<TBLRecord>> elementsOf;
    for (const TBLRecord& e : recordsOf(elements, answer))
        elementsOf[e.asInteger("FloorID")].append(e);
    BillWriter writer(book, details, cellColors, columns, answer);
    const auto written = [&](int count) {
        done = count;
        answer();
    };
    QString reason;
    bool ok = true;
    for (const TBLRecord& floor : floorList) {
        QVector<TBLRecord> ofFloor = elementsOf.value(floor.id());
        sortByInteger(ofFloor, QStringLiteral("ElementType"));
        ok = writer.writeFloor(floor, ofFloor, &reason, written);
        if (!ok)
            break;
    }
    progress.setValue(writer.written());
    // The book is this export's alone: saved and freed on a thread of its own
    // while the window answers, under the box once it shows, its input refused
    // before. Freeing a book of millions of cells takes a while too.
    const auto finish = [&] {
        if (ok && !book->save(path.toStdWString().c_str())) {
            ok = false;
            reason = QString::fromUtf8(book->errorMessage());
        }
        book->release();
    };
    if (progress.isVisible())
        STKTCProgressWork::run(&progress, end, finish);
    else
        STKTCProgressWork::runAnswering(finish);
    if (ok)
        progress.setValue(end);
    progress.close();
    if (ok)
        STKTCPrompt::instance()->information(nullptr, QStringLiteral("导出Excel成功"), QStringLiteral("导出表到:") + path);
    else
        warnFailed(path, reason);
}

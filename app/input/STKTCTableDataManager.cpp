#include "STKTCTableDataManager.h"

#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegExp>
#include <QTextBrowser>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "STKTCAppFolders.h"
#include "STKTCInputTableRows.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "TBLTable.h"
#include "TBLView.h"

namespace {

struct Connector {
    const char* kind;
    const char* symbol;
};

const Connector connectors[] = {
    {"栓钉", "Ф"}, {"螺栓", "M"}, {"钢筋连接器", "TD"}, {"花篮螺栓", "M"},
    {"顶丝", "DS"}, {"椎头", "ZT"}, {"销钉", "XD"},
};

const char* const anchors[] = {"地脚螺栓", "地脚锚栓", "预埋锚栓"};
constexpr const char* patternPlates[] = {"圆豆形", "扁豆形", "菱形"};

// Whether every name starts beyond ASCII (a UTF-8 lead byte), so that a size
// starting with an ASCII letter or digit is none of them.
constexpr bool startBeyondAscii()
{
    for (const char* name : patternPlates)
        if (static_cast<unsigned char>(name[0]) < 0x80)
            return false;
    return true;
}
static_assert(startBeyondAscii(), "a pattern plate name starting in ASCII needs the full test");

int connectorIndex(const QString& kind)
{
    for (int i = 0; i < int(sizeof connectors / sizeof connectors[0]); ++i)
        if (kind == QString::fromUtf8(connectors[i].kind))
            return i;
    return -1;
}

bool isAnchor(const QString& kind)
{
    for (const char* a : anchors)
        if (kind == QString::fromUtf8(a))
            return true;
    return false;
}

bool isNumber(const QStringRef& text)
{
    bool ok = false;
    STKTCTableDataManager::readNumber(text, &ok);
    return ok;
}

bool isNumber(const QString& text)
{
    return isNumber(QStringRef(&text));
}

bool isInteger(const QString& text)
{
    bool ok = false;
    text.toInt(&ok, 10);
    return ok;
}

// The parts split() would give, without making them.
int partCount(const QString& size)
{
    return size.count(QLatin1Char('*')) + 1;
}

}

STKTCTableDataManager::STKTCTableDataManager(STKTCMainFormIntf* mainForm, STKTCInputTableRows* rows)
    : mainForm(mainForm), inputTable(rows)
{
}

TBLModel STKTCTableDataManager::projectModel() const
{
    STKTCProject* project = mainForm ? mainForm->getProject() : nullptr;
    return project ? project->getProjectModel() : TBLModel();
}

TBLModel STKTCTableDataManager::sysInfoModel() const
{
    STKTCProject* project = mainForm ? mainForm->getProject() : nullptr;
    return project ? project->getSysInfoModel() : TBLModel();
}

TBLTable STKTCTableDataManager::projectTable(const QString& name) const
{
    return inputTable ? inputTable->projectTable(name) : projectModel().findTable(name, QStringLiteral("DB"));
}

TBLTable STKTCTableDataManager::sysTable(const QString& name) const
{
    return inputTable ? inputTable->sysTable(name) : sysInfoModel().findTable(name, QStringLiteral("DB"));
}

TBLRecord STKTCTableDataManager::firstSelected() const
{
    const QList<TBLRecord> records = inputTable ? inputTable->getSelectedRecords() : QList<TBLRecord>();
    return records.isEmpty() ? TBLRecord() : records.first();
}

void STKTCTableDataManager::setFirstSize(const QString& size)
{
    const TBLRecord rec = firstSelected();
    if (!rec.isNull())
        rec.setAsString(QStringLiteral("Size"), size);
}

void STKTCTableDataManager::removeSpaces(QString& text)
{
    text.remove(QLatin1Char(' '));
}

void STKTCTableDataManager::trimToUpper(QString& text)
{
    text = text.trimmed();
    // A size is mostly upper case already: then the text, shared with its
    // caller's copy, is not copied to be written unchanged.
    int i = 0;
    for (const int n = text.size(); i < n; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80 ? c >= QLatin1Char('a') && c <= QLatin1Char('z') : c.toUpper() != c)
            break;
    }
    if (i == text.size())
        return;
    for (QChar& c : text)
        c = c.toUpper();
}

bool STKTCTableDataManager::matchesPattern(QString text, QString pattern)
{
    return QRegExp(pattern, Qt::CaseSensitive).exactMatch(text);
}

bool STKTCTableDataManager::checkSizeText(TBLRecord detail, QString& text)
{
    removeSpaces(text);
    trimToUpper(text);
    sizeCompleted = 0;
    completedSize = text;
    sizeMode.clear();
    if (text.isEmpty())
        return true;
    const QString kind = detail.isNull() ? QString() : detail.asString(QStringLiteral("DetailTypeName"));

    if (isPanelElement()) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok && value >= 0 && value <= 1000000)
            return true;
        showSizePrompt(QStringLiteral("面板零件"), QStringLiteral("  请直接输入一个[0,1000000]的数字作为面板零件的规格！"));
        return false;
    }
    if (isPatternPlate(text))
        return true;

    const int connector = connectorIndex(kind);
    if (connector >= 0) {
        const QString symbol = connector == 0 ? QString::fromUtf8(connectors[0].symbol)
                                              : QString::fromUtf8(connectors[connector].symbol);
        sizeMode = QStringLiteral("Front");
        if (isInteger(text)) {
            completedSize = symbol + text;
            sizeCompleted = 1;
            return true;
        }
        if (text.startsWith(symbol) && isInteger(text.mid(symbol.size()))) {
            completedSize = text;
            sizeCompleted = 1;
            return true;
        }
        showSizePrompt(kind, QStringLiteral("栓钉、螺栓、钢筋连接器直接输入直径，软件根据类型自动补全符号,\n"
                                            "如栓钉输入20,自动补齐为Ф20。"));
        return false;
    }
    if (isAnchor(kind)) {
        sizeMode = QStringLiteral("Section");
        if (isInteger(text) || isNumber(text)) {
            completedSize = QLatin1Char('D') + text;
            sizeCompleted = 1;
            return true;
        }
        const QString rest = text.mid(1);
        if (text.startsWith(QLatin1Char('D')) && (isInteger(rest) || isNumber(rest))) {
            completedSize = text;
            sizeCompleted = 1;
            return true;
        }
        showSizePrompt(kind, QStringLiteral("请按照型钢的截面输入方式，选择截面库或输入快捷字符，\n一般为圆钢，输入D30。"));
        return false;
    }

    const QString pattern = QStringLiteral("[A-Za-z0-9\\+\\-\\*\\/\\[\\.]{1,}");
    QString custom = text;
    if (findCustomSectionId(custom) != -1)
        return true;
    if (isPlateSize(text))
        return true;
    if (matchesPattern(text, pattern) && text.at(0).isLetter())
        return true;
    if ((text.startsWith(QLatin1Char('[')) || text.startsWith(QLatin1Char('+')))
        && matchesPattern(text.mid(1), pattern))
        return true;
    if (text.startsWith(QStringLiteral("口")) && matchesPattern(text.mid(1), pattern))
        return true;
    showSizePrompt(QString(), QStringLiteral("提示"));
    return false;
}

void STKTCTableDataManager::applyCompletedSize()
{
    if (sizeCompleted == 1)
        setFirstSize(completedSize);
}

void STKTCTableDataManager::showSizePrompt(QString kind, QString message)
{
    auto* dialog = new QDialog(nullptr, Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    dialog->setWindowTitle(QStringLiteral("提示"));
    auto* layout = new QVBoxLayout(dialog);
    if (!kind.isEmpty()) {
        layout->addWidget(new QLabel(kind + QStringLiteral("的输入方式:"), dialog));
        auto* text = new QLabel(message, dialog);
        text->adjustSize();
        layout->addWidget(text);
    } else {
        auto* browser = new QTextBrowser(dialog);
        browser->setReadOnly(true);
        QFile file(STKTCAppFolders::programFolder() + QStringLiteral("SizePrompt.txt"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            browser->setPlainText(QString::fromUtf8(file.readAll()));
        browser->setObjectName(QStringLiteral("sizePromptText"));
        // Read, not edited: the keys go to the button, nothing is selected.
        browser->setFocusPolicy(Qt::ClickFocus);
        layout->addWidget(browser);
        dialog->setFixedWidth(600);
        dialog->setMinimumHeight(360);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // Return closes it as Escape does.
    ok->setDefault(true);
    ok->setFocus();
    STKTCPrompt::instance()->execDialog(dialog);
    delete dialog;
}

bool STKTCTableDataManager::isPlateSize(const QString& size)
{
    if (partCount(size) != 2)
        return false;
    const int star = size.indexOf(QLatin1Char('*'));
    return isNumber(size.leftRef(star)) && isNumber(size.midRef(star + 1));
}

bool STKTCTableDataManager::isPatternPlate(const QString& size)
{
    // Most sizes differ from every name at the first letter, an ASCII one at once.
    if (size.isEmpty() || size.at(0).unicode() < 0x80)
        return false;
    // Made once: a recalculation asks for every row.
    static const QStringList names = [] {
        QStringList list;
        for (const char* name : patternPlates)
            list << QString::fromUtf8(name);
        return list;
    }();
    if (std::none_of(names.cbegin(), names.cend(), [&](const QString& name) { return name.at(0) == size.at(0); }))
        return false;
    if (partCount(size) != 2)
        return false;
    for (const QString& name : names)
        if (size.startsWith(name))
            return true;
    return false;
}

bool STKTCTableDataManager::isBall(QString size)
{
    return size.isEmpty() ? isBallRow(firstSelected()) : isBallSize(size);
}

bool STKTCTableDataManager::isBallRow(const TBLRecord& detail)
{
    return !detail.isNull() && isBallSize(detail.asString(QStringLiteral("Size")));
}

bool STKTCTableDataManager::isBallSize(const QString& size)
{
    return size.size() >= 2 && (size.at(0) == QLatin1Char('B') || size.at(0) == QLatin1Char('W'))
           && size.at(1) == QLatin1Char('S');
}

int STKTCTableDataManager::getBallType(const QString& size)
{
    const int parts = partCount(size);
    if (size.startsWith(QLatin1String("BS")) && parts == 1)
        return 1;
    if (size.startsWith(QLatin1String("WS")) && parts == 2)
        return 2;
    return -1;
}

int STKTCTableDataManager::getHotRolledType(const QString& size)
{
    if (size.size() < 2)
        return -1;
    const QChar c0 = size.at(0);
    const QChar c1 = size.at(1);
    const int parts = partCount(size);
    if (c0 == QLatin1Char('I'))
        return 0;
    if (c0 == QLatin1Char('['))
        return 1;
    if (c0 == QLatin1Char('L') && parts == 2)
        return 2;
    if (c0 == QLatin1Char('L') && parts == 3)
        return 3;
    if (c0 == QLatin1Char('D') && parts == 2)
        return 4;
    if (c0 == QLatin1Char('D') && parts == 1)
        return 5;
    if (c0 == QLatin1Char('H') && stktcIsRolledLead('H', c1.unicode()))
        return 6;
    if (c0 == QLatin1Char('C'))
        return 7;
    if (c0 == QLatin1Char('Z'))
        return 8;
    if (c0 == QStringLiteral("口").at(0) || c0 == QLatin1Char('F'))
        return 9;
    if (c0 == QLatin1Char('T') && stktcIsRolledLead('T', c1.unicode()))
        return 10;
    return -1;
}

int STKTCTableDataManager::getWeldSectionType(QString& size)
{
    if (size.size() < 2)
        return -1;
    const ushort c0 = size.at(0).unicode();
    const ushort c1 = size.at(1).unicode();
    const QStringList parts = size.split(QLatin1Char('*'));
    for (const STKTCWeldFamily& f : stktcWeldFamilies) {
        if (c0 != ushort(f.lead) || (f.second && c1 != ushort(f.second)) || parts.size() != f.parts)
            continue;
        if (f.repeatsLast)
            size += QLatin1Char('*') + parts.last();
        return f.type;
    }
    return -1;
}

namespace {

// Whether the text, its spaces removed and then trimmed and upper-cased as
// removeSpaces and trimToUpper clean it, equals the cleaned text: compared in
// place, without a cleaned copy of every stored name.
bool cleansTo(const QString& text, const QString& cleaned)
{
    int first = 0;
    int last = text.size() - 1;
    // The spaces at either end go with the other white space trimmed there.
    while (first <= last && text.at(first).isSpace())
        ++first;
    while (last >= first && text.at(last).isSpace())
        --last;
    int j = 0;
    for (int i = first; i <= last; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' '))
            continue;
        if (j == cleaned.size() || c.toUpper() != cleaned.at(j))
            return false;
        ++j;
    }
    return j == cleaned.size();
}

} // namespace

int STKTCTableDataManager::findCustomSectionId(QString& size)
{
    removeSpaces(size);
    trimToUpper(size);
    const TBLTable found = inputTable ? TBLTable() : projectTable(QStringLiteral("CustomHotRolledSection"));
    const TBLTable& table = inputTable ? inputTable->customSectionTable() : found;
    if (table.isNull())
        return -1;
    const QString normField = QStringLiteral("Norm");
    for (int i = 0; i < table.recordCount(); ++i) {
        const TBLRecord r = table.record(i);
        if (cleansTo(r.asString(normField), size))
            return r.id();
    }
    return -1;
}

int STKTCTableDataManager::getSizeKind(QString& size)
{
    if (size.isEmpty())
        return UnknownSize;
    if (findCustomSectionId(size) != -1)
        return CustomSection;
    if (isPlateSize(size))
        return SteelPlate;
    if (getHotRolledType(size) != -1)
        return HotRolled;
    if (getWeldSectionType(size) != -1)
        return WeldSection;
    if (getBallType(size) != -1)
        return Ball;
    if (isPatternPlate(size))
        return PatternPlate;
    return UnknownSize;
}

bool STKTCTableDataManager::isWeldSectionText(const QString& size)
{
    // Cleaning drops the spaces and the white space at the ends and upper-cases
    // the rest: the cleaned size's first letter is the first other one upper-cased,
    // its second the next one but a space. Every welded section starts with H, B,
    // + or T and has a '*', which cleaning keeps.
    const QChar* c = size.constData();
    const int n = size.size();
    int i = 0;
    while (i < n && c[i].isSpace())
        ++i;
    if (i == n)
        return false;
    const QChar c0 = c[i].toUpper();
    if (!stktcIsWeldLead(c0.unicode()))
        return false;
    int j = i + 1;
    while (j < n && c[j] == QLatin1Char(' '))
        ++j;
    // Rolled sections (HW, HM, HN, HT; TN, TW, TM) are told before welded ones,
    // and a custom section is no welded one either.
    const char c1 = j < n && c[j].unicode() < 0x80 ? char(QChar::toUpper(c[j].unicode())) : '\0';
    if (c1 != '\0' && stktcIsRolledLead(c0.unicode(), uchar(c1)))
        return false;
    return size.contains(QLatin1Char('*')) && isCleanedWeldSection(size);
}

bool STKTCTableDataManager::isCleanedWeldSection(const QString& size)
{
    QString cleaned = size;
    return getSizeKind(cleaned) == WeldSection;
}

bool STKTCTableDataManager::isPanelElement()
{
    return isPanelRow(firstSelected());
}

bool STKTCTableDataManager::isPanelRow(const TBLRecord& rec)
{
    TBLRecordSlots row(rec);
    return isPanelRow(row);
}

bool STKTCTableDataManager::isPanelRow(TBLRecordSlots& row)
{
    // The input table's own tables are used in place: no reference taken per row.
    if (inputTable) {
        const TBLTable& elements = inputTable->elementTable();
        return isPanelRow(row, elements, inputTable->elementTypeTable());
    }
    return isPanelRow(row, projectTable(QStringLiteral("Element")), sysTable(QStringLiteral("ElementTypeDict")));
}

bool STKTCTableDataManager::isPanelRow(TBLRecordSlots& row, const TBLTable& elements, const TBLTable& types)
{
    if (row.record().isNull() || elements.isNull() || types.isNull())
        return false;
    // ElementID is the element's record ID: a direct look-up, not a filtered view.
    const TBLRecord element = elements.recordByID(row.asInteger(elementIdSlot));
    if (element.isNull())
        return false;
    const TBLRecord type = typeIdSlot.locate(types, elementTypeSlot.asInteger(elements, element));
    return !type.isNull() && groupIdSlot.asInteger(types, type) == 2;
}

bool STKTCTableDataManager::allowsSectionDialog()
{
    const TBLRecord rec = firstSelected();
    if (rec.isNull())
        return false;
    return connectorIndex(rec.asString(QStringLiteral("DetailTypeName"))) < 0;
}

namespace {

// Rounded half up to three places in float steps, the way the calculation always did.
float roundedToThousandths(float value)
{
    value = value + 0.0005f;
    value = value * 1000;
    // Truncated where a 64-bit integer holds it; a float beyond that holds no
    // fraction, and infinities and NaN stay what they are.
    if (std::fabs(value) < 9.2e18f)
        value = float(qint64(value));
    value = value / 1000;
    return value;
}

// The value's decimal digits to three places as a count of thousandths, rounded
// half away from zero as Qt's fixed format rounds them, from the float's exact
// binary value. False where Qt's own form is kept: no number, too large, or a
// negative value that shows as zero.
bool thousandthsOf(float value, qint64& count)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e15f)
        return false;
    int exponent = 0;
    const float fraction = std::frexp(std::fabs(value), &exponent);
    // value = mantissa * 2^shift exactly, mantissa below 2^24.
    const quint64 mantissa = quint64(std::ldexp(fraction, 24));
    const int shift = exponent - 24;
    quint64 n = 0;
    if (shift >= 0) {
        n = (mantissa << shift) * 1000;
    } else if (-shift < 40) {
        // mantissa * 1000 stays below 2^34; below 2^-40 the value rounds to 0.
        const int k = -shift;
        const quint64 scaled = mantissa * 1000;
        n = scaled >> k;
        if ((scaled & ((quint64(1) << k) - 1)) >= (quint64(1) << (k - 1)))
            ++n;
    }
    if (std::signbit(value) && n == 0)
        return false;
    count = std::signbit(value) ? -qint64(n) : qint64(n);
    return true;
}

QString qtRoundedText(float value)
{
    QString text = QStringLiteral("%1").arg(double(value), 0, 'f', 3, QLatin1Char(' '));
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

}

QString STKTCTableDataManager::roundToText(float value)
{
    value = roundedToThousandths(value);
    qint64 n = 0;
    if (!thousandthsOf(value, n))
        return qtRoundedText(value);
    // Digits written backwards, without the zeros the text would drop.
    char digits[32];
    char* p = digits + sizeof digits;
    quint64 rest = quint64(n < 0 ? -n : n);
    int fraction = int(rest % 1000);
    rest /= 1000;
    int places = 3;
    while (fraction != 0 && fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    if (fraction != 0) {
        for (int i = 0; i < places; ++i, fraction /= 10)
            *--p = char('0' + fraction % 10);
        *--p = '.';
    }
    do {
        *--p = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (n < 0)
        *--p = '-';
    return QString::fromLatin1(p, int(digits + sizeof digits - p));
}

double STKTCTableDataManager::roundToValue(float value)
{
    value = roundedToThousandths(value);
    qint64 n = 0;
    if (!thousandthsOf(value, n))
        return qtRoundedText(value).toDouble();
    // The nearest double to n / 1000, as reading the text gives it: n is exact
    // in a double (a value with decimals stays below 2^24) and so is 1000.
    return n % 1000 == 0 ? double(n / 1000) : double(n) / 1000;
}

float STKTCTableDataManager::roundToFloat(float value)
{
    value = roundedToThousandths(value);
    qint64 n = 0;
    if (!thousandthsOf(value, n))
        return qtRoundedText(value).toFloat();
    return float(n % 1000 == 0 ? double(n / 1000) : double(n) / 1000);
}

namespace {

// The digits written and read back: the form decimalValue gives without them,
// kept for the values outside its range.
double decimalValueByText(float value)
{
    char text[40];
    for (int precision = 6; precision <= 9; ++precision) {
        const auto written = std::to_chars(text, text + sizeof text, double(value), std::chars_format::general,
                                           precision);
        double read = 0;
        std::from_chars(text, written.ptr, read);
        if (precision == 9 || float(read) == value)
            return read;
    }
    return double(value);
}

using Wide = unsigned __int128;

constexpr int widePowerCount = 23;

struct WidePowers {
    Wide value[widePowerCount];
    constexpr WidePowers() : value()
    {
        value[0] = 1;
        for (int i = 1; i < widePowerCount; ++i)
            value[i] = value[i - 1] * 10;
    }
};

constexpr WidePowers widePowers;

// Every power of ten a double holds exactly.
constexpr double exactPowers[widePowerCount] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Whether mantissa * 2^exponent >= 10^k, compared exactly.
bool atLeastPowerOfTen(quint32 mantissa, int exponent, int k)
{
    const Wide left = (Wide(mantissa) * widePowers.value[qMax(-k, 0)]) << qMax(exponent, 0);
    const Wide right = widePowers.value[qMax(k, 0)] << qMax(-exponent, 0);
    return left >= right;
}

} // namespace

double STKTCTableDataManager::decimalValue(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = int((bits >> 23) & 0xff);
    // value = mantissa * 2^exponent exactly; the range kept below keeps every
    // product of the arithmetic within 128 bits and every power of ten used
    // exact in a double. Zeros, subnormals, the very large and small, infinities
    // and NaN take the text.
    const int exponent = biased - 150;
    if (exponent < -64 || exponent > 16 || biased == 0)
        return decimalValueByText(value);
    const quint32 mantissa = (bits & 0x7fffff) | 0x800000;
    const bool negative = (bits >> 31) != 0;
    const float magnitude = std::fabs(value);

    // The decimal exponent of the leading digit: value lies in [2^(exponent + 23), 2^(exponent + 24)).
    int lead = int(std::floor((exponent + 23) * 0.30102999566398120));
    while (!atLeastPowerOfTen(mantissa, exponent, lead))
        --lead;
    while (atLeastPowerOfTen(mantissa, exponent, lead + 1))
        ++lead;

    double read = 0;
    for (int precision = 6; precision <= 9; ++precision) {
        // digits = value * 10^scale rounded half to even, as the text's digits round.
        const int scale = precision - 1 - lead;
        const Wide numerator = (Wide(mantissa) * widePowers.value[qMax(scale, 0)]) << qMax(exponent, 0);
        Wide digits;
        Wide rest;
        Wide half;
        if (scale >= 0) {
            // A power of two below: shifts instead of a division.
            const int drop = qMax(-exponent, 0);
            digits = numerator >> drop;
            rest = numerator - (digits << drop);
            // Without a drop the rest is 0 and nothing rounds.
            half = drop > 0 ? Wide(1) << (drop - 1) : Wide(1);
        } else {
            const Wide denominator = widePowers.value[-scale] << qMax(-exponent, 0);
            digits = numerator / denominator;
            // Twice the rest against the denominator: the half may be no integer.
            rest = 2 * (numerator - digits * denominator);
            half = denominator;
        }
        if (rest > half || (rest == half && (digits & 1) != 0))
            ++digits;
        // digits (at most 10^9) and the power are exact doubles: one correctly
        // rounded operation gives what reading the text gives.
        const double whole = double(quint64(digits));
        read = scale >= 0 ? whole / exactPowers[scale] : whole * exactPowers[-scale];
        if (float(read) == magnitude)
            break;
    }
    return negative ? -read : read;
}

double STKTCTableDataManager::readNumber(const QStringRef& text, bool* ok)
{
    // Digits with at most one point inside, 15 digits in all: the digits make an
    // integer below 2^53 and the fraction a power of ten below 10^22, both exact,
    // so one division rounds as the parser does.
    const QChar* c = text.unicode();
    const int n = text.size();
    quint64 digits = 0;
    int count = 0;
    int point = -1;
    for (int i = 0; i < n; ++i) {
        const ushort u = c[i].unicode();
        if (u >= '0' && u <= '9' && count < 15) {
            digits = digits * 10 + (u - '0');
            ++count;
        } else if (u == '.' && point < 0 && i > 0 && i + 1 < n) {
            point = i;
        } else {
            return text.toDouble(ok);
        }
    }
    if (count == 0)
        return text.toDouble(ok);
    if (ok)
        *ok = true;
    return point < 0 ? double(digits) : double(digits) / exactPowers[n - 1 - point];
}

bool STKTCTableDataManager::holdsUnusableNumber(const QString& text)
{
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isLetter()) {
            // A word alone between the separators that a parser reads as a number.
            const int start = i;
            while (i < n && text.at(i).isLetter())
                ++i;
            const bool alone = (start == 0 || QStringLiteral("*+-/").contains(text.at(start - 1)))
                               && (i == n || text.at(i) == QLatin1Char('*'));
            if (!alone)
                continue;
            const QStringRef word = text.midRef(start, i - start);
            for (const char* name : {"inf", "infinity", "nan"})
                if (word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return true;
            continue;
        }
        if (!c.isDigit() && c != QLatin1Char('.')) {
            ++i;
            continue;
        }
        // Digits with their point and exponent, as the size's parts read them.
        const int start = i;
        int whole = 0;
        bool point = false;
        while (i < n && (text.at(i).isDigit() || (text.at(i) == QLatin1Char('.') && !point))) {
            point = point || text.at(i) == QLatin1Char('.');
            whole += !point;
            ++i;
        }
        if (i + 1 < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
            int j = i + 1;
            if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
                ++j;
            if (j < n && text.at(j).isDigit()) {
                while (j < n && text.at(j).isDigit())
                    ++j;
                i = j;
            }
        }
        if (whole >= 16)
            return true;
        bool ok = false;
        const double value = text.midRef(start, i - start).toDouble(&ok);
        if (ok && isUnusableNumber(value))
            return true;
    }
    return false;
}

int STKTCTableDataManager::readInteger(const QString& text)
{
    const int n = text.size();
    if (n == 0 || n > 9)
        return text.toInt(nullptr, 10);
    int value = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < '0' || u > '9')
            return text.toInt(nullptr, 10);
        value = value * 10 + (u - '0');
    }
    return value;
}

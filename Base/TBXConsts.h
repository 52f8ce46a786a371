#ifndef BASE_TBXCONSTS_H
#define BASE_TBXCONSTS_H

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

// Fixed vocabularies of the libraries. Every component links the base library, so the
// constants of the higher components live here too, grouped by the code that reads them.
//
// The texts are C++17 inline variables: one object per program, and each is built before
// any object defined after this header's inclusion in the same source file.

// The path separators (pathDelimiter, altPathDelimiter, driveDelimiter) stand beside the
// file utilities that read them, in TBXFileUtils.h.

// ---- Base library ----
// Line break of string lists and of the grid views' text copy and paste.
inline const QString defaultLineBreak = QStringLiteral("\r\n");

// ---- Grid settings ----
struct TBXGridFieldProp
{
    QString name;
    int dataType; // expression value type: 10 integer, 12 text, 13 boolean
};

// A field property's expression variable code is gridFieldPropCodeBase + its index.
constexpr int gridFieldPropCodeBase = 1000;
// In code order.
const QVector<TBXGridFieldProp>& gridFieldProps();

inline const QString gridTotalExprPrefix = QStringLiteral("GridTotalExpr");
QString gridExtPropsOpenText();
QString gridExtPropsCloseText();
inline const QString gridExtPropsOpen = gridExtPropsOpenText();
inline const QString gridExtPropsClose = gridExtPropsCloseText();

// Indexed by the size-fitting mode (cstFixed = 0 ... cstFitColWidth = 3).
const QStringList& gridSizeTypeNames();
// Indexed by the rule kind (grtFont = 0 ... grtClearCell = 19).
const QStringList& gridRuleTypeNames();

inline const QString gridDefaultFontFamily = QStringLiteral("宋体");
inline const QString gridEmptyText;

// ---- Editor widgets ----
inline const QString colorPickerNoColor = QStringLiteral("#000001");
// Appended to the temporary folder's path.
inline const QString colorPickerRecentFile = QStringLiteral("/TBXRes/colorTempConf.txt");
inline const QString lineWidthNoLineText = QStringLiteral("无");

inline const QString calendarHeaderTextColor = QStringLiteral("#000000");
inline const QString calendarHeaderBackColor = QStringLiteral("#fbfbfb");
inline const QString calendarWeekdayTextColor = QStringLiteral("#585858");
inline const QString calendarWeekdayBackColor = QStringLiteral("#fbfbfb");
inline const QString calendarWeekendTextColor = QStringLiteral("#585858");
inline const QString calendarWeekendBackColor = QStringLiteral("#efefef");

// ---- Grid cell painters ----
// "m2"/"m3" in cell text become the letter and one of the markers; the painter draws the
// letter and then the digit (and "#") at 0.7 of the font size.
inline const QString unitBaseLetter = QStringLiteral("m");
constexpr QChar unitSquareMarker = QChar(u'\u5F0D');
constexpr QChar unitCubeMarker = QChar(u'\u5F0E');
inline const QString unitSmallHash = QStringLiteral("#");
inline const QString unitSplitText = QStringLiteral("3");

struct TBXSteelGradeSymbol
{
    QString code;   // typed in cell text, e.g. "Φ16" (Φ is U+03A6)
    QString symbol; // name of the picture drawn for it
};

// In search order; no code is a prefix of another.
const QVector<TBXSteelGradeSymbol>& steelGradeSymbols();

// ---- Report-engine loader ----
QString makeExprCaptionText();
QString makeEnumSuffixText();
QString makeEngineMissingText();
QString makeEngineNotRegisteredText();
QString makeEngineInitFailedText();
QString makeEngineCreateFailedText();

inline const QString lvtExprCaptionText = makeExprCaptionText();
inline const QString lvtEnumSuffixText = makeEnumSuffixText();
inline const QString lvtEngineMissingText = makeEngineMissingText();
inline const QString lvtEngineNotRegisteredText = makeEngineNotRegisteredText();
inline const QString lvtEngineInitFailedText = makeEngineInitFailedText();
inline const QString lvtEngineCreateFailedText = makeEngineCreateFailedText();

// ---- Process-wide objects ----
// The table-engine loader's and the report-engine loader's instances are defined in their
// own source files after including this header, so both are built after the constants
// and destroyed before them (exit runs in the reverse order of construction). The grid
// data source's rule matcher is created on first use and deleted at exit by its owner.

#endif

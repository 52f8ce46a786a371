#ifndef LVT_LVTCONSTS_H
#define LVT_LVTCONSTS_H

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include "TBXZipContainer.h"

// The report engine's one constant set: key arrays, name tables and texts.
// Texts are functions returning UTF-16 literals, so no initialisation order matters.
namespace lvt {

// ---- Keys, name tables and start-up tables ----

// Key arrays are read and written by index: the index of a key is the property's
// number in its owner, so a key must never be inserted in the middle.
const QStringList& metaDataOptionKeys(); // document options, 27
const QStringList& cellFormatKeys();     // cell format properties, 28
const QStringList& cellOptionKeys();     // cell options, 8
// Position of a key, -1 when absent (case-sensitive).
int keyIndex(const QStringList& keys, const QString& key);

// Name tables, searched in order; their number is the position.
const QStringList& reportItemTypeNames(); // "Grid", "Table"
const QStringList& pageKindNames();       // "SamePage" ... "OthersPage"
const QStringList& pageContainerAttribNames();
const QStringList& pageAttribNames();
const QStringList& pageBuilderAttribNames();

// The logical operator words of the filter normaliser, index = operator code,
// and the hash from word to code built from them at load.
const QStringList& logicalWords();
const QHash<QString, int>& logicalWordCodes();
// Code of a lower-cased operator name, -1 when it is no logical word.
int logicalWordCode(const QString& name);

// The base library's version texts and their packed numbers (a << 16 | b << 8 | c).
const QStringList& baseVersionTexts();
const QVector<int>& baseVersionNumbers();

inline constexpr QChar quoteChar = QChar(u'\'');
inline constexpr QChar doubleQuoteChar = QChar(u'"');
inline constexpr QChar leftBracketChar = QChar(u'[');
inline constexpr QChar rightBracketChar = QChar(u']');
inline constexpr QChar backslashChar = QChar(u'\\');
inline constexpr QChar slashChar = QChar(u'/');
inline constexpr QChar colonChar = QChar(u':');
// The single entry of a packed template or page container.
using ::packedEntryName;



// ---- Engine texts ----



} // namespace lvt

#endif

/*
 * Holds the grid-wide part of a setting and drives its life cycle: a source, either a file name or
 * XML text, is loaded into content that heirs keep, and unloaded again. The active and loaded
 * flags are separate, so a failed reload can leave a setting active but not loaded, which
 * reloadIfActive() later picks up. The design flag is switched through hooks that heirs implement.
 * The binary form is positional, so read() and write() must list the same values in the same
 * order.
 */
#include "TBXCustomGridSetting.h"

#include <QFileInfo>

#include "CTBXExtPropDefs.h"
#include "TBXBinaryIO.h"
#include "TBXException.h"
#include "TBXGridSettingXMLReader.h"
#include "TBXGridValueUtils.h"
#include "TBXXmlUtils.h"

using namespace tbxio;

TBXGridSettingListener::~TBXGridSettingListener() = default;

// Starting values of a new setting; the switches are filled in by the constructor because their
// defaults follow the enum.
class TBXCustomGridSettingPrivate
{
public:
    bool active = false;
    // False while active is true means that the last reload failed and is still due.
    bool loaded = false;
    // Null until an heir calls setExtPropDefs(); read() and write() use it without a test, so it
    // must be set before either runs.
    CTBXExtPropDefs* extPropDefs = nullptr;
    quint16 fixedCols = 1;
    quint16 fixedEditCols = 0;
    quint16 fixedEditRows = 0;
    quint8 leftMargin = 2;
    quint8 rightMargin = 2;
    quint8 topMargin = 2;
    quint8 bottomMargin = 2;
    quint8 gridLineWidth = 1;
    quint32 gridLineColor = tbxColorGrey;
    quint32 gridColor = tbxColorWhite;
    quint32 boundLineColor = tbxColorBlack;
    QString invalidValueLabel;
    bool flags[TBXCustomGridSetting::FlagCount];
    bool designState = true;
    // Kept apart from designState because read() learns this value before the heirs' content is
    // complete.
    bool streamDesignState = true;
    // Tells how sourceText is to be taken: a file name to open when true, XML to parse when false.
    bool sourceIsFile = true;
    QString sourceText;
    QString description;
    QString remark;
    QString identity;
    // Not owned: the destructor leaves the listeners alone, so a listener must be taken out of the
    // list before it is destroyed.
    QList<TBXGridSettingListener*> listeners;
};

namespace {

// The order of the switches in the stream form.
const TBXCustomGridSetting::Flag streamFlagOrder[] = {
    TBXCustomGridSetting::ShowAsTree, TBXCustomGridSetting::Editing,
    TBXCustomGridSetting::VertLine, TBXCustomGridSetting::HorzLine,
    TBXCustomGridSetting::RowSizing, TBXCustomGridSetting::ColSizing,
    TBXCustomGridSetting::ColMoving, TBXCustomGridSetting::AlwaysShowEditor,
    TBXCustomGridSetting::RangeSelect, TBXCustomGridSetting::AllowSelectRow,
    TBXCustomGridSetting::AllowSelectCol, TBXCustomGridSetting::AllowSelectAll,
    TBXCustomGridSetting::MultiSelection, TBXCustomGridSetting::AutoThemeAdapt,
    TBXCustomGridSetting::ReturnKeyAsTab, TBXCustomGridSetting::ShowFixedRow,
    TBXCustomGridSetting::CellFilling, TBXCustomGridSetting::FixedCellEvent,
    TBXCustomGridSetting::Allow3DStyle, TBXCustomGridSetting::AllowCopyPaste,
    TBXCustomGridSetting::HideEditOnExit, TBXCustomGridSetting::BorderStyle,
    TBXCustomGridSetting::UseBlendColor, TBXCustomGridSetting::CellFillEditField,
};
// Only the number of entries is compared. A new switch has to be entered once by hand, and its
// place decides which byte of the stream it gets.
static_assert(sizeof(streamFlagOrder) / sizeof(streamFlagOrder[0]) == TBXCustomGridSetting::FlagCount,
              "every switch is in the stream");

}

TBXCustomGridSetting::TBXCustomGridSetting()
    : d(new TBXCustomGridSettingPrivate)
{
    d->invalidValueLabel = tbxTr("! invalid value");
    // In the order of the Flag enum, not of the stream: the twelfth value, false, belongs to
    // AlwaysShowEditor, which comes eighth in streamFlagOrder. Too short a list would compile and
    // leave the last switches false.
    static const bool defaults[FlagCount] = {
        false, true, true, true, false, true, true, true, true, true, true, false,
        true, true, false, true, false, false, true, true, true, false, true, false,
    };
    for (int i = 0; i < FlagCount; ++i)
        d->flags[i] = defaults[i];
}

// Defined here, where the private class is complete, as the unique_ptr needs that to delete it.
// The test covers a setting that was never given a list.
TBXCustomGridSetting::~TBXCustomGridSetting()
{
    if (d->extPropDefs)
        d->extPropDefs->release();
}

void TBXCustomGridSetting::setExtPropDefs(CTBXExtPropDefs* defs)
{
    // The new reference is taken before the old one is dropped, so passing the list already held
    // cannot release its last reference in between. The argument must not be null.
    defs->addRef();
    if (d->extPropDefs)
        d->extPropDefs->release();
    d->extPropDefs = defs;
}

// Turns the present content into the source: the saved document becomes sourceText, so a later
// load() rebuilds this content without the file it may have come from.
void TBXCustomGridSetting::storeXmlText()
{
    QDomDocument document = createXmlDocument();
    saveToDocument(document);
    d->sourceText = QString::fromUtf8(xmlDocumentBytes(document, 1));
    // The text now is the setting itself; loading it again must parse it, not open it.
    d->sourceIsFile = false;
}

// Restores the values in exactly the order of write(). The source and the active and loaded flags
// are not part of the stream and keep their values.
void TBXCustomGridSetting::read(QIODevice* io)
{
    // The content is read in design state; the stream's own state is reached once
    // everything is in place.
    setDesignState(true);
    d->description = readShortText(io);
    d->identity = readShortText(io);
    d->remark = readLongText(io);
    for (Flag f : streamFlagOrder)
        d->flags[f] = readBool(io);
    d->fixedCols = readU16(io);
    // Rows come before columns here, the reverse of the order in which the fields are declared.
    d->fixedEditRows = readU16(io);
    d->fixedEditCols = readU16(io);
    d->leftMargin = readU8(io);
    d->rightMargin = readU8(io);
    d->topMargin = readU8(io);
    d->bottomMargin = readU8(io);
    d->gridLineWidth = readU8(io);
    d->gridLineColor = readU32(io);
    d->gridColor = readU32(io);
    d->boundLineColor = readU32(io);
    d->invalidValueLabel = readShortText(io);
    // Only remembered. Applying it here could end design state before an heir has read the rest of
    // its content.
    d->streamDesignState = readBool(io);
    d->extPropDefs->read(io);
}

void TBXCustomGridSetting::write(QIODevice* io) const
{
    writeShortText(io, d->description);
    writeShortText(io, d->identity);
    writeLongText(io, d->remark);
    for (Flag f : streamFlagOrder)
        writeBool(io, d->flags[f]);
    writeU16(io, d->fixedCols);
    writeU16(io, d->fixedEditRows);
    writeU16(io, d->fixedEditCols);
    writeU8(io, d->leftMargin);
    writeU8(io, d->rightMargin);
    writeU8(io, d->topMargin);
    writeU8(io, d->bottomMargin);
    writeU8(io, d->gridLineWidth);
    writeU32(io, d->gridLineColor);
    writeU32(io, d->gridColor);
    writeU32(io, d->boundLineColor);
    writeShortText(io, d->invalidValueLabel);
    // Writes the live state, which read() puts into streamDesignState and not into designState.
    writeBool(io, d->designState);
    d->extPropDefs->write(io);
}

// Takes the file name without folder and last suffix: "forms\sales.v2.xml" gives "sales.v2".
// Backslashes are turned first because QFileInfo does not treat them as separators on every
// platform.
QString TBXCustomGridSetting::name() const
{
    QString path = d->sourceText;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(path).completeBaseName();
}

// Goes through the virtual name(), so an heir that overrides name() changes both answers.
QString TBXCustomGridSetting::getName() const
{
    return name();
}

QString TBXCustomGridSetting::sourceText() const
{
    return d->sourceText;
}

void TBXCustomGridSetting::notifyChanged()
{
    // The length is read again each time: a listener may change the list.
    for (int i = 0; i < d->listeners.size(); ++i)
        d->listeners.at(i)->gridSettingChanged(this);
}

// Hook for heirs, empty here. unload() calls it before clear(), while the old content is still in
// place, and setFileName() calls it before refresh().
void TBXCustomGridSetting::beforeUnload()
{
}

// Acts in one case, active but not loaded, as left by a failed reload in setFileName(). An
// inactive or fully loaded setting is left as it is.
void TBXCustomGridSetting::reloadIfActive()
{
    if (d->active && !d->loaded)
        refresh();
}

// Loads from the source and sets both flags last, so an exception on the way leaves them as they
// were. An empty source counts as a valid, empty setting.
void TBXCustomGridSetting::load()
{
    if (d->sourceIsFile) {
        if (d->sourceText.isEmpty())
            clear();
        else
            loadFromFile(d->sourceText);
    } else {
        if (d->sourceText.isEmpty()) {
            clear();
        } else {
            // Parsing and the limit check come before clear(): if either throws, the present
            // content is still whole.
            const QDomDocument document = TBXGridSettingXMLReader::parseText(d->sourceText);
            const QDomElement grid = TBXGridSettingXMLReader::gridElement(document);
            if (!grid.isNull())
                TBXGridSettingXMLReader::checkLimits(grid, QString());
            clear();
            loadFromDocument(document);
        }
    }
    d->active = true;
    d->loaded = true;
}

void TBXCustomGridSetting::unload()
{
    // The hook must run first, since after clear() there is no old content left for it to work on.
    beforeUnload();
    clear();
    d->active = false;
    d->loaded = false;
}

// Changes the source and, if the setting is in use, reloads at once. Naming the current file again
// does nothing, so it cannot serve to force a reload.
void TBXCustomGridSetting::setFileName(const QString& fileName)
{
    if (d->sourceIsFile && fileName == d->sourceText)
        return;
    d->sourceText = fileName;
    d->sourceIsFile = true;
    if (!(d->active && d->loaded))
        return;
    // Cleared before the attempt, so that a failure leaves the state reloadIfActive() looks for.
    d->loaded = false;
    try {
        beforeUnload();
        refresh();
    } catch (const TBXException& e) {
        // Stays active and not loaded: the next reloadIfActive tries again.
        qWarning("Grid setting not reloaded: %s", qUtf8Printable(e.message()));
    } catch (const std::exception& e) {
        qWarning("Grid setting not reloaded: %s", e.what());
    }
}

// Stores the text and loads nothing, unlike setFileName(); an active setting keeps its old content
// until it is loaded again.
void TBXCustomGridSetting::setSourceXml(const QString& xml)
{
    d->sourceText = xml;
    d->sourceIsFile = false;
}

// Compares the active flag alone, so setActive(true) does not retry a failed reload;
// reloadIfActive() does.
void TBXCustomGridSetting::setActive(bool active)
{
    if (active == d->active)
        return;
    if (!d->sourceText.isEmpty()) {
        if (active)
            refresh();
        else
            unload();
        return;
    }
    // Without a source there is nothing to load: content built in code is taken as loaded, and the
    // listeners are told directly.
    if (active) {
        d->active = true;
        d->loaded = true;
        notifyChanged();
    } else {
        unload();
    }
}

// The hook runs before the flag changes. Inside beginDesign() and endDesign() designState() still
// gives the old state, and a hook that throws leaves the flag unchanged.
void TBXCustomGridSetting::setDesignState(bool design)
{
    if (design == d->designState)
        return;
    if (design) {
        beginDesign();
        d->designState = true;
    } else {
        endDesign();
        d->designState = false;
    }
}

bool TBXCustomGridSetting::streamDesignState() const
{
    return d->streamDesignState;
}

bool TBXCustomGridSetting::sourceIsFile() const
{
    return d->sourceIsFile;
}

bool TBXCustomGridSetting::isActive() const
{
    return d->active;
}

bool TBXCustomGridSetting::isLoaded() const
{
    return d->loaded;
}

bool TBXCustomGridSetting::designState() const
{
    return d->designState;
}

// Callers add and remove listeners through this reference; there is no check for null or duplicate
// entries.
QList<TBXGridSettingListener*>& TBXCustomGridSetting::listeners()
{
    return d->listeners;
}

CTBXExtPropDefs* TBXCustomGridSetting::extPropDefs() const
{
    return d->extPropDefs;
}

quint16 TBXCustomGridSetting::fixedCols() const
{
    return d->fixedCols;
}

// This and the plain setters below store the value without telling the listeners; a caller that
// wants them told must call notifyChanged().
void TBXCustomGridSetting::setFixedCols(quint16 n)
{
    d->fixedCols = n;
}

quint16 TBXCustomGridSetting::fixedEditCols() const
{
    return d->fixedEditCols;
}

void TBXCustomGridSetting::setFixedEditCols(quint16 n)
{
    d->fixedEditCols = n;
}

quint16 TBXCustomGridSetting::fixedEditRows() const
{
    return d->fixedEditRows;
}

void TBXCustomGridSetting::setFixedEditRows(quint16 n)
{
    d->fixedEditRows = n;
}

quint8 TBXCustomGridSetting::leftMargin() const
{
    return d->leftMargin;
}

void TBXCustomGridSetting::setLeftMargin(quint8 v)
{
    d->leftMargin = v;
}

quint8 TBXCustomGridSetting::rightMargin() const
{
    return d->rightMargin;
}

void TBXCustomGridSetting::setRightMargin(quint8 v)
{
    d->rightMargin = v;
}

quint8 TBXCustomGridSetting::topMargin() const
{
    return d->topMargin;
}

void TBXCustomGridSetting::setTopMargin(quint8 v)
{
    d->topMargin = v;
}

quint8 TBXCustomGridSetting::bottomMargin() const
{
    return d->bottomMargin;
}

void TBXCustomGridSetting::setBottomMargin(quint8 v)
{
    d->bottomMargin = v;
}

quint8 TBXCustomGridSetting::gridLineWidth() const
{
    return d->gridLineWidth;
}

void TBXCustomGridSetting::setGridLineWidth(quint8 v)
{
    d->gridLineWidth = v;
}

quint32 TBXCustomGridSetting::gridLineColor() const
{
    return d->gridLineColor;
}

void TBXCustomGridSetting::setGridLineColor(quint32 c)
{
    d->gridLineColor = c;
}

quint32 TBXCustomGridSetting::gridColor() const
{
    return d->gridColor;
}

void TBXCustomGridSetting::setGridColor(quint32 c)
{
    d->gridColor = c;
}

quint32 TBXCustomGridSetting::boundLineColor() const
{
    return d->boundLineColor;
}

void TBXCustomGridSetting::setBoundLineColor(quint32 c)
{
    d->boundLineColor = c;
}

QString TBXCustomGridSetting::invalidValueLabel() const
{
    return d->invalidValueLabel;
}

void TBXCustomGridSetting::setInvalidValueLabel(const QString& s)
{
    d->invalidValueLabel = s;
}

QString TBXCustomGridSetting::description() const
{
    return d->description;
}

void TBXCustomGridSetting::setDescription(const QString& s)
{
    d->description = s;
}

QString TBXCustomGridSetting::remark() const
{
    return d->remark;
}

void TBXCustomGridSetting::setRemark(const QString& s)
{
    d->remark = s;
}

QString TBXCustomGridSetting::identity() const
{
    return d->identity;
}

void TBXCustomGridSetting::setIdentity(const QString& s)
{
    d->identity = s;
}

// The flag is used as an array index, so FlagCount itself is not a valid argument here or in
// setFlag().
bool TBXCustomGridSetting::flag(Flag f) const
{
    return d->flags[f];
}

void TBXCustomGridSetting::setFlag(Flag f, bool on)
{
    d->flags[f] = on;
}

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
static_assert(sizeof(streamFlagOrder) / sizeof(streamFlagOrder[0]) == TBXCustomGridSetting::FlagCount,
              "every switch is in the stream");

}

TBXCustomGridSetting::TBXCustomGridSetting()
    : m_gridLineColor(tbxColorGrey)
    , m_gridColor(tbxColorWhite)
    , m_boundLineColor(tbxColorBlack)
    , m_invalidValueLabel(tbxTr("! invalid value"))
{
    static const bool defaults[FlagCount] = {
        false, true, true, true, false, true, true, true, true, true, true, false,
        true, true, false, true, false, false, true, true, true, false, true, false,
    };
    for (int i = 0; i < FlagCount; ++i)
        m_flags[i] = defaults[i];
}

TBXCustomGridSetting::~TBXCustomGridSetting()
{
    if (m_extPropDefs)
        m_extPropDefs->release();
}

void TBXCustomGridSetting::setExtPropDefs(CTBXExtPropDefs* defs)
{
    defs->addRef();
    if (m_extPropDefs)
        m_extPropDefs->release();
    m_extPropDefs = defs;
}

void TBXCustomGridSetting::storeXmlText()
{
    QDomDocument document = createXmlDocument();
    saveToDocument(document);
    m_sourceText = QString::fromUtf8(xmlDocumentBytes(document, 1));
    // The text now is the setting itself; loading it again must parse it, not open it.
    m_sourceIsFile = false;
}

void TBXCustomGridSetting::read(QIODevice* d)
{
    // The content is read in design state; the stream's own state is reached once
    // everything is in place.
    setDesignState(true);
    m_description = readShortText(d);
    m_identity = readShortText(d);
    m_remark = readLongText(d);
    for (Flag f : streamFlagOrder)
        m_flags[f] = readBool(d);
    m_fixedCols = readU16(d);
    m_fixedEditRows = readU16(d);
    m_fixedEditCols = readU16(d);
    m_leftMargin = readU8(d);
    m_rightMargin = readU8(d);
    m_topMargin = readU8(d);
    m_bottomMargin = readU8(d);
    m_gridLineWidth = readU8(d);
    m_gridLineColor = readU32(d);
    m_gridColor = readU32(d);
    m_boundLineColor = readU32(d);
    m_invalidValueLabel = readShortText(d);
    m_streamDesignState = readBool(d);
    m_extPropDefs->read(d);
}

void TBXCustomGridSetting::write(QIODevice* d) const
{
    writeShortText(d, m_description);
    writeShortText(d, m_identity);
    writeLongText(d, m_remark);
    for (Flag f : streamFlagOrder)
        writeBool(d, m_flags[f]);
    writeU16(d, m_fixedCols);
    writeU16(d, m_fixedEditRows);
    writeU16(d, m_fixedEditCols);
    writeU8(d, m_leftMargin);
    writeU8(d, m_rightMargin);
    writeU8(d, m_topMargin);
    writeU8(d, m_bottomMargin);
    writeU8(d, m_gridLineWidth);
    writeU32(d, m_gridLineColor);
    writeU32(d, m_gridColor);
    writeU32(d, m_boundLineColor);
    writeShortText(d, m_invalidValueLabel);
    writeBool(d, m_designState);
    m_extPropDefs->write(d);
}

QString TBXCustomGridSetting::name() const
{
    QString path = m_sourceText;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(path).completeBaseName();
}

QString TBXCustomGridSetting::getName() const
{
    return name();
}

QString TBXCustomGridSetting::sourceText() const
{
    return m_sourceText;
}

void TBXCustomGridSetting::notifyChanged()
{
    // The length is read again each time: a listener may change the list.
    for (int i = 0; i < m_listeners.size(); ++i)
        m_listeners.at(i)->gridSettingChanged(this);
}

void TBXCustomGridSetting::beforeUnload()
{
}

void TBXCustomGridSetting::reloadIfActive()
{
    if (m_active && !m_loaded)
        refresh();
}

void TBXCustomGridSetting::load()
{
    if (m_sourceIsFile) {
        if (m_sourceText.isEmpty())
            clear();
        else
            loadFromFile(m_sourceText);
    } else {
        if (m_sourceText.isEmpty()) {
            clear();
        } else {
            const QDomDocument document = TBXGridSettingXMLReader::parseText(m_sourceText);
            TBXGridSettingXMLReader::gridElement(document);
            clear();
            loadFromDocument(document);
        }
    }
    m_active = true;
    m_loaded = true;
}

void TBXCustomGridSetting::unload()
{
    beforeUnload();
    clear();
    m_active = false;
    m_loaded = false;
}

void TBXCustomGridSetting::setFileName(const QString& fileName)
{
    if (m_sourceIsFile && fileName == m_sourceText)
        return;
    m_sourceText = fileName;
    m_sourceIsFile = true;
    if (!(m_active && m_loaded))
        return;
    m_loaded = false;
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

void TBXCustomGridSetting::setSourceXml(const QString& xml)
{
    m_sourceText = xml;
    m_sourceIsFile = false;
}

void TBXCustomGridSetting::setActive(bool active)
{
    if (active == m_active)
        return;
    if (!m_sourceText.isEmpty()) {
        if (active)
            refresh();
        else
            unload();
        return;
    }
    if (active) {
        m_active = true;
        m_loaded = true;
        notifyChanged();
    } else {
        unload();
    }
}

void TBXCustomGridSetting::setDesignState(bool design)
{
    if (design == m_designState)
        return;
    if (design) {
        beginDesign();
        m_designState = true;
    } else {
        endDesign();
        m_designState = false;
    }
}

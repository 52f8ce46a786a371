#include "TBXFieldSettings.h"

#include "CTBXExtPropDefs.h"
#include "TBXBinaryIO.h"
#include "TBXColSettings.h"
#include "TBXGridSetting.h"
#include "TBXTableSettings.h"
#include "TBXTitleRows.h"

using namespace tbxio;

TBXFieldSettingException::TBXFieldSettingException(const QString& message, int code,
                                                   int tableIndex, int columnIndex)
    : TBXException(message, code)
    , m_tableIndex(tableIndex)
    , m_columnIndex(columnIndex)
{
}

TBXCustomFieldSetting::TBXCustomFieldSetting()
    : m_extPropDefs(new CTBXExtPropDefs)
{
    m_extPropDefs->addRef();
}

TBXCustomFieldSetting::~TBXCustomFieldSetting()
{
    m_extPropDefs->release();
}

void TBXCustomFieldSetting::raiseFieldError(const QString& message)
{
    throw TBXFieldSettingException(message, -1, tableIndex(), columnIndex());
}

QString TBXCustomFieldSetting::checkedFieldName(const QString& text, const QString& message,
                                                bool messageTableFirst)
{
    QString name = text;
    if (name.startsWith(QLatin1Char('&'))) {
        name.remove(0, 1);
        if (!isValidRefFieldName(name))
            raiseFieldError(tbxTr("Table [%1] has illegal field name [%2]")
                                .arg(fullTableName(), text));
    } else if (name.startsWith(QLatin1Char('#'))) {
        name.remove(0, 1);
    }
    if (!isValidFieldName(name)) {
        raiseFieldError(messageTableFirst ? message.arg(fullTableName(), text)
                                          : message.arg(text, fullTableName()));
    }
    return name;
}

void TBXCustomFieldSetting::prepare()
{
    if (!m_editFieldName.isEmpty())
        checkedFieldName(m_editFieldName, tbxTr("Invalid Edit Field Name[%1] of Table[%2]"), false);
    const QString saveField = m_saveFieldName.isEmpty() ? m_editFieldName : m_saveFieldName;
    if (!saveField.isEmpty())
        checkedFieldName(saveField, tbxTr("Table[%1] has a valid written field name[%2]"), true);
    afterPrepareEdit();
    afterPrepareSave();
    m_extPropDefs->buildCodeIndex();
}

void TBXCustomFieldSetting::dropExtPropIndex()
{
    m_extPropDefs->dropCodeIndex();
}

void TBXCustomFieldSetting::read(QIODevice* d)
{
    m_mergeID = readI32(d);
    m_editFieldName = readShortText(d);
    m_displayExpr = readLongText(d);
    m_saveFieldName = readShortText(d);
    m_saveRule = readLongText(d);
    m_nullValDisplayStr = readLongText(d);
    m_extData = readLongText(d);
    m_editTextIsDisplayText = readBool(d);
    m_editorName = readShortText(d);
    m_cellIdentity = readLongText(d);
    m_cellFormat.read(d);
}

void TBXCustomFieldSetting::write(QIODevice* d) const
{
    writeI32(d, m_mergeID);
    writeShortText(d, m_editFieldName);
    writeLongText(d, m_displayExpr);
    writeShortText(d, m_saveFieldName);
    writeLongText(d, m_saveRule);
    writeLongText(d, m_nullValDisplayStr);
    writeLongText(d, m_extData);
    writeBool(d, m_editTextIsDisplayText);
    writeShortText(d, m_editorName);
    writeLongText(d, m_cellIdentity);
    m_cellFormat.write(d);
}

QString TBXCustomFieldSetting::identity() const
{
    return m_cellIdentity;
}

bool TBXCustomFieldSetting::reservedHook8() const
{
    return false;
}

int TBXCustomFieldSetting::itemCount() const
{
    return -1;
}

QString TBXCustomFieldSetting::itemText(int) const
{
    return QString();
}

bool TBXCustomFieldSetting::isValidFieldName(const QString&) const
{
    return false;
}

bool TBXCustomFieldSetting::isValidRefFieldName(const QString&) const
{
    return false;
}

void TBXCustomFieldSetting::afterPrepareEdit()
{
}

void TBXCustomFieldSetting::afterPrepareSave()
{
}

void TBXCustomFieldSetting::reservedHook15()
{
}

QString TBXCustomFieldSetting::effectiveDisplayExpr() const
{
    if (!m_displayExpr.isEmpty())
        return m_displayExpr.mid(1).trimmed();
    return m_editFieldName;
}

QString TBXCustomFieldSetting::displayExprText() const
{
    if (m_displayExpr.isEmpty() && !m_editFieldName.isEmpty())
        return QLatin1Char('=') + m_editFieldName;
    return m_displayExpr;
}

bool TBXCustomFieldSetting::isInFixedColumn() const
{
    TBXGridSetting* setting = gridSetting();
    return setting && columnIndex() < setting->fixedCols();
}

bool TBXCustomFieldSetting::identityIsDefault() const
{
    if (m_cellIdentity.isEmpty())
        return true;
    TBXGridSetting* setting = gridSetting();
    const int column = columnIndex();
    if (!setting || column < 0)
        return false;
    return m_cellIdentity.compare(setting->titleRows()->mergedCaption(column), Qt::CaseInsensitive) == 0;
}

bool TBXCustomFieldSetting::isBlank() const
{
    return m_mergeID == 0 && m_editFieldName.isEmpty() && m_displayExpr.isEmpty()
        && m_saveFieldName.isEmpty() && m_saveRule.isEmpty() && m_nullValDisplayStr.isEmpty()
        && m_extData.isEmpty() && m_editorName.isEmpty() && m_editTextIsDisplayText
        && identityIsDefault() && m_cellFormat.isDefault(0);
}

TBXFieldSetting::TBXFieldSetting(TBXFieldSettings* owner)
    : m_owner(owner)
{
}

int TBXFieldSetting::columnIndex() const
{
    return m_owner ? m_owner->indexOf(this) : -1;
}

QString TBXFieldSetting::identity() const
{
    if (!cellIdentity().isEmpty())
        return cellIdentity();
    TBXGridSetting* setting = gridSetting();
    const int column = columnIndex();
    if (!setting || column < 0)
        return QString();
    return setting->titleRows()->mergedCaption(column);
}

int TBXFieldSetting::dataType() const
{
    if (designState())
        TBXException::raise(tbxTr("This Operation Can Only Be Used in Running Status"), -1);
    return 0;
}

bool TBXFieldSetting::designState() const
{
    TBXGridSetting* setting = gridSetting();
    return !setting || setting->designState();
}

int TBXFieldSetting::tableIndex() const
{
    return m_owner && m_owner->owner() ? m_owner->owner()->index() : -1;
}

QString TBXFieldSetting::fullTableName() const
{
    return m_owner && m_owner->owner() ? m_owner->owner()->fullTableName() : QString();
}

TBXGridSetting* TBXFieldSetting::gridSetting() const
{
    return m_owner && m_owner->owner() ? m_owner->owner()->gridSetting() : nullptr;
}

TBXFieldSettings::TBXFieldSettings(TBXTableSetting* owner)
    : m_owner(owner)
{
}

TBXFieldSettings::~TBXFieldSettings()
{
    qDeleteAll(m_items);
}

TBXFieldSetting* TBXFieldSettings::createFieldSetting()
{
    return m_owner->gridSetting()->colSettings()->createFieldSetting(this);
}

int TBXFieldSettings::indexOf(const TBXFieldSetting* item) const
{
    return m_items.indexOf(const_cast<TBXFieldSetting*>(item));
}

void TBXFieldSettings::setCount(int n)
{
    while (m_items.size() < n)
        m_items.append(createFieldSetting());
}

void TBXFieldSettings::insertFieldSetting(int index, TBXFieldSetting* item)
{
    m_items.insert(index, item);
}

void TBXFieldSettings::deleteFieldSetting(int index)
{
    delete m_items.takeAt(index);
}

void TBXFieldSettings::read(QIODevice* d)
{
    for (TBXFieldSetting* item : qAsConst(m_items))
        item->read(d);
}

void TBXFieldSettings::write(QIODevice* d) const
{
    for (TBXFieldSetting* item : m_items)
        item->write(d);
}

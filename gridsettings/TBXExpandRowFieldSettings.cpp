/*
 * Implements the cells of header and total rows and the rows that create them. A cell's stored
 * text is sorted by prepare() into plain text, which is constant, or something to be worked out;
 * header and total cells wrap that step so that a failure is logged instead of thrown. Rows obtain
 * their cells from the grid's column settings, which choose the concrete class.
 */
#include "TBXExpandRowFieldSettings.h"

#include "TBXBinaryIO.h"
#include "TBXColSettings.h"
#include "TBXException.h"
#include "TBXGridSetting.h"
#include "TBXGridValueUtils.h"
#include "TBXTableSettings.h"

#include <QtGlobal>

#include <exception>
#include <functional>

using namespace tbxio;

TBXExpandRowFieldSetting::TBXExpandRowFieldSetting(TBXExpandRowFieldSettings* owner)
    : m_owner(owner)
{
}

TBXExpandRowFieldSetting::~TBXExpandRowFieldSetting() = default;

void TBXExpandRowFieldSetting::prepare()
{
    if (isPlainText(m_value)) {
        m_valueDataType = tbxTextDataType;
        m_isConstant = true;
    } else {
        // The value data type keeps its earlier value here; plain text is the one case that sets
        // it.
        m_isConstant = false;
    }
}

void TBXExpandRowFieldSetting::enterDesign()
{
}

int TBXExpandRowFieldSetting::itemCount() const
{
    return -1;
}

QString TBXExpandRowFieldSetting::itemText(int) const
{
    return QString();
}

void TBXExpandRowFieldSetting::setItemText(int, const QString&)
{
}

// Asked of the row each time and not stored, so the answer follows insertions and removals. A cell
// without a row gives -1.
int TBXExpandRowFieldSetting::index() const
{
    return m_owner ? m_owner->indexOf(this) : -1;
}

bool TBXExpandRowFieldSetting::isBlank() const
{
    return m_mergeID == 0 && m_value.isEmpty() && m_cellFormat.isDefault(0);
}

// The constant flag and the data type are not in the stream; prepare() works them out from the
// value.
void TBXExpandRowFieldSetting::read(QIODevice* d)
{
    m_mergeID = readI32(d);
    m_value = readShortText(d);
    m_cellFormat.read(d);
}

void TBXExpandRowFieldSetting::write(QIODevice* d) const
{
    writeI32(d, m_mergeID);
    writeShortText(d, m_value);
    m_cellFormat.write(d);
}

// TBXExpandRowFieldSetting is a virtual base, so a class derived from this one must pass the owner
// to it as well; this initializer then has no effect.
TBXHeaderRowFieldSetting::TBXHeaderRowFieldSetting(TBXExpandRowFieldSettings* owner)
    : TBXExpandRowFieldSetting(owner)
{
}

namespace {

// A broken header or total value must not stop the grid from leaving design state;
// it is only named in the log.
void prepareLogged(TBXExpandRowFieldSetting* setting, const char* kind, const std::function<void()>& prepare)
{
    QString reason;
    try {
        prepare();
        return;
    } catch (const TBXException& e) {
        reason = e.message();
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
        reason = QStringLiteral("unknown failure");
    }
    qWarning("grid setting: the %s value \"%s\" of column %d cannot be prepared: %s", kind,
             qPrintable(setting->value()), setting->index(), qPrintable(reason));
}

} // namespace

void TBXHeaderRowFieldSetting::prepare()
{
    // The qualified call is needed: a plain prepare() would dispatch back to this override without
    // end.
    prepareLogged(this, "header", [this] { TBXExpandRowFieldSetting::prepare(); });
}

TBXTotalRowFieldSetting::TBXTotalRowFieldSetting(TBXExpandRowFieldSettings* owner)
    : TBXExpandRowFieldSetting(owner)
{
}

void TBXTotalRowFieldSetting::prepare()
{
    prepareLogged(this, "total", [this] { TBXExpandRowFieldSetting::prepare(); });
}

TBXExpandRowFieldSettings::TBXExpandRowFieldSettings(TBXTableSetting* owner)
    : TBXCellRow(owner, 18)
{
}

// The base row makes no cell; the header and total rows override this.
TBXExpandRowFieldSetting* TBXExpandRowFieldSettings::createCell()
{
    return nullptr;
}

TBXExpandRowFieldSetting* TBXExpandRowFieldSettings::newCell()
{
    return createCell();
}

// A cast across a virtual base has to be dynamic; a cell of the other kind gives null.
TBXHeaderRowFieldSetting* TBXExpandRowFieldSettings::headerRowFieldSetting(int index) const
{
    return dynamic_cast<TBXHeaderRowFieldSetting*>(cell(index));
}

TBXTotalRowFieldSetting* TBXExpandRowFieldSettings::totalRowFieldSetting(int index) const
{
    return dynamic_cast<TBXTotalRowFieldSetting*>(cell(index));
}

TBXHeaderRowFieldSettings::TBXHeaderRowFieldSettings(TBXTableSetting* owner)
    : TBXExpandRowFieldSettings(owner)
{
}

// Needs the whole chain of table setting, grid setting and column settings to be in place.
TBXExpandRowFieldSetting* TBXHeaderRowFieldSettings::createCell()
{
    return owner()->gridSetting()->colSettings()->createHeaderRowFieldSetting(this);
}

TBXTotalRowFieldSettings::TBXTotalRowFieldSettings(TBXTableSetting* owner)
    : TBXExpandRowFieldSettings(owner)
{
}

TBXExpandRowFieldSetting* TBXTotalRowFieldSettings::createCell()
{
    return owner()->gridSetting()->colSettings()->createTotalRowFieldSetting(this);
}

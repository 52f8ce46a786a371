/*
 * Holds a report's options as a list of objects reached by index and moves them to and from XML
 * attributes. One table gives each index its kind and default, and the constant set gives it a
 * name; reset builds the list from that table and the constructor calls it, so loading and saving
 * find all 27 options in place. The table, the names and OptionCount must agree in order and
 * length, since only the index links them.
 */
#include "LVTMetaDataOptions.h"

#include "LVTConsts.h"
#include "LVTException.h"
#include "LVTQueryFace.h"

namespace {

enum class Type { Bool, Int };

struct OptionDef {
    Type type;
    int32_t value;
};

// By option index; the names are the constant set's key array.
const OptionDef optionDefs[CLVTMetaDataOptions::OptionCount] = {
    {Type::Bool, 0}, // FullPaper
    {Type::Bool, 0}, // CellAutoFit
    {Type::Bool, 0}, // MultiColumns
    {Type::Bool, 1}, // VertDivide
    {Type::Bool, 1}, // HorzDivide
    {Type::Bool, 1}, // NumericAutoWrap
    {Type::Bool, 0}, // EnableNullCellData
    {Type::Bool, 0}, // ZeroAsEmptyText
    {Type::Bool, 0}, // AllowRePrint
    {Type::Int, 0}, // ColumnSpace
    {Type::Int, 2}, // BodyLeftLineWidth
    {Type::Int, 2}, // BodyTopLineWidth
    {Type::Int, 2}, // BodyRightLineWidth
    {Type::Int, 2}, // BodyBottomLineWidth
    {Type::Int, 0}, // RemainSpaceType
    {Type::Int, int32_t(0xFF000000u)}, // BodyLineColor
    {Type::Bool, 0}, // FullPaperWithOutFormat
    {Type::Bool, 0}, // AllowNullFormat
    {Type::Int, 0}, // AutoFitToPage
    {Type::Bool, 0}, // PrintBlack
    {Type::Bool, 0}, // AutoCalcMasterRecord
    {Type::Bool, 1}, // PrintTree
    {Type::Bool, 0}, // AutoFitLastPage
    {Type::Bool, 0}, // CanTreeCollapse
    {Type::Bool, 0}, // CanColRowSizing
    {Type::Bool, 1}, // ChangeMetaData
    {Type::Bool, 1}, // DrawTextOptimize
};

}

CLVTOptions::CLVTOptions() = default;

CLVTOptions::~CLVTOptions()
{
    clearOptions();
}

HRESULT CLVTOptions::queryInterface(REFIID iid, void** out)
{
    // The cast picks the address of that interface base within the object, which can differ from
    // the address of the object itself.
    if (lvtQueryFace(iid, IID_ILVTOptions, static_cast<ILVTOptions*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

int32_t CLVTOptions::getOptionCount()
{
    return m_options.count();
}

ILVTOption* CLVTOptions::getOption(int32_t index)
{
    return option(index);
}

CLVTOption* CLVTOptions::option(int32_t index) const
{
    checkIndex(index, m_options.count());
    return m_options.at(index);
}

void CLVTOptions::clearOptions()
{
    m_options.clear();
}

void CLVTOptions::appendOption(CLVTOption* option)
{
    m_options.append(option);
}

CLVTMetaDataOptions::CLVTMetaDataOptions()
{
    reset();
}

HRESULT CLVTMetaDataOptions::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return CLVTOptions::queryInterface(iid, out);
}

const QStringList& CLVTMetaDataOptions::optionNames()
{
    return lvt::metaDataOptionKeys();
}

void CLVTMetaDataOptions::reset()
{
    // New objects replace the old ones, so a pointer got from option or getOption before a reset
    // no longer belongs to the list.
    clearOptions();
    for (const OptionDef& def : optionDefs) {
        CLVTOption* option = def.type == Type::Bool ? static_cast<CLVTOption*>(new CLVTBoolOption)
                                                    : static_cast<CLVTOption*>(new CLVTIntOption);
        if (def.type == Type::Bool)
            option->setAsBoolean(def.value != 0);
        else
            option->setAsInteger(def.value);
        appendOption(option);
    }
}

void CLVTMetaDataOptions::loadFromXML(const QDomElement& element)
{
    const QStringList& names = optionNames();
    for (int i = 0; i < OptionCount; ++i) {
        // An absent attribute leaves the option as it is, which is the default only after
        // construction or reset; a present one that cannot be read gives false or 0.
        if (element.hasAttribute(names.at(i)))
            option(i)->setAsString(element.attribute(names.at(i)));
    }
}

void CLVTMetaDataOptions::saveToXML(QDomElement& element)
{
    const QStringList& names = optionNames();
    // Writes defaults too, so a later change of a default in the table does not alter reports
    // already saved. An untouched BodyLineColor, for instance, goes out as the signed number
    // -16777216.
    for (int i = 0; i < OptionCount; ++i)
        element.setAttribute(names.at(i), option(i)->asString());
}

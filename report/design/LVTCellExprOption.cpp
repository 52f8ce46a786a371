/*
 * Holds the eight cell options as expression texts and writes their results to a real cell option.
 * It follows the same path as the cell formats: texts are set or loaded, prepare lists the
 * non-empty ones, and apply evaluates them by option number. Six options are booleans set through
 * a table, the other two have their own branches in apply.
 */
#include "LVTCellExprOption.h"

#include "LVTConsts.h"
#include "LVTExprParser.h"
#include "LVTExprSet.h"
#include "LVTQueryFace.h"

namespace {

// Indexed by option number. The null slots 5 and 7 are the options that take no boolean; apply
// must branch off for them before it uses the table.
void (ILVTCellOption::*const boolSetters[CLVTCellExprOption::OptionCount])(bool) = {
    &ILVTCellOption::setBreakAfterRow, &ILVTCellOption::setBreakAfterCol, &ILVTCellOption::setVisible,
    &ILVTCellOption::setRowVisible,    &ILVTCellOption::setColVisible,    nullptr,
    &ILVTCellOption::setCanSort,       nullptr,
};

// These two must stay equal to the positions of the null slots above, or apply would call a null
// member pointer.
const int leastExtendCountIndex = 5;
const int mergeDirectionIndex = 7;

}

class CLVTCellExprOptionPrivate
{
public:
    LVTExprSet exprs{CLVTCellExprOption::OptionCount};
};

CLVTCellExprOption::CLVTCellExprOption()
    : d(new CLVTCellExprOptionPrivate)
{
}

CLVTCellExprOption::~CLVTCellExprOption()
{
    delete d;
}

const QStringList& CLVTCellExprOption::optionNames()
{
    return lvt::cellOptionKeys();
}

HRESULT CLVTCellExprOption::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTCellExprOption, static_cast<ILVTCellExprOption*>(this), out))
        return S_OK;
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

ILVTExprParser2* CLVTCellExprOption::getExprParser(int32_t index)
{
    return lvtShared<ILVTExprParser2>(d->exprs.parser(index));
}

QString CLVTCellExprOption::getExpr(int32_t index)
{
    return d->exprs.text(index);
}

void CLVTCellExprOption::setExpr(int32_t index, const QString& text)
{
    d->exprs.setText(index, text);
}

void CLVTCellExprOption::assign(ILVTCellExprOption* other)
{
    if (!other || other == this)
        return;
    for (int i = 0; i < OptionCount; ++i)
        setExpr(i, other->getExpr(i));
}

bool CLVTCellExprOption::isEmpty()
{
    return d->exprs.isEmpty();
}

// Compares text by text through the interface, so other may be any implementation. Expressions
// that differ only in spacing count as different.
bool CLVTCellExprOption::equals(ILVTCellExprOption* other)
{
    if (!other)
        return false;
    for (int i = 0; i < OptionCount; ++i) {
        if (getExpr(i) != other->getExpr(i))
            return false;
    }
    return true;
}

void CLVTCellExprOption::prepare()
{
    d->exprs.prepare();
}

const QList<int>& CLVTCellExprOption::active() const
{
    return d->exprs.active();
}

// Only options in the active list are touched; the rest of the target stays as it was. With
// prepareFirst false, texts set since the last prepare may not be taken into account.
void CLVTCellExprOption::apply(IUnknown*, ILVTCellOption* target, bool prepareFirst)
{
    if (prepareFirst)
        prepare();
    for (int index : d->exprs.active()) {
        CLVTExprResult* result = d->exprs.parser(index)->evaluate();
        if (index == leastExtendCountIndex)
            target->setLeastExtendCount(result->asString());
        else if (index == mergeDirectionIndex)
            target->setContentMergeDirection(result->asInteger());
        else
            (target->*boolSetters[index])(result->asBoolean());
    }
}

CLVTExprParser* CLVTCellExprOption::exprParser(int32_t index) const
{
    return d->exprs.parser(index);
}

void CLVTCellExprOption::loadFromXML(const QDomElement& element)
{
    const QStringList& names = optionNames();
    for (int i = 0; i < OptionCount; ++i)
        setExpr(i, element.attribute(names.at(i)));
}

void CLVTCellExprOption::saveToXML(QDomElement& element)
{
    const QStringList& names = optionNames();
    for (int i = 0; i < OptionCount; ++i) {
        const QString text = getExpr(i);
        // The attributes go on the cell's own element, so empty ones are left out; loadFromXML
        // reads a missing attribute back as empty.
        if (!text.isEmpty())
            element.setAttribute(names.at(i), text);
    }
}

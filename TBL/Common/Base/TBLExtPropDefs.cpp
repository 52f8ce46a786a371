/*
 * Forwards each call on a property definition, or on an ordered list of them, to the interface
 * object that the wrapper reaches through d(). Setters are const because they change that object
 * and not the wrapper's pointer. Calls that return a definition pass the raw pointer to tblAdopt,
 * which takes over its reference instead of adding one.
 */
#include "TBLExtPropDefs.h"

QString TBLExtPropDef::code() const { return d()->code(); }
void TBLExtPropDef::setCode(QString code) const { d()->setCode(code); }
QString TBLExtPropDef::value() const { return d()->value(); }
void TBLExtPropDef::setValue(QString value) const { d()->setValue(value); }
QString TBLExtPropDef::text() const { return d()->text(); }
void TBLExtPropDef::setText(QString text) const { d()->setText(text); }
int TBLExtPropDef::data() const { return d()->data(); }
void TBLExtPropDef::setData(int data) const { d()->setData(data); }

TBLExtPropDef TBLExtPropDefs::add() const { return tblAdopt<TBLExtPropDef>(d()->add()); }
TBLExtPropDef TBLExtPropDefs::insert(int index) const { return tblAdopt<TBLExtPropDef>(d()->insert(index)); }
void TBLExtPropDefs::remove(int index) const { d()->remove(index); }
void TBLExtPropDefs::removeByCode(QString code) const { d()->removeByCode(code); }
void TBLExtPropDefs::move(int fromIndex, int toIndex) const { d()->move(fromIndex, toIndex); }
void TBLExtPropDefs::clear() const { d()->clear(); }
// The header's findByCode and byCode both end here, so a change affects all three.
TBLExtPropDef TBLExtPropDefs::itemByCode(QString code) const { return tblAdopt<TBLExtPropDef>(d()->itemByCode(code)); }
int TBLExtPropDefs::indexOf(QString code) const { return d()->indexOf(code); }
int TBLExtPropDefs::count() const { return d()->count(); }
TBLExtPropDef TBLExtPropDefs::item(int index) const { return tblAdopt<TBLExtPropDef>(d()->item(index)); }
// Codes a and b with values 1 and 2 give "a=1 | b=2".
QString TBLExtPropDefs::text() const { return d()->text(); }
void TBLExtPropDefs::setText(QString text) const { d()->setText(text); }
int TBLExtPropDefs::data() const { return d()->data(); }
void TBLExtPropDefs::setData(int data) const { d()->setData(data); }

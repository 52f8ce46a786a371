#ifndef TBLENGINE_EXTPROPS_H
#define TBLENGINE_EXTPROPS_H

#include <QJsonArray>
#include <QVector>

#include "RefCounted.h"

namespace tblengine {

class ExtPropDefs;

class ExtPropDef : public RefCounted<ITBLExtPropDef>
{
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    QString code() override { return m_code; }
    void setCode(const QString& code) override;
    QString value() override { return m_value; }
    void setValue(const QString& value) override { m_value = value; }
    QString text() override { return m_code + QLatin1Char('=') + m_value; }
    void setText(const QString& text) override;
    int32_t data() override { return m_data; }
    void setData(int32_t data) override { m_data = data; }

    bool sameAs(const ExtPropDef& other) const { return m_code == other.m_code && m_value == other.m_value; }
    void copyFrom(const ExtPropDef& other) { m_code = other.m_code; m_value = other.m_value; }
    // Loading stores codes unchecked: what was saved is given back exactly.
    void setRaw(const QString& code, const QString& value) { m_code = code; m_value = value; }

private:
    QString m_code;
    QString m_value;
    int32_t m_data = 0;
};

class ExtPropDefs : public RefCounted<ITBLExtPropDefs, ITBLList>
{
public:
    ~ExtPropDefs() override;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ITBLExtPropDef* add() override { return insert(-1); }
    ITBLExtPropDef* insert(int32_t index) override;
    void remove(int32_t index) override;
    void removeByCode(const QString& code) override { remove(indexOf(code)); }
    void move(int32_t from, int32_t to) override;
    void clear() override;
    ITBLExtPropDef* itemByCode(const QString& code) override;
    int32_t indexOf(const QString& code) override;
    int32_t count() override { return m_items.size(); }
    ITBLExtPropDef* item(int32_t index) override;
    QString text() override;
    void setText(const QString& text) override;
    ITBLExtPropDef* findByCode(const QString& code) override { return itemByCode(code); }
    int32_t data() override { return m_data; }
    void setData(int32_t data) override { m_data = data; }

    ExtPropDef* at(int index) const { return m_items.at(index); }
    ExtPropDef* appendRaw(const QString& code, const QString& value);
    void copyFrom(const ExtPropDefs& other);
    bool sameAs(const ExtPropDefs& other) const;
    QJsonArray toJson() const;
    void fromJson(const QJsonArray& a);

private:
    QVector<ExtPropDef*> m_items;
    int32_t m_data = 0;
};

class DefItem : public RefCounted<ITBLDefItem>
{
public:
    explicit DefItem(int textCount) : m_texts(textCount) {}
    HRESULT QueryInterface(REFIID iid, void** out) override;
    int32_t textCount() override { return m_texts.size(); }
    QString text(int32_t n) override;
    void setText(int32_t n, const QString& text) override;
    const QVector<QString>& texts() const { return m_texts; }
    QVector<QString>& texts() { return m_texts; }

private:
    QVector<QString> m_texts;
};

class DefList : public RefCounted<ITBLDefList, ITBLList>
{
public:
    explicit DefList(int textCount) : m_textCount(textCount) {}
    ~DefList() override;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    void clear() override;
    int32_t count() override { return m_items.size(); }
    ITBLDefItem* item(int32_t index) override;
    ITBLDefItem* insert(int32_t index) override;
    void remove(int32_t index) override;
    int32_t textCount() override { return m_textCount; }

    DefItem* at(int index) const { return m_items.at(index); }
    int size() const { return m_items.size(); }
    DefItem* appendItem();
    void copyFrom(const DefList& other);
    bool sameAs(const DefList& other) const;
    QJsonArray toJson() const;
    void fromJson(const QJsonArray& a);

private:
    QVector<DefItem*> m_items;
    int m_textCount;
};

} // namespace tblengine

#endif

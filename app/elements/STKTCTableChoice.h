#ifndef APP_STKTCTABLECHOICE_H
#define APP_STKTCTABLECHOICE_H

#include <QFlags>
#include <QMetaType>
#include <QObject>

#include <memory>

#include "TBLTable.h"
#include "TBLView.h"

class STKTCMainFormIntf;

// The floor, element type and element the table page works on: one owner for
// the floor box, the element list and the input table of one main window, as
// a selection model is for the views that share it. A setter that changes
// nothing tells nothing; a change is told once, after all of it is in place.
class STKTCTableChoice : public QObject
{
    Q_OBJECT

public:
    enum Part { Floor = 0x1, Type = 0x2, Element = 0x4 };
    Q_DECLARE_FLAGS(Parts, Part)

    // The choice of the main window's table page, made at first use and gone
    // with the last that holds it; one of its own without a main window.
    static std::shared_ptr<STKTCTableChoice> of(STKTCMainFormIntf* mainForm);
    ~STKTCTableChoice() override;

    int floorId() const { return m_floorId; }
    int elementType() const { return m_elementType; }
    int elementId() const { return m_elementId; }
    // Each true when it changed something, and then told.
    bool setFloor(int floorId);
    bool setElementType(int elementType);
    bool set(int floorId, int elementType);
    bool setElement(int elementId);
    bool set(int floorId, int elementType, int elementId);

    // The elements of the floor and type chosen, in table order: one live view
    // of the project's Element table, made again only when the floor, the type
    // or the table is another.
    TBLView shownElements() const;
    bool isShown(const TBLRecord& element) const;
    // The one filter of the shown elements.
    static QString elementFilter(int floorId, int elementType);

signals:
    void changed(STKTCTableChoice::Parts parts);

private:
    explicit STKTCTableChoice(STKTCMainFormIntf* mainForm);

    STKTCMainFormIntf* m_mainForm;
    int m_floorId = 1;
    int m_elementType = 0;
    int m_elementId = -1;
    mutable TBLTable m_elements;
    mutable TBLView m_shown;
    mutable int m_shownFloorId = 0;
    mutable int m_shownType = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(STKTCTableChoice::Parts)
Q_DECLARE_METATYPE(STKTCTableChoice::Parts)

#endif

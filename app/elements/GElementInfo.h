#ifndef APP_GELEMENTINFO_H
#define APP_GELEMENTINFO_H

#include <QMetaType>

// The element-tree node the user works on and the component-dialog option,
// passed by value from the element list to the table page and the input table.
struct GElementInfo {
    int groupId = -1;
    int typeId = -1;
    int elementId = -1;
    int floorId = -1;
    bool showComponentDialog = true;
};

Q_DECLARE_METATYPE(GElementInfo)

#endif

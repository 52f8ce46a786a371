#ifndef APP_STKTCPROPERTYLISTDLG_H
#define APP_STKTCPROPERTYLISTDLG_H

#include <QDialog>

class STKTCMainFormIntf;

// The property list dialog of a detail row. This version lists nothing yet: it
// closes at once without applying.
class STKTCPropertyListDlg : public QDialog
{
    Q_OBJECT
public:
    STKTCPropertyListDlg(STKTCMainFormIntf* mainForm, QWidget* parent);

    int exec() override { return QDialog::Rejected; }
    bool isApplied() const { return false; }
};

#endif

#ifndef APP_STKTCSECTIONPOLYDLG_H
#define APP_STKTCSECTIONPOLYDLG_H

#include <QDialog>
#include <QString>

class STKTCMainFormIntf;

// The section selection dialog. This version offers no sections yet: it closes
// at once without applying one.
class STKTCSectionPolyDlg : public QDialog
{
    Q_OBJECT
public:
    STKTCSectionPolyDlg(STKTCMainFormIntf* mainForm, QWidget* parent, int kind, QString size, double areaPerMeter);

    int exec() override { return QDialog::Rejected; }
    bool isApplied() const { return false; }
};

#endif

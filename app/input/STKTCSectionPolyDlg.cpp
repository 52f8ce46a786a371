/*
 * Only the parent reaches QDialog; form, kind, size and area are dropped.
 */
#include "STKTCSectionPolyDlg.h"

STKTCSectionPolyDlg::STKTCSectionPolyDlg(STKTCMainFormIntf*, QWidget* parent, int, QString, double)
    : QDialog(parent)
{
}

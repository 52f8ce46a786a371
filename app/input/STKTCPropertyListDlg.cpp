/*
 * Builds the dialog from its parent alone; the main form is ignored.
 */
#include "STKTCPropertyListDlg.h"

STKTCPropertyListDlg::STKTCPropertyListDlg(STKTCMainFormIntf*, QWidget* parent)
    : QDialog(parent)
{
}

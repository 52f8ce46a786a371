#ifndef APP_STKTCREPORTTOOLBUTTONS_H
#define APP_STKTCREPORTTOOLBUTTONS_H

#include <QPointer>

class STKCustomToolButton;
class STKTCMainFormIntf;

// The back, print and export buttons that every report page shares on the main
// window's report tool bar. One holder for the process, counted by the pages that
// hold it; the tool bar owns the buttons, so they stay when the holder goes.
class STKTCReportToolButtons
{
public:
    static void acquire(STKTCMainFormIntf* mainForm);
    static void release();
    // Null while no page holds the buttons.
    static STKTCReportToolButtons* instance();

    STKCustomToolButton* backButton() const { return m_back.data(); }
    STKCustomToolButton* printButton() const { return m_print.data(); }
    STKCustomToolButton* exportButton() const { return m_export.data(); }
    int pageCount() const { return m_pages; }

private:
    explicit STKTCReportToolButtons(STKTCMainFormIntf* mainForm);
    STKCustomToolButton* addButton(const QString& image, const char* toolTip);

    STKTCMainFormIntf* m_mainForm;
    QPointer<STKCustomToolButton> m_print;
    QPointer<STKCustomToolButton> m_export;
    QPointer<STKCustomToolButton> m_back;
    int m_pages = 0;
};

#endif

/*
 * Creates the shared report buttons for the first page that asks and counts the pages holding
 * them. The first acquire builds the holder and puts its buttons on the tool bar; later calls only
 * raise the count and leave their mainForm unused. Each acquire needs one release, because the
 * holder is deleted when the count reaches zero.
 */
#include "STKTCReportToolButtons.h"

#include <QAction>

#include "STKCustomToolButton.h"
#include "STKTCAppFolders.h"
#include "STKTCMainFormIntf.h"

namespace {

// Returns a reference so that acquire and release can set the pointer itself.
STKTCReportToolButtons*& holder()
{
    static STKTCReportToolButtons* buttons = nullptr;
    return buttons;
}

}

STKTCReportToolButtons::STKTCReportToolButtons(STKTCMainFormIntf* mainForm)
    : m_mainForm(mainForm)
{
    m_back = addButton(QStringLiteral("BackToMainTable"), "返回到明细表");
    m_print = addButton(QStringLiteral("print"), "打印");
    m_export = addButton(QStringLiteral("ExportToExcel"), "导出到Excel");
    m_back->disconnect();
    // Captures mainForm and not the holder, with the button as context, so the connection lasts as
    // long as the button.
    QObject::connect(m_back.data(), &STKCustomToolButton::clicked, m_back.data(), [mainForm] {
        if (QAction* table = mainForm ? mainForm->getPageAction(0) : nullptr)
            emit table->triggered(false);
    });
}

STKCustomToolButton* STKTCReportToolButtons::addButton(const QString& image, const char* toolTip)
{
    const QString base = STKTCAppFolders::programFolder() + QStringLiteral("images/UIIcons/toolbar/") + image;
    auto* button = new STKCustomToolButton;
    button->setImages(base + QStringLiteral(".png"), base + QStringLiteral("1.png"), base + QStringLiteral("2.png"));
    button->fitToImage();
    button->setToolTip(QString::fromUtf8(toolTip));
    if (m_mainForm)
        m_mainForm->addToolBarWidget(button, 2);
    return button;
}

void STKTCReportToolButtons::acquire(STKTCMainFormIntf* mainForm)
{
    if (!holder())
        holder() = new STKTCReportToolButtons(mainForm);
    ++holder()->m_pages;
}

void STKTCReportToolButtons::release()
{
    if (!holder())
        return;
    if (--holder()->m_pages <= 0) {
        delete holder();
        holder() = nullptr;
    }
}

STKTCReportToolButtons* STKTCReportToolButtons::instance()
{
    return holder();
}

#ifndef APP_STKTCMESSAGEBOX_H
#define APP_STKTCMESSAGEBOX_H

#include <QMessageBox>
#include <QRect>

// The program's message box: centred over its parent's window (over the area
// given, or the screen, without one) once it has its final size, and never so
// narrow that the window frame cuts its title.
class STKTCMessageBox : public QMessageBox
{
public:
    STKTCMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons = NoButton,
                    QWidget* parent = nullptr);

    // Where to centre the box when it has no parent window; empty for the screen.
    void setCentreArea(const QRect& area);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void placeOverOwner();

    QRect m_area;
};

#endif

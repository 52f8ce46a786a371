#ifndef APP_SECTIONS_STKTCWELDSECTIONEDITOR_H
#define APP_SECTIONS_STKTCWELDSECTIONEDITOR_H

#include <QLabel>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <map>

class QLineEdit;
class QSignalMapper;

// The drawing of a welded section or a ball with one number field per dimension,
// opened by a click on the dimension's spot.
class STKTCWeldSectionEditor : public QLabel
{
    Q_OBJECT
public:
    explicit STKTCWeldSectionEditor(QObject* parent = nullptr);

    void setValues(QStringList values, QStringList names);
    void clearEditors();

    // For the dialog and tests: the field of a dimension, null when there is none.
    QLineEdit* editorOf(const QString& name) const;
    QStringList names() const { return nameOrder; }

signals:
    void valueChanged(QString strName, QString strValue);

public slots:
    void updateSectionInfo(QString drawingFile, std::map<QString, QPoint> oLocation);
    void editingFinish(int nIndex);
    void returnPressedSolt(int nIndex);
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void editorTextChanged(int nIndex);

private:
    std::map<QString, QRect> hotspots;
    std::map<QString, int> storedValues;
    QSignalMapper* editingMapper = nullptr;
    QSignalMapper* returnMapper = nullptr;
    QMap<int, QLineEdit*> editors;
    QMap<int, QString> editorNames;
    QStringList nameOrder;
};

#endif

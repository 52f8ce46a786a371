/*
 * Shows the drawing of a welded section and lays a number field over the spot of each argument,
 * hidden until a click, the Return key or given values bring it up. The fields, their names and
 * the clickable spots are built together when a drawing is loaded, so that has to happen before
 * values are set. They share one index, the position of the argument name in sorted order. Input
 * leaves as valueChanged with name and text, sent while typing as well as on Return and at the end
 * of editing.
 */
#include "STKTCWeldSectionEditor.h"

#include <QDoubleValidator>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalMapper>

namespace {

const QSize spotSize(50, 25);

// Qt's moc needs the type registered under the name the slot spells.
const int locationTypeId = qRegisterMetaType<std::map<QString, QPoint>>("std::map<QString,QPoint>");

}

// The parent passed in owns only the two mappers; the label itself starts without a parent.
STKTCWeldSectionEditor::STKTCWeldSectionEditor(QObject* parent)
    : QLabel(nullptr)
    , editingMapper(new QSignalMapper(parent))
    , returnMapper(new QSignalMapper(parent))
{
    Q_UNUSED(locationTypeId);
    connect(editingMapper, QOverload<int>::of(&QSignalMapper::mapped), this, &STKTCWeldSectionEditor::editingFinish);
    connect(returnMapper, QOverload<int>::of(&QSignalMapper::mapped), this, &STKTCWeldSectionEditor::returnPressedSolt);
    setScaledContents(false);
    setBackgroundRole(QPalette::Base);
    setFixedSize(480, 320);
    // Without tracking, move events would arrive only while a button is held, and the hand cursor
    // would not appear over a spot.
    setMouseTracking(true);
}

QLineEdit* STKTCWeldSectionEditor::editorOf(const QString& name) const
{
    const int index = nameOrder.indexOf(name);
    return index < 0 ? nullptr : editors.value(index);
}

void STKTCWeldSectionEditor::updateSectionInfo(QString drawingFile, std::map<QString, QPoint> oLocation)
{
    // Checked before anything is cleared, so an unreadable image leaves the existing fields and
    // spots in place.
    const QImage image(drawingFile);
    if (image.isNull()) {
        setText(QStringLiteral("图像已丢失"));
        return;
    }
    setPixmap(QPixmap::fromImage(image));
    setFixedSize(image.size());
    storedValues.clear();
    hotspots.clear();
    clearEditors();
    nameOrder.clear();
    int index = 0;
    for (const auto& entry : oLocation) {
        const QString& name = entry.first;
        const QPoint& pos = entry.second;
        auto* edit = new QLineEdit(this);
        auto* validator = new QDoubleValidator(0, 10000000, 3, edit);
        // Standard notation keeps out exponents such as 1e3.
        validator->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(validator);
        edit->setGeometry(QRect(pos, spotSize));
        edit->setStyleSheet(QStringLiteral("QLineEdit{border-width:0}"));
        // Set before the signals are connected, so the starting 0 is not reported as input.
        edit->setText(QStringLiteral("0"));
        edit->show();
        edit->raise();
        edit->hide();
        editors[index] = edit;
        editorNames[index] = name;
        nameOrder << name;
        connect(edit, &QLineEdit::editingFinished, editingMapper, QOverload<>::of(&QSignalMapper::map));
        editingMapper->setMapping(edit, index);
        connect(edit, &QLineEdit::returnPressed, returnMapper, QOverload<>::of(&QSignalMapper::map));
        returnMapper->setMapping(edit, index);
        connect(edit, &QLineEdit::textChanged, this, [this, index] { editorTextChanged(index); });
        hotspots[name] = QRect(pos, spotSize);
        storedValues[name] = 0;
        ++index;
    }
}

void STKTCWeldSectionEditor::clearEditors()
{
    for (QLineEdit* edit : qAsConst(editors)) {
        edit->hide();
        editingMapper->removeMappings(edit);
        returnMapper->removeMappings(edit);
        delete edit;
    }
    editors.clear();
}

void STKTCWeldSectionEditor::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(Qt::ArrowCursor);
    for (const auto& spot : hotspots)
        if (spot.second.contains(event->pos())) {
            setCursor(Qt::PointingHandCursor);
            break;
        }
}

void STKTCWeldSectionEditor::mouseReleaseEvent(QMouseEvent* event)
{
    // Counts along with the sorted spots, which matches the index the fields were given at
    // creation.
    int n = 0;
    for (const auto& spot : hotspots) {
        if (spot.second.contains(event->pos())) {
            QLineEdit* edit = editors.value(n);
            // The tooltip doubles as the mark that a field has been opened, so its text is not
            // reset by a later click.
            if (edit && edit->toolTip() != spot.first) {
                edit->move(spot.second.topLeft());
                edit->setText(QString::number(storedValues[spot.first]));
                edit->setVisible(true);
                edit->selectAll();
                edit->setFocus();
                edit->setFocusPolicy(Qt::WheelFocus);
                edit->setToolTip(spot.first);
            }
            return;
        }
        ++n;
    }
}

void STKTCWeldSectionEditor::editingFinish(int nIndex)
{
    if (nIndex < 0 || nIndex >= editors.size())
        return;
    QLineEdit* edit = editors.value(nIndex);
    if (!edit)
        return;
    edit->setText(edit->text());
    // The tooltip is still empty for a field that was never opened by a click, and the name sent
    // is then empty too.
    emit valueChanged(edit->toolTip(), edit->text());
}

void STKTCWeldSectionEditor::returnPressedSolt(int nIndex)
{
    QLineEdit* edit = editors.value(nIndex);
    if (!edit)
        return;
    edit->setText(edit->text());
    emit valueChanged(editorNames.value(nIndex), edit->text());
    // Return moves on to the next field and from the last back to the first: with three fields,
    // index 2 leads to 0.
    QLineEdit* next = editors.value(nIndex + 1 < editors.size() ? nIndex + 1 : 0);
    if (next) {
        next->setFocus();
        next->selectAll();
        next->setVisible(true);
    }
}

void STKTCWeldSectionEditor::editorTextChanged(int nIndex)
{
    if (QLineEdit* edit = editors.value(nIndex))
        emit valueChanged(editorNames.value(nIndex), edit->text());
}

// Values and names are paired by position, then matched to the fields by name, so their order need
// not follow the drawing. Names without a field or a value are skipped, and a changed text is
// reported through valueChanged.
void STKTCWeldSectionEditor::setValues(QStringList values, QStringList names)
{
    if (values.isEmpty())
        return;
    for (int a = 0; a < nameOrder.size(); ++a) {
        const int i = names.indexOf(nameOrder.at(a));
        if (i < 0 || i >= values.size())
            continue;
        if (QLineEdit* edit = editors.value(a)) {
            edit->setText(values.at(i));
            edit->setVisible(true);
        }
    }
}

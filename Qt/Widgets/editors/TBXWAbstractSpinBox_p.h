/*
 * Keeps the box's state apart from its public class and offers the value model as virtual hooks.
 * setRange and setValue bound the value and then bring text and signals up to date through
 * updateEdit and emitSignals. A typed subclass sets a valid type and overrides textFromValue and
 * valueFromText. The widget owns this object, and q points back to it without owning it.
 */
#ifndef TBXWABSTRACTSPINBOX_P_H
#define TBXWABSTRACTSPINBOX_P_H

// Private object of TBXWAbstractSpinBox, for the kit's subclasses only.

#include <QRect>
#include <QSize>
#include <QString>
#include <QStyle>
#include <QVariant>

class QPlainTextEdit;
class TBXWAbstractSpinBox;

class TBXWAbstractSpinBoxPrivate
{
public:
    enum EmitPolicy { EmitIfChanged, AlwaysEmit, NeverEmit };
    // Bits to be combined: Mouse | Up is 0x006, and ButtonMask, 0x00c, picks the direction out of
    // it.
    enum Button { None = 0x000, Keyboard = 0x001, Mouse = 0x002, Up = 0x004, Down = 0x008,
                  ButtonMask = 0x008 | 0x004, KeyboardMask = Keyboard | Up | Down };

    TBXWAbstractSpinBoxPrivate();
    virtual ~TBXWAbstractSpinBoxPrivate();

    // The value model: the same hooks as Qt's own spin boxes, inactive while
    // the value type is Invalid.
    virtual QVariant getZeroVariant() const;
    virtual void setRange(const QVariant &min, const QVariant &max);
    virtual QVariant bound(const QVariant &val, const QVariant &old = QVariant(), int steps = 0) const;
    virtual void updateEdit();
    virtual void emitSignals(EmitPolicy policy, const QVariant &old);
    virtual void interpret(EmitPolicy policy);
    virtual QString textFromValue(const QVariant &value) const;
    virtual QVariant valueFromText(const QString &text) const;
    virtual void editorCursorPositionChanged(int oldPos, int newPos);
    virtual QStyle::SubControl newHoverControl(const QPoint &pos);
    virtual void clearCache() const;
    virtual void updateEditFieldGeometry();

    bool updateHoverControl(const QPoint &pos);
    void reset();
    void setValue(const QVariant &val, EmitPolicy policy, bool doUpdate = true);
    static int variantCompare(const QVariant &a, const QVariant &b);

    TBXWAbstractSpinBox *q = nullptr;
    // Owned by the widget as its child, not by this object.
    QPlainTextEdit *edit = nullptr;
    QString prefix;
    QString suffix;
    QString specialValueText;
    QVariant value;
    QVariant minimum;
    QVariant maximum;
    QVariant singleStep;
    QVariant::Type type = QVariant::Invalid;
    int spinClickTimerId = -1;
    int spinClickThresholdTimerId = -1;
    int spinClickTimerInterval = 100;
    int spinClickThresholdTimerInterval = -1;
    int effectiveSpinRepeatRate = 1;
    uint buttonState = None;
    // A width or height below 1 marks the hint as not yet measured.
    mutable QSize cachedSizeHint = QSize(-1, -1);
    mutable QSize cachedMinimumSizeHint = QSize(-1, -1);
    // While set, the text is waiting to be interpreted; setValue clears it.
    bool pendingEmit = false;
    bool readOnly = false;
    bool wrapping = false;
    bool frame = true;
    bool accelerate = false;
    bool keyboardTracking = true;
    bool cleared = false;
    bool ignoreUpdateEdit = false;
    int acceleration = 0;
    QStyle::SubControl hoverControl = QStyle::SC_None;
    QRect hoverRect;
    // Holds a QAbstractSpinBox::ButtonSymbols value; 0 is UpDownArrows.
    int buttonSymbols = 0;
};

#endif

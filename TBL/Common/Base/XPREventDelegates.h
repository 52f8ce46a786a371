#ifndef TBL_XPREVENTDELEGATES_H
#define TBL_XPREVENTDELEGATES_H

// Delegates of the expression engine's questions to its client (constants,
// variable types and values, functions, token translations, node visits); the
// rules of TBLEventDelegates.h hold here as well.

#include "TBLEventDelegates.h"
#include "TBLExpressions.h"

class XPRVisitNodeDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void visitNode(XPRNode& node, void* info);
};

class XPRTransTokenDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void transToken(XPRNode& node, GString& token, void* info);
};

class XPRQueryConstValueDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void queryConstValue(GString constCode, GString& value, void* info);
};

class XPRQueryVarDataTypeDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void queryVarDataType(XPRVarNode& node, XPRDataType& dataType, void* info);
};

class XPRQueryVarValueDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void queryVarValue(XPRVarNode& node, void* info);
};

class XPRQueryFunctionDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void queryFunction(GString funcName, void* info, XPRCustomFunction& func);
};

#endif

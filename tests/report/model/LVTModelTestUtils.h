#ifndef TESTS_LVTMODELTESTUTILS_H
#define TESTS_LVTMODELTESTUTILS_H

#include <gtest/gtest.h>

#include <QString>
#include <functional>

#include "LVTException.h"

// The message of the LVTException that call raises; fails the test when it raises none.
inline QString lvtMessageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const LVTException& e) {
        EXPECT_EQ(e.code(), -1);
        return e.message();
    }
    ADD_FAILURE() << "no LVTException";
    return QString();
}

// A type provider whose answer a test changes at will.
#include "lvtengine/LVTValueIntf.h"
struct TestTypeProvider : ILVTFunGetDataType {
    explicit TestTypeProvider(int32_t t) : type(t) {}
    int32_t getDataType() override { return type; }
    int32_t type;
};

#endif

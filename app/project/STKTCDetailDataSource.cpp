/*
 * Defines the out-of-line virtual destructor through which derived sources are destroyed.
 */
#include "STKTCDetailDataSource.h"

STKTCDetailDataSource::~STKTCDetailDataSource() = default;

/*
 * Wraps one translator and registers it as the current one from construction to destruction. A
 * grid comes either from a single translate call or from begin, repeated step calls and then take.
 * The registration is one static pointer, so sessions have to follow each other and not overlap.
 */
#include "LVTPageBuilderTranslate.h"

#include "LVTExtendMatrix.h"
#include "LVTTranslator.h"

CLVTTranslatorSession::CLVTTranslatorSession(CLVTDataStore* dataStore, CLVTParameters* parameters,
                                             CLVTMetaData* metaData, ILVTProgressEvent* progress)
    : m_translator(new CLVTTranslator(dataStore, parameters, metaData))
{
    m_translator->setProgressEvent(progress);
    CLVTTranslator::current = m_translator;
}

CLVTTranslatorSession::~CLVTTranslatorSession()
{
    // Unregistered first, so that the static pointer does not outlast the translator.
    CLVTTranslator::current = nullptr;
    delete m_translator;
}

CLVTExtendMatrix* CLVTTranslatorSession::translate(CLVTDesignMatrix* design)
{
    CLVTExtendMatrix* grid = nullptr;
    m_translator->translate(design, &grid);
    return grid;
}

void CLVTTranslatorSession::setCurrentAborted(bool aborted)
{
    // With no current translator the request is dropped and the flag keeps its value.
    if (CLVTTranslator::current)
        CLVTTranslator::aborted = aborted;
}

void CLVTTranslatorSession::begin(CLVTDesignMatrix* design)
{
    m_translator->beginTranslate(design);
}

bool CLVTTranslatorSession::step(const QDeadlineTimer& deadline)
{
    return m_translator->stepTranslate(deadline);
}

CLVTExtendMatrix* CLVTTranslatorSession::take()
{
    return m_translator->takeTranslated();
}

void CLVTTranslatorSession::setProgressEvent(ILVTProgressEvent* progress)
{
    m_translator->setProgressEvent(progress);
}

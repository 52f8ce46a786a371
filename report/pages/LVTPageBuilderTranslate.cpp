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
    if (CLVTTranslator::current)
        CLVTTranslator::aborted = aborted;
}

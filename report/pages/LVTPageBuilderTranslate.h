#ifndef LVT_LVTPAGEBUILDERTRANSLATE_H
#define LVT_LVTPAGEBUILDERTRANSLATE_H

#include <QDeadlineTimer>

class CLVTDataStore;
class CLVTDesignMatrix;
class CLVTExtendMatrix;
class CLVTMetaData;
class CLVTParameters;
class CLVTTranslator;
struct ILVTProgressEvent;

// One translator over a report's inputs, the process's current translator for
// as long as it lives, also when a translation throws.
class CLVTTranslatorSession
{
public:
    CLVTTranslatorSession(CLVTDataStore* dataStore, CLVTParameters* parameters, CLVTMetaData* metaData,
                          ILVTProgressEvent* progress);
    ~CLVTTranslatorSession();

    // A new expanded grid the caller owns (one reference), or null.
    CLVTExtendMatrix* translate(CLVTDesignMatrix* design);
    // The same in steps (the translator's stepped run).
    void begin(CLVTDesignMatrix* design);
    bool step(const QDeadlineTimer& deadline);
    CLVTExtendMatrix* take();
    void setProgressEvent(ILVTProgressEvent* progress);

    // Reaches the running translator's own abort flag, when one runs.
    static void setCurrentAborted(bool aborted);

private:
    CLVTTranslatorSession(const CLVTTranslatorSession&) = delete;
    CLVTTranslatorSession& operator=(const CLVTTranslatorSession&) = delete;
    CLVTTranslator* m_translator;
};

#endif

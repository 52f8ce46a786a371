/*
 * Runs the translator over a design grid and lets a test watch its progress. The sink passed to
 * translateGrid is called back while translation is going on, and the finished grid is returned to
 * the caller, who must release it.
 */
#ifndef TESTS_TRANSLATETESTSUPPORT_H
#define TESTS_TRANSLATETESTSUPPORT_H

#include <QStringList>
#include <functional>

#include "LVTExtendMatrix.h"
#include "LVTTranslator.h"
#include "lvtengine/LVTPageBuilderIntf.h"

// A progress sink that keeps every text and may act on each.
class RecordingProgress : public ILVTProgressEvent
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is fixed, so references neither keep the sink alive nor delete it. It can live on
    // the stack, but must outlast the run it is passed to.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void reserved1() override {}
    void notify(const QString& text, int32_t rowCount, int32_t, int32_t) override
    {
        // Both lists grow together, so numbers[i] belongs to texts[i]. They are filled before the
        // callback, which can therefore already see its own text.
        texts.append(text);
        numbers.append(rowCount);
        if (onText)
            onText(text);
    }

    int countStartingWith(const QString& prefix) const
    {
        int n = 0;
        for (const QString& text : texts)
            n += text.startsWith(prefix) ? 1 : 0;
        return n;
    }

    QStringList texts;
    QList<int> numbers;
    std::function<void(const QString&)> onText;
};

// One run of the translator; the grid it gives holds one reference, null for none.
inline CLVTExtendMatrix* translateGrid(CLVTDesignMatrix* grid, CLVTDataStore* store,
                                       ILVTProgressEvent* sink = nullptr, CLVTParameters* parameters = nullptr)
{
    // An exception from translate passes through to the test, which can then check its message.
    CLVTTranslator translator(store, parameters, nullptr);
    translator.setProgressEvent(sink);
    CLVTExtendMatrix* out = nullptr;
    translator.translate(grid, &out);
    return out;
}

#endif

#ifndef LVT_LVTEXTENDRUNNER_H
#define LVT_LVTEXTENDRUNNER_H

#include <QString>

class CLVTDataStore;
class CLVTDesignMatrix;
class CLVTExtendMatrix;
class CLVTExtendRunnerPrivate;
class CLVTMetaData;
struct ILVTProgressEvent;

// One template and one data file, run the way the page builder runs them: the
// template's first detail grid translated against a store of the file's tables.
// A data file named *.tbl is a report database, read as the program's report
// pages read it; any other is the JSON form of LVTMemoryDataSource.
class CLVTExtendRunner
{
public:
    CLVTExtendRunner();
    ~CLVTExtendRunner();

    // False with the reason in error when a file cannot be read.
    bool load(const QString& templatePath, const QString& dataPath, QString* error);

    CLVTMetaData* metaData() const;
    CLVTDataStore* dataStore() const;
    CLVTDesignMatrix* designGrid() const;

    // The expanded grid with one reference for the caller, null for an empty or
    // aborted run; report errors pass on.
    CLVTExtendMatrix* run(ILVTProgressEvent* sink = nullptr);
    // The run's dump, or "error: " and the message of a failed run.
    QString dump(ILVTProgressEvent* sink = nullptr);

private:
    Q_DISABLE_COPY(CLVTExtendRunner)
    CLVTExtendRunnerPrivate* d;
};

#endif
